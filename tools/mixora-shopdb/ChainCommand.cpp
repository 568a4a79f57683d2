#include "ChainCommand.h"

#include <QRegularExpression>

namespace ChainCommand
{

QString slugOf(const QString &shopName)
{
    QString slug;
    for (const QChar c : shopName.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            slug += c;
        else if (!c.isMark() && !slug.isEmpty() && !slug.endsWith(QLatin1Char('_')))
            slug += QLatin1Char('_');
    }
    while (slug.endsWith(QLatin1Char('_')))
        slug.chop(1);
    // "mixora_history_" and the slug stay within PostgreSQL's 63 bytes of a name.
    return slug.left(40);
}

bool holdsPassword(const QString &link)
{
    // A keyword (password=...), a URI's parameter (?password=...) or its user part (user:secret@).
    static const QRegularExpression password(QStringLiteral("(^|[\\s?&])password\\s*=|^\\s*postgres(ql)?://[^/@]*:[^/@]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    return password.match(link).hasMatch();
}

} // namespace ChainCommand
