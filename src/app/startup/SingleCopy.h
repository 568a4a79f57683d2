#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second copy from running the same station. A station is its instance number (its
// busy marker and command files in the shared folder) and its data folder (settings, history,
// machine): another copy may run beside it only with both of its own, which is how two
// stations share one machine. Locks left by a killed copy are taken over at once.
class SingleCopy
{
public:
    // The folder of the lock files: the user's runtime folder, or the temporary one.
    explicit SingleCopy(const QString &lockFolder);
    ~SingleCopy();

    // False when another copy runs with that instance number or on that data folder; *why
    // says which, for the one who started this copy.
    bool acquire(int instanceNumber, const QString &dataPath, QString *why);

    static QString defaultLockFolder();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_instance;
    std::unique_ptr<QLockFile> m_data;
};
