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
    if (m_shop.enabled && loadShop(maxCustomers))
        return;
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
    if (m_shop.enabled)
        saveShop(name);
    if (m_removed)
        QFile::remove(path);
    if (!name.isEmpty()) {
        m_names.removeAll(name);
        m_names.prepend(name);
    }
    if (name.isEmpty() && !m_removed)
        return true;
    // Written whole, so that stale keys beyond the list never survive a removal.
    IniDocument doc = m_removed ? IniDocument() : IniDocument::load(path);
    doc.removeSection(kSection);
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
void CustomerList::saveShop(const QString &confirmedName)
{
    ShopDatabase db(m_shop);
    if (!db.open())
        return;
    QSqlQuery q(db.database());
    bool ok = true;
    for (const QString &removed : std::as_const(m_removedNames)) {
        q.prepare(QStringLiteral("DELETE FROM customers WHERE name = ?"));
        q.addBindValue(removed);
        ok = ok && q.exec();
    }
    if (ok && !confirmedName.isEmpty()) {
        q.prepare(QStringLiteral("INSERT INTO customers (name) VALUES (?)"
                                 " ON CONFLICT (name) DO UPDATE SET last_used = clock_timestamp()"));
        q.addBindValue(confirmedName);
        ok = q.exec();
    }
    if (!ok) {
        ShopStatus::instance().reportAway(q.lastError().text());
        db.drop();
        return;
    }
    m_removedNames.clear();
}

QString CustomerList::shownCustomer(const QString &currentCustomer)
{
    return currentCustomer.isEmpty() ? QLatin1Char('-') + Translate(516, QStringLiteral("Not Set")) + QLatin1Char('-')
                                     : currentCustomer;
}
