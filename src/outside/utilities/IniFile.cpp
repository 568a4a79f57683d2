#include "outside/utilities/IniFile.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/TextUtil.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Files written by older Windows programs are in the ANSI code page.
    return QString::fromLatin1(bytes);
}

QString parseHeader(const QString &trimmed)
{
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, close - 1).trimmed();
}

QString unquote(const QString &raw)
{
    const QString v = raw.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        return v.mid(1, v.size() - 2);
    return v;
}

// Quoting keeps values that trimming or unquoting would change on the way back in.
QString quoteIfNeeded(const QString &v)
{
    const bool wrapped = v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'));
    if (wrapped || v != v.trimmed())
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument IniDocument::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll());
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList rawLines = TextUtil::splitLines(text);
    QString current;
    for (const QString &raw : rawLines) {
        Line line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            current = parseHeader(trimmed);
            line.header = true;
            line.section = current;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            line.section = current;
            line.key = trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed();
        } else {
            line.section = current;
        }
        doc.m_lines.append(line);
    }
    return doc;
}

int IniDocument::findHeader(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].header && same(m_lines[i].section, section))
            return i;
    return -1;
}

int IniDocument::findKey(const QString &section, const QString &key) const
{
    const int header = findHeader(section);
    if (header < 0)
        return -1;
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i)
        if (!m_lines[i].key.isEmpty() && same(m_lines[i].key, key))
            return i;
    return -1;
}

int IniDocument::endOfSection(int header) const
{
    int last = header;
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i)
        if (!m_lines[i].text.trimmed().isEmpty())
            last = i;
    return last + 1;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findHeader(section) >= 0;
}

bool IniDocument::hasKey(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniDocument::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    const QString &t = m_lines[i].text;
    return unquote(t.mid(t.indexOf(QLatin1Char('=')) + 1));
}

int IniDocument::intValue(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int number = value(section, key).toInt(&ok);
    return ok ? number : defaultValue;
}

double IniDocument::doubleValue(const QString &section, const QString &key, double defaultValue) const
{
    bool ok = false;
    const double number = TextUtil::toDouble(value(section, key), &ok);
    return ok ? number : defaultValue;
}

bool IniDocument::boolValue(const QString &section, const QString &key, bool defaultValue) const
{
    bool ok = false;
    const qlonglong number = value(section, key).toLongLong(&ok);
    return ok ? number != 0 : defaultValue;
}

void IniDocument::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void IniDocument::setDouble(const QString &section, const QString &key, double value)
{
    setValue(section, key, TextUtil::formatNormalized(value));
}

QStringList IniDocument::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.header)
            out << l.section;
    return out;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList out;
    const int header = findHeader(section);
    if (header < 0)
        return out;
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i)
        if (!m_lines[i].key.isEmpty())
            out << m_lines[i].key;
    return out;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Line line;
    line.section = section;
    line.key = key;
    line.text = key + QLatin1Char('=') + quoteIfNeeded(value);
    const int existing = findKey(section, key);
    if (existing >= 0) {
        line.key = m_lines[existing].key;
        line.text = line.key + QLatin1Char('=') + quoteIfNeeded(value);
        m_lines[existing] = line;
        return;
    }
    int header = findHeader(section);
    if (header < 0) {
        Line h;
        h.header = true;
        h.section = section;
        h.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.append(h);
        header = int(m_lines.size()) - 1;
    } else {
        line.section = m_lines[header].section;
    }
    m_lines.insert(endOfSection(header), line);
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    const int i = findKey(section, key);
    if (i >= 0)
        m_lines.remove(i);
}

void IniDocument::removeSection(const QString &section)
{
    const int header = findHeader(section);
    if (header < 0)
        return;
    int end = header + 1;
    while (end < m_lines.size() && !m_lines[end].header)
        ++end;
    m_lines.remove(header, end - header);
}

QByteArray IniDocument::toBytes() const
{
    QString out;
    for (const Line &l : m_lines) {
        out += l.text;
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

bool IniDocument::save(const QString &path, QString *error) const
{
    return AtomicFile::write(path, toBytes(), error);
}

QString IniFile::read(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    return IniDocument::load(path).value(section, key, defaultValue);
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniDocument doc = IniDocument::load(path);
    doc.setValue(section, key, value);
    return doc.save(path);
}
