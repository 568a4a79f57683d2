#pragma once

#include "settings/options/SettingsFormValues.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Class_Config;
class FormulaDbSettings;
namespace SettingsFormTable {
enum class Step;
enum class When;
} // namespace SettingsFormTable

// Where the options dialog takes its values from and puts them back.
struct SettingsFormSources
{
    Class_Config *config = nullptr;
    FormulaDbSettings *database = nullptr; // null: no database, its values are left alone
    QStringList languages;                 // of the translation dictionary
    // "Change Custom database for each configuration" of the named configurations; the
    // setter saves their list at once. Both empty while the station has none.
    std::function<bool()> customPerConfiguration;
    std::function<void(bool)> setCustomPerConfiguration;
    QString mainPath;    // pictures live in mainPath + "/Image/"
    QString programPath; // the standard logo is programPath + "Image/ORVO_Logo.gif"
    QString sharedDataPath; // the format dictionary is sharedDataPath + "Translation/Diz_Format.db"
    // The name the station gives itself on the shop's records when none is set.
    QString defaultStation;
};

// A field the operator must correct before Save: the control's name and the message.
struct SettingsFormProblem
{
    QString field;
    QString message;
};

// The options dialog without its window: fills the values from the settings object and the
// database settings, checks them, writes them back, and keeps the logo and background
// pictures picked while the dialog is open until Save takes them over.
class SettingsForm
{
public:
    explicit SettingsForm(SettingsFormSources sources);

    bool logoPageOffered() const;
    bool advancedPageOffered() const;
    // With the same right as the advanced page: it decides where the shop's data lives.
    bool shopDatabasePageOffered() const { return advancedPageOffered(); }
    QString defaultStation() const { return m_s.defaultStation; }
    // Asks the server the page names what it is: true with the server's own answer, false
    // with the reason it cannot be reached (in *answer). Nothing is saved.
    static bool testConnection(const SettingsFormValues &values, QString *answer);
    // Whether the station keeps named configurations whose option the advanced page edits.
    bool configurationsAvailable() const { return bool(m_s.setCustomPerConfiguration); }

    SettingsFormValues load() const;
    // The first field that cannot be saved as it is, in page order; none when all can.
    std::optional<SettingsFormProblem> validate(const SettingsFormValues &values) const;
    // What is worth telling before saving but must not block it: a folder that is away (a
    // network share offline) or command file names left empty.
    QStringList warnings(const SettingsFormValues &values) const;
    // Writes what the pages show into the settings object and the database settings
    // (the settings file is the caller's). Checks first and writes nothing when a field is
    // wrong. Each step of the writing stands on its own: one that fails is named in
    // failedSteps() and the others are still written, so that the settings are whole.
    std::optional<SettingsFormProblem> save(const SettingsFormValues &values);
    QStringList failedSteps() const { return m_failed; }
    // Removes a background picked and not saved; everything else stays as it was.
    void undo();

    // Lists of the pages.
    QStringList formulaLevelEntries() const; // "Default", then "n On level"
    QList<FormulaDb::Unit> units() const;
    QList<FormulaDb::Can> cans() const; // the default-can list is "None" and then these
    bool secondPriceListUsed() const;
    bool unitIsFractional(std::optional<qint32> unitId) const;

    // The background choice is written to the settings object at once (Undo keeps it).
    void chooseMainImage(int index);
    // Copies a picked logo to "Temp.tmp"; the file to preview, or empty when it cannot be
    // copied.
    QString pickLogo(const QString &file);
    // A picked logo that cannot be shown is not kept.
    void dropPickedLogo();
    bool pickBackground(const QString &file);
    // The logo to show when the dialog opens, and whether it is stretched.
    QString logoPreviewFile() const;

    QString imageFolder() const;
    QString pendingLogoFile() const;
    QString customLogoFile() const;
    QString pendingBackgroundFile() const;
    QString backgroundFile() const;

private:
    // The logo and advanced pages' fields are left alone when their page is not offered.
    bool stepOffered(SettingsFormTable::Step step) const;
    bool checked(SettingsFormTable::When when, const SettingsFormValues &v) const;
    void loadUnits(SettingsFormValues &v) const;
    void loadPrices(SettingsFormValues &v) const;
    void loadAdvanced(SettingsFormValues &v) const;
    bool savePrices(const SettingsFormValues &v);
    bool saveAdvanced(const SettingsFormValues &v);
    bool savePictures();
    static QString stepName(SettingsFormTable::Step step);
    // Writes the step's rows, then what the step adds; a step that answers false or fails is
    // named in m_failed.
    void step(SettingsFormTable::Step which, const SettingsFormValues &v, const std::function<bool()> &more = {});

    SettingsFormSources m_s;
    QStringList m_failed;
};
