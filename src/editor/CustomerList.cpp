#include "editor/CustomerList.h"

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
// More than a station serves while its server is away; a bound for a damaged file.
constexpr int kMaxPending = 1000;
}

QStringList CustomerList::pendingNames(const IniDocument &doc)
{
    QStringList names;
    for (int n = 1; n <= kMaxPending; ++n) {
        const QString name = doc.value(kPendingSection, QString::number(n));
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

void CustomerList::setPendingNames(IniDocument &doc, const QStringList &names)
{
    doc.removeSection(kPendingSection);
    for (int n = 1; n <= qMin(kMaxPending, int(names.size())); ++n)
        doc.setValue(kPendingSection, QString::number(n), names.at(n - 1));
}

// The names served while the server was away reach it once it answers, oldest first, so that
// the shop's order of recent customers stays true.
void CustomerList::deliverPending(const QString &path)
{
    IniDocument doc = IniDocument::load(path);
    const QStringList pending = pendingNames(doc);
    if (pending.isEmpty() || !saveShop(pending))
        return;
    setPendingNames(doc, {});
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
    QStringList pending = pendingNames(IniDocument::load(path));
    if (m_shop.enabled) {
        QStringList served = pending;
        if (!name.isEmpty())
            served << name;
        if (saveShop(served))
            pending.clear();
        else if (!name.isEmpty())
            pending << name;
    }
    if (m_removed)
        QFile::remove(path);
    if (!name.isEmpty()) {
        m_names.removeAll(name);
        m_names.prepend(name);
    }
    IniDocument doc = m_removed ? IniDocument() : IniDocument::load(path);
    const bool pendingChanged = pendingNames(doc) != pending;
    if (name.isEmpty() && !m_removed && !pendingChanged)
        return true;
    // Written whole, so that stale keys beyond the list never survive a removal.
    doc.removeSection(kSection);
    setPendingNames(doc, pending);
    const int count = qMin(maxCustomers, int(m_names.size()));
    for (int n = 1; n <= count; ++n)
        doc.setValue(kSection, QString::number(n), m_names.at(n - 1));
    return doc.save(path, error);
}

bool CustomerList::loadShop(int maxCustomers)
{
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
bool CustomerList::saveShop(const QStringList &served)
{
    ShopDatabase db(m_shop);
    if (!db.open())
        return false;
    QSqlQuery q(db.database());
    bool ok = true;
    for (const QString &removed : std::as_const(m_removedNames)) {
        q.prepare(QStringLiteral("DELETE FROM customers WHERE name = ?"));
        q.addBindValue(removed);
        ok = ok && q.exec();
    }
    for (const QString &name : served) {
        if (!ok)
            break;
        q.prepare(QStringLiteral("INSERT INTO customers (name) VALUES (?)"
                                 " ON CONFLICT (name) DO UPDATE SET last_used = clock_timestamp()"));
        q.addBindValue(name);
        ok = q.exec();
    }
    if (!ok) {
        ShopStatus::instance().reportAway(q.lastError().text());
        db.drop();
        return false;
    }
    m_removedNames.clear();
    return true;
}

QString CustomerList::shownCustomer(const QString &currentCustomer)
{
    return currentCustomer.isEmpty() ? QLatin1Char('-') + Translate(516, QStringLiteral("Not Set")) + QLatin1Char('-')
                                     : currentCustomer;
}
