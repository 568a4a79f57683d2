// The "External formula" and "External commands" pages of the options dialog.
#include "settings/options/ui/Frm_Setting.h"

#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds two pages of the options dialog and carries their values between the widgets and a
// SettingsFormValues. The build methods create the widgets, store them in members and connect the
// signals; fillExternal and collectExternal use those members without a null test, so both pages
// must be built first. Edits stay in the widgets until collectExternal reads them back.
// entireFolderToggled ties the file name and queue controls to the "Entire Folder" box, both when
// that box changes and while the page is being filled.
QWidget *Frm_Setting::buildExternalFormulaPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag3"));
    auto *grid = new QGridLayout(page);
    int row = 0;
    Check_Ext = check(page, "Check_Ext", 234, QStringLiteral("Use external formula"));
    grid->addWidget(Check_Ext, row++, 0, 1, 3);
    grid->addWidget(label(page, 140, QStringLiteral("External formula Path")), row++, 0, 1, 3);
    Text_ExtPath = textBox(page, "Text_ExtPath");
    Cmd_Sfoglia = button(page, "Cmd_Sfoglia", 136, QStringLiteral("Browse"));
    grid->addWidget(Text_ExtPath, row, 0, 1, 2);
    grid->addWidget(Cmd_Sfoglia, row++, 2);
    Lbl_ExtFileName = label(page, 139, QStringLiteral("External formula file name (please specify file extension)"));
    Lbl_ExtFileName->setObjectName(QStringLiteral("Lbl_ExtFileName"));
    grid->addWidget(Lbl_ExtFileName, row++, 0, 1, 3);
    Text_Ext = textBox(page, "Text_Ext");
    grid->addWidget(Text_Ext, row++, 0, 1, 2);
    Check_ExtEntireFolder = check(page, "Check_ExtEntireFolder", 319, QStringLiteral("Entire Folder"));
    Check_ExtInQueue = check(page, "Check_ExtInQueue", 320, QStringLiteral("Add external formula in Dispense queue"));
    Check_ExtMessage = check(page, "Check_ExtMessage", 315, QStringLiteral("Advise if not recognize"));
    Check_ExtIcon = check(page, "Check_ExtIcon", 137, QStringLiteral("Reduce to icon after dosage"));
    Check_ExtAlwaysAskSave = check(page, "Check_ExtAlwaysAskSave", 632, QStringLiteral("Akways ask for saving formula"));
    grid->addWidget(Check_ExtEntireFolder, row, 0);
    grid->addWidget(Check_ExtInQueue, row++, 1, 1, 2);
    grid->addWidget(Check_ExtMessage, row, 0);
    grid->addWidget(Check_ExtIcon, row++, 1, 1, 2);
    grid->addWidget(Check_ExtAlwaysAskSave, row++, 0, 1, 3);
    auto *format = new QHBoxLayout;
    format->addWidget(label(page, 138, QStringLiteral("Format")));
    // This label is also where the format is held: collectExternal stores its text as it stands,
    // so nothing but the plain value may be written into it.
    Lbl_Format = new QLabel(page);
    Lbl_Format->setObjectName(QStringLiteral("Lbl_Format"));
    Lbl_Format->setProperty("dataText", true);
    Lbl_Format->setFrameShape(QFrame::StyledPanel);
    Lbl_Format->setMinimumWidth(200);
    format->addWidget(Lbl_Format);
    Cmd_ChangeFormat = button(page, "Cmd_ChangeFormat", 136, QStringLiteral("Browse"));
    format->addWidget(Cmd_ChangeFormat);
    format->addStretch(1);
    grid->addLayout(format, row++, 0, 1, 3);
    // The empty line after the last control takes the spare height, which keeps the controls
    // together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    connect(Cmd_Sfoglia, &QPushButton::clicked, this, [this] { browseFolder(Text_ExtPath); });
    // toggled fires for changes made by code as well, so setChecked in fillExternal reaches the
    // slot too; clicked would not.
    connect(Check_ExtEntireFolder, &QCheckBox::toggled, this, [this] { entireFolderToggled(); });
    connect(Cmd_ChangeFormat, &QPushButton::clicked, this, [this] { changeFormat(); });
    return page;
}

QWidget *Frm_Setting::buildExternalCommandsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag4"));
    auto *grid = new QGridLayout(page);
    int row = 0;
    Check_ExtCmd = check(page, "Check_ExtCmd", 237, QStringLiteral("Use external Commands"));
    grid->addWidget(Check_ExtCmd, row++, 0, 1, 2);
    grid->addWidget(label(page, 238, QStringLiteral("External Commands Path")), row++, 0, 1, 2);
    Text_ExtCmdPath = textBox(page, "Text_ExtCmdPath");
    Cmd_ExtCmdPath = button(page, "Cmd_ExtCmdPath", 136, QStringLiteral("Browse"));
    grid->addWidget(Text_ExtCmdPath, row, 0);
    grid->addWidget(Cmd_ExtCmdPath, row++, 1);
    // The table holds the addresses of the member pointers, because the widgets do not exist yet.
    // The loop creates each text box and stores it through that address, where the fill and
    // collect methods find it.
    const std::tuple<MyTextBox **, const char *, int, const char *> files[] = {
        {&Text_ExtCmdInput, "Text_ExtCmdInput", 239, "INPUT file name (please specify file extension)"},
        {&Text_ExtCmdOutput, "Text_ExtCmdOutput", 240, "OUTPUT file name (please specify file extension)"},
        {&Text_ExtCmdProcess, "Text_ExtCmdProcess", 241, "PROCESS file name (please specify file extension)"}};
    for (const auto &[field, name, id, english] : files) {
        grid->addWidget(label(page, id, QString::fromLatin1(english)), row++, 0, 1, 2);
        *field = textBox(page, name);
        grid->addWidget(*field, row++, 0);
    }
    Check_ExtCmdInvisible = check(page, "Check_ExtCmdInvisible", 316, QStringLiteral("Invisible main page"));
    grid->addWidget(Check_ExtCmdInvisible, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    connect(Cmd_ExtCmdPath, &QPushButton::clicked, this, [this] { browseFolder(Text_ExtCmdPath); });
    return page;
}

void Frm_Setting::fillExternal(const SettingsFormValues &v)
{
    Check_Ext->setChecked(v.extUse);
    Text_ExtPath->setText(v.extPath);
    Text_Ext->setText(v.extFileName);
    Check_ExtInQueue->setChecked(v.extInQueue);
    Check_ExtEntireFolder->setChecked(v.extEntireFolder);
    Check_ExtMessage->setChecked(v.extAdviseMessage);
    Check_ExtIcon->setChecked(v.extReduce);
    Check_ExtAlwaysAskSave->setChecked(v.extAlwaysAskSave);
    Lbl_Format->setText(v.extFormat);
    // Setting the box emits toggled only when its state changes. With a stored false on a box
    // already unticked the slot would not run, so it is called here to bring the dependent
    // controls into line.
    entireFolderToggled();

    Check_ExtCmd->setChecked(v.extCmdUse);
    Text_ExtCmdPath->setText(v.extCmdPath);
    Text_ExtCmdInput->setText(v.extCmdInputFileName);
    Text_ExtCmdOutput->setText(v.extCmdOutputFileName);
    Text_ExtCmdProcess->setText(v.extCmdProcessFileName);
    Check_ExtCmdInvisible->setChecked(v.extCmdInvisibleMain);
}

// Controls are read whether enabled or not. A stored extEntireFolder of true with extInQueue false
// comes back with both true, since filling the page ticks the queue box.
void Frm_Setting::collectExternal(SettingsFormValues &v) const
{
    v.extUse = Check_Ext->isChecked();
    v.extPath = Text_ExtPath->Text();
    v.extFileName = Text_Ext->Text();
    v.extEntireFolder = Check_ExtEntireFolder->isChecked();
    v.extInQueue = Check_ExtInQueue->isChecked();
    v.extAdviseMessage = Check_ExtMessage->isChecked();
    v.extReduce = Check_ExtIcon->isChecked();
    v.extAlwaysAskSave = Check_ExtAlwaysAskSave->isChecked();
    v.extFormat = Lbl_Format->text();

    v.extCmdUse = Check_ExtCmd->isChecked();
    v.extCmdPath = Text_ExtCmdPath->Text();
    v.extCmdInputFileName = Text_ExtCmdInput->Text();
    v.extCmdOutputFileName = Text_ExtCmdOutput->Text();
    v.extCmdProcessFileName = Text_ExtCmdProcess->Text();
    v.extCmdInvisibleMain = Check_ExtCmdInvisible->isChecked();
}

// The link works one way: ticking "Entire Folder" ticks and locks the queue box, while unticking
// it merely unlocks the box and leaves it ticked. The earlier queue choice is not remembered.
void Frm_Setting::entireFolderToggled()
{
    const bool entire = Check_ExtEntireFolder->isChecked();
    Text_Ext->setEnabledText(!entire);
    Lbl_ExtFileName->setEnabled(!entire);
    if (entire)
        Check_ExtInQueue->setChecked(true);
    Check_ExtInQueue->setEnabled(!entire);
}
