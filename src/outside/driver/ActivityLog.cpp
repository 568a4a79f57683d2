/*
 * Writes activity entries as tab-separated UTF-8 lines to a file named after the current day. Each
 * append works out the file name afresh and opens the file anew, so a new day starts a new file
 * without any call to switch.
 */
#include "outside/driver/ActivityLog.h"

#include "outside/utilities/Clock.h"

#include <QDir>
#include <QFile>

QString ActivityLog::currentFile() const
{
    return QDir(m_folder).filePath(Clock::instance().today().toString(Qt::ISODate) + QStringLiteral(".log"));
}

// Doubling the backslash keeps a typed "\t" distinct from a real tab. A carriage return is
// dropped, so a CR LF pair becomes a single "\n".
QString ActivityLog::escapeField(const QString &field)
{
    QString text;
    text.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case '\\': text += QStringLiteral("\\\\"); break;
        case '\t': text += QStringLiteral("\\t"); break;
        case '\n': text += QStringLiteral("\\n"); break;
        case '\r': break;
        default: text += c;
        }
    }
    return text;
}

bool ActivityLog::append(const QString &source, const QString &event, const QString &text,
                         const QString &detail, QString *error) const
{
    if (m_folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("The activity log has no folder");
        return false;
    }
    QDir().mkpath(m_folder);
    const QString line = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QLatin1Char('\t') + escapeField(source) + QLatin1Char('\t') + escapeField(event)
        + QLatin1Char('\t') + escapeField(text) + QLatin1Char('\t') + escapeField(detail)
        + QStringLiteral("\r\n");
    // Append mode: earlier lines are never rewritten, so a crash loses at most this one.
    QFile file(currentFile());
    // Converted before writing because the success check compares bytes, and accented letters take
    // more than one.
    const QByteArray bytes = line.toUtf8();
    // The write may only fill a buffer, so flush is needed to bring a disk error to light here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
