/*
 * Holds the colorant list in memory, looks it up by position, code or id, and moves it to and from
 * an INI file. Lookups by code go through positionOf, which gives a 1-based position or 0, and
 * Item turns 0 into a blank component. Renames and removals change the list first and then report
 * the old code to the handler. Edits reach the file only through saveData.
 */
#include "outside/driver/DriverComponents.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

namespace {

const QString kComponentsGeneral = QStringLiteral("General");

QString componentSection(int position)
{
    return QStringLiteral("Component%1").arg(position, 2, 10, QLatin1Char('0'));
}

// A note may hold line breaks; an INI value may not.
QString escapeNote(const QString &note)
{
    // Backslashes go first; later, the ones added for line breaks would be doubled too.
    QString text = note;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The pair is replaced before its single characters, or one CR LF would come back as two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

// Reads left to right in one pass, so an escaped backslash followed by a plain "n" is not mistaken
// for a line break. Every line break comes back as CR LF, whatever it was before saving.
QString unescapeNote(const QString &text)
{
    QString note;
    note.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            note += next == QLatin1Char('n') ? QStringLiteral("\r\n") : QString(next);
        } else {
            note += text.at(i);
        }
    }
    return note;
}

} // namespace

// The reference points into the list, so do not hold it across Add, Remove or LoadData.
DriverComponent &DriverComponents::Item(int position)
{
    if (position < 1 || position > m_items.size()) {
        // Reset on each miss, so values written into an earlier blank do not show up in the next
        // one.
        m_blank = DriverComponent();
        return m_blank;
    }
    return m_items[position - 1];
}

const DriverComponent &DriverComponents::Item(int position) const
{
    return const_cast<DriverComponents *>(this)->Item(position);
}

DriverComponent &DriverComponents::Item(const QString &code)
{
    return Item(positionOf(code));
}

const DriverComponent *DriverComponents::find(const QString &code) const
{
    const int position = positionOf(code);
    return position > 0 ? &m_items[position - 1] : nullptr;
}

bool DriverComponents::ExistKey(const QString &code) const
{
    return positionOf(code) > 0;
}

// Add leaves the id at 0, so searching for 0 finds the first colorant whose id was not set.
int DriverComponents::ExistID(qint32 id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ID == id)
            return i + 1;
    }
    return 0;
}

int DriverComponents::positionOf(const QString &code) const
{
    // Only the wanted code needs trimming here, as Add, ChangeCode and LoadData store theirs
    // trimmed.
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Code.compare(wanted, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

bool DriverComponents::Add(const QString &code, double specificWeight)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || ExistKey(trimmed))
        return false;
    DriverComponent component;
    // The code also serves as the first description, and a weight that is not positive becomes
    // 1.0.
    component.Code = trimmed;
    component.Description = trimmed;
    component.SpecificWeight = specificWeight > 0 ? specificWeight : 1.0;
    m_items.append(component);
    return true;
}

bool DriverComponents::ChangeCode(int position, const QString &newCode)
{
    const QString trimmed = newCode.trimmed();
    if (position < 1 || position > m_items.size() || trimmed.isEmpty())
        return false;
    const int taken = positionOf(trimmed);
    // Finding the code at its own position is allowed, so "red" can be renamed to "Red".
    if (taken != 0 && taken != position)
        return false;
    // Copied before the overwrite because the handler needs the old code.
    const QString oldCode = m_items[position - 1].Code;
    m_items[position - 1].Code = trimmed;
    if (m_codeChanged)
        m_codeChanged(oldCode, trimmed);
    return true;
}

// Later colorants move down by one, so positions held elsewhere go stale.
bool DriverComponents::Remove(int position)
{
    if (position < 1 || position > m_items.size())
        return false;
    const QString oldCode = m_items.takeAt(position - 1).Code;
    if (m_codeChanged)
        m_codeChanged(oldCode, QString());
    return true;
}

bool DriverComponents::saveData(QString *error) const
{
    // Starts from an empty document rather than the existing file, so sections of removed
    // colorants do not linger.
    IniDocument doc;
    doc.setValue(kComponentsGeneral, QStringLiteral("Version"), QStringLiteral("1"));
    doc.setValue(kComponentsGeneral, QStringLiteral("Count"), QString::number(m_items.size()));
    for (int i = 0; i < m_items.size(); ++i) {
        const DriverComponent &c = m_items[i];
        const QString section = componentSection(i + 1);
        doc.setValue(section, QStringLiteral("Code"), c.Code);
        doc.setValue(section, QStringLiteral("ID"), QString::number(c.ID));
        doc.setValue(section, QStringLiteral("Color"), QString::number(c.Color));
        doc.setValue(section, QStringLiteral("Description"), c.Description);
        doc.setValue(section, QStringLiteral("Note"), escapeNote(c.Note));
        doc.setDouble(section, QStringLiteral("SpecificWeight"), c.SpecificWeight);
        doc.setDouble(section, QStringLiteral("MaxTolleranceAbsolute"), c.MaxTollerance.Absolute);
        doc.setDouble(section, QStringLiteral("MaxTollerancePercent"), c.MaxTollerance.Percent);
        doc.setDouble(section, QStringLiteral("MinTolleranceAbsolute"), c.MinTollerance.Absolute);
        doc.setDouble(section, QStringLiteral("MinTollerancePercent"), c.MinTollerance.Percent);
    }
    return doc.save(m_fileName, error);
}

bool DriverComponents::LoadData(QString *)
{
    const IniDocument doc = IniDocument::load(m_fileName);
    // Cleared first, so the duplicate check below compares only with entries from this file. The
    // handler is not called for colorants dropped this way.
    m_items.clear();
    // Each colorant has a section of its own: a count beyond them is damage, not a loop to run.
    const int count = doc.intValue(kComponentsGeneral, QStringLiteral("Count"), 0, 0, int(doc.sections().size()));
    for (int i = 1; i <= count; ++i) {
        const QString section = componentSection(i);
        DriverComponent c;
        c.Code = doc.value(section, QStringLiteral("Code")).trimmed();
        // A damaged entry is skipped rather than turned into a colorant without a code.
        if (c.Code.isEmpty() || ExistKey(c.Code))
            continue;
        c.ID = doc.intValue(section, QStringLiteral("ID"), 0);
        // A missing colour falls back to the default that the new component already carries.
        c.Color = doc.intValue(section, QStringLiteral("Color"), c.Color);
        c.Description = doc.value(section, QStringLiteral("Description"));
        c.Note = unescapeNote(doc.value(section, QStringLiteral("Note")));
        c.SpecificWeight = doc.doubleValue(section, QStringLiteral("SpecificWeight"), 1.0);
        if (c.SpecificWeight <= 0)
            c.SpecificWeight = 1.0;
        c.MaxTollerance.Absolute = doc.doubleValue(section, QStringLiteral("MaxTolleranceAbsolute"), 0);
        c.MaxTollerance.Percent = doc.doubleValue(section, QStringLiteral("MaxTollerancePercent"), 0);
        c.MinTollerance.Absolute = doc.doubleValue(section, QStringLiteral("MinTolleranceAbsolute"), 0);
        c.MinTollerance.Percent = doc.doubleValue(section, QStringLiteral("MinTollerancePercent"), 0);
        m_items.append(c);
    }
    return true;
}
