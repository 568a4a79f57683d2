#pragma once

#include "outside/dictionary/Dictionary.h"
#include "outside/formula_db/AdvancedSearchBuild.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/shop_db/ShopDbSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BuildThread;
class Formula;
class FormulaDbSettings;
class SelectionPath;
struct FormulaDbContext;
struct FormulaDbSettingsData;

// The connection to the formula databases: the standard database selected in the database
// folder ("<DataPath>/DB/<folder>/Main.db"), the custom formulas and the shop's own prices in
// the custom folder of the attached settings ("<custom folder>/<folder>/CustomData.db" and
// "CustomPrices.db"; directly in the custom folder when no standard database exists).
//
// Start-up: setDatabaseFolder, attachSettings, connect(true), setTouchScreen, dictionary().
class FormulaDbConnection : public QObject
{
    Q_OBJECT
public:
    explicit FormulaDbConnection(QObject *parent = nullptr);
    ~FormulaDbConnection() override;

    void setDatabaseFolder(const QString &folder);
    QString databaseFolder() const { return m_databaseFolder; }
    // Not owned; the connection uses an internal settings object until one is attached.
    void attachSettings(FormulaDbSettings *settings);
    FormulaDbSettings &settings() const;
    // A shop whose stations share their custom formulas and prices keeps them on the shop
    // database, with the settings of the custom files (key names, price settings); a shop that
    // holds no settings yet uses the station's. Takes effect at the next connect or
    // refreshCustomDatabase.
    void setShopDatabase(const ShopDbSettings &shop) { m_shop = shop; }
    bool customOnShop() const { return m_shop.enabled; }
    // Whether custom formulas can be written now: the custom file is open, or the shop
    // database answers (a dropped connection is opened anew). False with lastError saying why.
    bool customStoreReady() const;
    // Reads the shared prices and settings again (another station changed them).
    void reloadSharedPrices();
    // Opens again the shared custom formula and price connections the server closed (a
    // restart), listening for price notices anew and reading the prices, whose notices were
    // missed meanwhile. Asks the server nothing while they are whole.
    void keepSharedConnections();

    // true: opens the selected standard database and the custom files (the custom files open
    // even without a standard database). Answers whether a standard database is connected.
    // false: closes everything.
    bool connect(bool open);
    bool isConnected() const;
    // Why the last connect, selection or load failed; empty after a success.
    QString lastError() const { return m_lastError; }

    void setTouchScreen(bool on) { m_touchScreen = on; }
    bool touchScreen() const { return m_touchScreen; }
    // The component's own dictionary (start-up opens Diz_Main.db on it and sets the language).
    Dictionary &dictionary() { return m_dictionary; }

    // Sub-folders of the database folder that hold a "Main.db", sorted by name.
    QStringList standardDatabases() const;
    // The name the connected database reports; empty when none is connected.
    QString databaseName() const;
    // The folder of the connected database inside the database folder, with a trailing separator.
    QString databaseSubFolder() const;
    QString mainDatabasePath() const;
    // Makes another standard database the selected one, remembers it and reconnects when
    // connected. False (with lastError) when no such database exists or it cannot be opened;
    // the previous database then stays connected.
    bool selectDatabase(const QString &folderName);
    // Reopens the custom files, for example after the custom folder of the settings changed.
    bool refreshCustomDatabase(bool reopen);
    QString customDataPath() const;
    QString customPricesPath() const;

    FormulaDb::DatabaseInfo databaseInfo() const;
    bool rulesEnabled() const;
    QList<FormulaDb::Colorant> colorants() const;
    std::optional<FormulaDb::Colorant> colorant(qint32 id) const;
    std::optional<FormulaDb::Colorant> colorantByCode(const QString &code) const;
    QList<FormulaDb::Product> products() const;
    QList<FormulaDb::Base> bases() const;
    QList<FormulaDb::Base> basesOfProduct(qint32 productId) const;
    std::optional<FormulaDb::Base> base(qint32 id) const;
    // The database's cans with their default base quantities.
    QList<FormulaDb::Can> cans() const;
    // The cans a base is sold in, with that base's quantity and barcode.
    QList<FormulaDb::Can> cansOfBase(qint32 baseId) const;
    QList<FormulaDb::Unit> units() const;

    // Selection paths. Chooses the entry with that id on the level (1..N-1); the levels above
    // must be chosen and the entry must sit under the one chosen on the level above. Deeper
    // levels of the path are dropped. False (path unchanged) otherwise.
    bool chooseLevel(SelectionPath &path, int level, qint64 id) const;
    // The same by code (or, when no code matches, by description), ignoring case.
    bool chooseLevelByText(SelectionPath &path, int level, const QString &text) const;
    // Matches the formula's selection entries with the database (by id, else by code or
    // description, level by level). When every level matches, the formula takes the database's
    // entries (and the names derived from them) and the answer is true; otherwise the formula's
    // selections are cleared.
    bool resolveSelections(Formula &formula) const;

    // Grid support: rows of level `level` under `parent`, sorted by code or description (ties
    // by id). Level N lists the formulas. A parent path must hold levels 1..level-1; for level N
    // a shorter path (down to level 1) lists every formula under it when the advanced search is
    // built (sorted by code). filter: rows whose sort column starts with it (ignoring case), or
    // with contains, whose code or description holds it anywhere.
    using RowQuery = FormulaDb::RowQuery;
    int levelRowCount(const SelectionPath &parent, int level, const RowQuery &query = {}) const;
    QList<FormulaDb::LevelRow> levelRows(const SelectionPath &parent, int level, int offset, int limit,
                                         const RowQuery &query = {}) const;
    // 0-based position, in the unfiltered sorted list, of the first row whose sort column starts
    // with prefix; -1 when none does.
    int levelFirstMatch(const SelectionPath &parent, int level, const QString &prefix,
                        FormulaDb::SortBy sort = FormulaDb::SortBy::Code) const;
    // Custom formulas, sorted by their first key (ties by id); filter on the first key (prefix)
    // or, with contains, on any key.
    int customRowCount(const RowQuery &query = {}) const;
    QList<FormulaDb::CustomRow> customRows(int offset, int limit, const RowQuery &query = {}) const;
    int customFirstMatch(const QString &prefix) const;
    // Whether the shop's server holds what head office of a chain publishes: its colours then
    // show beside the shop's custom formulas (CustomRow::chain) and its prices where the shop
    // has none of its own.
    bool chainShop() const { return m_chain; }
    // The table, or on a chain shop the union, that the custom formula reads select from.
    QString customSource() const;

    // The tables Main.db derives from its formulas (their colours, their places in the lists),
    // when an older or another file lacks them, are built in the background once it is
    // connected: until then the grids count their rows and the colour search converts the
    // formulas' colours, with the same answers. Progress and the end come as signals in this
    // object's thread; a build cut short goes on at the next connect.
    bool preparingDatabase() const { return m_preparation != nullptr; }

    // Advanced search over codes, names and selection texts of every standard formula and the
    // keys and bases of the custom formulas, kept
    // in "AdvSearch.db" beside Main.db. progress gets 0..100 and may answer false to cancel.
    bool createAdvancedSearch(const std::function<bool(int percent)> &progress = {});
    // The same build in a thread of its own while the station goes on working: searches and
    // grids answer from the index in place until the new one is swapped in whole. Progress and
    // the end come as signals in this object's thread. False (with lastError) when it cannot
    // start, for example while another build runs.
    bool startAdvancedSearchBuild();
    bool advancedSearchBuilding() const;
    // The index on disk belongs to an earlier version of the standard database: it serves no
    // longer, and since it was built once it wants building again.
    bool advancedSearchOutdated() const;
    // Formulas, standard and custom, whose texts hold every word of text (word prefixes,
    // accents ignored), at most limit of them; truncated tells whether there are more.
    QList<FormulaDb::SearchHit> advancedSearch(const QString &text, int limit = 200,
                                               bool *truncated = nullptr) const;

    // The formulas, standard and custom, whose colour is nearest to target (CIELAB, D50) by
    // CIEDE2000, nearest first (equal differences: custom before standard, then by id), at
    // most count; productId 0 searches every product. The first search of a database builds
    // its index in memory.
    QList<FormulaDb::ColourHit> colourSearch(const Colour::Lab &target, int count = 20, qint32 productId = 0) const;
    // The same answer by computing every difference: the yardstick of the index.
    QList<FormulaDb::ColourHit> colourSearchByScan(const Colour::Lab &target, int count = 20,
                                                   qint32 productId = 0) const;
    // Builds the colour index now instead of at the first search.
    void prepareColourSearch() const;
    // Computes every standard formula's Lab anew into Main.db.
    bool rebuildColourTable();
    // A custom formula was saved or deleted: the colour search reads the custom formulas again.
    void customColoursChanged() { m_customColours.reset(); }
    // A custom formula was saved or deleted: its entry in the advanced search follows at once,
    // and a build running meanwhile gets it too once it is swapped in.
    void customFormulaChanged(qint64 customId);

    // Editors of the reference data. Colorants, cans and units are written to Main.db; prices
    // (kind 0 colorants, 1 bases, 2 cans) to the shop's CustomPrices.db. An id of 0 adds a new
    // colorant or can. False (with lastError) when the file refused or the record is invalid.
    bool saveColorant(FormulaDb::Colorant &colorant);
    // Several colorants of one edit: a code may pass from one of them to another (two codes
    // swapped), as long as every code stays unique among all colorants. All or none.
    bool saveColorants(QList<FormulaDb::Colorant> &colorants);
    // Refused while a formula uses the colorant.
    bool removeColorant(qint32 id);
    bool saveCan(FormulaDb::Can &can);
    // The barcode printed on a base's can of that size (the base must be sold in it).
    bool saveBaseCanBarcode(qint32 baseId, qint32 canId, const QString &barcode);
    bool saveUnit(const FormulaDb::Unit &unit);
    bool setPrices(int kind, qint32 itemId, double price1, double price2, double cost);
    struct Prices
    {
        double price1 = 0.0;
        double price2 = 0.0;
        double cost = 0.0;
    };
    Prices prices(int kind, qint32 itemId) const;
    // Whose price prices() answers: the database's, the shop's own, or head office's.
    FormulaDb::PriceOrigin priceOrigin(int kind, qint32 itemId) const;

    // One edit of the reference data (an editor's OK): the writes between beginEdit and
    // commitEdit land in the files together or not at all, and after a rollback the reference
    // data in memory are as before the edit too. Main.db is committed before CustomPrices.db.
    bool beginEdit();
    bool commitEdit();
    void rollbackEdit();
    bool editOpen() const { return m_editBackup != nullptr; }

    // Failures met by the objects the connection hands out (for lastError).
    void noteError(const QString &text) const { m_lastError = text; }

    // The one-line message display of the formula panels.
    QString message() const { return m_message; }
    void showMessage(const QString &text);
    void clearMessage() { showMessage(QString()); }
    void showSelectProductFirst();
    void showSelectCanSizeFirst();

    // The shared reference data of the connected database (formulas keep it).
    std::shared_ptr<FormulaDbContext> context() const { return m_ctx; }
    QString mainConnectionName() const { return m_mainConnection; }
    QString customConnectionName() const { return m_customConnection; }
    QString pricesConnectionName() const { return m_pricesConnection; }

Q_SIGNALS:
    void messageChanged(const QString &text);
    void advancedSearchProgress(int percent);
    // error: the text lastError had then, empty after a success.
    void advancedSearchFinished(bool ok, const QString &error);
    void preparationProgress(int percent);
    // error: what kept the tables from being stored; false with no error: the build was
    // stopped by closing. Either way it goes on at the next connect.
    void preparationFinished(bool ok, const QString &error);
    // The shop's prices, price settings and (on a chain shop) the chain's colours were read
    // again after another station or head office changed them.
    void sharedDataReloaded();

private:
    bool openStandard(const QString &folderName);
    void openCustom();
    void openShopCustom() const;
    void loadSharedSettings();
    bool commitSharedSettings(const FormulaDbSettingsData &settings, QString *error);
    bool shopStoreReady(QString *name, int store) const;
    void listenToSharedPrices() const;
    // A filter on the custom formulas as the store compares it (folded on the shop database).
    FormulaDb::RowQuery customQuery(const FormulaDb::RowQuery &query) const;
    void closeAll();
    QString customFolderFor(const QString &folderName) const;
    QString selectionFile() const;
    bool setError(const QString &text);
    void attachAdvancedSearch();
    QString advancedSearchPath() const;
    bool advancedSearchBuilt() const;
    struct AdvancedSearchJob
    {
        AdvancedSearchBuild::Job build;
        QString finalPath; // empty when no build can start (lastError tells why)
    };
    AdvancedSearchJob advancedSearchJob();
    bool swapInAdvancedSearch(const AdvancedSearchJob &job, QString *error);
    void stopAdvancedSearchBuild();
    void writeCustomEntry(qint64 customId);
    struct AdvancedSearchThread;
    std::shared_ptr<AdvancedSearchThread> m_advBuild;
    bool m_advOutdated = false;
    void startPreparation();
    void stopPreparation();
    std::shared_ptr<BuildThread> m_preparation;
    struct RowSource;
    bool rowSource(const SelectionPath &parent, int level, FormulaDb::SortBy sort, RowSource *source) const;
    // formula_ranks' number of the first or last row of a ranked list (of its rows whose sort
    // column starts with prefix, if one is given); -1 when there is none.
    qint64 rankAtEnd(const RowSource &src, const QString &prefix, bool last) const;

    QString m_databaseFolder;
    FormulaDbSettings *m_settings = nullptr;
    std::unique_ptr<FormulaDbSettings> m_ownSettings;
    Dictionary m_dictionary;
    bool m_touchScreen = false;
    QString m_message;
    mutable QString m_lastError;

    struct StandardColours;
    struct CustomColours;
    const StandardColours &standardColours() const;
    const CustomColours &customColours() const;
    QList<FormulaDb::ColourHit> colourHits(const QList<std::pair<qint64, double>> &found) const;
    mutable std::shared_ptr<StandardColours> m_standardColours;
    mutable std::shared_ptr<CustomColours> m_customColours;
    // What a search found of them when they could not all be read (not kept for the next).
    mutable std::shared_ptr<CustomColours> m_customColoursUnread;

    QString m_selected; // folder name of the connected standard database
    // The custom files belong to the chosen standard database, even when it failed to open.
    QString m_customSubFolder;
    QString m_mainConnection;
    // Mutable: a store on the shop database is opened again when the server returns.
    mutable QString m_customConnection;
    mutable QString m_pricesConnection;
    ShopDbSettings m_shop;
    mutable bool m_chain = false;
    bool m_pricesChangedDuringEdit = false;
    bool m_advAttached = false;
    // Whether Main.db holds the formulas' places in their lists for the present stamp.
    bool m_ranked = false;
    std::shared_ptr<FormulaDbContext> m_ctx;
    // The reference data as they were when the open edit began.
    std::unique_ptr<FormulaDbContext> m_editBackup;
};
