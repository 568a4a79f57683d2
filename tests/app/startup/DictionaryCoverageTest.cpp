/*
 * Collects the text ids in use by searching the source files for calls with a literal id and by
 * reading the permission table, then asks the dictionary for each id in each language but English.
 * It needs the source tree as well as the built translation database at run time.
 */
#include "station/Permissions.h"
#include "outside/dictionary/Dictionary.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// Every text id the program's own code uses must exist in every shipped language other
// than English (whose texts are the call sites' defaults), or the switch of language
// leaves English words behind.
TEST(ShippedDictionary, EveryLanguageCarriesEveryTextIdInUse)
{
    QSet<qint32> ids;
    // Captures the digits of Translate(120, ...) and of setTextTag(button, 120). An id held in a
    // variable, or one behind a first argument that is more than a plain name, is not matched.
    const QRegularExpression use(QStringLiteral(R"((?:Translate|setTextTag)\(\s*(?:[A-Za-z_]\w*\s*,\s*)?(\d+)\s*,?)"));
    // A folder that does not exist simply adds no ids, so this list has to follow when folders are
    // added or renamed.
    const QStringList ownFolders = {QStringLiteral("app"), QStringLiteral("settings"), QStringLiteral("widgets"),
                                    QStringLiteral("mainwindow"), QStringLiteral("external"), QStringLiteral("dispensing"),
                                    QStringLiteral("editor"), QStringLiteral("labels"), QStringLiteral("prices"),
                                    QStringLiteral("outside/formula_db/ui"), QStringLiteral("outside/keypad"),
                                    QStringLiteral("outside/messages"), QStringLiteral("reports"), QStringLiteral("export"),
                                    QStringLiteral("station")};
    for (const QString &folder : ownFolders) {
        QDirIterator it(QStringLiteral(MIXORA_SOURCE_DIR "/src/") + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = QString::fromUtf8(TestFiles::read(it.next()));
            auto matches = use.globalMatch(text);
            while (matches.hasNext())
                ids.insert(matches.next().captured(1).toInt());
        }
    }
    // These ids stand in a table and not in a call, so the search above cannot find them.
    for (const PermissionInfo &p : permissionTable())
        ids.insert(p.textId);
    // Guards against an empty search, with which the loops below would pass without checking
    // anything.
    ASSERT_GT(ids.size(), 40);

    Dictionary dictionary;
    ASSERT_TRUE(dictionary.open(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Main.db")));
    const QStringList languages = dictionary.languages();
    // Likewise makes sure that there is at least one language besides English to check.
    ASSERT_TRUE(languages.contains(QStringLiteral("Italian")));
    for (const QString &language : languages) {
        if (language == QLatin1String("English"))
            continue;
        dictionary.setLanguage(language);
        // The default is a control character that no real caption uses, so getting it back means
        // the id is missing. EXPECT lets the run go on and list every gap.
        for (qint32 id : ids)
            EXPECT_NE(dictionary.translate(id, QStringLiteral("\x01")), QStringLiteral("\x01"))
                << language.toStdString() << " lacks text id " << id;
    }
}
