#include "editor/CustomerList.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/messages/Translate.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kSection = QStringLiteral("LastCustomers");
const QString kPendingSection = QStringLiteral("ShopPending");
const QString kPendingRemovedSection = QStringLiteral("ShopPendingRemoved");
// More than a station serves while its server is away; a bound for a damaged file.
constexpr int kMaxPending = 1000;
}

CustomerList::Changes CustomerList::pendingChanges(const IniDocument &doc)
{
    Changes changes;
    for (int n = 1; n <= kMaxPending; ++n) {
        const QString name = doc.value(kPendingSection, QString::number(n));
        if (name.isEmpty())
            break;
        changes << Change {name, doc.value(kPendingRemovedSection, QString::number(n)) == QLatin1String("1")};
    }
    return changes;
}

void CustomerList::setPendingChanges(IniDocument &doc, const Changes &changes)
{
    doc.removeSection(kPendingSection);
    doc.removeSection(kPendingRemovedSection);
    // The newest are kept when a damaged file holds more than the bound.
    const qsizetype first = qMax<qsizetype>(0, changes.size() - kMaxPending);
    for (qsizetype i = first; i < changes.size(); ++i) {
        const QString key = QString::number(i - first + 1);
        doc.setValue(kPendingSection, key, changes.at(i).name);
        if (changes.at(i).removed)
            doc.setValue(kPendingRemovedSection, key, QStringLiteral("1"));
    }
}

// What the station did while the server was away reaches it once it answers, oldest first, so
// that the shop's order of recent customers stays true and a removal undoes only what came before it.
void CustomerList::deliverPending(const QString &path)
{
    IniDocument doc = IniDocument::load(path);
    const Changes pending = pendingChanges(doc);
    if (pending.isEmpty() || !saveShop(pending))
        return;
    setPendingChanges(doc, {});
    doc.save(path);
}

QString CustomerList::filePath(const QString &reportFolder)
{
    return reportFolder + QStringLiteral("LastCustomers.ini");
}

void CustomerList::load(const QString &path, int maxCustomers)
{
    m_names.clear();
    m_removed = false;
    m_removedNames.clear();
    if (m_shop.enabled) {
        deliverPending(path);
        if (loadShop(maxCustomers))
            return;
    }
    const IniDocument doc = IniDocument::load(path);
    for (int n = 1; n <= maxCustomers; ++n) {
        const QString name = doc.value(kSection, QString::number(n));
        if (name.isEmpty())
            break;
        if (!m_names.contains(name))
            m_names << name;
    }
}

void CustomerList::removeAt(int index)
{
    if (index < 0 || index >= m_names.size())
        return;
    m_removedNames << m_names.takeAt(index);
    m_removed = true;
}

bool CustomerList::save(const QString &path, const QString &confirmedName, int maxCustomers, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = confirmedName.trimmed();
    Changes pending = pendingChanges(IniDocument::load(path));
    if (m_shop.enabled) {
        // The removals made since the list was read came after what is pending, and before
        // the name confirmed now.
        Changes changes = pending;
        for (const QString &removed : std::as_const(m_removedNames))
            changes << Change {removed, true};
        if (!name.isEmpty())
            changes << Change {name, false};
        pending = saveShop(changes) ? Changes() : changes;
        m_removedNames.clear();
    }
    if (m_removed)
        QFile::remove(path);
    if (!name.isEmpty()) {
        m_names.removeAll(name);
        m_names.prepend(name);
    }
    IniDocument doc = m_removed ? IniDocument() : IniDocument::load(path);
    const bool pendingChanged = pendingChanges(doc) != pending;
    if (name.isEmpty() && !m_removed && !pendingChanged)
        return true;
    // Written whole, so that stale keys beyond the list never survive a removal.
    doc.removeSection(kSection);
    setPendingChanges(doc, pending);
    const int count = qMin(maxCustomers, int(m_names.size()));
    for (int n = 1; n <= count; ++n)
        doc.setValue(kSection, QString::number(n), m_names.at(n - 1));
    return doc.save(path, error);
}

bool CustomerList::loadShop(int maxCustomers)
{
    const ShopCall call;
    ShopDatabase db(m_shop);
    if (!db.open())
        return false;
    QSqlQuery q(db.database());
    q.prepare(QStringLiteral("SELECT name FROM customers ORDER BY last_used DESC, name LIMIT ?"));
    q.addBindValue(qMax(0, maxCustomers));
    if (!q.exec()) {
        ShopStatus::instance().reportAway(q.lastError().text());
        db.drop();
        return false;
    }
    while (q.next())
        m_names << q.value(0).toString();
    return true;
}

// The station's file is written all the same: with the server away the station still offers
// what it served itself (the status bar says the server is away).
bool CustomerList::saveShop(const Changes &changes)
{
    const ShopCall call;
    ShopDatabase db(m_shop);
    if (!db.open())
        return false;
    QSqlDatabase connection = db.database();
    QSqlQuery q(connection);
    // All or nothing: what fails stays pending and is sent whole again.
    bool ok = connection.transaction();
    for (const Change &change : changes) {
        if (!ok)
            break;
        q.prepare(change.removed ? QStringLiteral("DELETE FROM customers WHERE name = ?")
                                 : QStringLiteral("INSERT INTO customers (name) VALUES (?)"
                                                  " ON CONFLICT (name) DO UPDATE SET last_used = clock_timestamp()"));
        q.addBindValue(change.name);
        ok = q.exec();
    }
    if (!ok || !connection.commit()) {
        const QString reason = q.lastError().isValid() ? q.lastError().text() : connection.lastError().text();
        connection.rollback();
        ShopStatus::instance().reportAway(reason);
        db.drop();
        return false;
    }
    return true;
}

QString CustomerList::shownCustomer(const QString &currentCustomer)
{
    return currentCustomer.isEmpty() ? QLatin1Char('-') + Translate(516, QStringLiteral("Not Set")) + QLatin1Char('-')
                                     : currentCustomer;
}
