#pragma once

#include <QList>
#include <QStringList>

// The tables of the shop database, as migration steps: step n brings the schema from version
// n - 1 to n. Each runs in one transaction with the version row.
namespace ShopSchema
{
const QList<QStringList> &steps();
}
