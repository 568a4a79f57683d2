/*
 * Manages three named Qt SQL connections (standard database, custom formulas, prices) and the
 * reference data loaded into one shared context. connect closes what is open, then opens the
 * standard database, then the custom files; the last step comes after because it loads settings
 * and prices on top of the context the standard database supplied. An empty connection name means
 * that store is not open. A new context is linked with the settings in both directions, and the
 * read methods answer with copies taken from it instead of querying the files.
 */
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaRanks.h"
#include "outside/formula_db/FormulaLab.h"

#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDatabase>

namespace {
const QString MainFileName = QStringLiteral("Main.db");
const QString SelectionFileName = QStringLiteral("Database.ini");
const QString SelectionSection = QStringLiteral("Database");
const QString SelectionKey = QStringLiteral("Current");
} // namespace

FormulaDbConnection::FormulaDbConnection(QObject *parent)
    : QObject(parent), m_ownSettings(std::make_unique<FormulaDbSettings>())
{
    // settings() dereferences this pointer unchecked, so it has to point at something from
    // construction on.
    m_settings = m_ownSettings.get();
}

FormulaDbConnection::~FormulaDbConnection()
{
    // closeAll stops only the preparation, so an advanced search build has to be stopped here,
    // before the connections go.
    stopAdvancedSearchBuild();
    closeAll();
}

void FormulaDbConnection::setDatabaseFolder(const QString &folder)
{
    // Paths are made by plain concatenation, for example "C:/DB/" + "Alpha" + "/" + "Main.db", so
    // the stored folder must be empty or end with a separator.
    m_databaseFolder = SystemUtil::normalizeFolder(folder);
}

void FormulaDbConnection::attachSettings(FormulaDbSettings *settings)
{
    // Null goes back to the internal settings. An existing context is relinked at once, but no
    // file is reopened: the custom paths are worked out again only when openCustom next runs.
    m_settings = settings ? settings : m_ownSettings.get();
    if (m_ctx) {
        m_ctx->settings = m_settings->data();
        m_settings->data()->context = m_ctx;
    }
}

FormulaDbSettings &FormulaDbConnection::settings() const
{
    return *m_settings;
}

// Answers false so that a failing method can record its reason and leave in one statement.
bool FormulaDbConnection::setError(const QString &text)
{
    m_lastError = text;
    return false;
}

QStringList FormulaDbConnection::standardDatabases() const
{
    QStringList out;
    // QDir takes an empty path as the current directory, which would list unrelated folders.
    if (m_databaseFolder.isEmpty())
        return out;
    const QDir dir(m_databaseFolder);
    // The order matters beyond display: connect falls back to the first name of this list.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        if (QFileInfo(dir.filePath(name + QLatin1Char('/') + MainFileName)).isFile())
            out << name;
    return out;
}

QString FormulaDbConnection::selectionFile() const
{
    return m_databaseFolder + SelectionFileName;
}

bool FormulaDbConnection::connect(bool open)
{
    closeAll();
    m_lastError.clear();
    // False is the normal answer to a request to close, with lastError left empty.
    if (!open)
        return false;
    const QStringList databases = standardDatabases();
    bool connected = false;
    if (databases.isEmpty()) {
        setError(m_databaseFolder.isEmpty()
                     ? QStringLiteral("No database folder is set.")
                     : QStringLiteral("No formula database was found in %1.").arg(QDir::toNativeSeparators(m_databaseFolder)));
    } else {
        // The stored name is matched ignoring case and replaced by the spelling on disk. With
        // folders "Alpha" and "Beta", a stored "beta" opens "Beta", while a stored "Gamma" or an
        // empty entry opens "Alpha". The fallback is not written back to the file.
        QString wanted = IniFile::read(selectionFile(), SelectionSection, SelectionKey);
        bool known = false;
        for (const QString &name : databases)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                wanted = name;
                known = true;
            }
        m_customSubFolder = known ? wanted : databases.first();
        connected = openStandard(m_customSubFolder);
    }
    // Runs after a failed standard open too. Its file opens record an error only when none is
    // noted yet, so the standard database's error is not replaced by theirs.
    openCustom();
    return connected;
}

bool FormulaDbConnection::isConnected() const
{
    return !m_mainConnection.isEmpty();
}

// The members are set only after both the open and the load have succeeded; a failure leaves them
// as closeAll left them.
bool FormulaDbConnection::openStandard(const QString &folderName)
{
    const QString path = m_databaseFolder + folderName + QLatin1Char('/') + MainFileName;
    const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-main"));
    QString error;
    if (!FormulaDbStore::open(name, path, FormulaDbSchema::File::Main, &error))
        return setError(error);
    auto ctx = std::make_shared<FormulaDbContext>();
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (!FormulaDbStore::loadContext(db, *ctx, &error)) {
            // Qt expects no QSqlDatabase copy to be in use when its connection is removed, so the
            // local handle is emptied before the close.
            db = QSqlDatabase();
            FormulaDbStore::close(name);
            return setError(error);
        }
    }
    bool prepared = false;
    {
        // A file from before these tables, or one whose formulas changed, gets them in the
        // background; should it refuse the writes, the station goes on without them.
        QSqlDatabase db = QSqlDatabase::database(name);
        m_ranked = FormulaRanks::isCurrent(db);
        // When the ranks are out of date the second check is skipped, since preparation has to run
        // anyway.
        prepared = m_ranked && FormulaLab::isCurrent(db);
    }
    ctx->info.folder = folderName;
    ctx->settings = m_settings->data();
    // isConnected answers true from here on. The context follows within the same call, which is
    // why methods that have checked isConnected use m_ctx without a null check.
    m_mainConnection = name;
    m_selected = folderName;
    m_ctx = ctx;
    m_settings->data()->context = m_ctx;
    attachAdvancedSearch();
    if (!prepared)
        startPreparation();
    return true;
}

// An empty result means no custom folder is set; it passes through both path methods, and
// openCustom then skips the files. With base "C:/Custom/" the name "Alpha" gives
// "C:/Custom/Alpha/", and an empty name gives the base itself.
QString FormulaDbConnection::customFolderFor(const QString &folderName) const
{
    const QString folder = m_settings->customFolder();
    if (folder.isEmpty())
        return {};
    const QString base = SystemUtil::normalizeFolder(folder);
    return folderName.isEmpty() ? base : base + folderName + QLatin1Char('/');
}

QString FormulaDbConnection::customDataPath() const
{
    const QString folder = customFolderFor(m_customSubFolder);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("CustomData.db");
}

QString FormulaDbConnection::customPricesPath() const
{
    const QString folder = customFolderFor(m_customSubFolder);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("CustomPrices.db");
}

void FormulaDbConnection::openCustom()
{
    FormulaDbSettingsData &s = *m_settings->data();
    s.customDataPath = customDataPath();
    s.customPricesPath = customPricesPath();
    if (!m_ctx) {
        // Custom formulas stand on their own without a standard database.
        m_ctx = std::make_shared<FormulaDbContext>();
        m_ctx->settings = m_settings->data();
        s.context = m_ctx;
    }
    QString error;
    if (!s.customDataPath.isEmpty()) {
        const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-custom"));
        if (FormulaDbStore::open(name, s.customDataPath, FormulaDbSchema::File::CustomData, &error)) {
            m_customConnection = name;
            QSqlDatabase custom = QSqlDatabase::database(name);
            FormulaLab::fillCustom(custom, nullptr);
        }
        else if (m_lastError.isEmpty())
            m_lastError = error;
    }
    if (!s.customPricesPath.isEmpty()) {
        const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-prices"));
        if (FormulaDbStore::open(name, s.customPricesPath, FormulaDbSchema::File::CustomPrices, &error))
            m_pricesConnection = name;
        else if (m_lastError.isEmpty())
            m_lastError = error;
    }
    // A store that is not open becomes a default-constructed handle, whose isValid is false. The
    // standard database is passed on as a null pointer in that case, the other two as the invalid
    // handles themselves.
    QSqlDatabase main = m_mainConnection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_mainConnection);
    QSqlDatabase custom = m_customConnection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_customConnection);
    QSqlDatabase prices = m_pricesConnection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_pricesConnection);
    FormulaDbStore::loadSettings(s, main.isValid() ? &main : nullptr, custom, prices);
    s.commitShared = nullptr;
    if (m_shop.enabled) {
        // The callback is stored in the settings, which may be attached from outside and outlive
        // this object. QPointer turns null when the connection is destroyed, so a late call
        // reports an error instead of using a dead object.
        QPointer<FormulaDbConnection> self(this);
        s.commitShared = [self](const FormulaDbSettingsData &settings, QString *error) {
            if (self)
                return self->commitSharedSettings(settings, error);
            if (error)
                *error = QStringLiteral("The custom formula database is not open.");
            return false;
        };
        // The station's files gave the settings; the formulas and prices are the shop's.
        custom = QSqlDatabase();
        prices = QSqlDatabase();
        // The local handles had to be emptied before their connections close. Main.db stays open,
        // and openShopCustom starts with both names empty.
        for (QString *name : {&m_customConnection, &m_pricesConnection}) {
            FormulaDbStore::close(*name);
            name->clear();
        }
        openShopCustom();
        return;
    }
    FormulaDbStore::loadPriceOverrides(prices, *m_ctx);
}

// The edit backup is copied into the existing context object, not swapped in as a new one, so
// whoever holds the pointer from context() sees the restored data too.
void FormulaDbConnection::closeAll()
{
    m_chain = false;
    // Comes before the connections are closed and the context is released.
    stopPreparation();
    // Closing drops an edit still open: nothing of it was committed.
    if (m_editBackup && m_ctx)
        *m_ctx = *m_editBackup;
    m_editBackup.reset();
    for (QString *name : {&m_mainConnection, &m_customConnection, &m_pricesConnection}) {
        FormulaDbStore::close(*name);
        name->clear();
    }
    // openCustom installs the callback again at the next connect if the shop database is enabled.
    if (m_settings)
        m_settings->data()->commitShared = nullptr;
    m_advAttached = false;
    m_ranked = false;
    m_advOutdated = false;
    m_standardColours.reset();
    m_customColours.reset();
    m_selected.clear();
    m_customSubFolder.clear();
    // Drops only this object's reference; formulas that keep the context can go on reading it.
    m_ctx.reset();
}

QString FormulaDbConnection::databaseName() const
{
    return isConnected() ? m_ctx->info.name : QString();
}

QString FormulaDbConnection::databaseSubFolder() const
{
    return m_selected.isEmpty() ? QString() : m_selected + QLatin1Char('/');
}

QString FormulaDbConnection::mainDatabasePath() const
{
    return m_selected.isEmpty() ? QString() : m_databaseFolder + m_selected + QLatin1Char('/') + MainFileName;
}

bool FormulaDbConnection::selectDatabase(const QString &folderName)
{
    m_lastError.clear();
    QString found;
    for (const QString &name : standardDatabases())
        if (name.compare(folderName, Qt::CaseInsensitive) == 0)
            found = name;
    if (found.isEmpty())
        return setError(QStringLiteral("There is no formula database %1 in %2.")
                            .arg(folderName, QDir::toNativeSeparators(m_databaseFolder)));
    // Try the new database on its own first, so that a damaged one leaves the old one connected.
    const QString probe = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-probe"));
    QString error;
    if (!FormulaDbStore::open(probe, m_databaseFolder + found + QLatin1Char('/') + MainFileName,
                              FormulaDbSchema::File::Main, &error))
        return setError(error);
    {
        // The loaded data are thrown away; only whether the load succeeds counts.
        FormulaDbContext scratch;
        QSqlDatabase db = QSqlDatabase::database(probe);
        const bool ok = FormulaDbStore::loadContext(db, scratch, &error);
        db = QSqlDatabase();
        FormulaDbStore::close(probe);
        if (!ok)
            return setError(error);
    }
    // Written only once the probe has loaded, and before connect, which reads the choice back from
    // this file. When nothing is open, the choice simply waits for the next connect.
    IniFile::write(selectionFile(), SelectionSection, SelectionKey, found);
    if (isConnected() || !m_customConnection.isEmpty())
        return connect(true);
    return true;
}

bool FormulaDbConnection::refreshCustomDatabase(bool reopen)
{
    for (QString *name : {&m_customConnection, &m_pricesConnection}) {
        FormulaDbStore::close(*name);
        name->clear();
    }
    m_customColours.reset();
    // Without reopening, the context and the settings stay as they are and only the two stores are
    // closed.
    if (!reopen)
        return true;
    if (m_ctx) {
        // Prices of the previous custom folder must not linger: reload them from Main.db.
        if (isConnected()) {
            QSqlDatabase db = QSqlDatabase::database(m_mainConnection);
            // The data are loaded into a fresh context that replaces the old one only when
            // complete. The folder and the search flag come from this object's members, so they
            // are set again by hand.
            auto ctx = std::make_shared<FormulaDbContext>();
            QString error;
            if (FormulaDbStore::loadContext(db, *ctx, &error)) {
                ctx->info.folder = m_selected;
                ctx->info.advancedSearchBuilt = m_advAttached;
                ctx->settings = m_settings->data();
                m_ctx = ctx;
                m_settings->data()->context = m_ctx;
            }
        } else {
            // openCustom then starts from an empty context.
            m_ctx.reset();
        }
    }
    m_lastError.clear();
    openCustom();
    // Speaks for the custom formulas only; a price store that failed to open shows in lastError.
    return !m_customConnection.isEmpty();
}

FormulaDb::DatabaseInfo FormulaDbConnection::databaseInfo() const
{
    // Testing m_ctx would not do here, since a context also exists when only custom files are in
    // use.
    if (!isConnected())
        return {};
    return m_ctx->info;
}

bool FormulaDbConnection::rulesEnabled() const
{
    return isConnected() && m_ctx->info.rulesEnabled;
}

QList<FormulaDb::Colorant> FormulaDbConnection::colorants() const
{
    return m_ctx ? m_ctx->colorants : QList<FormulaDb::Colorant>();
}

// Hands out a copy, because a pointer into the context could dangle once the context is replaced.
// An unknown id or a missing context gives nullopt.
std::optional<FormulaDb::Colorant> FormulaDbConnection::colorant(qint32 id) const
{
    const FormulaDb::Colorant *c = m_ctx ? m_ctx->colorant(id) : nullptr;
    return c ? std::optional<FormulaDb::Colorant>(*c) : std::nullopt;
}

std::optional<FormulaDb::Colorant> FormulaDbConnection::colorantByCode(const QString &code) const
{
    const FormulaDb::Colorant *c = m_ctx ? m_ctx->colorantByCodeText(code) : nullptr;
    return c ? std::optional<FormulaDb::Colorant>(*c) : std::nullopt;
}

QList<FormulaDb::Product> FormulaDbConnection::products() const
{
    return m_ctx ? m_ctx->products : QList<FormulaDb::Product>();
}

QList<FormulaDb::Base> FormulaDbConnection::bases() const
{
    return m_ctx ? m_ctx->bases : QList<FormulaDb::Base>();
}

QList<FormulaDb::Base> FormulaDbConnection::basesOfProduct(qint32 productId) const
{
    QList<FormulaDb::Base> out;
    for (const FormulaDb::Base &b : bases())
        if (b.productId == productId)
            out << b;
    return out;
}

std::optional<FormulaDb::Base> FormulaDbConnection::base(qint32 id) const
{
    const FormulaDb::Base *b = m_ctx ? m_ctx->base(id) : nullptr;
    return b ? std::optional<FormulaDb::Base>(*b) : std::nullopt;
}

QList<FormulaDb::Can> FormulaDbConnection::cans() const
{
    return m_ctx ? m_ctx->cans : QList<FormulaDb::Can>();
}

QList<FormulaDb::Can> FormulaDbConnection::cansOfBase(qint32 baseId) const
{
    // A base without an entry gives an empty list.
    return m_ctx ? m_ctx->cansOfBase.value(baseId) : QList<FormulaDb::Can>();
}

QList<FormulaDb::Unit> FormulaDbConnection::units() const
{
    return m_ctx ? m_ctx->units : QList<FormulaDb::Unit>();
}

void FormulaDbConnection::showMessage(const QString &text)
{
    if (text == m_message)
        return;
    // Stored before the signal, so a slot that calls message() gets the new text. Setting the same
    // text again emits nothing.
    m_message = text;
    Q_EMIT messageChanged(m_message);
}

void FormulaDbConnection::showSelectProductFirst()
{
    showMessage(m_dictionary.translate(626, QStringLiteral("Select product first")));
}

void FormulaDbConnection::showSelectCanSizeFirst()
{
    showMessage(m_dictionary.translate(627, QStringLiteral("Select can size first")));
}
