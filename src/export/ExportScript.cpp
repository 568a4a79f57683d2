/*
 * Turns the installer template into the script of one export and derives the names that go with
 * it, working on text alone without touching a file. generate walks the template once, line by
 * line, and the numbered markers tell it which section it is in and so which check box rules the
 * line. hasSectionMarkers reads lines and markers the same way, so a template it refuses can be
 * turned away before generate runs.
 */
#include "export/ExportScript.h"

#include "outside/utilities/TextUtil.h"

#include <QStringList>

namespace ExportScript {

namespace {

const QString Exe = QStringLiteral(".exe");
const QString CustomFolder = QStringLiteral("\\Custom\\");
const QString CustomConstant = QStringLiteral("\\Custom{");

void replaceFirst(QString &line, const QString &what, const QString &with)
{
    const qsizetype at = line.indexOf(what);
    if (at >= 0)
        line.replace(at, what.size(), with);
}

QString marker(int section, char bracket)
{
    return QLatin1Char(';') + QString::number(section) + QLatin1Char(bracket);
}

} // namespace

QString installerFileName(const QString &text)
{
    const QString name = text.trimmed();
    return name.contains(Exe) ? name : name + Exe;
}

QString compilerBaseName(const QString &installerFile)
{
    QString name = installerFile;
    name.replace(Exe, QString());
    return name;
}

QString databaseNameForScript(const QString &reportedName, const QString &folderName)
{
    // The order matters: the folder comparison needs the name as reported, before characters are
    // replaced. The search for "_" starts at index 1, so "_1" is kept whole while "A_B_2" in a
    // folder of that name becomes "A_B".
    QString name = reportedName;
    if (name.isEmpty())
        name = QStringLiteral("STD");
    else if (name == folderName && name.indexOf(QLatin1Char('_'), 1) >= 0)
        name = name.left(name.lastIndexOf(QLatin1Char('_')));
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

bool hasSectionMarkers(const QByteArray &templateText)
{
    // expected counts the sections closed so far. A marker out of turn is passed over, so a
    // missing ";4]" leaves the count at 4 and the answer false.
    int expected = 0;
    bool open = false;
    for (const QString &raw : TextUtil::readLines(templateText)) {
        const QString line = raw.trimmed();
        if (expected >= 10)
            break;
        if (!open && line == marker(expected, '['))
            open = true;
        else if (open && line == marker(expected, ']')) {
            open = false;
            ++expected;
        }
    }
    return expected == 10;
}

QByteArray generate(const QByteArray &templateText, const ExportScriptInput &input)
{
    QString folderText, databaseName, excludeText;
    if (input.hasStandardDatabase) {
        databaseName = databaseNameForScript(input.databaseName, input.databaseFolder);
        folderText = input.databaseFolder + QLatin1Char('\\');
        excludeText = input.includeAdvancedSearch ? QString() : QStringLiteral("AdvSearch.db");
    }

    QByteArray out;
    int counter = 0;
    bool inSection = false;
    for (const QString &raw : TextUtil::readLines(templateText)) {
        QString line = raw.trimmed();
        if (line.contains(QStringLiteral("AppVerName=")))
            line = QStringLiteral("AppVerName=") + input.description;

        bool marker = false;
        // Closing a section moves the counter on, and the modulo brings it back to 0 after the
        // last one, which keeps it a valid index into sections. The call is qualified because the
        // local flag hides the function.
        if (line == ExportScript::marker(counter, ']')) {
            marker = true;
            inSection = false;
            counter = (counter + 1) % ExportBox::Count;
        } else if (line == ExportScript::marker(counter, '[')) {
            marker = true;
            inSection = true;
        }
        const bool checked = input.sections[counter];
        if (!marker && inSection) {
            const bool emptyLog = counter == ExportBox::MachineLocalData && !input.driverLogHasContent
                                  && line.contains(QStringLiteral("\\Log\\*"));
            if (!checked || emptyLog)
                line.prepend(QLatin1Char(';'));
        }
        // Braces enclose comments in Pascal code: "{0[" opens one, and "{0[}" closes it on the
        // same line, which leaves the lines below active.
        if (input.hasStandardDatabase && line == QStringLiteral("{0["))
            line += QLatin1Char('}');
        if (line.contains(QStringLiteral("{SLASH_DBNAME}")))
            replaceFirst(line, QStringLiteral("{SLASH_DBNAME}"), folderText);
        else
            replaceFirst(line, QStringLiteral("{DBNAME}"), databaseName);
        replaceFirst(line, QStringLiteral("{EXCLUDE}"), excludeText);

        out += line.toUtf8() + "\r\n";

        const bool customSection = counter == ExportBox::CustomDatabase || counter == ExportBox::CustomPrices;
        if (!marker && inSection && customSection && checked && input.customConfigurations >= 2
            && line.contains(QStringLiteral("Source:")) && line.contains(CustomFolder)) {
            // The line already written serves configuration 1. With 3 configurations it is
            // followed by copies for "\Custom_2\" and "\Custom_3\", made after the placeholders
            // were filled in.
            for (int c = 2; c <= input.customConfigurations; ++c) {
                QString copy = line;
                const qsizetype at = copy.indexOf(CustomFolder);
                const QString folder = QStringLiteral("\\Custom_%1\\").arg(c);
                copy.replace(at, CustomFolder.size(), folder);
                // Searching from behind the new folder name finds a later "\Custom{", the second
                // place that has to carry the number.
                const qsizetype next = copy.indexOf(CustomConstant, at + folder.size());
                if (next >= 0)
                    copy.replace(next, CustomConstant.size(), QStringLiteral("\\Custom_%1{").arg(c));
                out += copy.toUtf8() + "\r\n";
            }
        }
    }
    return out;
}

} // namespace ExportScript
