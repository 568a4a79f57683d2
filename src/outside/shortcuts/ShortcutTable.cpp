/*
 * Maps function keys to command numbers and keeps the map in one section of an INI file. Keys and
 * commands both count from 1, while the arrays behind them count from 0, so the range checks come
 * before each lookup by a caller's number. Loading and saving by path remember that path for the
 * variants without one.
 */
#include "outside/shortcuts/ShortcutTable.h"

#include "outside/utilities/IniFile.h"

#include <QFile>

namespace {

struct CommandText
{
    qint32 id;
    const char *text;
};

// Indexed by command number - 1.
constexpr CommandText commandTexts[ShortcutTable::CommandCount] = {
    {603, "Show help"},
    {604, "Dispense formula"},
    {605, "Select formula tab"},
    {606, "Manage report"},
    {191, "Print label"},
    {193, "Manual formula"},
    {100, "Login"},
    {607, "Show canisters"},
    {608, "Manage log"},
    {609, "Close Mixora"},
    {610, "Purge all"},
    {611, "Cap maintenance"},
    {612, "Select queue tab"},
    {613, "None"},
};

// Guards the key - 1 index: key 0 would otherwise reach before the start of the array.
bool validKey(int key)
{
    return key >= 1 && key <= ShortcutTable::KeyCount;
}

bool validCommand(int command)
{
    return command >= 1 && command <= ShortcutTable::CommandCount;
}

} // namespace

ShortcutTable::ShortcutTable()
{
    resetToDefaults();
}

qint16 ShortcutTable::command(int key) const
{
    // An unknown key answers None, so callers need no check of their own.
    return validKey(key) ? m_commands[size_t(key - 1)] : qint16(None);
}

bool ShortcutTable::setCommand(int key, qint16 command)
{
    // A refused pair changes nothing in the table.
    if (!validKey(key) || !validCommand(command))
        return false;
    m_commands[size_t(key - 1)] = command;
    return true;
}

void ShortcutTable::resetToDefaults()
{
    for (int key = 1; key <= KeyCount; ++key)
        m_commands[size_t(key - 1)] = defaultCommand(key);
}

qint16 ShortcutTable::defaultCommand(int key)
{
    // Key n starts with command n, so F3 gets command 3. This holds only while KeyCount does not
    // exceed CommandCount, as resetToDefaults stores the number unchecked.
    return validKey(key) ? qint16(key) : qint16(None);
}

QString ShortcutTable::sectionName()
{
    return QStringLiteral("Shortcut");
}

QString ShortcutTable::keyName(int key)
{
    return QLatin1Char('F') + QString::number(key);
}

qint32 ShortcutTable::commandTextId(qint16 command)
{
    // Command 7 reads entry 6, which has id 100 and the text "Login"; a new command must therefore
    // go in at the place its number gives. An invalid number yields id 0.
    return validCommand(command) ? commandTexts[command - 1].id : 0;
}

QString ShortcutTable::commandDefaultText(qint16 command)
{
    return validCommand(command) ? QString::fromLatin1(commandTexts[command - 1].text) : QString();
}

void ShortcutTable::readFrom(const IniDocument &doc)
{
    for (int key = 1; key <= KeyCount; ++key) {
        // The default is handed over as the fallback text, so a missing entry resets its key,
        // whereas one like "F3=abc" leaves the key alone.
        const QString text = doc.value(sectionName(), keyName(key), QString::number(defaultCommand(key)));
        bool ok = false;
        // Checked as an int before narrowing to qint16, because 65537 would otherwise wrap round
        // to command 1.
        const int number = text.toInt(&ok);
        // A hand-edited or damaged entry keeps what the key had, like every other setting.
        if (ok && validCommand(number))
            m_commands[size_t(key - 1)] = qint16(number);
    }
}

void ShortcutTable::writeTo(IniDocument &doc) const
{
    for (int key = 1; key <= KeyCount; ++key)
        doc.setValue(sectionName(), keyName(key), QString::number(m_commands[size_t(key - 1)]));
}

bool ShortcutTable::load(const QString &path)
{
    m_fileName = path;
    return load();
}

bool ShortcutTable::load()
{
    QFile file(m_fileName);
    if (!file.exists()) {
        // Reading an empty document gives each key its default, so a first start without a file
        // counts as success.
        readFrom(IniDocument());
        return true;
    }
    // When the file cannot be opened, the table stays as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    readFrom(IniDocument::fromBytes(file.readAll()));
    return true;
}

bool ShortcutTable::save(const QString &path, QString *error)
{
    m_fileName = path;
    return save(error);
}

bool ShortcutTable::save(QString *error)
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name for the shortcut table");
        return false;
    }
    // Starts from the file's present content, so that the other sections survive; without a file
    // the document holds just the shortcuts.
    IniDocument doc;
    QFile file(m_fileName);
    if (file.exists()) {
        // Rewriting a file we could not read would drop every other setting in it.
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        doc = IniDocument::fromBytes(file.readAll());
        // Closed before doc.save writes to the same path.
        file.close();
    }
    writeTo(doc);
    return doc.save(m_fileName, error);
}
