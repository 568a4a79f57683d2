#include "ScreenStation.h"
#include "WindowCatalog.h"

#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "support/ScriptedMessageBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// A station started with /TS: numbers are typed on the on-screen keypad.
namespace {

// The keypad answers with these keys and OK; how often it opened is counted.
struct KeypadAnswer
{
    explicit KeypadAnswer(QString keys)
    {
        ModalSeam::setHandler([this, keys](QDialog &dialog) {
            auto *pad = qobject_cast<Frm_Keypad *>(&dialog);
            if (!pad)
                return int(QDialog::Rejected);
            ++opened;
            for (const QChar key : keys)
                QTest::mouseClick(pad->keyButton(KeypadEntry::digit(key.digitValue())), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
    }
    ~KeypadAnswer() { ModalSeam::setHandler({}); }
    int opened = 0;
};

// A finger on the field, as on the touch screen: the press lands on the field's text line.
void touch(QAbstractSpinBox *field)
{
    QWidget *line = field->findChild<QLineEdit *>();
    QTest::mouseClick(line ? line : field, Qt::LeftButton);
    ScreenStation::settle();
}

// The layout editor's offsets, rows, font size and tab stops and the backup interval are
// typed on the keypad.
TEST(TouchMode, NumberFieldsOfTheLayoutEditorAndTheBackupSettingsOpenTheKeypad)
{
    ScriptedMessageBox box;
    ScreenStation station(QStringLiteral("English"), true);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    struct Case
    {
        const char *window;
        QStringList fields;
    };
    const QList<Case> cases = {
        {"Frm_Layout", {QStringLiteral("UT_TopOffset"), QStringLiteral("UT_LeftOffset"), QStringLiteral("Spin_Rows"),
                        QStringLiteral("UT_Size"), QStringLiteral("Spin_Tab1")}},
        {"Frm_AutomaticBackupSettings", {QStringLiteral("UT_Days")}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> window = openWindow(station, c.window);
        ASSERT_TRUE(window);
        window->show();
        ScreenStation::settle();
        for (const QString &name : c.fields) {
            SCOPED_TRACE(std::string(c.window) + " " + name.toStdString());
            auto *field = window->findChild<QAbstractSpinBox *>(name);
            ASSERT_TRUE(field);
            field->setEnabled(true);
            field->show();
            ScreenStation::settle();
            KeypadAnswer keypad(QStringLiteral("7"));
            touch(field);
            EXPECT_EQ(keypad.opened, 1);
            EXPECT_EQ(field->text().section(QLatin1Char(' '), 0, 0).section(QLocale().decimalPoint(), 0, 0), QStringLiteral("7"));
        }
    }
}

} // namespace
