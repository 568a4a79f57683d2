// The "Logo" and "Advanced" pages of the options dialog, offered by the operator's rights.
#include "settings/options/ui/Frm_Setting.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Builds the logo and advanced pages of the options dialog and moves their values to and from a
// SettingsFormValues. Texts, ticks and numbers stay in the widgets until the collect methods read
// them. Pictures take another path: the picked file or the chosen background kind is handed to
// m_form at once, and collectLogo leaves it out. The fill methods run the dependent updates
// themselves, since the signals do not cover every case. The lists on the advanced page need their
// entries from fillTranslatedLists before fillAdvanced selects a position.
const QString PictureFilter = QStringLiteral(
    "Image file (ico,jpg,gif,bmp) (*.ico *.jpg *.gif *.bmp);;Icon (*.ico);;JPEG (*.jpg);;GIF (*.gif);;Bitmap (*.bmp);;"
    "All Files (*)");

// The file the operator picks; empty when cancelled.
QString pickPictureFile(QWidget *owner, const QString &title)
{
    QFileDialog picker(owner, title);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilter(PictureFilter);
    // The check for an empty list protects first(), which must not be called on one. Callers see
    // the same empty string as for a cancelled dialog.
    if (ModalSeam::exec(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return {};
    return picker.selectedFiles().first();
}

} // namespace

// Builds the descriptive texts on the left and the two picture choices on the right. The logo gets
// a preview in Img_ZOR, while the background image has a file button but no preview.
QWidget *Frm_Setting::buildLogoPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag5"));
    auto *grid = new QGridLayout(page);

    auto *left = new QVBoxLayout;
    left->addWidget(label(page, 200, QStringLiteral("Main page description")));
    Text_FormName = textBox(page, "Text_FormName");
    left->addWidget(Text_FormName);
    left->addWidget(label(page, 121, QStringLiteral("Information")));
    for (int i = 0; i < 5; ++i) {
        Text_InfoLine[size_t(i)] = textBox(page, "Text_InfoLine");
        // The object names count from 1 while the array counts from 0: Text_InfoLine[0] is named
        // Text_InfoLine1.
        Text_InfoLine[size_t(i)]->setObjectName(QStringLiteral("Text_InfoLine%1").arg(i + 1));
        left->addWidget(Text_InfoLine[size_t(i)]);
    }
    left->addWidget(label(page, 244, QStringLiteral("E-Mail address")));
    Text_InfoEMail = textBox(page, "Text_InfoEMail");
    left->addWidget(Text_InfoEMail);
    left->addWidget(label(page, 245, QStringLiteral("Web site")));
    Text_InfoWeb = textBox(page, "Text_InfoWeb");
    left->addWidget(Text_InfoWeb);
    left->addStretch(1);
    grid->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    Check_LogoCustom = check(page, "Check_LogoCustom", 242, QStringLiteral("Use custom logo"));
    Check_LogoStretch = check(page, "Check_LogoStretch", 243, QStringLiteral("Stretch logo"));
    right->addWidget(Check_LogoCustom);
    right->addWidget(Check_LogoStretch);
    auto *logoRow = new QHBoxLayout;
    // An icon button without a caption, hence the text number 0 and the empty string. Its meaning
    // is given by the tooltip.
    Cmd_OpenLogo = button(page, "Cmd_OpenLogo", 0, QString());
    Cmd_OpenLogo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Cmd_OpenLogo->setToolTip(text(26409, QStringLiteral("Choose a picture")));
    Cmd_OpenLogo->setMinimumWidth(m_touch ? 44 : 32);
    logoRow->addWidget(Cmd_OpenLogo, 0, Qt::AlignTop);
    Img_ZOR = new QLabel(page);
    Img_ZOR->setObjectName(QStringLiteral("Img_ZOR"));
    // The picture is scaled to fill the label, so the label's size decides how it looks.
    // showPicture therefore sets a fixed size along with the pixmap; without it the proportions
    // would depend on the layout.
    Img_ZOR->setScaledContents(true);
    logoRow->addWidget(Img_ZOR, 0, Qt::AlignTop);
    logoRow->addStretch(1);
    right->addLayout(logoRow);

    auto *background = new QGroupBox(QStringLiteral("Background image"), page);
    setTextTag(background, 585);
    auto *backgroundLayout = new QGridLayout(background);
    // The position, not the text number, identifies the choice: 0 is the default image, 1 a custom
    // image and 2 no image. mainImage in the form values and chooseMainImage use the same
    // positions.
    const std::pair<int, const char *> images[3] = {
        {587, "Default Orvo image"}, {586, "Custom image"}, {588, "No image"}};
    for (int i = 0; i < 3; ++i) {
        Opt_MainImage[size_t(i)] = new QRadioButton(QString::fromLatin1(images[i].second), background);
        Opt_MainImage[size_t(i)]->setObjectName(QStringLiteral("Opt_MainImage%1").arg(i));
        setTextTag(Opt_MainImage[size_t(i)], images[i].first);
        if (m_touch)
            Opt_MainImage[size_t(i)]->setMinimumHeight(44);
        backgroundLayout->addWidget(Opt_MainImage[size_t(i)], i, 0);
        // clicked is not emitted by setChecked, so filling the page does not report a choice to
        // m_form. It also comes just from the button that was pressed, whereas toggled would come
        // from the deselected one as well.
        connect(Opt_MainImage[size_t(i)], &QRadioButton::clicked, this, [this, i] { mainImageChosen(i); });
    }
    Cmd_OpenMainImage = button(background, "Cmd_OpenMainImage", 0, QString());
    Cmd_OpenMainImage->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Cmd_OpenMainImage->setToolTip(text(26409, QStringLiteral("Choose a picture")));
    Cmd_OpenMainImage->setMinimumWidth(m_touch ? 44 : 32);
    backgroundLayout->addWidget(Cmd_OpenMainImage, 1, 1);
    right->addWidget(background);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 1);

    // An empty name means the operator cancelled, and the present logo stays as it is.
    connect(Cmd_OpenLogo, &QPushButton::clicked, this, [this] {
        const QString file = pickPictureFile(this, text(26409, QStringLiteral("Choose a picture")));
        if (!file.isEmpty())
            pickLogo(file);
    });
    connect(Cmd_OpenMainImage, &QPushButton::clicked, this, [this] {
        const QString file = pickPictureFile(this, text(26409, QStringLiteral("Choose a picture")));
        if (!file.isEmpty())
            pickBackground(file);
    });
    return page;
}

// Builds three columns: start and can detection settings, custom formula keys, and dispensing
// options with the buttons that open further dialogs. Some controls are disabled or hidden here
// according to what the installation offers, but they are still created, because fillAdvanced and
// collectAdvanced use them without a test.
QWidget *Frm_Setting::buildAdvancedPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag6"));
    auto *grid = new QGridLayout(page);

    auto *first = new QVBoxLayout;
    Check_StartPurge = check(page, "Check_StartPurge", 253, QStringLiteral("Ask for purging at the start"));
    Check_AllowIgnoreStartupPurge =
        check(page, "Check_AllowIgnoreStartupPurge", 26406, QStringLiteral("Allow ignore purge alert"));
    Check_StartSelection = check(page, "Check_StartSelection", 279, QStringLiteral("Start with last selected formula"));
    first->addWidget(Check_StartPurge);
    first->addWidget(Check_AllowIgnoreStartupPurge);
    first->addWidget(Check_StartSelection);
    Check_ScaleDetectEnable = check(page, "Check_ScaleDetectEnable", 254, QStringLiteral("Enable autodetect can size"));
    Check_ScaleDetectConfirm = check(page, "Check_ScaleDetectConfirm", 255, QStringLiteral("Ask confirm always"));
    first->addWidget(Check_ScaleDetectEnable);
    first->addWidget(Check_ScaleDetectConfirm);
    auto *threshold = new QHBoxLayout;
    threshold->addWidget(label(page, 256, QStringLiteral("Threshold")));
    UT_ScaleDetectAbsT = number(page, "UT_ScaleDetectAbsT", 2);
    UT_ScaleDetectPercT = number(page, "UT_ScaleDetectPercT", 2);
    threshold->addWidget(UT_ScaleDetectAbsT);
    threshold->addWidget(UT_ScaleDetectPercT);
    threshold->addWidget(new QLabel(QStringLiteral("%"), page));
    threshold->addStretch(1);
    first->addLayout(threshold);
    auto *machine = new QHBoxLayout;
    machine->addWidget(label(page, 289, QStringLiteral("Machine")));
    // The entries are added by fillTranslatedLists, which tests this pointer to find out whether
    // the page exists. The same holds for Cbo_DefaultCanOnManualFormula.
    Cbo_Machine = list(page, "Cbo_Machine");
    // Shown for reference: the machine family is chosen at installation, never here.
    Cbo_Machine->setEnabled(false);
    machine->addWidget(Cbo_Machine, 1);
    first->addLayout(machine);
    Check_ConfCustom =
        check(page, "Check_ConfCustom", 326, QStringLiteral("Change Custom database for each configuration"));
    Check_ConfCustom->setEnabled(m_form.configurationsAvailable());
    first->addWidget(Check_ConfCustom);
    first->addStretch(1);
    grid->addLayout(first, 0, 0);

    auto *second = new QVBoxLayout;
    auto *columns = new QHBoxLayout;
    columns->addWidget(label(page, 261, QStringLiteral("Columns in New\\Modify window")));
    UT_Columns = number(page, "UT_Columns", 0);
    columns->addWidget(UT_Columns);
    second->addLayout(columns);
    auto *keys = new QGroupBox(QStringLiteral("Custom formula keys"), page);
    setTextTag(keys, 199);
    auto *keyGrid = new QGridLayout(keys);
    UT_NKeys = number(keys, "UT_NKeys", 0);
    keyGrid->addWidget(UT_NKeys, 0, 0, 1, 2);
    for (int i = 0; i < 8; ++i) {
        Lbl_CustomKey[size_t(i)] = new QLabel(QString::number(i + 1), keys);
        Lbl_CustomKey[size_t(i)]->setObjectName(QStringLiteral("Lbl_CustomKey%1").arg(i));
        Text_CustomKey[size_t(i)] = textBox(keys, "Text_CustomKey");
        Text_CustomKey[size_t(i)]->setObjectName(QStringLiteral("Text_CustomKey%1").arg(i));
        keyGrid->addWidget(Lbl_CustomKey[size_t(i)], 1 + i % 4, (i / 4) * 2);
        keyGrid->addWidget(Text_CustomKey[size_t(i)], 1 + i % 4, (i / 4) * 2 + 1);
    }
    second->addWidget(keys);
    second->addStretch(1);
    grid->addLayout(second, 0, 1);

    auto *third = new QVBoxLayout;
    check_ForceSelections =
        check(page, "check_ForceSelections", 617, QStringLiteral("Force all selections before dispense"));
    check_SaveFormulaConfirmation = check(page, "check_SaveFormulaConfirmation", 616,
                                          QStringLiteral("Always ask for confirmation before to save formula"));
    check_ShowCapMessageAfterPurges =
        check(page, "check_ShowCapMessageAfterPurges", 619, QStringLiteral("Show cap message after purges"));
    third->addWidget(check_ForceSelections);
    third->addWidget(check_SaveFormulaConfirmation);
    third->addWidget(check_ShowCapMessageAfterPurges);
    third->addWidget(label(page, 618, QStringLiteral("Custom can for new formulas")));
    Cbo_DefaultCanOnManualFormula = list(page, "Cbo_DefaultCanOnManualFormula");
    third->addWidget(Cbo_DefaultCanOnManualFormula);
    check_OperatorLogin = check(page, "check_OperatorLogin", 634, QStringLiteral("Force operator login before dispense"));
    check_OperatorLogout =
        check(page, "check_OperatorLogout", 635, QStringLiteral("Always logout operator after dispensed"));
    // Offered only where the login component keeps operators.
    check_OperatorLogin->setVisible(m_operatorsInUse);
    check_OperatorLogout->setVisible(m_operatorsInUse);
    third->addWidget(check_OperatorLogin);
    third->addWidget(check_OperatorLogout);
    check_BaseCanBarcode = check(page, "check_BaseCanBarcode", 26407,
                                 QStringLiteral("Check the base can by barcode before dosing"));
    third->addWidget(check_BaseCanBarcode);
    auto *buttons = new QGridLayout;
    cmd_Shortcut = button(page, "cmd_Shortcut", 602, QStringLiteral("Set shortcut"));
    cmd_StoreInformation = button(page, "cmd_StoreInformation", 636, QStringLiteral("Store information"));
    cmd_AutoBackup = button(page, "cmd_AutoBackup", 641, QStringLiteral("Automatic backup"));
    buttons->addWidget(cmd_Shortcut, 0, 0);
    buttons->addWidget(cmd_StoreInformation, 0, 1);
    buttons->addWidget(cmd_AutoBackup, 1, 0);
    third->addLayout(buttons);
    third->addStretch(1);
    grid->addLayout(third, 0, 2);

    // Pairs a button with a pointer to the SubDialogs member that opens its dialog. Keeping the
    // member pointer instead of a copy of the callable means that the current value is looked up
    // at the click.
    const std::pair<QPushButton *, std::function<void(QWidget *)> SubDialogs::*> opened[] = {
        {cmd_Shortcut, &SubDialogs::shortcuts},
        {cmd_StoreInformation, &SubDialogs::storeInformation},
        {cmd_AutoBackup, &SubDialogs::automaticBackup}};
    for (const auto &[b, member] : opened) {
        // A button whose callable is not set at this moment is disabled.
        b->setEnabled(bool(subDialogs().*member));
        connect(b, &QPushButton::clicked, this, [this, member] {
            trapFailure(ErrorTitle::RunTime, [this, member] {
                // Tested again at the click, because calling an empty std::function would throw.
                if (subDialogs().*member)
                    (subDialogs().*member)(this);
            });
        });
    }
    // Connected once the eight labels and text boxes exist, since the slot goes through both
    // arrays.
    connect(UT_NKeys, &QDoubleSpinBox::valueChanged, this, [this] { customKeyCountChanged(); });
    return page;
}

// Writes the texts, ticks and picture state into the page. The logo file comes from m_form and not
// from the form values, as m_form is what manages the picture files.
void Frm_Setting::fillLogo(const SettingsFormValues &v)
{
    Text_FormName->setText(v.formName);
    Check_LogoCustom->setChecked(v.logoCustom);
    Check_LogoStretch->setChecked(v.logoStretch);
    for (size_t i = 0; i < 5; ++i)
        Text_InfoLine[i]->setText(v.infoLines[i]);
    Text_InfoEMail->setText(v.infoEMail);
    Text_InfoWeb->setText(v.infoWeb);
    const QString logo = m_form.logoPreviewFile();
    // A logo that is not custom is drawn stretched whatever the stored setting says; the setting
    // counts for a custom logo. If there is no file, or it cannot be loaded, the preview is left
    // as it was.
    if (!logo.isEmpty())
        showPicture(logo, v.logoCustom ? v.logoStretch : true);
    // A stored number outside 0 to 2 falls back to 0, the default image, which also keeps the
    // array access below within its three buttons.
    const int image = (v.mainImage >= 0 && v.mainImage <= 2) ? v.mainImage : 0;
    Opt_MainImage[size_t(image)]->setChecked(true);
    // setChecked does not emit clicked, so mainImageChosen will not run here and the file button
    // has to be set by hand.
    Cmd_OpenMainImage->setEnabled(image == 1);
}

// Reads back the texts and the two logo ticks. The background choice and the picture files are not
// collected, because mainImageChosen, pickLogo and pickBackground have already passed them to
// m_form.
void Frm_Setting::collectLogo(SettingsFormValues &v) const
{
    v.formName = Text_FormName->Text();
    v.logoCustom = Check_LogoCustom->isChecked();
    v.logoStretch = Check_LogoStretch->isChecked();
    for (size_t i = 0; i < 5; ++i)
        v.infoLines[i] = Text_InfoLine[i]->Text();
    v.infoEMail = Text_InfoEMail->Text();
    v.infoWeb = Text_InfoWeb->Text();
}

// Expects the page to be built and its lists to have their entries, as the machine and the default
// can are selected by position. Selecting a position in a list that is still empty would leave
// nothing selected.
void Frm_Setting::fillAdvanced(const SettingsFormValues &v)
{
    Check_StartPurge->setChecked(v.askStartPurge);
    Check_AllowIgnoreStartupPurge->setChecked(v.allowIgnoreStartUpPurge);
    Check_StartSelection->setChecked(v.startWithLastSelection);
    Check_ScaleDetectEnable->setChecked(v.scaleDetectEnable);
    Check_ScaleDetectConfirm->setChecked(v.scaleDetectConfirm);
    UT_ScaleDetectAbsT->setValue(v.scaleDetectAbsT);
    UT_ScaleDetectPercT->setValue(v.scaleDetectPercT);
    Cbo_Machine->setCurrentIndex(v.machine);
    Check_ConfCustom->setChecked(v.customPerConfiguration);
    UT_Columns->setValue(v.columnsModify);
    // The eight names are written whatever the key count is, so raising the count later brings up
    // the stored names and not empty boxes.
    for (size_t i = 0; i < 8; ++i)
        Text_CustomKey[i]->setText(v.customKeyNames[i]);
    UT_NKeys->setValue(v.customKeyCount);
    // valueChanged is silent when the count stays the same, so the visible keys are brought into
    // line here.
    customKeyCountChanged();
    check_ForceSelections->setChecked(v.forceSelections);
    check_SaveFormulaConfirmation->setChecked(v.saveFormulaConfirmation);
    check_ShowCapMessageAfterPurges->setChecked(v.capMessageAfterPurges);
    Cbo_DefaultCanOnManualFormula->setCurrentIndex(v.defaultCanPosition);
    check_OperatorLogin->setChecked(v.operatorLogin);
    check_OperatorLogout->setChecked(v.operatorLogout);
    check_BaseCanBarcode->setChecked(v.baseCanBarcodeCheck);
}

void Frm_Setting::collectAdvanced(SettingsFormValues &v) const
{
    v.askStartPurge = Check_StartPurge->isChecked();
    v.allowIgnoreStartUpPurge = Check_AllowIgnoreStartupPurge->isChecked();
    v.startWithLastSelection = Check_StartSelection->isChecked();
    v.scaleDetectEnable = Check_ScaleDetectEnable->isChecked();
    v.scaleDetectConfirm = Check_ScaleDetectConfirm->isChecked();
    v.scaleDetectAbsT = UT_ScaleDetectAbsT->value();
    v.scaleDetectPercT = UT_ScaleDetectPercT->value();
    v.customPerConfiguration = Check_ConfCustom->isChecked();
    v.columnsModify = UT_Columns->value();
    v.customKeyCount = UT_NKeys->value();
    for (size_t i = 0; i < 8; ++i)
        v.customKeyNames[i] = Text_CustomKey[i]->Text();
    v.forceSelections = check_ForceSelections->isChecked();
    v.saveFormulaConfirmation = check_SaveFormulaConfirmation->isChecked();
    v.capMessageAfterPurges = check_ShowCapMessageAfterPurges->isChecked();
    // No selection, -1, is stored as 0, which is the "None" entry at the head of the list.
    v.defaultCanPosition = qMax(0, Cbo_DefaultCanOnManualFormula->currentIndex());
    v.operatorLogin = check_OperatorLogin->isChecked();
    v.operatorLogout = check_OperatorLogout->isChecked();
    v.baseCanBarcodeCheck = check_BaseCanBarcode->isChecked();
}

// Shows the first keys up to the count and hides the rest without clearing them. A count of 5
// shows indexes 0 to 4 and hides 5 to 7; 0 hides all eight, and a count above 8 simply shows all
// eight.
void Frm_Setting::customKeyCountChanged()
{
    // The spin box delivers a double, so it is rounded to the nearest whole number; a plain
    // conversion would cut off a value lying just below one.
    const int shown = int(std::lround(UT_NKeys->value()));
    for (int i = 0; i < 8; ++i) {
        Text_CustomKey[size_t(i)]->setVisible(i < shown);
        Lbl_CustomKey[size_t(i)]->setVisible(i < shown);
    }
}

// Runs when the operator presses one of the three background buttons. The file button follows the
// choice in any case, but while m_loading is set the choice is not passed on to m_form, so loading
// values cannot count as an edit.
void Frm_Setting::mainImageChosen(int index)
{
    trapFailure(ErrorTitle::MixoaRuntime, [this, index] {
        Cmd_OpenMainImage->setEnabled(index == 1);
        if (!m_loading)
            m_form.chooseMainImage(index);
    });
}

// Takes over a picked logo in steps that can be undone: m_form supplies the name of the copied
// file, that file is shown as a trial, and the custom logo box is ticked if this works. The file
// name is captured by reference, which relies on trapFailure running the lambda before it returns.
void Frm_Setting::pickLogo(const QString &file)
{
    trapFailure(ErrorTitle::Main, [this, &file] {
        const QString copied = m_form.pickLogo(file);
        // An empty name means there is no copy to show, so the preview and the tick stay
        // unchanged.
        if (copied.isEmpty())
            return;
        // The copy is loaded and not the original, so the preview proves that the file to be used
        // later can be read.
        if (showPicture(copied, Check_LogoStretch->isChecked())) {
            Check_LogoCustom->setChecked(true);
        } else {
            // The picture has already been handed to m_form, so it must be withdrawn again;
            // otherwise m_form would hold on to a logo that cannot be displayed. The old preview
            // is still in place, as showPicture changes nothing on failure.
            m_form.dropPickedLogo();
            ShowMessage(text(26414, QStringLiteral("The chosen picture cannot be shown.")), MsgStyle::Exclamation,
                        QStringLiteral("Main"));
        }
    }, MsgStyle::Exclamation);
}

// Passes the file on without a trial load, unlike pickLogo, as this page has no preview for the
// background. A failure is left to trapFailure to handle.
void Frm_Setting::pickBackground(const QString &file)
{
    trapFailure(ErrorTitle::Main, [this, &file] { m_form.pickBackground(file); }, MsgStyle::Exclamation);
}

// Shows a picture in the logo preview and reports whether it could be loaded. On false the label
// has not been touched, which pickLogo and fillLogo rely on to keep the former picture.
bool Frm_Setting::showPicture(const QString &file, bool stretch)
{
    QPixmap picture;
    if (!picture.load(file) || picture.isNull())
        return false;
    // Without stretching, the label takes the picture's own size in pixels, with no upper limit.
    QSize size = picture.size();
    if (stretch) {
        // Fixed width, the picture's proportions, and at most twice as high as wide.
        int width = Twips::toPixelsX(1860);
        // Suppose 1860 twips come to 124 pixels and 3720 to 248, as at 96 dots per inch. A picture
        // of 200 by 100 then gets a height of 124 * 100 / 200 = 62. The multiplication comes first
        // because integer division would otherwise lose the ratio.
        int height = width * picture.height() / qMax(1, picture.width());
        const int tallest = Twips::toPixelsY(3720);
        // A picture that is too tall is fitted by height and its width worked out anew, so the
        // proportions hold. With the same figures, 100 by 300 would become 372 high; it is cut to
        // 248, and the width becomes 248 * 100 / 300 = 82.
        if (height > tallest) {
            height = tallest;
            width = tallest * picture.width() / qMax(1, picture.height());
        }
        size = QSize(width, height);
    }
    // The label scales its contents, so this size is what gives the picture its final shape. It is
    // fixed, which prevents the layout from distorting it.
    Img_ZOR->setFixedSize(size);
    Img_ZOR->setPixmap(picture);
    return true;
}
