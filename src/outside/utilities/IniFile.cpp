/*
 * Holds INI text as a list of lines, so that an edit touches one entry and leaves the wording of
 * the others alone. fromBytes decodes the bytes, sorts the lines into a preamble and one block per
 * header, and builds two levels of hash: folded section name to block, folded key to line. Lookups
 * go through these hashes and convert the stored text on each call. The hashes hold positions, so
 * setValue and the remove methods must keep them in step with the lines. toBytes joins the lines
 * again and save hands them to AtomicFile.
 */
#include "outside/utilities/IniFile.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/TextUtil.h"

#include <QFile>

namespace {

QString parseHeader(const QString &trimmed)
{
    // Expects a line that starts with "[" and contains "]". What follows the first "]" is not part
    // of the name: "[ A ] x" gives "A".
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, close - 1).trimmed();
}

QString unquote(const QString &raw)
{
    const QString v = raw.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        return v.mid(1, v.size() - 2);
    return v;
}

// Quoting keeps values that trimming or unquoting would change on the way back in.
QString quoteIfNeeded(const QString &v)
{
    // A value already wrapped in quotes gets a second pair, because unquote takes one off: "a" is
    // stored as ""a"" and reads back as "a".
    const bool wrapped = v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'));
    if (wrapped || v != v.trimmed())
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

} // namespace

void IniDocument::Block::reindex()
{
    // Backwards, so that the first of duplicate keys is the one that stays.
    keyIndex.clear();
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (!lines[i].key.isEmpty())
            keyIndex.insert(folded(lines[i].key), i);
}

// Runs backwards for the same reason as Block::reindex: insert overwrites, so the first block of a
// name is the one lookups find.
void IniDocument::reindexSections()
{
    m_sectionIndex.clear();
    for (int b = int(m_blocks.size()) - 1; b >= 0; --b)
        m_sectionIndex.insert(folded(m_blocks[b].name), b);
}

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
    const QStringList rawLines = TextUtil::splitLines(TextUtil::decodeForeignText(bytes, &doc.m_encoding));
    for (const QString &raw : rawLines) {
        const QString trimmed = raw.trimmed();
        // Without a "]" the line is no header and falls through to the ordinary lines: "[a=1"
        // becomes a line with the key "[a".
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            Block block;
            block.name = parseHeader(trimmed);
            block.header = raw;
            doc.m_blocks.append(block);
            continue;
        }
        Line line;
        line.text = raw;
        // Only ";" marks a comment. A line such as "=5" ends up with an empty key and so counts as
        // no key line; its text is kept all the same.
        if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('=')))
            line.key = trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed();
        (doc.m_blocks.isEmpty() ? doc.m_preamble : doc.m_blocks.last().lines).append(line);
    }
    // Indexed once all lines are in place, since the hashes store positions.
    for (Block &block : doc.m_blocks)
        block.reindex();
    doc.reindexSections();
    return doc;
}

// The pointer leads into m_blocks, so it holds only until a section is added or removed.
const IniDocument::Block *IniDocument::findBlock(const QString &section) const
{
    const auto found = m_sectionIndex.constFind(folded(section));
    return found == m_sectionIndex.constEnd() ? nullptr : &m_blocks[found.value()];
}

const IniDocument::Line *IniDocument::findLine(const QString &section, const QString &key) const
{
    const Block *block = findBlock(section);
    if (!block)
        return nullptr;
    const auto found = block->keyIndex.constFind(folded(key));
    return found == block->keyIndex.constEnd() ? nullptr : &block->lines[found.value()];
}

bool IniDocument::hasSection(const QString &section) const
{
    return findBlock(section) != nullptr;
}

bool IniDocument::hasKey(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QString IniDocument::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return defaultValue;
    // The first "=" divides key and value, so "a=b=c" gives "b=c". A key with nothing after the
    // "=" gives an empty string, not the default.
    return unquote(line->text.mid(line->text.indexOf(QLatin1Char('=')) + 1));
}

std::optional<qint32> IniValue::toInt(const QString &text)
{
    bool ok = false;
    const qint32 number = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

std::optional<qint64> IniValue::toInt64(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<bool> IniValue::toBool(const QString &text)
{
    // Words are not accepted: "true" is no whole number and converts to nothing.
    const std::optional<qint32> number = toInt(text);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

std::optional<double> IniValue::toDouble(const QString &text)
{
    bool ok = false;
    const double number = TextUtil::toDouble(text, &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

namespace {

// A missing key converts to nothing as well, so both give the caller's default.
template<typename T, typename Convert>
T converted(const IniDocument &doc, const QString &section, const QString &key, T defaultValue, Convert convert)
{
    const std::optional<T> v = doc.hasKey(section, key) ? convert(doc.value(section, key)) : std::nullopt;
    return v.value_or(defaultValue);
}

template<typename T, typename Convert>
bool readInto(const IniDocument &doc, const QString &section, const QString &key, T *out, Convert convert)
{
    if (!doc.hasKey(section, key))
        return true;
    const std::optional<T> v = convert(doc.value(section, key));
    // *out is written only after a successful conversion, so a damaged value leaves it unchanged
    // too.
    if (v)
        *out = *v;
    return v.has_value();
}

} // namespace

int IniDocument::intValue(const QString &section, const QString &key, int defaultValue) const
{
    return converted<qint32>(*this, section, key, defaultValue, IniValue::toInt);
}

int IniDocument::intValue(const QString &section, const QString &key, int defaultValue, int minimum, int maximum) const
{
    // The default is bounded as well: a missing key with default 0 and the range 1 to 10 gives 1.
    // minimum must not exceed maximum.
    return qBound(minimum, intValue(section, key, defaultValue), maximum);
}

qint64 IniDocument::int64Value(const QString &section, const QString &key, qint64 defaultValue) const
{
    return converted<qint64>(*this, section, key, defaultValue, IniValue::toInt64);
}

double IniDocument::doubleValue(const QString &section, const QString &key, double defaultValue) const
{
    return converted<double>(*this, section, key, defaultValue, IniValue::toDouble);
}

bool IniDocument::boolValue(const QString &section, const QString &key, bool defaultValue) const
{
    return converted<bool>(*this, section, key, defaultValue, IniValue::toBool);
}

bool IniDocument::readInt(const QString &section, const QString &key, qint32 *out) const
{
    return readInto<qint32>(*this, section, key, out, IniValue::toInt);
}

bool IniDocument::readBool(const QString &section, const QString &key, bool *out) const
{
    return readInto<bool>(*this, section, key, out, IniValue::toBool);
}

bool IniDocument::readDouble(const QString &section, const QString &key, double *out) const
{
    return readInto<double>(*this, section, key, out, IniValue::toDouble);
}

void IniDocument::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void IniDocument::setDouble(const QString &section, const QString &key, double value)
{
    setValue(section, key, TextUtil::formatNormalized(value));
}

// In file order; a header that occurs twice is listed twice, though lookups reach only its first
// block.
QStringList IniDocument::sections() const
{
    QStringList out;
    out.reserve(m_blocks.size());
    for (const Block &block : m_blocks)
        out << block.name;
    return out;
}

// Keys as the file spells them, duplicates included, from the first block of that name.
QStringList IniDocument::keys(const QString &section) const
{
    QStringList out;
    if (const Block *block = findBlock(section))
        for (const Line &line : block->lines)
            if (!line.key.isEmpty())
                out << line.key;
    return out;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const auto found = m_sectionIndex.constFind(folded(section));
    // -1 stands for a section that is not there yet. The position is copied out because the insert
    // below can invalidate the iterator.
    int b = found == m_sectionIndex.constEnd() ? -1 : found.value();
    if (b < 0) {
        Block block;
        block.name = section;
        block.header = QLatin1Char('[') + section + QLatin1Char(']');
        m_blocks.append(block);
        b = int(m_blocks.size()) - 1;
        // The new block is the last one, so no other position changes and a single insert is
        // enough.
        m_sectionIndex.insert(folded(section), b);
    }
    Block &block = m_blocks[b];
    const auto existing = block.keyIndex.constFind(folded(key));
    if (existing != block.keyIndex.constEnd()) {
        Line &line = block.lines[existing.value()];
        // Rebuilt from the key as the file spells it, not as the caller does; indentation and
        // blanks around "=" go. Setting "speed" to 7 on the line "  Speed = 5" gives "Speed=7".
        line.text = line.key + QLatin1Char('=') + quoteIfNeeded(value);
        return;
    }
    // After the section's last non-blank line; only blank lines follow it, so no key moves.
    int at = int(block.lines.size());
    // With the lines "a=1", "", "" this goes from 3 down to 1: the new key lands right below
    // "a=1", and the blank lines still separate the section from the next header.
    while (at > 0 && block.lines[at - 1].text.trimmed().isEmpty())
        --at;
    block.lines.insert(at, Line{key + QLatin1Char('=') + quoteIfNeeded(value), key});
    block.keyIndex.insert(folded(key), at);
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    const auto found = m_sectionIndex.constFind(folded(section));
    if (found == m_sectionIndex.constEnd())
        return;
    Block &block = m_blocks[found.value()];
    const auto line = block.keyIndex.constFind(folded(key));
    if (line == block.keyIndex.constEnd())
        return;
    block.lines.remove(line.value());
    // Lines after the removed one have moved up, so their stored positions are stale. A later
    // duplicate of the key now becomes the one that counts: after "a=1" goes, a second line "a=2"
    // answers for "a".
    block.reindex();
}

void IniDocument::removeSection(const QString &section)
{
    const auto found = m_sectionIndex.constFind(folded(section));
    if (found == m_sectionIndex.constEnd())
        return;
    // Takes the header and all lines below it, comments included. Later blocks move up, hence the
    // rebuild; a second block of the same name is then the one found.
    m_blocks.remove(found.value());
    reindexSections();
}

QByteArray IniDocument::toBytes() const
{
    QString out;
    // The last line gets a line end too, whether or not it had one when read.
    const auto add = [&out](const QString &text) {
        out += text;
        out += QLatin1String("\r\n");
    };
    for (const Line &line : m_preamble)
        add(line.text);
    for (const Block &block : m_blocks) {
        add(block.header);
        for (const Line &line : block.lines)
            add(line.text);
    }
    return TextUtil::encodeText(out, m_encoding);
}

bool IniDocument::save(const QString &path, QString *error) const
{
    return AtomicFile::write(path, toBytes(), error);
}

QString IniFile::read(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    return IniDocument::load(path).value(section, key, defaultValue);
}

// Each call reads and rewrites the whole file; to change several keys, use one IniDocument and
// save once.
bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniDocument doc = IniDocument::load(path);
    doc.setValue(section, key, value);
    return doc.save(path);
}
