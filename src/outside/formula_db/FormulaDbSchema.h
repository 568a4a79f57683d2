#pragma once

#include <QSqlDatabase>
#include <QString>

// The schemas of the formula database files, each with its version in PRAGMA user_version.
//
// Main.db (one per standard database, DB/<folder>/Main.db):
//   info(key, value)              name, version1..3, stamp, rules, rules_number, adv_available, adv_export,
//                                 price_sheet_kind, second_list_bases, second_list_colorants,
//                                 price_list1, price_list2, vat, gain_base, gain_colorants,
//                                 vat2, gain_base2, gain_colorants2
//   levels(level, name)           names of the selection levels 1..N (N = the formula)
//   key_fields(position, name, source)
//                                 descriptive fields of standard formulas; source is "code",
//                                 "description", "product", "base", "level:<n>" or "extra:<n>"
//   units, colorants, products, bases, cans (with unit_id: the unit the can is sold in, 0 none),
//   base_cans (base quantity and barcode per base and can)
//   selections(id, level, parent_id, code, description)   levels 1..N-1, parent 0 on level 1
//   formulas(id, parent_id, code, description, base_id, reference_cc, color, band, extra,
//            notes, created, lines)
//                                 lines: "<colorant id>:<cc>;..." for reference_cc of base;
//                                 extra and notes: texts joined by the unit separator U+001F
//   formula_prices(formula_id, can_id, list, price)   whole-formula prices per can and list
//   rules(id, category, query, severity, message, replaced_colorant_id, in_grams, elements,
//         group_text)
//                                 dispense rules, read by the rules engine:
//                                 category 0, 1, 4 judged rules; 2 tank marks; 3 sensitive colorant
//                                 group (group_text); 5 substitutions. severity 16, 32 or 48.
//                                 query: clauses joined by ";", all must hold, empty = always:
//                                   C<id>         the formula holds colorant <id>
//                                   C<id>>=<cc>   ... with at least <cc> cc in the can
//                                   S<n>=<id>     the selection of level <n> has id <id>
//                                   L>=<k>        the formula has at least <k> colorant lines
//                                 substitutions: replaced_colorant_id, in_grams (0/1) and
//                                 elements "<colorant id>:<factor>;..." (cc, or g with in_grams,
//                                 of the element per cc or g of the replaced colorant)
//   formula_lab(formula_id, color, l, a, b)
//                                 each formula's colour as CIELAB (D50) and the colour value it
//                                 was computed from; current when info "lab_stamp" equals "stamp"
//   formula_ranks(formula_id, by_code, by_description)
//                                 each formula's running number in (parent_id, code, id) and in
//                                 (parent_id, description, id) order; current when info
//                                 "rank_stamp" equals "stamp". Made by FormulaRanks outside the
//                                 schema steps, so that older programs still open the file.
// CustomData.db (custom folder): settings(key, value), custom_formulas (with lab_l, lab_a, lab_b and
//   version, counting its saves).
// CustomPrices.db (custom folder): settings(key, value), prices(kind, item_id, price1, price2, cost)
//   with kind 0 colorants, 1 bases, 2 cans; these override the prices of Main.db.
// AdvSearch.db (beside Main.db): meta(key, value), adv (FTS5), adv_paths.
namespace FormulaDbSchema {

constexpr int MainVersion = 3;
constexpr int CustomDataVersion = 3;
constexpr int CustomPricesVersion = 1;
constexpr int AdvSearchVersion = 1;

enum class File { Main, CustomData, CustomPrices, AdvSearch };

int currentVersion(File file);

// Brings the file from its stored version to the current one, all steps in one transaction.
// A file newer than this program, or a Main.db or AdvSearch.db without any schema (version 0
// is only upgraded for the custom files, which are created on demand), is refused.
bool prepare(QSqlDatabase &db, File file, bool createWhenEmpty, QString *error);

int storedVersion(QSqlDatabase &db);

} // namespace FormulaDbSchema
