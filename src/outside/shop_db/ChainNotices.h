#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// On a shop's server of a chain: what tells the shop's stations that head office's prices,
// price settings or colours changed. The rows arrive through the shop's subscription, whose
// apply worker runs as a replica and fires only triggers enabled ALWAYS, and of those only the
// row-level ones; a row trigger costs one notice per transaction all the same, since the server
// folds equal notices of a transaction into one.
namespace ChainNotices
{
// The channel the stations listen on for changed shared prices (their own edits use it too).
inline QString pricesChannel() { return QStringLiteral("mixora_custom_prices"); }

// The statements that set the triggers up (again): safe to run on every add of a shop or
// schema change, by the owner of the chain tables.
QStringList statements();
// Runs them in one transaction; false with *error.
bool install(QSqlDatabase &db, QString *error);
}
