/*
 * Exercises the layout editor on three levels: the table that turns box texts into label items and
 * back, the editor that holds the folder's layouts in memory, and the windows on top of it.
 * Changes reach the disk only through a save, so tests edit, save, and then load the file into a
 * new Class_Label to compare. Dialogs are answered by a handler set in ModalSeam and message boxes
 * by ScriptedMessageBox, and both must be in place before the action that opens them. Mode 0 works
 * on the layout of standard formulas and mode 1 on that of custom ones.
 */
#include "LabelFixture.h"

#include "station/Class_ParForm.h"
#include "labels/LayoutEditor.h"
#include "labels/LayoutEntries.h"
#include "labels/ui/Frm_BarcodeSettings.h"
#include "labels/ui/Frm_Layout.h"
#include "labels/ui/Frm_LogoSettings.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Compares what a layout file stores and stops at the first difference, described in why. File
// names and print texts are left out, so a layout built in memory can be compared with one read
// from disk. The pointer must be valid, as it is written on any mismatch.
bool sameLayout(const Class_Label &a, const Class_Label &b, QString *why)
{
    // Answers false so that a caller can note the reason and leave in one return statement.
    const auto differ = [why](const QString &what) {
        *why = what;
        return false;
    };
    // The row counts are compared first because the loop below walks the rows of a and reads the
    // same numbers from b. The item counts are checked in the same way before the inner loop.
    if (a.Count() != b.Count() || a.NRows != b.NRows)
        return differ(QStringLiteral("rows"));
    if (a.LayoutName != b.LayoutName || a.TopOffset != b.TopOffset || a.LeftOffset != b.LeftOffset
        || a.AutoPrintMode != b.AutoPrintMode || a.PrinterName != b.PrinterName || a.PrinterOrientation != b.PrinterOrientation
        || a.BarcodeSettings.StrInit != b.BarcodeSettings.StrInit || a.BarcodeSettings.StrEnd != b.BarcodeSettings.StrEnd)
        return differ(QStringLiteral("general"));
    for (int r = 1; r <= a.Count(); ++r) {
        const LabelRow &x = a.Item(r);
        const LabelRow &y = b.Item(r);
        if (x.FontName != y.FontName || x.FontSize != y.FontSize || x.FontBold != y.FontBold || x.NInfo() != y.NInfo())
            return differ(QStringLiteral("row %1").arg(r));
        for (int i = 1; i <= x.NInfo(); ++i) {
            const LabelInfo &p = x.Info(i);
            const LabelInfo &q = y.Info(i);
            if (p.eInfo != q.eInfo || p.Value != q.Value || p.logo.FileName != q.logo.FileName
                || p.logo.Width != q.logo.Width || p.logo.Height != q.logo.Height || p.logo.Location != q.logo.Location
                || p.logo.LockSize != q.logo.LockSize)
                return differ(QStringLiteral("row %1 item %2").arg(r).arg(i));
        }
    }
    return true;
}

} // namespace

TEST(LayoutEntriesTable, EveryEntryMapsToTheKindTheTablesGive)
{
    const LayoutEntries entries({QStringLiteral("Brand"), QStringLiteral("Colour")}, {QStringLiteral("Code")});
    const QStringList list = entries.entries();
    // Two selection fields, one key, then 31 entries that do not depend on the database. The fixed
    // ones therefore start at index 3.
    ASSERT_EQ(list.size(), 2 + 1 + 31);
    // The kinds in the order of the fixed entries, which is not numeric: position 16 is kind 21,
    // the formula percentage, and 20 follows it. Reordering the list in the box means reordering
    // this table.
    const int kinds[31] = {5, 8, 4, 1, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                           19, 21, 20, 6, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    struct Case
    {
        QString box;
        qint32 kind;
        QString value;
    };
    // Fields and keys are stored by their position counted from 1, so [Colour], the second field,
    // gets the value 2. Text without a known bracketed name becomes plain text.
    QList<Case> cases = {{QStringLiteral("[Brand]"), 2, QStringLiteral("1")},
                         {QStringLiteral("[Colour]"), 2, QStringLiteral("2")},
                         {QStringLiteral("[Code]"), 3, QStringLiteral("1")},
                         {QStringLiteral("Thank you"), 0, QStringLiteral("Thank you")},
                         {QStringLiteral("[Custom information]"), 4, QStringLiteral("Customer?")},
                         {QStringLiteral("[Tab]"), 7, QStringLiteral("20")}};
    // The value of these cases is left empty and is not compared for the fixed kinds. Kinds 4 and
    // 7 have their own checks below, because they take their value from the other two arguments.
    for (int q = 0; q < 31; ++q)
        cases.append({list.at(3 + q), kinds[q], QString()});
    EXPECT_EQ(list.at(3 + 16), QStringLiteral("[Formula percentage]"));
    for (const Case &c : cases) {
        const std::optional<LabelInfo> item = entries.itemFor(c.box, QStringLiteral("Customer?"), 20);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(item) << c.box.toStdString();
        EXPECT_EQ(item->eInfo, c.kind) << c.box.toStdString();
        if (c.kind == 0 || c.kind == 2 || c.kind == 3)
            EXPECT_EQ(item->Value, c.value) << c.box.toStdString();
        if (c.kind == 4)
            EXPECT_EQ(item->Value, QStringLiteral("Customer?"));
        if (c.kind == 7)
            EXPECT_EQ(item->Value, QStringLiteral("20"));
        EXPECT_EQ(entries.entryFor(*item), c.box) << "shown back as chosen";
    }
    // An empty box stands for no item at all, which is how an unused slot is told from an empty
    // text.
    EXPECT_FALSE(entries.itemFor(QString(), QString(), 0));
    // A layout may hold a field number the current database does not have. With two fields, 9
    // gives an empty entry.
    EXPECT_EQ(entries.entryFor(LabelInfo{2, QStringLiteral("9"), {}, {}}), QString()) << "field out of range";
}

// The demo database names a key field after a selection level ("Collection"): the box lists
// the name once and it means the level; a layout that holds the key shows that same entry.
TEST(LayoutEntriesTable, ANameTheFieldsAndKeysShareIsListedOnce)
{
    const LayoutEntries entries({QStringLiteral("Collection"), QStringLiteral("Colour")},
                                {QStringLiteral("Colour code"), QStringLiteral("Collection")});
    const QStringList list = entries.entries();
    EXPECT_EQ(list.count(QStringLiteral("[Collection]")), 1);
    // Two fields and two keys make four names, but the shared one counts once, leaving three
    // before the 31 fixed entries.
    EXPECT_EQ(list.size(), 3 + 31);
    const std::optional<LabelInfo> item = entries.itemFor(QStringLiteral("[Collection]"), QString(), 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->eInfo, 2);
    EXPECT_EQ(item->Value, QStringLiteral("1"));
    // Key 2 is the shared name. It is shown as [Collection], although choosing that entry anew
    // gives kind 2 and not kind 3.
    EXPECT_EQ(entries.entryFor(LabelInfo{3, QStringLiteral("2"), {}, {}}), QStringLiteral("[Collection]"));
    EXPECT_EQ(entries.entryFor(LabelInfo{3, QStringLiteral("1"), {}, {}}), QStringLiteral("[Colour code]"));
}

// Gives the editor tests a scripted way through dialogs and a default mode object. The windows
// opened with that object read and store the layout name of standard formulas.
class LayoutEditing : public LabelFixture
{
protected:
    // The handler is shared by the process and some tests capture their locals in it by reference,
    // so it must not outlive the test.
    void TearDown() override { ModalSeam::setHandler({}); }

    // Answers the file-name box with the given names, one per box.
    void answerNames(QStringList names)
    {
        // The closure keeps its own copy of the names and takes one off for each box, hence
        // mutable. Once they run out a box gets an empty name, and any dialog other than a text
        // input is rejected.
        ModalSeam::setHandler([names](QDialog &dialog) mutable {
            if (auto *box = qobject_cast<QInputDialog *>(&dialog)) {
                box->setTextValue(names.isEmpty() ? QString() : names.takeFirst());
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    Class_ParForm standardMode;
};

TEST_F(LayoutEditing, ALayoutBuiltInTheEditorSavesAndLoadsBackUnchanged)
{
    // The picture is twice as wide as high. The locked size relies on this further down, where a
    // width of 80 must give a height of 40.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const QString picture = tmp.filePath(QStringLiteral("shop.png"));
    ASSERT_TRUE(logo.save(picture));

    Frm_Layout editor(app, standardMode);
    // The handler comes before the click, which opens the name box. The name is given without an
    // extension, and the editor adds .INI.
    answerNames({QStringLiteral("Shop")});
    editor.Cmd_Add->click();
    ASSERT_EQ(editor.Cbo_File->currentText(), QStringLiteral("Shop.INI"));
    editor.Text_Description->setText(QStringLiteral("Shop label"));
    editor.UT_TopOffset->setValue(15);
    editor.UT_LeftOffset->setValue(25);
    editor.Spin_Rows->setValue(3);
    ASSERT_EQ(editor.LB1->count(), 3);
    // This machine has no Arial: a new row takes a font the labels can print with.
    EXPECT_TRUE(QFontDatabase::families().contains(editor.Text_FontName->Text()))
        << editor.Text_FontName->Text().toStdString();
    EXPECT_EQ(editor.current()->Item(3).FontName, editor.Text_FontName->Text());
    editor.Text_FontName->setText(QStringLiteral("DejaVu Serif"));
    editor.UT_Size->setValue(10.5);
    editor.Check_Bold->setChecked(true);
    // Slots 0, 1, 3 and 4 are filled and slot 2 stays empty. The row then has four items, so the
    // tab set in slot 3 becomes item 3, counted from 1.
    editor.Cbo_Info[0]->setEditText(QStringLiteral("Welcome"));
    editor.Cbo_Info[1]->setEditText(QStringLiteral("[Custom information]"));
    editor.Text_Custom[1]->setText(QStringLiteral("Customer name?"));
    editor.Cbo_Info[3]->setEditText(QStringLiteral("[Tab]"));
    editor.Spin_Tab[3]->setValue(20);
    editor.Cbo_Info[4]->setEditText(QStringLiteral("[Store name]"));
    EXPECT_TRUE(editor.Text_Custom[1]->isVisibleTo(&editor));
    EXPECT_FALSE(editor.Text_Custom[0]->isVisibleTo(&editor));
    // From here on the slots belong to the second row; the first row has to keep what was entered
    // above.
    editor.LB1->setCurrentRow(1);
    editor.Cbo_Info[0]->setEditText(QStringLiteral("[Logo]"));
    // The dialog is driven through its own controls. The cast is to a reference, so it throws if
    // some other dialog opens, and a failed save is passed on as a rejected dialog.
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto &dlg = dynamic_cast<Frm_LogoSettings &>(dialog);
        EXPECT_TRUE(dlg.useFile(picture));
        dlg.Cbo_Location->setCurrentIndex(1);
        dlg.UT_Width->setValue(80);
        EXPECT_EQ(dlg.UT_Height->value(), 40) << "the locked size keeps the proportions";
        return dlg.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    editor.editLogo(0);
    editor.Cbo_Info[1]->setEditText(QStringLiteral("[Store Number]"));
    // Replaces the logo handler before the barcode window opens, since only one handler is active
    // at a time.
    ModalSeam::setHandler([](QDialog &dialog) {
        auto &dlg = dynamic_cast<Frm_BarcodeSettings &>(dialog);
        dlg.Text_BarcodeInit->setText(QStringLiteral("<"));
        dlg.Text_BarcodeEnd->setText(QStringLiteral(">"));
        dlg.Cmd_Save->click();
        return int(QDialog::Accepted);
    });
    editor.editBarcode();
    editor.Cbo_AutoPrintMode->setCurrentIndex(4);

    // A copy taken before saving, so that later changes in the editor cannot alter what the file
    // is compared with.
    const Class_Label built = *editor.current();
    ASSERT_EQ(built.Item(1).NInfo(), 4) << "the empty slot makes no item";
    EXPECT_EQ(built.Item(1).Info(2).eInfo, LabelKind::CustomInformation);
    EXPECT_EQ(built.Item(1).Info(3).Value, QStringLiteral("20"));
    EXPECT_EQ(built.Item(2).Info(1).logo.Width, 80);
    // Saving writes the files and also makes the chosen one the layout for standard formulas,
    // which the later window relies on to open Shop.INI by itself.
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(QFile::exists(layoutFolder() + QStringLiteral("Logo/shop.png")));
    EXPECT_EQ(app.config->LayoutNameStd, QStringLiteral("Shop.INI"));

    Class_Label loaded(context());
    ASSERT_TRUE(loaded.LoadFromINI(layoutFolder() + QStringLiteral("Shop.INI")));
    Class_Label expected = built;
    // The print mode is set by hand because the copy was taken before the save that puts the
    // chosen mode into the layouts.
    expected.AutoPrintMode = 4;
    QString why;
    EXPECT_TRUE(sameLayout(expected, loaded, &why)) << why.toStdString();

    // Opened and saved again untouched, the file stays byte for byte.
    const QByteArray before = TestFiles::read(layoutFolder() + QStringLiteral("Shop.INI"));
    Frm_Layout again(app, standardMode);
    EXPECT_EQ(again.Cbo_File->currentText(), QStringLiteral("Shop.INI"));
    // The file does not record empty slots. The tab entered in slot 3 is the third item and comes
    // back in slot 2.
    EXPECT_EQ(again.Cbo_Info[2]->currentText(), QStringLiteral("[Tab]")) << "items fill the slots from the first";
    EXPECT_EQ(again.Spin_Tab[2]->value(), 20);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(TestFiles::read(layoutFolder() + QStringLiteral("Shop.INI")), before);
}

TEST_F(LayoutEditing, FileListNamesRowsAndSavingEveryFile)
{
    // The folder holds no layout yet. Saving must then succeed without creating a file or changing
    // the configured name.
    LayoutEditor empty(context(), 0, app.config.get());
    empty.loadFolder();
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(empty.save(2, empty.initialIndex(), nullptr));
    EXPECT_EQ(app.config->LayoutNameStd, QStringLiteral("StandardLabel.INI")) << "nothing chosen, nothing stored";
    EXPECT_TRUE(QDir(layoutFolder()).entryList(QDir::Files).isEmpty());

    writeLayout({{"DejaVu Sans", 10, {{0, "a"}}}, {"DejaVu Sans", 10, {{0, "b"}}}, {"DejaVu Sans", 10, {{0, "c"}}},
                 {"DejaVu Sans", 10, {{0, "d"}}}},
                10, 20, QStringLiteral("Four.INI"));
    // One file announces a row but gives nothing of it except a font name; the other announces two
    // billion rows. Both must be refused and reported, not shown as layouts.
    TestFiles::write(layoutFolder() + QStringLiteral("Broken.INI"), "[General]\r\nNRows=1\r\n[R1]\r\nFontName=x\r\n");
    TestFiles::write(layoutFolder() + QStringLiteral("Huge.INI"), "[General]\r\nNRows=2000000000\r\n");
    LayoutEditor editor(context(), 1, app.config.get());
    editor.loadFolder();
    EXPECT_EQ(editor.fileNames(), QStringList{QStringLiteral("Four.INI")}) << "files that fail to load are left out";
    EXPECT_EQ(editor.damagedFiles(), (QStringList{QStringLiteral("Broken.INI"), QStringLiteral("Huge.INI")}));

    // The answer is the index of the new layout. Four.INI is 0, so Pail.INI becomes 1; a refused
    // name gives -1.
    EXPECT_EQ(editor.addFile(QStringLiteral("Pail")), 1);
    EXPECT_EQ(editor.fileNames().last(), QStringLiteral("Pail.INI"));
    // Names are compared without regard to case and with the extension counted once, so pail.ini
    // is the Pail.INI just added.
    EXPECT_EQ(editor.addFile(QStringLiteral("pail.ini")), -1);
    EXPECT_EQ(editor.addFile(QStringLiteral("  ")), -1);
    EXPECT_EQ(editor.addFile(QStringLiteral("../outside")), -1) << "a layout stays in the layout folder";
    EXPECT_EQ(editor.copyFile(0, QStringLiteral("Copy.INI")), 2);
    EXPECT_EQ(editor.layout(2).Count(), 4);

    // Shortens the first layout after it was copied. The file read back below keeps rows 1 and 2
    // of the original four.
    LayoutEditor::setRowCount(editor.layout(0), 2, QStringLiteral("DejaVu Sans"));
    // The first argument is the print mode, the second the index of the layout chosen for this
    // mode. Index 1 is Pail.INI, which therefore becomes the custom layout, while print mode 3
    // goes into all three files.
    ASSERT_TRUE(editor.save(3, 1, nullptr));
    EXPECT_EQ(app.config->LayoutNameCustom, QStringLiteral("Pail.INI"));
    for (const char *name : {"Four.INI", "Pail.INI", "Copy.INI"}) {
        Class_Label saved(context());
        ASSERT_TRUE(saved.LoadFromINI(layoutFolder() + QString::fromLatin1(name))) << name;
        EXPECT_EQ(saved.AutoPrintMode, 3) << name;
    }
    Class_Label four(context());
    four.LoadFromINI(layoutFolder() + QStringLiteral("Four.INI"));
    EXPECT_EQ(four.NRows, 2);
    EXPECT_EQ(four.Item(2).Info(1).Value, QStringLiteral("b"));

    // Removing takes the layout out of the list at once but leaves its file until the next save.
    editor.removeFile(editor.indexOf(QStringLiteral("copy.ini")));
    EXPECT_TRUE(QFile::exists(layoutFolder() + QStringLiteral("Copy.INI"))) << "nothing is deleted before saving";
    ASSERT_TRUE(editor.save(0, 0, nullptr));
    EXPECT_FALSE(QFile::exists(layoutFolder() + QStringLiteral("Copy.INI")));
}

TEST_F(LayoutEditing, UnknownKindsAndItemsBeyondTheSlotsSurviveAnEdit)
{
    // Six items are more than the slots can show, and kind 99 is one the tables do not know. An
    // edit of the first item must lose neither.
    writeLayout({{"DejaVu Sans", 10, {{0, "a"}, {99, "x"}, {0, "c"}, {0, "d"}, {0, "e"}, {0, "sixth"}}}});
    LayoutEditor editor(context(), 0, app.config.get());
    editor.loadFolder();
    LabelRow &row = editor.layout(0).Item(1);
    // The slots are a separate copy: changing a box text does nothing to the row until applySlots
    // writes it back.
    auto slots = editor.slotsOf(row);
    // The entry carries both the kind and the value, so an untouched slot can be turned back into
    // the same item.
    EXPECT_EQ(slots[1].boxText, QStringLiteral("[? 99: x]"));
    slots[0].boxText = QStringLiteral("A");
    editor.applySlots(row, slots);
    ASSERT_EQ(row.NInfo(), 6);
    EXPECT_EQ(row.Info(1).Value, QStringLiteral("A"));
    EXPECT_EQ(row.Info(2).eInfo, 99);
    EXPECT_EQ(row.Info(6).Value, QStringLiteral("sixth"));
}

TEST_F(LayoutEditing, SamplesForPreviewAndAPictureThatIsNoPicture)
{
    writeLayout({{"DejaVu Sans", 10, {{5, ""}, {9, ""}, {22, ""}, {19, ""}, {14, ""}}}, {"DejaVu Sans", 10, {{2, "1"}, {2, "99"}}}});
    LayoutEditor editor(context(), 0, app.config.get());
    editor.loadFolder();
    Class_Label &layout = editor.layout(0);
    // Fills the print texts without any formula, so the preview has something to show.
    editor.fillSamples(layout);
    const LabelRow &row = layout.Item(1);
    // The expected text uses the default locale, since the sample price follows the decimal sign
    // of the machine.
    EXPECT_EQ(row.Info(1).PrintText, QLocale().toString(25.71, 'f', 2));
    EXPECT_EQ(row.Info(2).PrintText, QStringLiteral("Code1: 10\r\nCode2: 21\r\nCode3: 1"));
    EXPECT_EQ(row.Info(3).PrintText, QStringLiteral("Code1:10 Code2:21 Code3:1"));
    EXPECT_EQ(row.Info(4).PrintText, QStringLiteral("1234"));
    // The sample barcode has its asterisks although the row uses an ordinary font.
    EXPECT_EQ(row.Info(5).PrintText, QStringLiteral("*[Barcode]*"));
    EXPECT_TRUE(layout.Item(2).Info(1).PrintText.startsWith(QLatin1Char('[')));
    // Field 99 is out of range in the sample too and stays empty, while field 1 shows its
    // bracketed name.
    EXPECT_EQ(layout.Item(2).Info(2).PrintText, QString());

    ScriptedMessageBox box;
    const QString notPicture = tmp.filePath(QStringLiteral("fake.png"));
    // The name ends in .png but the content is plain text, so the file can only be refused by
    // trying to read it as a picture.
    TestFiles::write(notPicture, "not a picture");
    Frm_LogoSettings dialog(app.paths.MainPath, LogoSettings{});
    EXPECT_FALSE(dialog.useFile(notPicture));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().style, 48);
    EXPECT_EQ(box.calls().first().title, QStringLiteral("Mixora error"));
}

TEST_F(LayoutEditing, TheEditorSaysWhatIsWrongWithAFontOrALogo)
{
    // One row for each case: a font that is not installed, a barcode font, and a logo item with no
    // picture set.
    writeLayout({{"No Such Font Anywhere", 10, {{0, "a"}}}, {"IDAutomationHC39M", 10, {{19, ""}}}, {"DejaVu Sans", 10, {{13, ""}}}});
    Frm_Layout editor(app, standardMode);
    EXPECT_EQ(editor.Lbl_FontNote->text(), QStringLiteral("This font is not installed: a similar one prints instead."));
    // The note belongs to the selected row and has to change with the selection, down to being
    // empty for a row with nothing to report.
    editor.LB1->setCurrentRow(1);
    EXPECT_TRUE(editor.Lbl_FontNote->text().startsWith(QStringLiteral("Barcode font")));
    editor.LB1->setCurrentRow(2);
    EXPECT_TRUE(editor.Lbl_FontNote->text().isEmpty());

    ScriptedMessageBox box;
    bool previewed = false;
    // Records which window was opened and closes it at once, so the test does not wait for a user.
    ModalSeam::setHandler([&](QDialog &dialog) {
        previewed = dialog.objectName() == QStringLiteral("Frm_Preview");
        return int(QDialog::Accepted);
    });
    editor.preview();
    EXPECT_TRUE(previewed) << "the preview still opens";
    // The problem with the logo is told in a single message that names the row.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("Row 3")));
}

// A row of every item kind, each behind a text item that the edit empties: the kinds close up
// one slot, and an edit after that must keep each of them as it was.
TEST_F(LayoutEditing, EmptyingASlotAndEditingAgainKeepsEveryItemKind)
{
    const std::pair<int, const char *> kinds[] = {
        {0, "plain"}, {1, ""},   {2, "1"},   {2, "9"},  {3, "1"},  {4, "Customer?"}, {5, ""},  {6, "2"},  {7, "20"},
        {8, ""},      {9, ""},   {10, ""},   {11, ""},  {12, ""},  {13, ""},         {14, ""}, {15, ""}, {16, ""},
        {17, ""},     {18, ""},  {19, ""},   {20, ""},  {21, ""},  {22, ""},         {23, ""}, {24, ""}, {25, ""},
        {26, ""},     {27, ""},  {28, ""},   {29, ""},  {30, ""},  {31, ""},         {99, "x"}};
    const int perRow = 4;
    // Rounds up so that the last kinds get a row too: 34 kinds at four per row give (34 + 3) / 4 =
    // 9 rows, the ninth with two kinds.
    const int rows = int((std::size(kinds) + perRow - 1) / perRow);
    IniDocument ini;
    ini.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QString::number(rows));
    for (int r = 1; r <= rows; ++r) {
        // Each row begins with a text item to be emptied later, followed by its share of the
        // kinds. Row 2, for example, takes the indexes 4 to 7.
        QList<std::pair<int, QString>> items{{0, QStringLiteral("drop")}};
        for (int k = (r - 1) * perRow; k < r * perRow && k < int(std::size(kinds)); ++k)
            items.append({kinds[k].first, QString::fromLatin1(kinds[k].second)});
        ini.setValue(QStringLiteral("R%1").arg(r), QStringLiteral("NInfo"), QString::number(items.size()));
        for (int i = 1; i <= items.size(); ++i) {
            const QString is = QStringLiteral("R%1I%2").arg(r).arg(i);
            ini.setValue(is, QStringLiteral("eInfo"), QString::number(items[i - 1].first));
            ini.setValue(is, QStringLiteral("Value"), items[i - 1].second);
            // A logo keeps its picture, size and place in keys of its own, so these are written as
            // well to see whether they move along with the item.
            if (items[i - 1].first == LabelKind::Logo) {
                ini.setValue(is, QStringLiteral("LogoFileName"), QStringLiteral("shop.png"));
                ini.setValue(is, QStringLiteral("LogoWidth"), QStringLiteral("80"));
                ini.setValue(is, QStringLiteral("LogoLocation"), QStringLiteral("2"));
            }
        }
    }
    ASSERT_TRUE(ini.save(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    // Read before the editor opens, so the expectation rests on the file as it was written and not
    // on anything the editor has touched.
    Class_Label original(context());
    ASSERT_TRUE(original.LoadFromINI(layoutFolder() + QStringLiteral("StandardLabel.INI")));

    Frm_Layout editor(app, standardMode);
    for (int r = 1; r <= rows; ++r) {
        editor.LB1->setCurrentRow(r - 1);
        // Emptying slot 0 takes an item out of the row, so the others stand one place lower until
        // the new text is in. The second pass does the same to a row that has already been edited.
        for (int pass = 0; pass < 2; ++pass) {
            editor.Cbo_Info[0]->setEditText(QString());
            editor.Cbo_Info[0]->setEditText(QStringLiteral("added %1").arg(r));
        }
        editor.Text_Custom[1]->setText(editor.Text_Custom[1]->Text()); // a neighbour touched
    }
    ASSERT_TRUE(editor.save());

    Class_Label expected = original;
    expected.AutoPrintMode = 0;
    for (int r = 1; r <= rows; ++r) {
        LabelRow &row = expected.Item(r);
        // Only the first item may differ from the original. Everything behind it is compared as
        // loaded, including the unknown kind 99.
        row.infos.removeFirst();
        row.infos.prepend(LabelInfo{LabelKind::Text, QStringLiteral("added %1").arg(r), {}, {}});
    }
    Class_Label saved(context());
    ASSERT_TRUE(saved.LoadFromINI(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    QString why;
    EXPECT_TRUE(sameLayout(expected, saved, &why)) << why.toStdString();
}

TEST_F(LayoutEditing, TheOtherKindsLayoutCannotBeDeleted)
{
    writeLayout({{"DejaVu Sans", 10, {{0, "s"}}}}, 10, 20, QStringLiteral("StandardLabel.INI"));
    writeLayout({{"DejaVu Sans", 10, {{0, "c"}}}}, 10, 20, QStringLiteral("CustomLabel.INI"));
    writeLayout({{"DejaVu Sans", 10, {{0, "o"}}}}, 10, 20, QStringLiteral("Other.INI"));
    // Mode 1 edits the custom layout, so the file in use for standard formulas is the one it must
    // refuse to remove. Other.INI is used by neither mode and may go.
    LayoutEditor custom(context(), 1, app.config.get());
    custom.loadFolder();
    EXPECT_FALSE(custom.removeFile(custom.indexOf(QStringLiteral("standardlabel.ini"))));
    EXPECT_TRUE(custom.removeFile(custom.indexOf(QStringLiteral("Other.INI"))));
    // The removal of Other.INI takes effect on disk with this save.
    ASSERT_TRUE(custom.save(0, custom.indexOf(QStringLiteral("CustomLabel.INI")), nullptr));
    EXPECT_TRUE(QFile::exists(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    EXPECT_FALSE(QFile::exists(layoutFolder() + QStringLiteral("Other.INI")));

    ScriptedMessageBox box;
    Frm_Layout editor(app, standardMode);
    // The window runs in standard mode, where CustomLabel.INI is the protected file. It has to be
    // chosen first because deleteFile works on the current one.
    editor.chooseFile(editor.editor().indexOf(QStringLiteral("CustomLabel.INI")));
    editor.deleteFile();
    ASSERT_EQ(box.calls().size(), 1) << "told, not asked";
    EXPECT_EQ(box.calls().first().text, QStringLiteral("The layout CustomLabel.INI prints the labels of custom formulas: "
                                                       "choose another layout for them before deleting it."));
    // StandardLabel.INI and CustomLabel.INI are left: the refused deletion has not taken the
    // layout out of the list either.
    EXPECT_EQ(editor.editor().count(), 2);
}

// Every save whose write fails on the way: a folder in the way of the chosen file.
TEST_F(LayoutEditing, AFailedSaveKeepsTheModesLayoutAndTheWindowOpen)
{
    writeLayout({{"DejaVu Sans", 10, {{0, "s"}}}}, 10, 20, QStringLiteral("StandardLabel.INI"));
    const QByteArray before = TestFiles::read(layoutFolder() + QStringLiteral("StandardLabel.INI"));
    // A directory of this name lets the layout be added in the editor but makes writing the file
    // fail.
    ASSERT_TRUE(QDir().mkpath(layoutFolder() + QStringLiteral("Shop.INI")));

    ScriptedMessageBox box;
    Frm_Layout editor(app, standardMode);
    answerNames({QStringLiteral("Shop")});
    editor.Cmd_Add->click();
    ASSERT_EQ(editor.Cbo_File->currentText(), QStringLiteral("Shop.INI"));
    // Changing the print mode gives the other layout something new to store, so its file shows
    // whether it was written despite the failure.
    editor.Cbo_AutoPrintMode->setCurrentIndex(2);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(app.config->LayoutNameStd, QStringLiteral("StandardLabel.INI")) << "the mode keeps a layout that exists";
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("Shop.INI")));
    Class_Label other(context());
    ASSERT_TRUE(other.LoadFromINI(layoutFolder() + QStringLiteral("StandardLabel.INI")));
    EXPECT_EQ(other.AutoPrintMode, 2) << "the files that could be written are";
    EXPECT_NE(TestFiles::read(layoutFolder() + QStringLiteral("StandardLabel.INI")), before);
}

// A picture of the same name in the logo folder may be another layout's: it is replaced only
// when the operator says so, and a copy that fails leaves it as it was.
TEST_F(LayoutEditing, ALogoOfTheSameNameIsReplacedOnlyWhenTheOperatorSaysSo)
{
    // Pictures of one size that differ only in colour, so the files differ in content while
    // sharing the name shop.png.
    const auto picture = [](Qt::GlobalColor colour) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    const QString inFolder = layoutFolder() + QStringLiteral("Logo/shop.png");
    ASSERT_TRUE(QDir().mkpath(layoutFolder() + QStringLiteral("Logo")));
    ASSERT_TRUE(picture(Qt::red).save(inFolder));
    // The bytes in the folder are the reference for a refused replacement.
    const QByteArray red = TestFiles::read(inFolder);
    QDir().mkpath(tmp.filePath(QStringLiteral("a")));
    QDir().mkpath(tmp.filePath(QStringLiteral("b")));
    const QString blue = tmp.filePath(QStringLiteral("a/shop.png"));
    ASSERT_TRUE(picture(Qt::blue).save(blue));
    const QString green = tmp.filePath(QStringLiteral("b/shop.png"));
    ASSERT_TRUE(picture(Qt::green).save(green));

    ScriptedMessageBox box;
    {
        Frm_LogoSettings dialog(app.paths.MainPath, LogoSettings{});
        ASSERT_TRUE(dialog.useFile(blue));
        // The answer is queued before save, which asks the question while it runs.
        box.queueAnswer(MsgResult::No);
        EXPECT_FALSE(dialog.save()) << "the dialog stays open";
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text,
                  QStringLiteral("A different picture named shop.png is already in the logo folder. Replace it?"));
        EXPECT_EQ(TestFiles::read(inFolder), red);
        // The same dialog is saved a second time, now with consent, and the folder takes the bytes
        // of the blue picture.
        box.queueAnswer(MsgResult::Yes);
        EXPECT_TRUE(dialog.save());
        EXPECT_EQ(TestFiles::read(inFolder), TestFiles::read(blue));
    }
    // Drops the recorded calls so that the next block can expect none at all.
    box.clear();
    {
        Frm_LogoSettings dialog(app.paths.MainPath, LogoSettings{});
        ASSERT_TRUE(dialog.useFile(blue));
        EXPECT_TRUE(dialog.save());
        EXPECT_TRUE(box.calls().isEmpty()) << "the same picture is already there";
    }
    {
        Frm_LogoSettings dialog(app.paths.MainPath, LogoSettings{});
        ASSERT_TRUE(dialog.useFile(green));
        // The green picture was readable when chosen. A directory now takes its place under the
        // same path, so the copy fails after the operator has already agreed to the replacement.
        ASSERT_TRUE(QFile::remove(green));
        ASSERT_TRUE(QDir().mkpath(green)) << "what was chosen cannot be read any more";
        box.queueAnswer(MsgResult::Yes);
        EXPECT_FALSE(dialog.save());
        EXPECT_EQ(TestFiles::read(inFolder), TestFiles::read(blue)) << "a failed copy leaves the picture there";
    }
}
