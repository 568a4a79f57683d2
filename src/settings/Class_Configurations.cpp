/*
 * Keeps the list of named configurations, stores it in an INI file and gives each one its own
 * settings file and custom folder. setFolders has to come first, as every path is built from its
 * two folders; LoadFromINI then fills the list and makes one entry active. Positions count from 1,
 * and the first configuration uses the ordinary files while later ones add their number to those
 * names. addNamed, rename and removeLast save at once and take the change back if saving fails.
 * prepareFiles gives a configuration its files by copying the ordinary ones.
 */
#include "settings/Class_Configurations.h"

#include "outside/utilities/IniFile.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString general = QStringLiteral("General");

QString section(int n)
{
    return QStringLiteral("C") + QString::number(n);
}

// A copy into a fresh folder that is renamed into place only when complete, so a failed
// copy never leaves a half-filled custom folder that a later switch would take as ready.
bool copyFolder(const QString &from, const QString &to, QString *error)
{
    const QString partial = to + QStringLiteral(".partial");
    // Clears what an interrupted run left behind: QFile::copy refuses to overwrite, so old files
    // there would make the new copy fail.
    QDir(partial).removeRecursively();
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = QDir().mkpath(partial);
    while (ok && it.hasNext()) {
        const QString path = it.next();
        // The path below the source is kept: logo/a.png in Custom goes to logo/a.png in
        // Custom_2.partial when the target is Custom_2.
        const QString target = partial + QLatin1Char('/') + source.relativeFilePath(path);
        ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target);
        if (!ok && error)
            *error = QDir::toNativeSeparators(target);
    }
    // The partial folder lies beside the target, so this is a rename within one parent folder and
    // not a second copy.
    if (ok && !QDir().rename(partial, to)) {
        ok = false;
        if (error)
            *error = QDir::toNativeSeparators(to);
    }
    if (!ok)
        QDir(partial).removeRecursively();
    return ok;
}

} // namespace

void Class_Configurations::setFolders(const QString &appDataPath, const QString &mainPath)
{
    m_appDataPath = appDataPath;
    m_mainPath = mainPath;
}

QString Class_Configurations::fileName() const
{
    return m_appDataPath + QStringLiteral("/ZOR_Configurations.INI");
}

// Changes only the list in memory and takes the Index as given; addNamed is the one that checks
// the name, numbers the entry and saves.
bool Class_Configurations::Add(const Class_Configuration &configuration)
{
    if (Count() >= MaxCount)
        return false;
    m_list.append(configuration);
    return true;
}

// A position outside the list gives a default entry with Index 0, which settingsFile and
// customFolder treat like the first configuration.
Class_Configuration Class_Configurations::Item(int position) const
{
    return position >= 1 && position <= Count() ? m_list.at(position - 1) : Class_Configuration();
}

bool Class_Configurations::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    m_list.removeAt(position - 1);
    return true;
}

// Gives a count from 1 to MaxCount whatever the file says: a missing N, 0 or a negative number
// becomes 1. For an N above MaxCount the highest section found decides, so with only C2 and C4
// present the count is 4 and the third entry gets its fallback name.
int Class_Configurations::countIn(const IniDocument &doc)
{
    const int written = doc.intValue(general, QStringLiteral("N"), 1);
    if (written <= MaxCount)
        return std::max(written, 1);
    // No list the station writes is longer than MaxCount: a larger count is damage, and the
    // list is then what the file really holds, its configuration sections.
    int count = 1;
    for (int n = 2; n <= MaxCount; ++n)
        if (doc.hasSection(section(n)))
            count = n;
    return count;
}

// Can be called again to reread the file, since the list is started over. Each entry's Index
// equals its position, and a blank description becomes, for the third entry, Configuration3.
void Class_Configurations::LoadFromINI()
{
    const IniDocument doc = IniDocument::load(fileName());
    const int count = countIn(doc);
    bSettings = true;
    bCustom = doc.boolValue(general, QStringLiteral("bCustom"));
    IndexSelected = doc.intValue(general, QStringLiteral("IndexSelected"), 1);
    StartOnLastUsed = doc.boolValue(general, QStringLiteral("StartOnLastUsed"));
    Remove_All();
    for (int n = 1; n <= count; ++n) {
        const QString fallback = QStringLiteral("Configuration") + QString::number(n);
        QString name = cleanName(doc.value(section(n), QStringLiteral("Description"), fallback));
        Add({name.isEmpty() ? fallback : name, n});
    }
    // Checked only once the list is filled, as Count is the limit: a saved 5 with three
    // configurations becomes 1.
    if (IndexSelected < 1 || IndexSelected > Count())
        IndexSelected = 1;
    m_active = IndexSelected;
}

// Starts from the file as it is, so keys not set here are carried over. Callers that changed the
// list must undo the change themselves when this returns false.
bool Class_Configurations::SaveOnINI(QString *error) const
{
    IniDocument doc = IniDocument::load(fileName());
    doc.setValue(general, QStringLiteral("N"), QString::number(Count()));
    doc.setValue(general, QStringLiteral("bSettings"), QStringLiteral("1"));
    doc.setValue(general, QStringLiteral("bCustom"), bCustom ? QStringLiteral("-1") : QStringLiteral("0"));
    // Without StartOnLastUsed the file names the first configuration, so the next load starts
    // there whichever one is active now.
    doc.setValue(general, QStringLiteral("IndexSelected"), QString::number(StartOnLastUsed ? m_active : 1));
    // Only a station that uses the option carries its key.
    if (StartOnLastUsed || doc.hasKey(general, QStringLiteral("StartOnLastUsed")))
        doc.setValue(general, QStringLiteral("StartOnLastUsed"), StartOnLastUsed ? QStringLiteral("-1") : QStringLiteral("0"));
    for (int n = 1; n <= Count(); ++n)
        doc.setValue(section(n), QStringLiteral("Description"), m_list.at(n - 1).Description);
    return doc.save(fileName(), error);
}

// An unknown position leaves the active one as it was. Nothing is written until the next
// SaveOnINI.
void Class_Configurations::setActive(int position)
{
    if (position >= 1 && position <= Count())
        m_active = position;
}

QString Class_Configurations::ordinarySettingsFile() const
{
    return m_appDataPath + QStringLiteral("/ZOR_Config.Ini");
}

QString Class_Configurations::ordinaryCustomFolder() const
{
    return m_mainPath + QStringLiteral("/Custom");
}

// The number in the name is the entry's Index: 3 gives ZOR_Config.Ini_3, while 1 and below give
// the ordinary file.
QString Class_Configurations::settingsFile(int position) const
{
    const qint32 index = Item(position).Index;
    return index <= 1 ? ordinarySettingsFile() : ordinarySettingsFile() + QLatin1Char('_') + QString::number(index);
}

// With bCustom off all configurations share the ordinary folder; with it on, Index 3 gives
// Custom_3.
QString Class_Configurations::customFolder(int position) const
{
    const qint32 index = Item(position).Index;
    if (!bCustom || index <= 1)
        return ordinaryCustomFolder();
    return ordinaryCustomFolder() + QLatin1Char('_') + QString::number(index);
}

// Trims the ends and turns inner runs of white space into one blank, so names that differ only in
// spacing count as the same.
QString Class_Configurations::cleanName(const QString &name)
{
    return name.simplified();
}

// Compares the cleaned name without regard to case, so "shop a" is taken when "Shop A" exists.
// rename passes its own position as the exception, which lets an entry change only its case.
Class_Configurations::NameCheck Class_Configurations::checkName(const QString &name, int exceptPosition) const
{
    const QString clean = cleanName(name);
    if (clean.isEmpty())
        return NameCheck::Empty;
    for (int n = 1; n <= Count(); ++n)
        if (n != exceptPosition && m_list.at(n - 1).Description.compare(clean, Qt::CaseInsensitive) == 0)
            return NameCheck::Used;
    return NameCheck::Ok;
}

bool Class_Configurations::addNamed(const QString &name, QString *error)
{
    if (checkName(name) != NameCheck::Ok || Count() >= MaxCount)
        return false;
    // The new number is one past the present count: with two entries it is 3. That stays unique as
    // long as entries leave only from the end, which canRemove demands.
    m_list.append({cleanName(name), qint32(Count() + 1)});
    if (SaveOnINI(error))
        return true;
    m_list.removeLast();
    return false;
}

bool Class_Configurations::rename(int position, const QString &name, QString *error)
{
    if (position < 1 || position > Count() || checkName(name, position) != NameCheck::Ok)
        return false;
    const QString before = m_list.at(position - 1).Description;
    m_list[position - 1].Description = cleanName(name);
    if (SaveOnINI(error))
        return true;
    m_list[position - 1].Description = before;
    return false;
}

// Only the last entry may go, so the numbers in the file names stay without a gap. The first is
// kept because the ordinary files are its own, and the active one because it is in use.
bool Class_Configurations::canRemove(int position) const
{
    return position > 1 && position == Count() && position != m_active;
}

bool Class_Configurations::removeLast(QString *error)
{
    if (!canRemove(Count()))
        return false;
    const Class_Configuration removed = m_list.takeLast();
    const qint32 selected = IndexSelected;
    // The active entry is never the one removed, so m_active is still a valid position here. With
    // three entries, the third selected and the first active, the selection moves to 1.
    if (IndexSelected > Count())
        IndexSelected = m_active;
    if (SaveOnINI(error))
        return true;
    m_list.append(removed);
    IndexSelected = selected;
    return false;
}

// Files that exist are left untouched, so repeated calls are harmless to a configuration's own
// settings. For the first position both paths are the ordinary ones and nothing is copied. If the
// folder copy fails after the settings were copied, the settings stay and the next call tries only
// the folder again.
bool Class_Configurations::prepareFiles(int position, QString *error) const
{
    if (position < 1 || position > Count())
        return false;
    const QString settings = settingsFile(position);
    if (!QFileInfo::exists(settings) && QFileInfo::exists(ordinarySettingsFile())) {
        // Through a temporary name, so an interrupted copy never looks like a settings file.
        const QString partial = settings + QStringLiteral(".partial");
        QFile::remove(partial);
        if (!QFile::copy(ordinarySettingsFile(), partial) || !QFile::rename(partial, settings)) {
            QFile::remove(partial);
            if (error)
                *error = QDir::toNativeSeparators(settings);
            return false;
        }
    }
    const QString custom = customFolder(position);
    if (bCustom && !QFileInfo::exists(custom) && QFileInfo::exists(ordinaryCustomFolder() + QLatin1Char('/')))
        return copyFolder(ordinaryCustomFolder(), custom, error);
    return true;
}
