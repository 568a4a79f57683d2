/*
 * Drives a real MyTextBox through its setters, synthetic key events and mouse clicks, then checks
 * its values, signals and design map. Most checks go through the public properties, while a few
 * reach into the inner text box and the frame to see that a property took effect there. The touch
 * screen query and the modal handler are static hooks that outlast a single box, so the fixture
 * installs the query before each of its tests and resets both hooks afterwards.
 */
#include "outside/formula_db/ui/ZOR_BorderCont.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "widgets/MyTextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MyTextBoxTest : public ::testing::Test
{
protected:
    // The query reads m_touch when it is called, so a test may change the flag after SetUp. It
    // captures this fixture, so TearDown has to replace it before the fixture is destroyed.
    void SetUp() override { MyTextBox::setTouchScreenQuery([this] { return m_touch; }); }
    void TearDown() override
    {
        ModalSeam::setHandler({});
        MyTextBox::setTouchScreenQuery([] { return false; });
    }
    bool m_touch = false;
};

TEST_F(MyTextBoxTest, PlacedWithoutDesignShowsTheDefaults)
{
    MyTextBox box;
    EXPECT_EQ(box.Text(), QStringLiteral("Text1"));
    EXPECT_EQ(box.ForeColor(), 0xFFAA00u);
    EXPECT_EQ(box.BorderColor(), 0xFFAA00u);
    EXPECT_EQ(box.BorderWidth(), 15);
    EXPECT_EQ(box.BackColor(), 0x80000005u);
    EXPECT_EQ(box.Alignment(), 0);
    EXPECT_TRUE(box.Enabled());
    EXPECT_FALSE(box.Locked());
    EXPECT_FALSE(box.MultiLine());
    // Light blue text and frame: the colour value is blue-green-red.
    auto *inner = qobject_cast<QLineEdit *>(box.innerTextBox());
    ASSERT_NE(inner, nullptr);
    // 0xFFAA00 splits into blue FF, green AA and red 00, while QColor takes red first.
    EXPECT_EQ(inner->palette().color(QPalette::Text), QColor(0x00, 0xAA, 0xFF));
    // The map leaves out values still at their default, so an untouched box writes an empty one.
    EXPECT_TRUE(box.WriteProperties().isEmpty());
    EXPECT_TRUE(box.changedProperties().isEmpty());
}

TEST_F(MyTextBoxTest, DesignReadBackAsWrittenAndPropertiesLiveInTheInnerParts)
{
    MyTextBox first(nullptr, true);
    first.setText(QStringLiteral("Job\nnumber"));
    first.setAlignment(2);
    first.setBorderWidth(45);
    first.setBorderColor(0x0000FF);
    first.setForeColor(0x000000);
    first.setLocked(true);
    first.setFontBold(true);
    EXPECT_TRUE(first.MultiLine());
    EXPECT_EQ(first.frame()->borderWidth(), 45);
    EXPECT_TRUE(first.changedProperties().contains(QStringLiteral("BorderWidth")));
    const QVariantMap design = first.WriteProperties();
    EXPECT_EQ(design.value(QStringLiteral("BorderWidth")).toInt(), 45);
    EXPECT_FALSE(design.contains(QStringLiteral("Enabled"))); // still the default

    MyTextBox second(nullptr, true);
    second.ReadProperties(design);
    EXPECT_EQ(second.Text(), QStringLiteral("Job\nnumber"));
    EXPECT_EQ(second.Alignment(), 2);
    EXPECT_EQ(second.BorderWidth(), 45);
    EXPECT_EQ(second.BorderColor(), 0x0000FFu);
    EXPECT_EQ(second.ForeColor(), 0u);
    EXPECT_TRUE(second.Locked());
    EXPECT_TRUE(second.FontBold());
    // Loading a design must not count as a change, although it sets the same properties that
    // marked the first box as changed.
    EXPECT_TRUE(second.changedProperties().isEmpty());
}

TEST_F(MyTextBoxTest, SelectionPropertiesWorkOnTheText)
{
    MyTextBox box;
    box.setText(QStringLiteral("ABCDEF"));
    // Positions count from 0: start 2 and length 3 in ABCDEF cover CDE. Replacing them with x
    // leaves the four characters of ABxF, so a start of 99 is cut back to 4, the end of the text.
    box.setSelStart(2);
    box.setSelLength(3);
    EXPECT_EQ(box.SelText(), QStringLiteral("CDE"));
    box.setSelText(QStringLiteral("x"));
    EXPECT_EQ(box.Text(), QStringLiteral("ABxF"));
    box.setSelStart(99);
    EXPECT_EQ(box.SelStart(), 4);
}

TEST_F(MyTextBoxTest, KeyEventsReachTheWindowAsTheTextBoxGotThem)
{
    MyTextBox box;
    box.setText(QString());
    // The spies come after the text is cleared, so that step cannot add to the Change count.
    QSignalSpy down(&box, &MyTextBox::KeyDown), press(&box, &MyTextBox::KeyPress), up(&box, &MyTextBox::KeyUp),
        change(&box, &MyTextBox::Change);
    // Sent as single events: QTest would add the presses of the modifier keys themselves.
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text) {
        QKeyEvent event(type, key, mods, text);
        QCoreApplication::sendEvent(box.innerTextBox(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    send(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    send(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier, QString());
    send(QEvent::KeyRelease, Qt::Key_F2, Qt::ControlModifier, QString());
    ASSERT_EQ(down.size(), 2);
    EXPECT_EQ(down.at(0).at(0).toInt(), int(Qt::Key_A));
    // The second argument is the modifier state: 1 for Shift here, 2 for Ctrl below.
    EXPECT_EQ(down.at(0).at(1).toInt(), 1);
    EXPECT_EQ(down.at(1).at(0).toInt(), int(Qt::Key_F2));
    EXPECT_EQ(down.at(1).at(1).toInt(), 2);
    ASSERT_EQ(press.size(), 1); // a function key types nothing
    EXPECT_EQ(press.at(0).at(0).toInt(), int('A'));
    EXPECT_EQ(up.size(), 2);
    EXPECT_EQ(change.size(), 1);
    EXPECT_EQ(box.Text(), QStringLiteral("A"));
}

TEST_F(MyTextBoxTest, TapOpensTheKeyboardOnlyInTouchModeAndWhenNotLocked)
{
    struct Case
    {
        const char *name;
        bool touch;
        bool locked;
        bool opens;
    };
    const Case cases[] = {{"touch, unlocked", true, false, true},
                          {"touch, locked", true, true, false},
                          {"no touch", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_touch = c.touch;
        int opened = 0;
        // A dialog of another type makes the reference cast throw. Clear comes first because the
        // box already holds text; 4 and K then give the 4K expected below.
        ModalSeam::setHandler([&](QDialog &dialog) {
            auto &keypad = dynamic_cast<Frm_TextKeypad &>(dialog);
            ++opened;
            QTest::mouseClick(keypad.keyButton(QStringLiteral("Clear")), Qt::LeftButton);
            QTest::mouseClick(keypad.keyButton(QStringLiteral("4")), Qt::LeftButton);
            QTest::mouseClick(keypad.keyButton(QStringLiteral("K")), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        MyTextBox box;
        box.setText(QStringLiteral("old"));
        box.setLocked(c.locked);
        box.show();
        QTest::mouseClick(box.innerTextBox(), Qt::LeftButton);
        // Runs whatever the click left in the event queue before the count is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(box.Text(), c.opens ? QStringLiteral("4K") : QStringLiteral("old"));
    }
}

TEST(ZOR_BorderCont, FrameFillsTheControlAtEverySize)
{
    MyTextBox box;
    box.resize(200, 40);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first size
    // arrives here and the second one at once.
    box.show();
    EXPECT_EQ(box.frame()->geometry(), QRect(0, 0, 200, 40));
    box.resize(120, 90);
    EXPECT_EQ(box.frame()->geometry(), QRect(0, 0, 120, 90));
    EXPECT_GE(box.frame()->borderPixels(), 1);
}

} // namespace
