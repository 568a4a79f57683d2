#pragma once

#include "outside/shop_db/ShopDbSettings.h"
#include "outside/utilities/IniFile.h"

#include <QString>
#include <QStringList>

// The recently used customers, most recent first, kept in LastCustomers.ini of the report
// folder (section "LastCustomers", keys "1".."n"). A name appears once. With the shop
// database on, the list is the shop's, so that a customer served at one station is offered at
// the others; the file keeps the station's own list for when the server is away.
class CustomerList
{
public:
    void useShop(const ShopDbSettings &shop) { m_shop = shop; }

    static QString filePath(const QString &reportFolder);

    // Reads keys 1..maxCustomers, stopping at the first empty one; repeated names are skipped.
    void load(const QString &path, int maxCustomers);
    const QStringList &names() const { return m_names; }
    // Removes the name at that 0-based position and remembers that a name was removed.
    void removeAt(int index);
    bool removed() const { return m_removed; }

    // Puts the confirmed name first and writes the list when it changed (a non-empty name
    // or a removal). False with the reason when the file could not be written.
    bool save(const QString &path, const QString &confirmedName, int maxCustomers, QString *error = nullptr);

    // What the customer button shows under its "Customer" line: the customer, or "-Not Set-".
    static QString shownCustomer(const QString &currentCustomer);

private:
    // A change for the shop's list: a name served, or one removed.
    struct Change
    {
        QString name;
        bool removed = false;
        bool operator==(const Change &) const = default;
    };
    using Changes = QList<Change>;

    bool loadShop(int maxCustomers);
    bool saveShop(const Changes &changes);
    // Changes made while the shop's server was away, oldest first, kept in the station's file
    // (section "ShopPending" the names, "ShopPendingRemoved" marking the removals) until the
    // server takes them.
    static Changes pendingChanges(const IniDocument &doc);
    static void setPendingChanges(IniDocument &doc, const Changes &changes);
    void deliverPending(const QString &path);

    ShopDbSettings m_shop;
    QStringList m_removedNames;
    QStringList m_names;
    bool m_removed = false;
};
