#pragma once

#include <QString>
#include <QStringList>

class ZOR_DispenseQueue;

// Files that other programs drop into the queue's intake folder.
namespace QueueIntake {

// A plain file name directly inside the folder: no separators, no "." or "..", no link or
// anything else that leads out of it.
bool isSafeName(const QString &folder, const QString &name);

struct Result
{
    int imported = 0;
    QStringList refused; // names, with the reason after ": "
    QStringList retry;   // names left in the folder because the queue could not be written
    QString error;       // why the queue could not be written
};

// Imports each named file of the folder into the queue in one write. A file is removed from
// the folder only once that write is committed (and only when it is still the file that was
// read); when the write fails, every file stays for the next pass. A file the queue refuses
// moves to the sub-folder "Refused" so it is neither lost nor offered again; a name that
// leads out of the folder is left alone.
Result importFiles(ZOR_DispenseQueue &queue, const QString &folder, const QStringList &names);

} // namespace QueueIntake
