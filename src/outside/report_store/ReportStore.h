#pragma once

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/report_store/ReportRecords.h"
#include "outside/shop_db/ShopDbSettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The dispense history: "Report.db" (SQLite, WAL, full sync, so that a dispense once
// saved survives a power cut) in the report folder. Reached by the dispense road, which
// saves, and by the report window, which queries.
//
// A save that the file refuses (locked by another program, disk full) is kept as a
// pending file in "Pending/" of the report folder and stored by the next open, so that a
// dose is never lost from the history.
//
// A station of a shop keeps its history in the shop database instead (openShop): the same
// tables on PostgreSQL, the dispenses of every station together, each with its station. While
// that server is away the saves wait in the same "Pending/" folder of the station.
class ReportStore
{
public:
    static constexpr int SchemaVersion = 3;

    // How the last open failed.
    enum class OpenFailure { None, Folder, Locked, Damaged, Newer, Other };

    ReportStore();
    ~ReportStore();
    ReportStore(const ReportStore &) = delete;
    ReportStore &operator=(const ReportStore &) = delete;

    // Creates the folder and the file when missing and stores pending saves.
    bool open(const QString &folder);
    OpenFailure openFailure() const { return m_openFailure; }
    // Opens the store; when the file is damaged (not a database, corrupt) it is set aside as
    // "Report-damaged-<date>-<time>.db" and a new store is started, into which the pending
    // saves go. *setAside receives the name it was given (empty when nothing was moved).
    bool openOrRecover(const QString &folder, QString *setAside);
    // Opens the shop database's history; the folder keeps this station's pending saves.
    bool openShop(const QString &folder, const ShopDbSettings &shop);
    bool isShop() const { return m_shop; }
    // A connection to head office's server of a chain (its chain schema holds the shops'
    // history and names no shop of its own): the store lists and counts the whole chain's
    // dispenses, read-only, narrowed by setChainScope.
    bool isHeadOffice() const { return m_headOffice; }
    // The shops whose history head office holds, and the stations of one (of every shop when
    // shop is empty), sorted.
    QStringList chainShops() const;
    QStringList chainStations(const QString &shop) const;
    // Every later reading of the store (lists, counts, statistics) is of that shop and that
    // station only; an empty text means every shop or every station. False with lastError.
    bool setChainScope(const QString &shop, const QString &station);
    void close();
    bool isOpen() const;
    QString folder() const { return m_folder; }
    QString lastError() const { return m_error; }

    // Stores the header with its cans and lines in one transaction; sets header.id. A header
    // whose uid is already stored is not stored again (the answer is true).
    // On failure the dispense is kept as a pending file when the folder takes it:
    // keptPending() tells whether that copy was really written.
    bool save(ReportHeader &header);
    bool keptPending() const { return m_keptPending; }
    // Whether the dispense of that uid is stored (a pending copy is stored by open first).
    bool contains(const QString &uid) const;
    // How many pending saves wait for the next open.
    int pendingCount() const;
    // Whether a pending copy of the dispense of that uid waits in the folder.
    bool holdsPending(const QString &uid) const;
    // How many pending saves the last open stored.
    int delivered() const { return m_delivered; }

    // Not empty when the store lacks the reference lists of the database the dispenses
    // refer to (colorant codes and bases by id).
    QString statusText() const;
    bool storeReferenceLists(const QString &databaseName, const QList<FormulaDb::Colorant> &colorants,
                             const QList<FormulaDb::Base> &bases);
    // The database's cans (after the can editor changed them), beside the other lists.
    bool storeCanList(const QString &databaseName, const QList<FormulaDb::Can> &cans);
    // Can description (its code when it has none) by id from the stored can list.
    QHash<qint32, QString> canNames() const;
    // Colorant code by id from the stored reference list; empty when unknown.
    QString colorantCode(qint32 id) const;

    // Dispenses from the first to the last day (OLE whole days, both included), newest
    // last; an empty customer text lists every customer.
    // An empty station text lists every station.
    QList<ReportRecord> queryByDates(qint32 firstDay, qint32 lastDay, const QString &customer,
                                     const QString &station = QString()) const;
    // The stations whose dispenses the store holds, sorted.
    QStringList stations() const;
    // Dispenses of a job number (ignoring case), oldest first.
    QList<ReportRecord> queryByJobNumber(const QString &jobNumber) const;
    // What a report list shows: the dispenses of a date range (customer and station optional)
    // or of a job number, in the order of queryByDates.
    struct ListFilter
    {
        bool byJobNumber = false;
        qint32 firstDay = 0;
        qint32 lastDay = 0;
        QString customer;
        QString station;
        QString jobNumber;
    };
    // How many dispenses the filter lists; -1 (with lastError) when the store failed.
    int countListed(const ListFilter &filter) const;
    // Up to limit (all when negative) of the listed dispenses that follow the one given (from
    // the first when null), without their formula: a list shows headers only, and a month of
    // a busy chain is too much to read whole with every formula.
    // *ok tells a page that failed (lastError) from the end of the list.
    QList<ReportRecord> listPage(const ListFilter &filter, const ReportRecord *after, int limit,
                                 bool *ok = nullptr) const;
    // One dispense by its store id; id 0 when there is none.
    ReportRecord queryById(qint64 id) const;
    // The cans and lines of a dispense; *ok is false (with lastError) when they could not
    // be read, which an empty answer alone cannot tell from a dispense without cans.
    QList<ReportCan> cans(qint64 dispenseId, bool *ok = nullptr) const;

    // Visits every line record of the dispenses queryByDates lists, in the same order, each
    // with its dispense (the formula is not read). A visitor answering false stops the walk;
    // the answer is false then or when the store failed (lastError).
    using LineVisitor = std::function<bool(const ReportRecord &dispense, const ReportLine &line)>;
    bool visitLines(qint32 firstDay, qint32 lastDay, const QString &customer, const LineVisitor &visit) const;
    int countLines(qint32 firstDay, qint32 lastDay, const QString &customer) const;
    // How many line records the dispenses of the filter hold; -1 (with lastError) on failure.
    qint64 countListedLines(const ListFilter &filter) const;

    // Visits the dispenses from the first to the last day in the order of queryByDates, each
    // with its formula, a short page at a time: a year of a chain never sits in memory whole.
    // A visitor answering false stops the walk; the answer is false then or when the store
    // failed (lastError).
    using FormulaVisitor = std::function<bool(qint32 day, int cans, const QByteArray &formula)>;
    bool visitFormulas(qint32 firstDay, qint32 lastDay, const FormulaVisitor &visit) const;
    // The same walk with what one can of each dispense holds (base and colorants, cc) instead
    // of its formula: from the list table where it is complete (no formula is read), else
    // from each formula.
    using QuantityVisitor = std::function<bool(qint32 day, int cans, double canCc)>;
    bool visitQuantities(qint32 firstDay, qint32 lastDay, const QuantityVisitor &visit) const;
    // What the machine really poured into each dispense of those days (complete cans and what
    // was dosed, from its line records), in the order of queryByDates. A dispense recorded
    // without line records counts as ordered.
    struct Poured
    {
        qint32 day = 0;
        int orderedCans = 0;
        int completeCans = 0;
        // The complete cans' paint (base and colorants), and the colorant poured into the cans
        // the dose left unfinished.
        double litres = 0.0;
    };
    using PouredVisitor = std::function<bool(const Poured &dispense)>;
    bool visitPoured(qint32 firstDay, qint32 lastDay, const PouredVisitor &visit) const;
    // The cans of one dispense that received everything they were to receive (a can that
    // received nothing has no record).
    static int completeCans(const QList<ReportCan> &cans);
    // The same for several dispenses from their line records, by id; a dispense without
    // line records is not in the answer.
    QHash<qint64, int> completeCans(const QList<qint64> &dispenseIds) const;
    // The colorant the dispenses of those days received: dispensed cc by colorant id, summed
    // by the store itself.
    bool colorantUse(qint32 firstDay, qint32 lastDay, QHash<qint32, double> *used) const;
    // Every colorant code of the stored reference list by id.
    QHash<qint32, QString> colorantCodes() const;

    // Whether the date listings read the list table: a store that had dispenses before it
    // existed lists through the dispense table until its older dispenses are in it too.
    bool listComplete() const;
    // Copies up to rows more of the older dispenses into the list table (open does so in the
    // background on its own); *complete tells whether none is left.
    bool fillListChunk(int rows, bool *complete);

private:
    bool prepareSchema();
    bool insert(ReportHeader &header);
    bool keepPending(const ReportHeader &header);
    void storePending();
    QList<ReportRecord> records(const QString &where, const QVariantList &values) const;
    QString listWhere(const ListFilter &filter, QVariantList *values) const;
    // Closes what was open and makes the folder; false (with the reason) when it cannot be made.
    bool startOpening(const QString &folder);
    QString listTable(const ListFilter &filter) const;
    QString datesTable() const;
    bool fail(const QString &text) const;
    bool failSql(const class QSqlError &error) const;
    bool migrate(int from);
    bool isStored(const QString &uid, qint64 *id) const;
    // "column = ?" with the engine's way of ignoring case.
    QString caseless(const char *column) const;

    QString m_folder;
    QString m_connection;
    mutable QString m_error;
    mutable OpenFailure m_openFailure = OpenFailure::None;
    bool m_keptPending = false;
    int m_delivered = 0;
    bool m_shop = false;
    bool m_headOffice = false;
    bool openHeadOffice(const ShopDbSettings &shop);
    mutable bool m_listComplete = false;
};
