#pragma once

#include "outside/dictionary/Dictionary.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Formula;
class FormulaDbSettings;
class SelectionPath;
struct FormulaDbContext;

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

private:
    bool openStandard(const QString &folderName);
    void openCustom();
    void closeAll();
    QString customFolderFor(const QString &folderName) const;
    QString selectionFile() const;
    bool setError(const QString &text);

    QString m_databaseFolder;
    FormulaDbSettings *m_settings = nullptr;
    std::unique_ptr<FormulaDbSettings> m_ownSettings;
    Dictionary m_dictionary;
    bool m_touchScreen = false;
    QString m_message;
    QString m_lastError;

    QString m_selected; // folder name of the connected standard database
    // The custom files belong to the chosen standard database, even when it failed to open.
    QString m_customSubFolder;
    QString m_mainConnection;
    QString m_customConnection;
    QString m_pricesConnection;
    std::shared_ptr<FormulaDbContext> m_ctx;
};
