#pragma once

#include "labels/LabelData.h"

#include <QStringList>

#include <optional>

// The entries of the layout editor's item boxes and how they map to item kinds: the
// database's selection fields, then its key fields, then the fixed entries.
class LayoutEntries
{
public:
    LayoutEntries(const QStringList &fieldNames, const QStringList &keyNames);

    // Every entry as the box lists it, each name in "[" and "]" and each only once: a key
    // field named as a selection field (the demo database's "Collection") is that field.
    const QStringList &entries() const { return m_entries; }
    // The entries by their place in the tables (fields, keys, fixed), repeats included.
    const QStringList &positions() const { return m_positions; }
    int fieldCount() const { return m_fields; }
    int keyCount() const { return m_keys; }

    // Kind of the fixed entry at offset q (0-based), -1 beyond them.
    static int fixedKind(int offset);
    static int fixedCount();
    // The caption of a fixed entry, translated, without brackets.
    static QString fixedCaption(int offset);

    // The item a slot makes: an entry of the box maps by the tables, any other text is a
    // text item, an empty box makes none. customText and tab feed the kinds that use them.
    std::optional<LabelInfo> itemFor(const QString &boxText, const QString &customText, int tab) const;
    // What the box shows for an item: its entry, or the text of a text item; empty for a
    // kind the tables do not know.
    QString entryFor(const LabelInfo &item) const;

private:
    QStringList m_positions;
    QStringList m_entries;
    int m_fields = 0;
    int m_keys = 0;
};
