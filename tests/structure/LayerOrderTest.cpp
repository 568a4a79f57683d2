// Dependencies point one way: the outside components at the bottom, the settings above them,
// the program's logic above that, the windows above the logic and main.cpp on top. A header
// of a higher layer included from a lower one fails here, before it grows into a cycle.
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum Layer { Outside = 0, Settings = 1, Logic = 2, Windows = 3, Program = 4, Unknown = -1 };

// Path relative to src/, with "/" separators.
Layer layerOf(const QString &path)
{
    if (path == QLatin1String("main.cpp"))
        return Program;
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.first() == QLatin1String("widgets") || parts.mid(0, parts.size() - 1).contains(QLatin1String("ui")))
        return Windows;
    if (parts.first() == QLatin1String("outside"))
        return Outside;
    if (parts.first() == QLatin1String("settings"))
        return Settings;
    static const QStringList logic = {QStringLiteral("app"),    QStringLiteral("mainwindow"), QStringLiteral("dispensing"),
                                      QStringLiteral("external"), QStringLiteral("editor"),   QStringLiteral("prices"),
                                      QStringLiteral("labels"), QStringLiteral("reports"),    QStringLiteral("export")};
    if (logic.contains(parts.first()))
        return Logic;
    return Unknown;
}

// Every include of a project header that points up the layers, and every source file or
// included header whose layer is not known (a new top folder must be placed in the order).
QStringList layerViolations(const QString &srcRoot)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QDir root(srcRoot);
    QStringList out;
    QDirIterator it(srcRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = root.relativeFilePath(it.next());
        const Layer from = layerOf(file);
        if (from == Unknown) {
            out << file + QStringLiteral(": folder has no place in the layer order");
            continue;
        }
        QFile f(root.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            // Includes are written from src/; one that names no file there is not ours.
            const QString header = m.captured(1);
            if (!QFileInfo::exists(root.filePath(header)))
                continue;
            const Layer to = layerOf(header);
            if (to == Unknown || to > from)
                out << file + QStringLiteral(" includes ") + header;
        }
    }
    out.sort();
    return out;
}

TEST(LayerOrder, SourceTreeHasNoIncludeThatPointsUp)
{
    const QString src = QStringLiteral(MIXORA_SOURCE_DIR "/src");
    ASSERT_TRUE(QFileInfo::exists(src + QStringLiteral("/main.cpp")));
    EXPECT_EQ(layerViolations(src), QStringList()) << layerViolations(src).join(QLatin1Char('\n')).toStdString();
}

TEST(LayerOrder, FlagsEachWayOfPointingUp)
{
    QTemporaryDir dir;
    const auto put = [&](const char *path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(dir.filePath(QString::fromLatin1(path))).path());
        TestFiles::write(dir.filePath(QString::fromLatin1(path)), text);
    };
    put("main.cpp", "#include \"mainwindow/ui/Frm_Main.h\"\n");
    put("outside/utilities/Text.h", "#pragma once\n#include <QString>\n");
    put("outside/messages/Messages.h", "#include \"app/startup/Startup.h\"\n");
    put("outside/message_box/ui/Box.h", "#include \"widgets/Frm_Message.h\"\n");
    put("settings/Class_Config.h", "#include \"outside/utilities/Text.h\"\n#include \"mainwindow/Keys.h\"\n");
    put("app/startup/Startup.h", "#include \"settings/Class_Config.h\"\n  #  include \"outside/message_box/ui/Box.h\"\n");
    put("mainwindow/Keys.h", "#include \"app/startup/Startup.h\"\n#include \"widgets/Frm_Message.h\"\n");
    put("mainwindow/ui/Frm_Main.h", "#include \"mainwindow/Keys.h\"\n#include \"widgets/Frm_Message.h\"\n");
    put("widgets/Frm_Message.h", "#include \"outside/messages/Messages.h\"\n");
    put("newfolder/Thing.h", "#pragma once\n");

    EXPECT_EQ(layerViolations(dir.path()),
              (QStringList{
                  QStringLiteral("app/startup/Startup.h includes outside/message_box/ui/Box.h"),
                  QStringLiteral("mainwindow/Keys.h includes widgets/Frm_Message.h"),
                  QStringLiteral("newfolder/Thing.h: folder has no place in the layer order"),
                  QStringLiteral("outside/messages/Messages.h includes app/startup/Startup.h"),
                  QStringLiteral("settings/Class_Config.h includes mainwindow/Keys.h"),
              }));
}

} // namespace
