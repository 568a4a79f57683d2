#pragma once

#include "outside/formula_db/Formula.h"

#include <optional>

#include "labels/Class_Label.h"
#include "labels/LayoutEntries.h"

#include <QStringList>

#include <array>
#include <vector>

class Class_Config;

// What the layout editor edits, without its window: every layout file of the layout folder
// held in memory, the row and item slots of one row, and the save that writes them all.
// Nothing reaches the disk before save().
class LayoutEditor
{
public:
    static constexpr int Slots = 5;
    static constexpr int MaxRows = 1000;

    // mode 0 edits the standard layout choice, any other the custom one. config may be null
    // (then the choice is not stored).
    LayoutEditor(const LabelContext &context, int mode, Class_Config *config);

    bool customMode() const { return m_mode != 0; }
    const LayoutEntries &entries() const { return m_entries; }

    // Every "*.INI" of the layout folder that loads; files that fail are left out.
    void loadFolder();
    // The files loadFolder() left out because they are damaged.
    const QStringList &damagedFiles() const { return m_damaged; }
    int count() const { return int(m_layouts.size()); }
    QStringList fileNames() const;
    Class_Label &layout(int index) { return m_layouts.at(size_t(index)); }
    int indexOf(const QString &fileName) const; // ignoring case; -1 when absent
    // The file the settings name for this mode, or the first; -1 when the list is empty.
    int initialIndex() const;
    // The file the settings name for this mode is one loadFolder() left out as damaged.
    bool chosenFileDamaged() const;
    // The operator picked (or added) the file at index as this mode's layout. Until then a
    // damaged chosen file stays chosen: the first file shown in its place is only shown.
    void choose(int index);

    // A new empty layout named by the operator's answer (".INI" appended when missing).
    // Answers its index, or -1 when the answer is empty, not a plain file name, or taken.
    int addFile(const QString &answer);
    // A copy of the layout at index under a new name; -1 as addFile.
    int copyFile(int index, const QString &answer);
    // The layout the other mode's formulas print with (the other of LayoutNameStd and
    // LayoutNameCustom): deleting it would leave those labels without a layout.
    bool usedByOtherMode(int index) const;
    // Drops the layout from the list; its file is deleted when saving. Refused (false) for
    // the other mode's layout.
    bool removeFile(int index);

    // Rows: removes from the end or appends empty rows, and sets NRows.
    static void setRowCount(Class_Label &layout, int rows, const QString &defaultFont);
    // The font of a row the operator adds: the language's font when this machine has it,
    // else the program's own, so that a new row never names a font the labels cannot use.
    static QString newRowFont(const QString &languageFont);
    static QString rowCaption(int row);

    // The five slots of a row as its items show in them.
    struct Slot
    {
        QString boxText;
        QString customText;
        int tab = 0;
        LogoSettings logo;
    };
    std::array<Slot, Slots> slotsOf(const LabelRow &row) const;
    // Which item of the row each slot shows (0-based), -1 for an empty slot. A row just shown
    // fills the slots from the first; emptying a slot leaves a gap, which the next edit must
    // see as a gap and not as the item below it.
    using SlotItems = std::array<int, Slots>;
    static SlotItems slotItemsOf(const LabelRow &row);
    // Rebuilds the row's items from the slots (empty slots skipped). An item whose slot still
    // shows what it showed keeps itself, so a kind the editor does not know, a field the
    // database lacks or a note number survives; items that no slot shows (beyond the fifth)
    // stay after them. shown is what each slot showed and becomes what it shows now.
    void applySlots(LabelRow &row, const std::array<Slot, Slots> &slots, SlotItems &shown) const;
    // The same for a row whose slots were just filled from it.
    void applySlots(LabelRow &row, const std::array<Slot, Slots> &slots) const;

    // The sample texts that preview and test print show in place of a formula's.
    void fillSamples(Class_Label &layout) const;
    // The formula the operator has chosen, whose label preview and test print then show, so
    // that they read as the label of a dispense will; without one, the samples.
    void setFormula(const std::optional<Formula> &formula) { m_formula = formula; }
    void fillTexts(Class_Label &layout) const;

    // Writes every listed layout with that automatic print mode, deletes removed files and
    // stores the chosen file as this mode's layout, only when that file was written and
    // does not stand in for a damaged chosen file the operator did not replace. False
    // with the reasons of what failed; what was written stays written, each file whole.
    bool save(int autoPrintMode, int chosenIndex, QString *error);

private:
    Slot slotOf(const LabelInfo &item) const;
    bool validName(const QString &name) const;

    LabelContext m_ctx;
    int m_mode = 0;
    Class_Config *m_config = nullptr;
    LayoutEntries m_entries;
    std::optional<Formula> m_formula;
    std::vector<Class_Label> m_layouts;
    QStringList m_removed;
    QStringList m_damaged;
    bool m_operatorChose = false;
};
