/*
 * Tests number entry at two levels: KeypadEntry, which turns key presses into text under the
 * field's rules, and Frm_Keypad, the window that writes the confirmed text into a spin box. The
 * window tests install a ModalSeam handler that receives the dialog, presses its buttons and
 * returns the dialog result, so no user is needed. That handler is shared state and is reset after
 * each window test.
 */
#include "outside/keypad/KeypadEntry.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <QList>

namespace {

using Key = KeypadEntry::Key;

// Takes the entry by value, so the presses work on a copy and the entries in the case table stay
// as they were built.
QString typed(KeypadEntry entry, const QList<Key> &keys)
{
    for (Key k : keys)
        entry.press(k);
    return entry.text();
}

TEST(KeypadEntryTest, KeysBuildANumberWithinTheFieldsRules)
{
    // The arguments are the number of decimals, the minimum and the maximum. A comma in the preset
    // text is turned into a point.
    KeypadEntry two(2, -100.0, 100.0);
    two.setText(QStringLiteral("12,5"));
    EXPECT_EQ(two.text(), QStringLiteral("12.5"));
    struct Case
    {
        const char *name;
        KeypadEntry entry;
        QList<Key> keys;
        const char *expected;
    };
    // The first two rows start from the preset "12.5": a digit discards it and gives "7", while
    // backspace keeps it and gives "12.". A leading separator gets a zero in front, and the second
    // one is ignored, so the result is "0.5".
    const Case cases[] = {
        {"first key replaces the old text", two, {KeypadEntry::digit(7)}, "7"},
        {"backspace edits the old text", two, {Key::Back}, "12."},
        {"decimals are capped", KeypadEntry(2), {KeypadEntry::digit(1), Key::Decimal, KeypadEntry::digit(2),
                                                  KeypadEntry::digit(3), KeypadEntry::digit(4)}, "1.23"},
        {"one separator only", KeypadEntry(2), {Key::Decimal, Key::Decimal, KeypadEntry::digit(5)}, "0.5"},
        {"no separator for whole numbers", KeypadEntry(0), {KeypadEntry::digit(4), Key::Decimal}, "4"},
        {"no leading zeros", KeypadEntry(0), {KeypadEntry::digit(0), KeypadEntry::digit(7)}, "7"},
        {"sign toggles", KeypadEntry(2), {KeypadEntry::digit(3), Key::Sign}, "-3"},
        {"no sign when the field has no negatives", KeypadEntry(0, 1, 99), {KeypadEntry::digit(3), Key::Sign}, "3"},
        {"clear", KeypadEntry(0), {KeypadEntry::digit(3), Key::Clear}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typed(c.entry, c.keys).toStdString(), c.expected) << c.name;
}

TEST(KeypadEntryTest, OnlyNumbersWithinTheLimitsAreAcceptable)
{
    // The limits are checked by isAcceptable, not while typing: empty text and 0 are refused, 5
    // passes, and 555 can be entered but is above 99.
    KeypadEntry e(0, 1, 99);
    EXPECT_FALSE(e.isAcceptable());
    e.press(KeypadEntry::digit(0));
    EXPECT_FALSE(e.isAcceptable());
    e.press(KeypadEntry::digit(5));
    EXPECT_TRUE(e.isAcceptable());
    e.press(KeypadEntry::digit(5));
    e.press(KeypadEntry::digit(5));
    EXPECT_FALSE(e.isAcceptable()); // 555
}

class KeypadWindowTest : public ::testing::Test
{
protected:
    // The handler would otherwise outlive the test, and one of them captures a local variable by
    // reference.
    void TearDown() override { ModalSeam::setHandler({}); }
};

TEST_F(KeypadWindowTest, ConfirmedKeysReachTheFieldAndCancelLeavesIt)
{
    QSpinBox field;
    field.setRange(1, 999);
    field.setValue(1);
    ModalSeam::setHandler([](QDialog &dialog) {
        // The cast relies on editSpinBox opening a Frm_Keypad and no other dialog.
        auto &pad = static_cast<Frm_Keypad &>(dialog);
        QTest::mouseClick(pad.keyButton(KeypadEntry::digit(2)), Qt::LeftButton);
        QTest::mouseClick(pad.keyButton(KeypadEntry::digit(4)), Qt::LeftButton);
        // The field held 1, but the first digit replaces it, so the display reads 24 and not 124.
        EXPECT_EQ(pad.displayText(), QStringLiteral("24"));
        EXPECT_FALSE(pad.keyButton(Key::Decimal)->isEnabled());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Frm_Keypad::editSpinBox(&field));
    EXPECT_EQ(field.value(), 24);
    ModalSeam::setHandler([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(Frm_Keypad::editSpinBox(&field));
    EXPECT_EQ(field.value(), 24);
}

TEST_F(KeypadWindowTest, AttachedFieldOpensTheKeypadOnlyInTouchModeAndWhenEditable)
{
    int opened = 0;
    ModalSeam::setHandler([&](QDialog &) {
        ++opened;
        return int(QDialog::Rejected);
    });
    bool touch = false;
    QSpinBox field;
    // The condition is asked again at click time through the reference, so changing touch later
    // works without attaching the field anew.
    Frm_Keypad::attach(&field, [&] { return touch; });
    field.show();
    auto clickField = [&] {
        QTest::mouseClick(&field, Qt::LeftButton);
        // Lets queued events run before the counter is checked.
        QApplication::processEvents();
    };
    clickField();
    EXPECT_EQ(opened, 0);
    touch = true;
    field.setReadOnly(true);
    clickField();
    EXPECT_EQ(opened, 0);
    field.setReadOnly(false);
    clickField();
    EXPECT_EQ(opened, 1);
}

} // namespace
