#include "ScreenStation.h"
#include "WindowCatalog.h"

#include "support/ScriptedMessageBox.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The manual editor's list of bases says what it chooses, in the station's language.
TEST(Captions, TheManualEditorsBaseListHasItsCaption)
{
    ScriptedMessageBox box;
    ScreenStation station(QStringLiteral("Spanish"), false);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    std::unique_ptr<QWidget> editor = openWindow(station, "Frm_Modify");
    ASSERT_TRUE(editor);
    editor->show();
    ScreenStation::settle();
    const auto *caption = editor->findChild<QLabel *>(QStringLiteral("Lbl_Base"));
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->isVisibleTo(editor.get()));
    EXPECT_EQ(caption->text(), QStringLiteral("Base"));
    EXPECT_EQ(caption->buddy(), editor->findChild<QComboBox *>(QStringLiteral("Cbo_Base")));
}

} // namespace
