#include "LabelFixture.h"

#include "station/Class_ParForm.h"
#include "labels/LayoutEditor.h"
#include "labels/ui/Frm_Layout.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class LayoutRowsAndFiles : public LabelFixture
{
protected:
    void TearDown() override { ModalSeam::setHandler({}); }

    // Ten rows "a".."j", one text item each, as the standard layout.
    void writeTenRows()
    {
        writeLayout({{"DejaVu Sans", 10, {{0, "a"}}}, {"DejaVu Sans", 10, {{0, "b"}}}, {"DejaVu Sans", 10, {{0, "c"}}},
                     {"DejaVu Sans", 10, {{0, "d"}}}, {"DejaVu Sans", 10, {{0, "e"}}}, {"DejaVu Sans", 10, {{0, "f"}}},
                     {"DejaVu Sans", 10, {{0, "g"}}}, {"DejaVu Sans", 10, {{0, "h"}}}, {"DejaVu Sans", 10, {{0, "i"}}},
                     {"DejaVu Sans", 10, {{0, "j"}}}});
    }

    Class_Label savedStandard()
    {
        Class_Label saved(context());
        EXPECT_TRUE(saved.LoadFromINI(layoutFolder() + QStringLiteral("StandardLabel.INI")));
        return saved;
    }

    Class_ParForm standardMode;
};

} // namespace

// The operator selects the row count and types a new one, as at the keyboard; the rows the
// layout had are still there afterwards, whether the typing ends with Enter, with leaving the
// box or with Save pressed straight away.
TEST_F(LayoutRowsAndFiles, TypingARowCountKeepsTheRowsItDoesNotDrop)
{
    enum class End { Enter, Tab, Save };
    struct Case
    {
        const char *name;
        const char *typed;
        End end;
        int rows;
    };
    const Case cases[] = {{"12 then Enter", "12", End::Enter, 12},
                          {"12 then Tab", "12", End::Tab, 12},
                          {"12 then Save", "12", End::Save, 12},
                          {"3 then Enter", "3", End::Enter, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeTenRows();
        ScriptedMessageBox box;
        Frm_Layout editor(app, standardMode);
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_EQ(editor.Spin_Rows->value(), 10);
        editor.Spin_Rows->setFocus();
        editor.Spin_Rows->selectAll();
        QTest::keyClicks(editor.Spin_Rows, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor.current()->Count(), 10) << "nothing applied while typing";
        if (c.end == End::Enter)
            QTest::keyClick(editor.Spin_Rows, Qt::Key_Return);
        else if (c.end == End::Tab)
            QTest::keyClick(editor.Spin_Rows, Qt::Key_Tab);
        if (c.end != End::Save) {
            EXPECT_EQ(editor.LB1->count(), c.rows);
        }
        ASSERT_TRUE(editor.save());

        const Class_Label saved = savedStandard();
        ASSERT_EQ(saved.NRows, c.rows);
        ASSERT_EQ(saved.Count(), c.rows);
        const QString letters = QStringLiteral("abcdefghij");
        for (int r = 1; r <= qMin(10, c.rows); ++r) {
            ASSERT_EQ(saved.Item(r).NInfo(), 1) << "row " << r;
            EXPECT_EQ(saved.Item(r).Info(1).Value, letters.mid(r - 1, 1)) << "row " << r;
        }
        for (int r = 11; r <= c.rows; ++r)
            EXPECT_EQ(saved.Item(r).NInfo(), 0) << "row " << r;
    }
}

// Only a file that is not there reads as the empty layout; one that is there and cannot be
// read does not load (here a folder of the layout's name, which no process can read as a file).
TEST_F(LayoutRowsAndFiles, ALayoutThatIsThereButCannotBeReadDoesNotLoad)
{
    Class_Label missing(context());
    EXPECT_TRUE(missing.LoadFromINI(layoutFolder() + QStringLiteral("Nowhere.INI")));
    EXPECT_EQ(missing.Count(), 0);

    ASSERT_TRUE(QDir().mkpath(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    Class_Label unreadable(context());
    EXPECT_FALSE(unreadable.LoadFromINI(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    EXPECT_FALSE(unreadable.LoadFormula(firstFormula(), false)) << "no label is made from a layout never read";
}

// The layout this mode prints with is damaged: the editor shows the first good file, says
// which file is damaged and that it stays chosen, and a save without another choice keeps it;
// choosing a file in the list makes that one the layout.
TEST_F(LayoutRowsAndFiles, ADamagedChosenLayoutStaysChosenUntilTheOperatorChoosesAnother)
{
    writeLayout({{"DejaVu Sans", 10, {{0, "o"}}}}, 10, 20, QStringLiteral("Other.INI"));
    writeLayout({{"DejaVu Sans", 10, {{0, "n"}}}}, 10, 20, QStringLiteral("Another.INI"));
    TestFiles::write(layoutFolder() + QStringLiteral("StandardLabel.INI"), "[General]\r\nNRows=x\r\n");
    const QByteArray damaged = TestFiles::read(layoutFolder() + QStringLiteral("StandardLabel.INI"));

    {
        ScriptedMessageBox box;
        Frm_Layout editor(app, standardMode);
        EXPECT_EQ(editor.Cbo_File->currentText(), QStringLiteral("Another.INI"));
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("StandardLabel.INI")));
        EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("keeps it chosen")));
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(app.config->LayoutNameStd, QStringLiteral("StandardLabel.INI"));
        EXPECT_EQ(TestFiles::read(layoutFolder() + QStringLiteral("StandardLabel.INI")), damaged);
    }
    {
        ScriptedMessageBox box;
        Frm_Layout editor(app, standardMode);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.Cbo_File->setFocus();
        ASSERT_EQ(editor.Cbo_File->currentText(), QStringLiteral("Another.INI"));
        QTest::keyClick(editor.Cbo_File, Qt::Key_Down);
        ASSERT_EQ(editor.Cbo_File->currentText(), QStringLiteral("Other.INI"));
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(app.config->LayoutNameStd, QStringLiteral("Other.INI"));
    }
}
