#include "InnoScript.h"

#include <gtest/gtest.h>

namespace {

// The script comes from a template that an editor on another system may have saved: every
// line end and the Windows code page read as they were meant.
TEST(InnoScriptTest, AnyLineEndAndWindows1252TextRead)
{
    for (const QByteArray end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toStdString());
        const QByteArray text = "[Setup]" + end + "AppVerName=Backup 5 \x80" + end + "[Files]" + end
                                + "Source: \"a.db\"; DestDir: \"{app}\\DB\"" + end
                                + "Source: \"b.ini\"; DestDir: \"{app}\"; Flags: onlyifdoesntexist" + end;
        InnoScript script;
        QString error;
        ASSERT_TRUE(InnoScript::parse(text, QStringLiteral("/tmp"), &script, &error)) << error.toStdString();
        EXPECT_EQ(script.setup.value(QStringLiteral("appvername")), QStringLiteral("Backup 5 \u20AC"));
        ASSERT_EQ(script.files.size(), 2);
        EXPECT_EQ(script.files.at(1).source, QStringLiteral("b.ini"));
        EXPECT_EQ(script.files.at(1).line, 5);
        EXPECT_TRUE(script.files.at(1).hasFlag("onlyifdoesntexist"));
    }
}

} // namespace
