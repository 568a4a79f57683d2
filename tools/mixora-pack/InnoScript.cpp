/*
 * Reads the small part of an installer script that packing needs: #define, the [Setup] values and
 * the [Files] entries. parse() goes through the lines once, from top to bottom, remembering the
 * current section and the defines met so far, so a define has to stand above its use. Values pass
 * through unquote(), and [Files] lines are first cut up by splitParameters(). The first error
 * stops the reading with the line number in the message, and what was read until then stays in the
 * result.
 */
#include "InnoScript.h"

#include "outside/utilities/TextUtil.h"

#include <QRegularExpression>

namespace {

// A quoted value: "" stands for one double quote.
bool unquote(const QString &text, QString *out)
{
    // Text without a leading quote is returned trimmed, with later quotes untouched. In quoted
    // text blanks are kept, and "a ""b""" becomes a "b". False means that the closing quote is
    // absent or something follows it.
    QString v = text.trimmed();
    if (!v.startsWith(QLatin1Char('"'))) {
        *out = v;
        return true;
    }
    QString result;
    for (qsizetype i = 1; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('"')) {
            if (i + 1 < v.size() && v[i + 1] == QLatin1Char('"')) {
                result += QLatin1Char('"');
                ++i;
                continue;
            }
            if (!v.mid(i + 1).trimmed().isEmpty())
                return false;
            *out = result;
            return true;
        }
        result += v[i];
    }
    return false;
}

// "Name: value; Name: "quoted; value"" into its parameters.
bool splitParameters(const QString &line, QHash<QString, QString> *out, QString *error)
{
    qsizetype i = 0;
    while (i < line.size()) {
        // Skipping separators together with blanks makes a trailing or doubled ";" harmless.
        while (i < line.size() && (line[i].isSpace() || line[i] == QLatin1Char(';')))
            ++i;
        if (i >= line.size())
            break;
        const qsizetype colon = line.indexOf(QLatin1Char(':'), i);
        if (colon < 0) {
            *error = QStringLiteral("a parameter without \":\"");
            return false;
        }
        const QString name = line.mid(i, colon - i).trimmed().toLower();
        i = colon + 1;
        while (i < line.size() && line[i].isSpace())
            ++i;
        QString raw;
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            // Looks for the closing quote, stepping over doubled ones, so that a ";" inside the
            // quotes does not end the value.
            qsizetype j = i + 1;
            for (;;) {
                if (j >= line.size()) {
                    *error = QStringLiteral("an unclosed quote");
                    return false;
                }
                if (line[j] == QLatin1Char('"')) {
                    if (j + 1 < line.size() && line[j + 1] == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Both quotes stay in the piece because unquote() expects them: for "a;b" starting at
            // 0 the closing quote is at 4, so five characters are taken and reading goes on at 5.
            raw = line.mid(i, j - i + 1);
            i = j + 1;
        } else {
            const qsizetype semi = line.indexOf(QLatin1Char(';'), i);
            // A length of -1 takes the rest of the line, for a last parameter without ";".
            raw = line.mid(i, semi < 0 ? -1 : semi - i);
            i = semi < 0 ? line.size() : semi;
        }
        QString value;
        if (!unquote(raw, &value)) {
            *error = QStringLiteral("a badly quoted value");
            return false;
        }
        if (name.isEmpty()) {
            *error = QStringLiteral("a parameter without a name");
            return false;
        }
        // A parameter given twice on one line keeps its last value.
        out->insert(name, value);
    }
    return true;
}

} // namespace

bool InnoScript::parse(const QByteArray &bytes, const QString &folder, InnoScript *out, QString *error)
{
    out->setup.clear();
    out->files.clear();
    out->folder = folder;
    QHash<QString, QString> defines;
    static const QRegularExpression defineLine(QStringLiteral("^#\\s*define\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(.*)$"));
    static const QRegularExpression use(QStringLiteral("\\{#([A-Za-z_][A-Za-z0-9_]*)\\}"));

    const QStringList lines = TextUtil::readLines(bytes);
    QString section;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        // Comments are whole lines; a ";" further on separates parameters.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QStringLiteral("//")))
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            const QRegularExpressionMatch m = defineLine.match(line);
            if (!m.hasMatch())
                return fail(QStringLiteral("only #define is understood here"));
            QString value;
            if (!unquote(m.captured(2), &value))
                return fail(QStringLiteral("a badly quoted #define"));
            // The value is stored as written, and names are lowered here and at the use, so their
            // case does not matter. A second define of a name replaces the first for the lines
            // below it.
            defines.insert(m.captured(1).toLower(), value);
            continue;
        }
        QString expanded;
        qsizetype from = 0;
        // Copies the text between uses and puts the values in. With D as "x", {#D}\a gives "x"
        // from the loop and "\a" from the tail added after it. Inserted values are not searched
        // again. This happens before the section is looked at, so an unknown name fails even in a
        // section that is otherwise ignored.
        for (auto it = use.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1).toLower();
            if (!defines.contains(name))
                return fail(QStringLiteral("{#%1} is not defined").arg(m.captured(1)));
            expanded += line.mid(from, m.capturedStart() - from) + defines.value(name);
            from = m.capturedEnd();
        }
        line = expanded + line.mid(from);

        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        if (section == QStringLiteral("setup")) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Also refuses a line that starts with "=". Since the first one splits, a value may
            // contain more of them.
            if (eq <= 0)
                return fail(QStringLiteral("a [Setup] line without \"=\""));
            QString value;
            // More lenient than [Files]: a value with broken quoting is taken as plain text.
            if (!unquote(line.mid(eq + 1), &value))
                value = line.mid(eq + 1).trimmed();
            out->setup.insert(line.left(eq).trimmed().toLower(), value);
        } else if (section == QStringLiteral("files")) {
            QHash<QString, QString> p;
            QString why;
            if (!splitParameters(line, &p, &why))
                return fail(why);
            InnoFileEntry entry;
            entry.line = n + 1;
            entry.source = p.value(QStringLiteral("source"));
            entry.destDir = p.value(QStringLiteral("destdir"));
            // DestDir has to be present but may be empty here; destinationName() refuses an empty
            // one later. An empty Source fails at once.
            if (entry.source.isEmpty() || !p.contains(QStringLiteral("destdir")))
                return fail(QStringLiteral("a [Files] entry needs Source and DestDir"));
            // Lowered because collectFiles() asks for its flags in lower case.
            entry.flags = p.value(QStringLiteral("flags")).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Blank pieces are dropped, so "*.bak, tmp," yields the two patterns "*.bak" and
            // "tmp".
            for (const QString &x : p.value(QStringLiteral("excludes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!x.trimmed().isEmpty())
                    entry.excludes << x.trimmed();
            out->files << entry;
        }
    }
    return true;
}
