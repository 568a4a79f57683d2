#include "settings/Class_Config.h"

#include "outside/messages/Translate.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/ConfigTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

const QString contactSection = QStringLiteral("Information");

// A missing file reads as empty (every key at its default). A file that exists but cannot
// be read gives nothing: loading keeps the members, saving must not replace the file.
std::optional<IniDocument> readDocument(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IniDocument::fromBytes(file.readAll());
}

bool saveDocument(const QString &path, const IniDocument &doc, QString *error = nullptr)
{
    if (path.isEmpty())
        return false;
    // The driver's folder may not exist yet on a fresh station; the store identity would be lost.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && !QDir().mkpath(QDir::cleanPath(folder))) {
        if (error)
            *error = Translate(28401, QStringLiteral("its folder could not be created"));
        return false;
    }
    return doc.save(path, error);
}

// Reads the file as it is now and writes it back with the members of its keys, so that lines
// the table does not know survive. One that could not be read is not replaced.
void saveFile(const QString &path, std::optional<IniDocument> doc, QStringList *failures)
{
    if (path.isEmpty())
        return;
    QString why;
    if (!doc)
        why = Translate(28402, QStringLiteral("it could not be read, so it was left as it was"));
    else if (saveDocument(path, *doc, &why))
        return;
    *failures << path + QStringLiteral(": ") + why;
}

QString defaultContact(const QString &key)
{
    static const QList<std::pair<QLatin1String, QLatin1String>> defaults{
        {QLatin1String("InfoLine1"), QLatin1String("ORVO Software S.r.l.")},
        {QLatin1String("InfoLine2"), QLatin1String("Via dei Tintori 14, 41012 Carpi (MO) - Italy")},
        {QLatin1String("InfoLine3"), QLatin1String("Tel. +39 059 682 4410")},
        {QLatin1String("InfoLine4"), QLatin1String("Fax +39 059 682 4411")},
        {QLatin1String("InfoEMail"), QLatin1String("info@orvo-sw.it")},
        {QLatin1String("InfoWeb"), QLatin1String("www.orvo-sw.it")},
    };
    for (const auto &[k, v] : defaults)
        if (key == k)
            return v;
    return QString();
}

QString infoLineKey(qint16 n)
{
    return QStringLiteral("InfoLine") + QString::number(n);
}

} // namespace

Class_Config::Class_Config() = default;
Class_Config::~Class_Config() = default;

void Class_Config::LoadFromINI()
{
    const std::optional<IniDocument> settings = readDocument(m_paths.IniPath);
    const std::optional<IniDocument> store = readDocument(m_paths.StoreIniPath);
    const bool commandSwitch = m_paths.invisibleMainSwitch || m_paths.verySilentSwitch;

    m_shortcut.setFileName(m_paths.IniPath);
    for (const ConfigTable::Field &field : ConfigTable::fields()) {
        if (field.flags & ConfigTable::SwitchControlled) {
            ExtCmdInvisibleMain = m_paths.invisibleMainSwitch;
            ExtCmdVerySilentMode = m_paths.verySilentSwitch;
            if (commandSwitch) {
                ExtCmdEnable = true;
                continue;
            }
        }
        const std::optional<IniDocument> &doc = field.file == ConfigTable::File::Store ? store : settings;
        if (doc)
            ConfigTable::read(field, *this, *doc);
    }

    if (ExtCmdEnable) {
        ManageCustomer = false;
        createCommandFolder();
    }
}

bool Class_Config::SaveOnINI(QString *error)
{
    std::optional<IniDocument> settings = readDocument(m_paths.IniPath);
    std::optional<IniDocument> store = readDocument(m_paths.StoreIniPath);

    for (const ConfigTable::Field *field : ConfigTable::saveOrder()) {
        std::optional<IniDocument> &doc = field->file == ConfigTable::File::Store ? store : settings;
        if (doc)
            ConfigTable::write(*field, *this, *doc);
    }
    QStringList failures;
    saveFile(m_paths.IniPath, std::move(settings), &failures);
    saveFile(m_paths.StoreIniPath, std::move(store), &failures);

    if (ExtCmdEnable)
        createCommandFolder();
    if (failures.isEmpty())
        return true;
    if (error)
        *error = Translate(28400, QStringLiteral("The settings could not be saved:")) + TextUtil::CrLf
                 + failures.join(TextUtil::CrLf);
    return false;
}

void Class_Config::createCommandFolder() const
{
    const QString folder = NormalizeFolderPath(ExtCmdPath);
    // Only the last level: a missing parent means a wrong path, not a folder to build.
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkdir(folder);
}

qint16 Class_Config::GetMaxFractionsForControls() const
{
    return ShowMoreFraction ? MaxFractions : qint16(0);
}

QString Class_Config::contactValue(const QString &key) const
{
    const std::optional<IniDocument> doc = readDocument(m_paths.IniPath);
    const QString value = doc ? doc->value(contactSection, key, defaultContact(key)) : defaultContact(key);
    // A single blank is how an emptied line is kept from falling back to the default.
    return value == QLatin1String(" ") ? QString() : value;
}

bool Class_Config::setContactValue(const QString &key, const QString &value)
{
    std::optional<IniDocument> doc = readDocument(m_paths.IniPath);
    if (!doc)
        return false;
    doc->setValue(contactSection, key, value.isEmpty() ? QStringLiteral(" ") : value);
    return saveDocument(m_paths.IniPath, *doc);
}

QString Class_Config::InfoLine(qint16 n) const
{
    return contactValue(infoLineKey(n));
}

bool Class_Config::setInfoLine(qint16 n, const QString &value)
{
    return setContactValue(infoLineKey(n), value);
}

QString Class_Config::InfoEMail() const
{
    return contactValue(QStringLiteral("InfoEMail"));
}

bool Class_Config::setInfoEMail(const QString &value)
{
    return setContactValue(QStringLiteral("InfoEMail"), value);
}

QString Class_Config::InfoWeb() const
{
    return contactValue(QStringLiteral("InfoWeb"));
}

bool Class_Config::setInfoWeb(const QString &value)
{
    return setContactValue(QStringLiteral("InfoWeb"), value);
}
