/*
 * Shows the export window, keeps its controls in step with the choices behind them and starts the
 * build. The state of the boxes and the preset lives in the choices object: a click changes that
 * object first, and the whole window is then redrawn from it. The text fields hold their own
 * values and are read only when needed. In automatic mode the same window fills itself from the
 * configuration and presses its own button once it is shown. While a build runs, the disabled
 * Cancel button is the sign that keeps the window from closing.
 */
#include "export/ui/Frm_Inno.h"

#include "station/Application.h"
#include "export/ExportDefaults.h"
#include "export/ExportPackageBuilder.h"
#include "export/ExportStation.h"
#include "outside/message_box/ui/FolderPicker.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"
#include "widgets/ClosingButtons.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct Caption
{
    int id;
    const char *text;
};

// The position in this table is the section number, shared with the check boxes and the choices
// object. Moving a line would put a caption on the wrong section.
const Caption SectionCaptions[ExportChoices::Count] = {
    {27501, "Standard database"},
    {27502, "Custom database"},
    {27503, "Custom prices"},
    {27504, "Software options"},
    {27505, "Login configuration"},
    {27506, "Machine configuration (canisters, parameters)"},
    {27507, "Machine calibration"},
    {27508, "Machine local data"},
    {27509, "Report of dosages"},
    {27510, "QBX"},
};

QString text(const Caption &c)
{
    return Translate(c.id, QString::fromUtf8(c.text));
}

} // namespace

// The controls must exist before load fills them. If load fails, the window still opens but may
// have no choices object, which is why the handlers test for it.
Frm_Inno::Frm_Inno(Application &app, bool automatic, QWidget *parent)
    : QDialog(parent), m_app(app), m_automatic(automatic)
{
    setObjectName(QStringLiteral("Frm_Inno"));
    buildControls();
    trapFailure(ErrorTitle::RunTime, [this] { load(); });
}

Frm_Inno::~Frm_Inno() = default;

// The window lives on the stack, so nothing of it remains after it closes.
void Frm_Inno::run(Application &app, QWidget *owner, bool automatic)
{
    Frm_Inno window(app, automatic, owner);
    ModalSeam::exec(window);
}

void Frm_Inno::buildControls()
{
    setWindowTitle(Translate(27511, QStringLiteral("Export data")));
    auto *outer = new QVBoxLayout(this);

    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(Translate(27512, QStringLiteral("Fast selection")), this));
    cmb_FastSelection = new QComboBox(this);
    cmb_FastSelection->setObjectName(QStringLiteral("cmb_FastSelection"));
    presetRow->addWidget(cmb_FastSelection, 1);
    outer->addLayout(presetRow);

    auto *sections = new QGroupBox(Translate(27513, QStringLiteral("Data to export")), this);
    auto *grid = new QGridLayout(sections);
    for (int i = 0; i < ExportChoices::Count; ++i) {
        Check_Export[i] = new QCheckBox(text(SectionCaptions[i]), sections);
        Check_Export[i]->setObjectName(QStringLiteral("Check_Export_%1").arg(i));
        // Fills two columns of five rows, downwards first: box 7 goes to row 2, column 1.
        grid->addWidget(Check_Export[i], i % 5, i / 5);
        // Listens to clicked, which setChecked does not emit, so redrawing the boxes does not come
        // back here. The redraw covers all boxes, because the choices object decides what one
        // click means for the others.
        connect(Check_Export[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (m_choices)
                m_choices->setChecked(i, on);
            showChoices();
        });
    }
    Check_Exclude = new QCheckBox(Translate(27514, QStringLiteral("Include Advanced Search")), sections);
    Check_Exclude->setObjectName(QStringLiteral("Check_Exclude"));
    // Row 5 lies below the five rows of sections, and the box spans both columns.
    grid->addWidget(Check_Exclude, 5, 0, 1, 2);
    connect(Check_Exclude, &QCheckBox::clicked, this, [this](bool on) {
        if (m_choices)
            m_choices->setAdvancedSearchIncluded(on);
        showChoices();
    });
    outer->addWidget(sections);

    auto *fields = new QGridLayout;
    // Adds one row of label and text box and returns the box. The grid's third column stays free
    // for a button such as Browse.
    const auto field = [&](int row, const QString &caption, const char *name) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        auto *box = new MyTextBox(this);
        box->setObjectName(QLatin1String(name));
        fields->addWidget(box, row, 1);
        return box;
    };
    Text_Path = field(0, Translate(27515, QStringLiteral("Destination folder")), "Text_Path");
    Cmd_Sfoglia = new QPushButton(Translate(27516, QStringLiteral("Browse...")), this);
    Cmd_Sfoglia->setObjectName(QStringLiteral("Cmd_Sfoglia"));
    // Otherwise a dialog may take this button as its default, and Enter in a text field would open
    // the folder picker.
    Cmd_Sfoglia->setAutoDefault(false);
    fields->addWidget(Cmd_Sfoglia, 0, 2);
    Text_FileName = field(1, Translate(27517, QStringLiteral("File name")), "Text_FileName");
    Txt_Description = field(2, Translate(95, QStringLiteral("Description")), "Txt_Description");
    fields->setColumnStretch(1, 1);
    outer->addLayout(fields);

    const ClosingButtons buttons = makeClosingButtons(this, Translate(27518, QStringLiteral("Export")),
                                                      Translate(27519, QStringLiteral("Cancel")));
    Cmd_Ok = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);

    // Setting the texts in load may already trigger this, before there is a choices object.
    // updateOk then does nothing, and the redraw at the end of load catches up.
    connect(Text_Path, &MyTextBox::Change, this, &Frm_Inno::updateOk);
    connect(Text_FileName, &MyTextBox::Change, this, &Frm_Inno::updateOk);
    // The activated signal comes only from the operator's choice, so showChoices can set the index
    // without applying the preset again.
    connect(cmb_FastSelection, &QComboBox::activated, this, [this](int index) {
        trapFailure(ErrorTitle::MixoraError, [this, index] { choosePreset(index); });
    });
    connect(Cmd_Sfoglia, &QPushButton::clicked, this, [this] { trapFailure(ErrorTitle::RunTime, [this] { browse(); }); });
    connect(Cmd_Ok, &QPushButton::clicked, this, &Frm_Inno::BuildExportPackage);
    connect(Cmd_Undo, &QPushButton::clicked, this, &Frm_Inno::reject);
}

// Fills the fields, from the configuration for an automatic backup and from the last export
// otherwise, and then creates the choices object and draws it.
void Frm_Inno::load()
{
    if (m_automatic) {
        Text_Path->setText(m_app.config->AutoBackupPath);
        Text_FileName->setText(m_app.config->AutoBackupFileName);
        Txt_Description->setText(QStringLiteral("Backup ")
                                 + QLocale().toString(Clock::instance().today(), QLocale::ShortFormat));
    } else {
        // A first export has somewhere to go and a name: the operator may just press Export.
        const QString path = ExportStation::readExport(m_app, QStringLiteral("ExportPath"));
        const QString name = ExportStation::readExport(m_app, QStringLiteral("ExportName"));
        // A remembered value of blanks counts as missing and gives way to the default.
        Text_Path->setText(path.trimmed().isEmpty() ? ExportDefaults::folder() : path);
        Text_FileName->setText(name.trimmed().isEmpty() ? ExportDefaults::fileName() : name);
        // The package is known by this title where it is restored: a real one, not a hint.
        m_defaultDescription = ExportDefaults::description(ExportChoices::Custom, Clock::instance().today());
        Txt_Description->setText(m_defaultDescription);
    }
    // The facts are gathered once, when the window opens. Files that appear later do not enable
    // further boxes.
    m_choices = std::make_unique<ExportChoices>(ExportStation::gatherFacts(m_app));
    // The order of these entries is the preset number: the index chosen here goes straight to
    // choosePreset, and the current preset is used as the index.
    cmb_FastSelection->addItem(Translate(551, QStringLiteral("Custom exportation")));
    cmb_FastSelection->addItem(Translate(552, QStringLiteral("Complete exportation for other dispensers")));
    cmb_FastSelection->addItem(Translate(553, QStringLiteral("Complete back-up")));
    cmb_FastSelection->setCurrentIndex(ExportChoices::Custom);
    showChoices();
}

// Copies the choices object into the controls. Every handler that changes a choice must end here,
// or the window would show something other than what is going to be packed.
void Frm_Inno::showChoices()
{
    if (!m_choices)
        return;
    for (int i = 0; i < ExportChoices::Count; ++i) {
        Check_Export[i]->setChecked(m_choices->checked(i));
        Check_Export[i]->setEnabled(m_choices->enabled(i));
        Check_Export[i]->setVisible(m_choices->visible(i));
    }
    Check_Exclude->setChecked(m_choices->advancedSearchIncluded());
    Check_Exclude->setEnabled(m_choices->advancedSearchEnabled());
    // Ticking a single box may change which preset the choices object reports, so the list follows
    // it.
    cmb_FastSelection->setCurrentIndex(m_choices->preset());
    updateOk();
}

// The choices object decides from both texts and its own state whether a build is possible.
// Without that object the button stays as it is.
void Frm_Inno::updateOk()
{
    if (m_choices)
        Cmd_Ok->setEnabled(m_choices->canBuild(Text_FileName->Text(), Text_Path->Text()));
}

void Frm_Inno::choosePreset(int preset)
{
    if (!m_choices)
        return;
    m_choices->applyPreset(preset);
    // A title nobody typed follows the preset.
    if (!m_automatic && Txt_Description->Text() == m_defaultDescription) {
        // The new title is also stored as the default, so the next preset change still recognises
        // it as untouched. Once the operator has typed a different title the comparison fails and
        // the text is left alone.
        m_defaultDescription = ExportDefaults::description(preset, Clock::instance().today());
        Txt_Description->setText(m_defaultDescription);
    }
    showChoices();
}

// An empty answer from the picker changes nothing. A chosen folder is remembered at once, even if
// the window is then cancelled.
void Frm_Inno::browse()
{
    const QString folder = ChooseFolder(this, Translate(27515, QStringLiteral("Destination folder")), Text_Path->Text());
    if (folder.isEmpty())
        return;
    Text_Path->setText(folder);
    ExportStation::writeExport(m_app, QStringLiteral("ExportPath"), folder);
}

// Collects the request, locks the window for the duration of the build and closes it only on
// success.
void Frm_Inno::BuildExportPackage()
{
    // The automatic backup calls this directly rather than through the button, so the button's
    // state is tested here as well.
    if (!m_choices || !Cmd_Ok->isEnabled())
        return;
    // The builder handles window events while the packer runs, so without this lock a second click
    // could start another build inside the first.
    setEnabled(false);
    Cmd_Ok->setEnabled(false);
    // Also the flag that reject and closeEvent look at. It is set on the button itself, so
    // enabling the window again does not clear it.
    Cmd_Undo->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    ExportBuildRequest request;
    request.script.sections = m_choices->sections();
    request.script.hasStandardDatabase = m_choices->facts().hasStandardDatabase;
    request.script.includeAdvancedSearch = m_choices->advancedSearchIncluded();
    request.script.description = Txt_Description->Text();
    // Used when the description gives no title: it names the current preset, with today's date.
    request.fallbackDescription = ExportDefaults::description(m_choices->preset(), Clock::instance().today());
    request.fileNameText = Text_FileName->Text();
    // The builder puts the file name directly behind this text, so it has to end in a separator.
    request.outputFolder = SystemUtil::normalizeFolder(Text_Path->Text().trimmed());
    request.automatic = m_automatic;
    // Returns only when the packer has ended and the operator has been told the result.
    const ExportPackageBuilder::Outcome result = ExportPackageBuilder(m_app).build(request);

    QApplication::restoreOverrideCursor();
    setEnabled(true);
    Cmd_Undo->setEnabled(true);
    // The button goes back to what the texts and choices allow, instead of simply being switched
    // on.
    updateOk();
    // After a declined overwrite or a failure the window stays open with its entries, so the
    // operator can correct them and try again.
    if (result == ExportPackageBuilder::Done)
        accept();
}

void Frm_Inno::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for example after being hidden, but the automatic
    // backup must start only once.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // The zero timer lets the show event finish first, so the build runs from the event loop with
    // the window already on its way to the screen. With the window as context, the call is dropped
    // if the window is destroyed before then.
    if (m_automatic)
        QTimer::singleShot(0, this, [this] {
            trapFailure(ErrorTitle::RunTime, [this] {
                // The preset has to come first, because the build packs whatever sections are
                // chosen at that moment and does nothing while the Export button is disabled.
                choosePreset(ExportChoices::CompleteBackup);
                BuildExportPackage();
            });
        });
}

// A build in progress holds the window open.
void Frm_Inno::reject()
{
    // Escape arrives here as well as the Cancel button, so a disabled button alone would not hold
    // the window open.
    if (Cmd_Undo->isEnabled())
        QDialog::reject();
}

void Frm_Inno::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar comes this way and obeys the same flag. The event has to be
    // ignored explicitly, or the window would close under the running build.
    if (!Cmd_Undo->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
