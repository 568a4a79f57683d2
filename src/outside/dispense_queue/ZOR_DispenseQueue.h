#pragma once

#include "outside/dispense_queue/QueueEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Formula;
class QSqlQuery;
class ShopDatabase;
struct ShopDbSettings;

// The dispense queue: formulas put aside by the operator or sent by other programs, kept in
// an SQLite store ("Queue.db") in the queue folder until they are dispensed or removed.
// Positions are 1-based in the order shown: higher priority first, then oldest first.
// With the shop database on, the entries live on the server and every station of the shop
// sees them; an entry is taken by one station at a time (take), held by a session lock of the
// station's queue connection: a station that dies lets go of it with its connection. The entry
// also carries the station's name and the server's time of the take: a server restart drops
// every lock, and an entry taken before it stays its station's for restartGrace() seconds, in
// which the station, back on its next call, takes its lock again.
class ZOR_DispenseQueue
{
public:
    ZOR_DispenseQueue();
    ~ZOR_DispenseQueue();
    ZOR_DispenseQueue(const ZOR_DispenseQueue &) = delete;
    ZOR_DispenseQueue &operator=(const ZOR_DispenseQueue &) = delete;

    // Opens (creating) the store in the folder and reads it.
    bool open(const QString &folder);
    // Uses the shop's queue instead; the folder keeps only the station's own files (columns).
    // False when the server is away (lastError says why); the queue then stays empty and
    // reload() tries again.
    bool openShop(const QString &folder, const ShopDbSettings &shop);
    bool shared() const { return m_shop != nullptr; }
    QString folder() const { return m_folder; }
    QString lastError() const { return m_error; }

    bool touchScreen() const { return m_touchScreen; }
    void setTouchScreen(bool on) { m_touchScreen = on; }
    QString baseCaption() const { return m_baseCaption; }
    void setBaseCaption(const QString &caption) { m_baseCaption = caption; }
    // Where the files of external entries came from (informative; the text is kept in the queue).
    QString externalFolder() const { return m_externalFolder; }
    void setExternalFolder(const QString &folder) { m_externalFolder = folder; }

    int count() const { return int(m_entries.size()); }
    // 1-based; an empty entry out of range.
    QueueEntry entry(int position) const;
    const QList<QueueEntry> &entries() const { return m_entries; }
    // The entry the completion call applies to (1-based, 0 = none).
    int currentPosition() const;
    void setCurrentPosition(int position);
    // Makes the entry the current one for this station. In the shop's queue it must be taken
    // first: false (with a reason) when another station holds it, when it is gone, or when
    // the server is away. Taking one entry lets go of the one held before.
    bool take(int position);
    // Takes the first entry, in the order shown, that no station holds; its position, 0 when
    // there is none or on a failure (lastError says which).
    int takeNext();
    // Lets go of the current entry without dispensing it.
    void release();
    // How long after a server restart an entry taken before it is kept for its station.
    int restartGrace() const { return m_restartGrace; }
    void setRestartGrace(int seconds) { m_restartGrace = qMax(0, seconds); }
    static constexpr int DefaultRestartGrace = 120;
    // The entry this station held was taken by another station (or finished) while its lock
    // was lost: true once, with lastError() saying so; the station no longer holds it.
    bool takeLostHold();
    // The kept text of an external entry.
    QByteArray fileData(qint64 number) const;

    bool remove(int position);
    bool reload();
    bool compact();
    // A standard (kind 0) or custom (kind 1) formula by its ids; a formula of no database
    // (manual or from another program) is kept as the text of a formula file (kind 2).
    bool add(const Formula &formula);
    bool addExternal(const QString &fileName, const QString &folder, bool flag, const Formula &formula);
    // Checks a dropped file and gives its name and number of cans; false (with a reason) refuses it.
    using FileCheck = std::function<bool(const QByteArray &bytes, QString *name, int *cans, QString *error)>;
    void setFileCheck(FileCheck check) { m_check = std::move(check); }
    enum class Import {
        Added,        // a new entry
        AlreadyTaken, // the very same file (name, content, time) was taken before and only its
                      // deletion was cut short: nothing added
        Refused,      // the file is no formula the queue takes (lastError says why)
        StoreFailed   // the store could not be written (busy, full disk): try again later
    };
    Import importDropped(const QString &fullName);
    // importDropped answering whether the file is in the queue.
    bool importFile(const QString &fullName);
    // Several imports in one write to the store. A failed end rolls them all back.
    bool beginBatch();
    bool endBatch();
    void rollbackBatch();
    // The cans dispensed for the current entry: it goes when all its cans are done.
    void dispensed(int cans);

    static constexpr qint64 MaxFileSize = 256 * 1024;

private:
    QString table(const char *name) const;
    bool shopFailed(const QString &error);
    bool lockEntry(qint64 number);
    bool markTaken(QSqlQuery &q, qint64 number, bool *marked);
    void unlockEntry(qint64 number);
    bool ensureShop();
    // Whether the open queue connection still reaches the server.
    bool answers();
    bool holdsLock();
    bool retakeHeld();
    QString heldThroughRestart() const;
    void dispensedInShop(int position, int cans);
    static QString fileIdentity(const QString &fullName, const QByteArray &bytes);
    bool insert(QueueEntry &entry, const QByteArray &fileData);
    bool fail(const QString &error);
    void sortEntries();

    QString m_folder;
    QString m_connection;
    QString m_error;
    QString m_baseCaption;
    QString m_externalFolder;
    bool m_touchScreen = false;
    QList<QueueEntry> m_entries;
    qint64 m_currentNumber = 0;
    FileCheck m_check;
    std::unique_ptr<ShopDatabase> m_shop;
    // The shop entry whose lock this station's connection holds (0: none).
    qint64 m_heldNumber = 0;
    int m_restartGrace = DefaultRestartGrace;
    bool m_lostHold = false;
};
