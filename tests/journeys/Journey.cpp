/*
 * Builds a complete station in a temporary folder for each test, drives its main window with
 * synthetic mouse and key events, and numbers a picture of what is on screen as it goes. SetUp
 * creates the shared `app` in dependency order: paths, dictionary, settings, database, login,
 * driver, then the hooks for windows. startProgram needs all of these, and the clicking helpers
 * need the window it makes. Answers to modal windows are queued before the click that opens them,
 * and answerDialog takes them from the front. TearDown destroys the window before it unhooks the
 * globals, which hold pointers into the fixture.
 */
#include "Journey.h"

#include "app/ui/ProgramWiring.h"
#include "labels/LabelLayouts.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "editor/ui/Frm_Customer.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/message_box/ui/QtMessageBox.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/Clock.h"
#include "settings/Class_Config.h"
#include "station/SetupPermissions.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

namespace {

const QSize ScreenSize(1366, 768);

// One demo database for the run, copied for each journey: generating it is the slow part.
QString pristineDatabase()
{
    // Both statics live until the process ends, so the folder outlasts every fixture that copies
    // from it. A failed generation leaves `made` false: the caller gets an empty path, and the
    // next journey tries again.
    static QTemporaryDir root;
    static bool made = false;
    if (!made) {
        DemoDatabase::Options options;
        options.formulas = 300;
        made = DemoDatabase::generate(root.path() + QStringLiteral("/Main.db"), options);
    }
    return made ? root.path() + QStringLiteral("/Main.db") : QString();
}

void settle()
{
    // Handling one event can post another, as a resize posts a layout request, so a few passes are
    // made. The fixed count also ends the wait when a window keeps posting events; a timer that is
    // not yet due is not waited for.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QString fileNamePart(QString text)
{
    // Characters are replaced one for one: "Colour chosen!" becomes "colour-chosen-". Letters are
    // judged by Unicode, so accented ones stay. Different names can give the same result; the
    // number that shoot() puts in front keeps the files apart.
    text = text.toLower();
    for (QChar &c : text)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    return text;
}

} // namespace

// Records and answers as the scripted box does, and leaves a screenshot of the box the
// operator would have seen.
class Journey::ShootingMessageBox : public ScriptedMessageBox
{
public:
    explicit ShootingMessageBox(Journey &journey) : m_journey(journey) {}
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32 x, qint16 y) override
    {
        // This box exists only for its picture. It is shown with show(), not exec(), so it returns
        // at once and nobody has to press a button; the answer comes from the base class below.
        const std::unique_ptr<QMessageBox> box = QtMessageBox::build(nullptr, text, style, title);
        box->show();
        settle();
        m_journey.shoot(box.get(), QStringLiteral("message"));
        box->hide();
        return ScriptedMessageBox::show(owner, text, style, title, x, y);
    }

private:
    Journey &m_journey;
};

// Constructor and destructor are defined here because the header only forward-declares
// ShootingMessageBox and Frm_Main, and a unique_ptr needs the complete type to delete its object.
Journey::Journey() = default;
Journey::~Journey() = default;

void Journey::SetUp()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../journeys/%1-%2")
                                                              .arg(QString::fromLatin1(info->test_suite_name()),
                                                                   QString::fromLatin1(info->name())));
    // Pictures of an earlier run go first, or a run with fewer steps would leave old ones mixed
    // among the new.
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    m_messages = std::make_unique<ShootingMessageBox>(*this);

    const QString root = m_tmp.path();
    // Named as on a station: the export package finds the shared folder as "ORVO_SW".
    app.paths.SharedDataPath = root + QStringLiteral("/ORVO_SW/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    // The folders created below, and the INI and layout paths used later, are read only after this
    // call, so the three base paths must be set before it.
    app.paths.derive();
    for (const QString &folder : {app.paths.AppDataPath, app.paths.TmpPath, app.paths.ProgramPath})
        QDir().mkpath(folder);
    Application::setCurrent(&app);
    app.markers.setBusyMarkerPath(QDir(app.paths.TmpPath).filePath(QStringLiteral("0.bsy")));
    seedDefaultLayouts(TestFiles::binDir(), app.paths.MainPath);

    // The dictionary must exist before loadSettings(), which opens its file and sets its language.
    // In turn the login, the driver and the database take their language from the settings loaded
    // there.
    app.dictionary = std::make_unique<Dictionary>();
    Translation::setDictionary(app.dictionary.get());
    loadSettings();
    const QString translation = TestFiles::binDir() + QStringLiteral("/Translation/");

    const QString pristine = pristineDatabase();
    ASSERT_FALSE(pristine.isEmpty()) << "the demo database could not be made";
    const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
    QDir().mkpath(dbFolder + QStringLiteral("DEMO"));
    // QFile::copy refuses to overwrite, which suits the fresh temporary folder. Each journey
    // changes only its own copy, so the shared database stays as generated.
    ASSERT_TRUE(QFile::copy(pristine, dbFolder + QStringLiteral("DEMO/Main.db")));
    connectDatabase();

    app.login = std::make_unique<LoginComponent>();
    app.login->dictionary().open(translation + QStringLiteral("Diz_DrvLogin.db"));
    app.login->dictionary().setLanguage(app.config->Language);
    SetupPermissions(*app.login, app.paths.AppDataPath);
    ASSERT_TRUE(app.login->lastError().isEmpty()) << app.login->lastError().toStdString();

    QString error;
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
    ASSERT_TRUE(app.driver) << error.toStdString();
    app.driver->cDrvLanguage().DbLanguagePath = translation + QStringLiteral("Diz_TessaML.db");
    app.driver->cDrvLanguage().CurrentLanguage = app.config->Language;
    ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")))
        << app.driver->lastError().toStdString();
    // The pumps pour at once: the journey, not the machine's speed, is under test.
    DriverParameters &p = app.driver->cParameters();
    p.MsPerCC = p.MsPerCan = p.MsPerAgitationSecond = p.MsPerWeighing = 0;

    ProgramWiring::installWindows(app);
    LoginDialogs::install(&m_login);
    // The handler captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    ModalSeam::setHandler([this](QDialog &dialog) { return answerDialog(dialog); });
}

// Used by SetUp and again by restartProgram(). The settings object is replaced, so values held
// only in memory are lost and the INI files decide. The dictionary object is kept and merely
// reopened, because Translation was given a raw pointer to it.
void Journey::loadSettings()
{
    app.config = std::make_unique<Class_Config>();
    ConfigPaths paths;
    paths.IniPath = app.paths.IniPath;
    paths.StoreIniPath = app.paths.StoreIniPath;
    paths.SharedDataPath = app.paths.SharedDataPath;
    app.config->setPaths(paths);
    app.config->LoadFromINI();
    if (app.config->FormName.isEmpty())
        app.config->FormName = QStringLiteral("Mixora");
    const QString translation = TestFiles::binDir() + QStringLiteral("/Translation/");
    ASSERT_TRUE(app.dictionary->open(translation + QStringLiteral("Diz_Main.db"))) << translation.toStdString();
    app.dictionary->setLanguage(app.config->Language);
}

void Journey::connectDatabase()
{
    const QString translation = TestFiles::binDir() + QStringLiteral("/Translation/");
    // The old connection goes first: it was given a raw pointer to the settings object that the
    // next line replaces. The new connection likewise gets its folder and settings before
    // connect().
    app.db.reset();
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(app.paths.DataPath + QStringLiteral("DB/"));
    app.db->attachSettings(app.dbSettings.get());
    ASSERT_TRUE(app.db->connect(true)) << app.db->lastError().toStdString();
    app.db->dictionary().open(translation + QStringLiteral("Diz_Main.db"));
    app.db->dictionary().setLanguage(app.config->Language);
}

// The window is destroyed before the settings and the database it works with are replaced. A
// reference returned by an earlier start is dead afterwards; use the one returned here. The driver
// and login objects are kept, so tank levels carry over and the login takes the existing password.
Frm_Main &Journey::restartProgram()
{
    m_window->requestQuit();
    m_window->close();
    m_window.reset();
    settle();
    loadSettings();
    connectDatabase();
    app.driver->cDrvLanguage().CurrentLanguage = app.config->Language;
    return startProgram();
}

void Journey::TearDown()
{
    // There is no window when SetUp stopped early or the journey never started the program.
    if (m_window) {
        m_window->requestQuit();
        m_window->close();
        m_window.reset();
    }
    // An answer left in the queue means that an expected window did not appear, which fails the
    // journey even if its other checks passed.
    EXPECT_TRUE(m_dialogAnswers.empty()) << m_dialogAnswers.size() << " expected window(s) never opened";
    ModalSeam::setHandler({});
    app.dispenseDialogs = nullptr;
    Translation::setDictionary(nullptr);
    Application::setCurrent(nullptr);
}

// The language is held in five places, and all are set so that no part keeps speaking the old one.
// Nothing is written to the INI files here, so restartProgram() goes back to the language stored
// there.
void Journey::speak(const QString &language)
{
    app.config->Language = language;
    app.dictionary->setLanguage(language);
    app.db->dictionary().setLanguage(language);
    app.login->dictionary().setLanguage(language);
    app.driver->cDrvLanguage().CurrentLanguage = language;
}

Frm_Main &Journey::startProgram()
{
    m_window = std::make_unique<Frm_Main>(app);
    ProgramWiring::connectMainWindow(*m_window, app);
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(ScreenSize);
    m_window->show();
    settle();
    // Showing the window can change its size, so it is checked once events have run and set again
    // if needed.
    if (m_window->size() != ScreenSize)
        m_window->resize(ScreenSize);
    settle();
    // Logging in: Administrator, whose password the first start sets.
    if (m_started) {
        // The scripted answers must be queued before the button is clicked, because the login asks
        // for them during that call. A first start needs a level and a new password entered twice;
        // a later one needs the level with its password.
        m_login.level(3, QStringLiteral("Admin-1"));
    } else {
        m_login.level(3);
        m_login.newPassword(QStringLiteral("Admin-1"), QStringLiteral("Admin-1"));
    }
    m_started = true;
    m_window->leftButtonClicked(3);
    EXPECT_EQ(app.login->levelNumber(), 3);
    settle();
    step(QStringLiteral("started"));
    return *m_window;
}

void Journey::step(const QString &name)
{
    settle();
    if (m_window)
        shoot(m_window.get(), name);
    // Windows the main window leaves open meanwhile (the dose's progress, say).
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != m_window.get() && top->isVisible() && top->isWindow() && !top->inherits("QMenu"))
            shoot(top, name + QLatin1Char('-') + fileNamePart(top->objectName()));
}

void Journey::shoot(QWidget *widget, const QString &name)
{
    // Steps, messages and dialogs share one counter, so sorting by file name gives the order of
    // events. The number is padded to two digits: a fifth picture named "dosed" is saved as
    // 05-dosed.png.
    const QString file = QStringLiteral("%1/%2-%3.png").arg(m_folder).arg(++m_step, 2, 10, QLatin1Char('0')).arg(fileNamePart(name));
    EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
}

void Journey::click(QAbstractButton *button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString() << " cannot be clicked";
    // A check box or option reacts only on its box and caption, not across the whole width
    // a layout may give it: the operator taps the box.
    const bool box = button->inherits("QCheckBox") || button->inherits("QRadioButton");
    // The point for a check box or option is at most 8 pixels from the left edge: 8 for one 200
    // wide, 5 for one 10 wide. Other buttons are clicked in the middle.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      box ? QPoint(qMin(8, button->width() / 2), button->height() / 2) : button->rect().center());
    settle();
}

void Journey::type(QWidget *widget, const QString &text)
{
    ASSERT_TRUE(widget);
    widget->setFocus();
    QTest::keyClicks(widget, text);
    settle();
}

void Journey::pick(SelectionGrid *grid, int row)
{
    ASSERT_TRUE(grid);
    QTableView *view = grid->view();
    ASSERT_TRUE(row >= 0 && row < view->model()->rowCount()) << "no row " << row;
    const QModelIndex index = view->model()->index(row, 0);
    // visualRect() is relative to the visible part of the table, so the row must be scrolled into
    // view first; otherwise the click could land outside the viewport.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    if (app.db->settings().gridSelectionMode() == 0)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    else {
        // A double click as a mouse gives it: press and release, then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    settle();
}

// The match is exact and case-sensitive, and the first row wins when several hold the text. A
// result of -1 handed to pick() fails its range check.
int Journey::rowWithText(SelectionGrid *grid, const QString &text)
{
    const QAbstractItemModel *model = grid->view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == text)
                return row;
    return -1;
}

// Expects a started program whose standard grid is at its top level. The same grid is refilled as
// the levels open, so the collection can be searched for only after the first row has been picked.
void Journey::openCollection(const QString &collection)
{
    SelectionGrid *grid = m_window->standardSelection()->grid();
    pick(grid, 0);
    step(QStringLiteral("product-line-opened"));
    const int row = rowWithText(grid, collection);
    ASSERT_GE(row, 0) << collection.toStdString();
    pick(grid, row);
    step(QStringLiteral("collection-opened"));
}

const FormulaDb::LevelRow *Journey::highlightedStandard()
{
    const ZOR_FormulaSel *selection = m_window->standardSelection();
    // The row belongs to the model, so copy it, as the journeys do, if it must outlast a change of
    // the grid's contents.
    return selection->model()->rowAt(selection->grid()->currentRow());
}

void Journey::answerCustomer(const QString &name)
{
    // The handler runs later, when the dose opens the window, so the name is captured by value.
    // Call this before clicking DOSE.
    whenOpened<Frm_Customer>([name](Frm_Customer &dialog) {
        if (!name.isEmpty()) {
            dialog.Txt_Customer->clear();
            QTest::keyClicks(dialog.Txt_Customer, name);
        }
        dialog.Cmd_Ok->click();
        return dialog.result();
    });
}

int Journey::answerDialog(QDialog &dialog)
{
    dialog.show();
    settle();
    shoot(&dialog, dialog.objectName().isEmpty() ? QStringLiteral("dialog") : dialog.objectName());
    std::optional<int> result;
    // Only the front answer is tried, so windows must open in the order they were queued. One that
    // does not match leaves the queue untouched, and that answer still waits for its own window.
    if (!m_dialogAnswers.empty() && m_dialogAnswers.front().matches(dialog)) {
        // Copied, because pop_front() destroys the element that front() refers to.
        const DialogAnswer next = m_dialogAnswers.front();
        m_dialogAnswers.pop_front();
        result = next.answer(dialog);
    }
    if (!result) {
        ADD_FAILURE() << "a window nobody expected opened: " << dialog.metaObject()->className() << " "
                      << dialog.windowTitle().toStdString();
        // The unexpected window is cancelled so that the program's call returns and the journey
        // runs on to its end instead of waiting for an operator.
        dialog.reject();
        result = int(QDialog::Rejected);
    }
    dialog.hide();
    return *result;
}

ScriptedMessageBox &Journey::messages()
{
    return *m_messages;
}

QStringList Journey::messageTexts() const
{
    QStringList texts;
    for (const ScriptedMessageBox::Call &call : m_messages->calls())
        texts << call.text;
    return texts;
}

const DriverFormula &Journey::machineFormula() const
{
    return app.driver->cFormula();
}

double Journey::tankLevels() const
{
    double total = 0;
    // Circuits are numbered from 1 up to and including Count().
    for (int circuit = 1; circuit <= app.driver->cTanks().Count(); ++circuit)
        total += app.driver->cTanks().Item(circuit).CurrentLevel();
    return total;
}

QList<ReportRecord> Journey::todaysRecords() const
{
    // A store of its own is opened on the report folder at each call, so the records are read as
    // stored and not taken from the window's state.
    ReportStore store;
    EXPECT_TRUE(store.open(app.paths.reportFolder())) << store.lastError().toStdString();
    // The store is queried by day numbers counted from this base date: the base is 0 and the New
    // Year's Day after it is 2. Today comes from the program's clock, not the computer's, and
    // serves as both ends of the range, which gives a single day.
    const qint32 today = qint32(QDate(1899, 12, 30).daysTo(Clock::instance().today()));
    return store.queryByDates(today, today, QString());
}
