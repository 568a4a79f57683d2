#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Offers to take over the data of an older installation of the station software: its
// folders are copied into this installation's folders (Yes) or only set aside under a
// "_back<k>" name (No) so the question does not come again; Cancel asks again next time.
class PreviousInstallImport
{
public:
    PreviousInstallImport(QString sharedDataPath, QString mainPath);

    // The places where older installations usually live, in the order they are tried;
    // the last one that exists wins.
    static QStringList defaultCandidates();
    void setCandidates(const QStringList &folders) { m_candidates = folders; }

    // The old installation's folder with a trailing separator, or empty.
    QString findOldFolder() const;
    // "STD", or "STD_<k>" for the first k whose folder does not exist yet.
    QString standardDatabaseName() const;
    // (source, destination) pairs whose source folder exists.
    QList<QPair<QString, QString>> folderPairs(const QString &oldFolder) const;

    // Runs the whole offer; true when data were imported. An installation whose folders
    // cannot be set aside is not offered: its data would be imported again at every start.
    bool run();

    // How folders are renamed (tests stand in a file system that refuses).
    using Renamer = std::function<bool(const QString &from, const QString &to)>;
    void setRenamer(Renamer renamer) { m_rename = std::move(renamer); }

private:
    QString m_sharedDataPath;
    QString m_mainPath;
    QStringList m_candidates;
    Renamer m_rename;
};
