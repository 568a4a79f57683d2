/*
 * Translates the field and level names found in a fixed table and passes other names through; both
 * functions use the same lookup, so they agree on what counts as own.
 */
#include "outside/formula_db/FieldNames.h"

#include "outside/messages/Translate.h"

#include <array>

namespace {

struct OwnName
{
    qint32 textId;
    const char *english;
};

// The demo database's levels and key fields and the default custom keys.
constexpr std::array<OwnName, 7> OwnNames{{
    {28708, "Product"},
    {29960, "Collection"},
    {25004, "Colour"},
    {514, "Customer"},
    {29961, "Reference"},
    {29962, "Colour code"},
    {29963, "Colour name"},
}};

const OwnName *find(const QString &name)
{
    // Case is ignored, so "COLOUR" matches "Colour".
    for (const OwnName &own : OwnNames)
        if (name.compare(QLatin1String(own.english), Qt::CaseInsensitive) == 0)
            return &own;
    return nullptr;
}

} // namespace

namespace FieldNames {

bool isOwn(const QString &name)
{
    return find(name.trimmed()) != nullptr;
}

QString shown(const QString &name)
{
    // Blanks are trimmed for the lookup only; an unmatched name comes back with its blanks.
    const OwnName *own = find(name.trimmed());
    return own ? Translate(own->textId, QString::fromLatin1(own->english)) : name;
}

} // namespace FieldNames
