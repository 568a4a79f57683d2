/*
 * Shows the station's options on tabbed pages and passes values between the widgets and a
 * SettingsForm, which does the loading, checking and writing. The constructor builds the offered
 * pages, translates them and then fills them, in that order. Saving collects the pages into one
 * set of values and closes the window unless a field is wrong; leaving any other way ends in
 * reject(), which drops a background picked meanwhile. The outcome travels through the Bool_Undo
 * flag of cRisp, which run() turns into its answer.
 */
#include "settings/options/ui/Frm_Setting.h"
#include "settings/options/ui/ExtFormatChooser.h"
#include "settings/Class_Config.h"

#include "station/Class_ParForm.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/message_box/ui/FolderPicker.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/SystemUtil.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Minimum height in pixels that the builders at the end give their check boxes, number fields,
// buttons and lists in touch mode.
constexpr int FingerHeight = 44;

} // namespace

// The sources are copied into m_form, not moved, because other members are initialised from them
// as well. Touch mode is fixed here for the life of the window.
Frm_Setting::Frm_Setting(SettingsFormSources sources, bool touchScreen, bool operatorsInUse, QWidget *parent,
                         SubDialogs dialogs)
    : QDialog(parent)
    , m_form(sources)
    , m_formatDictionary(sources.sharedDataPath + QStringLiteral("Translation/Diz_Format.db"))
    , m_settings(sources.config)
    , m_dialogs(std::move(dialogs))
    , m_touch(touchScreen)
    , m_operatorsInUse(operatorsInUse)
{
    setObjectName(QStringLiteral("Frm_Setting"));
    setWindowTitle(QStringLiteral("Settings"));
    setTextTag(this, 117);
    m_units = m_form.units();
    m_cans = m_form.cans();
    // The offered pages are decided once. Building, naming, filling and collecting all test these
    // same flags, so no step reaches for the widgets of a page that was not built.
    m_logoPage = m_form.logoPageOffered();
    m_advancedPage = m_form.advancedPageOffered();
    m_shopPage = m_form.shopDatabasePageOffered();

    auto *outer = new QVBoxLayout(this);
    Tab_Setting = new QTabWidget(this);
    Tab_Setting->setObjectName(QStringLiteral("Tab_Setting"));
    // Each page scrolls when a large font or touch mode makes it taller than the screen.
    auto addPage = [this](QWidget *page) {
        auto *scroll = new QScrollArea(Tab_Setting);
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        Tab_Setting->addTab(scroll, QString());
    };
    // Tabs are added without a title, and setPageNames() names them by position. A page added or
    // moved here needs the same change there.
    addPage(buildGeneralPage());
    addPage(buildUnitsPage());
    addPage(buildPricePage());
    addPage(buildExternalFormulaPage());
    addPage(buildExternalCommandsPage());
    if (m_logoPage)
        addPage(buildLogoPage());
    if (m_advancedPage)
        addPage(buildAdvancedPage());
    if (m_shopPage)
        addPage(buildShopDatabasePage());
    outer->addWidget(Tab_Setting, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Cmd_Save = button(this, "Cmd_Save", 148, QStringLiteral("Save"));
    Cmd_Save->setDefault(true);
    Cmd_Undo = button(this, "Cmd_Undo", 126, QStringLiteral("Undo"));
    Cmd_Undo->setAutoDefault(false);
    buttons->addWidget(Cmd_Save);
    buttons->addWidget(Cmd_Undo);
    outer->addLayout(buttons);
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Cmd_Undo, &QPushButton::clicked, this, [this] { undo(); });

    // A failed translation must not keep the window from opening.
    ignoreFailure([this] { TranslateWindow(this, Translation::dictionary()); });
    setPageNames();

    // Filling changes list selections, which would otherwise count as the operator choosing a
    // language; languageChosen() returns while this flag is set. The lists come first because the
    // values are then selected in them by position.
    m_loading = true;
    ignoreFailure([this] {
        fillTranslatedLists();
        fill(m_form.load());
    });
    Tab_Setting->setCurrentIndex(0);
    m_loading = false;
    // Comes last because the measurement needs the final texts and tab titles.
    fitToPages();
}

void Frm_Setting::fitToPages()
{
    // The scroll areas ask for little room; the window takes what its largest page needs
    // (which fits the smallest screen the station supports, 1366x768), and the pages scroll
    // when the operator makes the window smaller.
    QSize pages(0, 0);
    for (int i = 0; i < Tab_Setting->count(); ++i)
        if (auto *scroll = qobject_cast<QScrollArea *>(Tab_Setting->widget(i))) {
            // Before the window is first shown its widgets have no final style or font, so they
            // are polished and the layout is activated to get true size hints. Each page must have
            // a layout for this.
            QWidget *page = scroll->widget();
            for (QWidget *child : page->findChildren<QWidget *>())
                child->ensurePolished();
            page->ensurePolished();
            page->layout()->activate();
            // Width and height are maximised separately: pages of 600x400 and 500x700 give
            // 600x700.
            pages = pages.expandedTo(page->sizeHint()).expandedTo(page->minimumSizeHint());
        }
    // What the window needs around a page: tab bar, margins and the button row. This relies on a
    // current tab, which the constructor selects beforehand.
    const QSize frame = sizeHint() - Tab_Setting->currentWidget()->sizeHint();
    QSize wanted = pages + frame + QSize(8, 8);
    // With short pages the tab titles may need more width than the content; the extra pixels leave
    // some slack.
    wanted.setWidth(qMax(wanted.width(), Tab_Setting->tabBar()->sizeHint().width() + 40));
    resize(wanted);
}

// Defined here, where Dictionary is a complete type, as the owning pointer m_preview needs to
// delete it.
Frm_Setting::~Frm_Setting() = default;

int Frm_Setting::exec()
{
    // Every run starts as undone, and only a completed save() clears the flag, so closing the
    // window by any other route counts as Undo. The pointer is null when the window is used
    // without run().
    if (cRisp)
        cRisp->Bool_Undo = true;
    return QDialog::exec();
}

bool Frm_Setting::run(QWidget *owner, SettingsFormSources sources, bool touchScreen, bool operatorsInUse,
                      ZOR_ExtFormula *reader, SubDialogs dialogs)
{
    // Declared before the dialog so that it outlives the pointer the dialog keeps to it. A true
    // result means the settings objects were updated; writing the settings file is left to the
    // caller.
    Class_ParForm args;
    Frm_Setting dialog(std::move(sources), touchScreen, operatorsInUse, owner, std::move(dialogs));
    dialog.cRisp = &args;
    dialog.cExt = reader;
    args.Bool_Undo = true;
    ModalSeam::exec(dialog);
    return !args.Bool_Undo;
}

QString Frm_Setting::text(int id, const QString &english) const
{
    // Once a language has been tried out, its dictionary goes before the program's own, so that
    // texts set later match the rest of the window.
    if (m_preview)
        return m_preview->translate(id, english);
    return Translate(id, english);
}

void Frm_Setting::setPageNames()
{
    // The order must be that of the addPage() calls in the constructor. Without the logo page, for
    // example, "Advanced" is the sixth entry here and the sixth tab there.
    QList<std::pair<int, QString>> names = {{84, QStringLiteral("General")},
                                            {108, QStringLiteral("Unit of measurement")},
                                            {190, QStringLiteral("Price")},
                                            {71, QStringLiteral("External formula")},
                                            {235, QStringLiteral("External commands")}};
    if (m_logoPage)
        names.append({236, QStringLiteral("Logo")});
    if (m_advancedPage)
        names.append({119, QStringLiteral("Advanced")});
    if (m_shopPage)
        names.append({29000, QStringLiteral("Shop database")});
    for (int i = 0; i < names.size() && i < Tab_Setting->count(); ++i)
        Tab_Setting->setTabText(i, text(names.at(i).first, names.at(i).second));
    const QString tip = text(579, QStringLiteral("Customize color"));
    // These buttons must exist before the first call, which is why the constructor builds the
    // pages first.
    for (QPushButton *b : {cmdFormulaComponents, cmdBaseQuantity, cmdCreationDate, cmdFormulaNotes})
        b->setToolTip(tip);
}

void Frm_Setting::fill(const SettingsFormValues &v)
{
    fillGeneral(v);
    fillExternal(v);
    if (m_logoPage)
        fillLogo(v);
    if (m_advancedPage)
        fillAdvanced(v);
    if (m_shopPage)
        fillShopDatabase(v);
}

SettingsFormValues Frm_Setting::shownValues() const
{
    // Start from what is stored, so that what no page shows is written back unchanged.
    SettingsFormValues v = m_form.load();
    collectGeneral(v);
    collectExternal(v);
    if (m_logoPage)
        collectLogo(v);
    if (m_advancedPage)
        collectAdvanced(v);
    if (m_shopPage)
        collectShopDatabase(v);
    return v;
}

void Frm_Setting::save()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        const SettingsFormValues v = shownValues();
        // Said, not refused: a network share that is offline must not keep every other
        // option from being saved.
        const QStringList warnings = m_form.warnings(v);
        // Validation here only holds the warnings back: with a wrong field, the operator should
        // see just that problem, which save() finds again and returns.
        if (!m_form.validate(v) && !warnings.isEmpty())
            ShowMessage(warnings.join(QStringLiteral("\r\n")), MsgStyle::Exclamation, windowTitle());
        // A returned problem means that nothing was written, so the window stays open for the
        // correction.
        if (const auto problem = m_form.save(v)) {
            ShowMessage(problem->message, MsgStyle::Exclamation, windowTitle());
            // Show the field that needs correcting on its page.
            if (QWidget *field = findChild<QWidget *>(problem->field)) {
                // The control is found by its object name, so the names given to the builders must
                // match those in the form's checks. isAncestorOf() also sees through the scroll
                // area around each page. The tab is switched before the focus is set, so that the
                // focus lands on a visible field.
                for (int i = 0; i < Tab_Setting->count(); ++i)
                    if (Tab_Setting->widget(i)->isAncestorOf(field))
                        Tab_Setting->setCurrentIndex(i);
                field->setFocus();
            }
            return;
        }
        // What did go through is kept and saved to the file; the operator hears what did not.
        if (!m_form.failedSteps().isEmpty())
            ShowMessage(Translate(26430, QStringLiteral("These options could not be saved:")) + QStringLiteral("\r\n")
                            + m_form.failedSteps().join(QStringLiteral("\r\n")),
                        MsgStyle::Exclamation, windowTitle());
        // Cleared even if some steps failed, because the others were written and the caller must
        // still store them.
        if (cRisp)
            cRisp->Bool_Undo = false;
        accept();
    });
}

void Frm_Setting::undo()
{
    reject();
}

// Qt also sends Escape and the window's close button through here, so the cleanup sits here rather
// than in undo(). A failure while removing the picked file does not keep the window open.
void Frm_Setting::reject()
{
    ignoreFailure([this] { m_form.undo(); });
    QDialog::reject();
}

void Frm_Setting::languageChosen()
{
    if (m_loading)
        return;
    ignoreFailure([this] {
        // The program's dictionary is needed only for its path; without an open one there is
        // nothing to preview from.
        const Dictionary *current = Translation::dictionary();
        if (!current || !current->isOpen())
            return;
        // The window is shown in the chosen language at once; the program's own language
        // changes only when the options are saved.
        auto preview = std::make_unique<Dictionary>();
        // This is a second object on the same file, so setting its language leaves the shared one
        // alone. If it cannot be opened, the window keeps the language it shows.
        if (!preview->open(current->path()))
            return;
        preview->setLanguage(Cbo_Language->currentText());
        // Must be stored before the page names are set, because text() reads it. An earlier
        // preview is released here.
        m_preview = std::move(preview);
        TranslateWindow(this, m_preview.get());
        setPageNames();
        // Keeps selection changes caused by refilling the lists from starting another preview.
        m_loading = true;
        fillTranslatedLists();
        m_loading = false;
    });
}

void Frm_Setting::browseFolder(MyTextBox *field)
{
    const QString chosen = ChooseFolder(this, text(26408, QStringLiteral("Choose a folder")), field->Text());
    // An empty answer leaves the field as it was. The chosen folder only goes into the text box;
    // no setting is written yet.
    if (!chosen.isEmpty())
        field->setText(NormalizeFolderPath(chosen));
}

void Frm_Setting::changeFormat()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        if (!cExt)
            return;
        // The chooser gets the language from the settings object, not the one being previewed, and
        // preselects the format the label shows at the moment.
        ExtFormatChooser chooser(*cExt, m_formatDictionary, m_settings ? m_settings->Language : QString(),
                                 Lbl_Format->text(), this);
        // Only the label changes. Cancel, or OK without a chosen row, keeps the format shown
        // before.
        if (ModalSeam::exec(chooser) == QDialog::Accepted && !chooser.chosen().isEmpty())
            Lbl_Format->setText(chooser.chosen());
    });
}

// The English text is what the box carries until the window is translated. A positive textId tags
// it, so that TranslateWindow() can replace the text again whenever another language is previewed;
// 0 or less leaves it untagged.
QCheckBox *Frm_Setting::check(QWidget *page, const char *name, int textId, const QString &english)
{
    auto *box = new QCheckBox(english, page);
    box->setObjectName(QString::fromLatin1(name));
    if (textId > 0)
        setTextTag(box, textId);
    if (m_touch)
        box->setMinimumHeight(FingerHeight);
    return box;
}

// The name is what save() searches for when a check fails on this field.
QDoubleSpinBox *Frm_Setting::number(QWidget *page, const char *name, int decimals)
{
    auto *field = new QDoubleSpinBox(page);
    field->setObjectName(QString::fromLatin1(name));
    // The box also rounds what it is given: with two decimals, a stored 1.237 is shown and read
    // back as 1.24.
    field->setDecimals(decimals);
    // Wide limits: a value out of the option's range is explained on Save, not silently clipped.
    field->setRange(-999999999.0, 999999999.0);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight);
    field->setMaximumWidth(140);
    field->setMinimumWidth(90);
    if (m_touch)
        field->setMinimumHeight(FingerHeight);
    // The keypad asks this function for the touch mode, which stays as it was when the window was
    // opened.
    Frm_Keypad::attach(field, [this] { return m_touch; });
    return field;
}

MyTextBox *Frm_Setting::textBox(QWidget *page, const char *name)
{
    auto *box = new MyTextBox(page);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel *Frm_Setting::label(QWidget *page, int textId, const QString &english)
{
    auto *l = new QLabel(english, page);
    if (textId > 0)
        setTextTag(l, textId);
    return l;
}

QPushButton *Frm_Setting::button(QWidget *page, const char *name, int textId, const QString &english)
{
    auto *b = new QPushButton(english, page);
    b->setObjectName(QString::fromLatin1(name));
    if (textId > 0)
        setTextTag(b, textId);
    // Keeps Enter from pressing whichever button has the focus or comes first. Cmd_Save is made
    // the default explicitly after it is built.
    b->setAutoDefault(false);
    if (m_touch)
        b->setMinimumHeight(FingerHeight);
    return b;
}

// The list is created empty; its entries are added later, while m_loading is set.
QComboBox *Frm_Setting::list(QWidget *page, const char *name)
{
    auto *box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    if (m_touch)
        box->setMinimumHeight(FingerHeight);
    return box;
}
