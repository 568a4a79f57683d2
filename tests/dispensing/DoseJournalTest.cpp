#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "outside/shop_db/ShopStatus.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <functional>
#include <optional>

using DoseJournalTest = DispenseFixture;

// While the machine doses, the journal on the disk holds what a later start needs to record the
// dose with its own facts: job number, kind of formula, cans, customer, operator and level, the
// moment it began and every can finished so far. Recorded, the journal is gone.
TEST_F(DoseJournalTest, TheJournalHoldsTheDosesFactsWhileItPours)
{
    logInOperator(QStringLiteral("Anna"));
    if (HasFatalFailure())
        return;
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    const QString report = app.paths.reportFolder();
    std::optional<DispenseJournal::Entry> seen;
    QString jobNumber;
    QObject::connect(app.driver.get(), &Driver::canDosed, app.driver.get(), [&](int can) {
        if (can != 2)
            return;
        jobNumber = app.config->JobNumber;
        const QList<DispenseJournal::Found> found = DispenseJournal(report).pending();
        if (found.size() == 1)
            seen = found.first().entry;
    });
    Formula formula = firstFormula(2);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, false, cans));
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->jobNumber.isEmpty());
    EXPECT_EQ(seen->jobNumber, jobNumber);
    EXPECT_FALSE(seen->DatabaseFormula);
    EXPECT_EQ(seen->cans, 2);
    EXPECT_EQ(seen->customer, QStringLiteral("Rossi"));
    EXPECT_EQ(seen->operatorName, QStringLiteral("Anna"));
    EXPECT_EQ(seen->levelName, app.login->levelName());
    EXPECT_FALSE(seen->levelName.isEmpty());
    EXPECT_DOUBLE_EQ(seen->startedOle, FormulaDb::toOleDate(clock.now()));
    EXPECT_EQ(seen->cansDone.Count(), 1) << "the first can, finished before the second";
    EXPECT_TRUE(DispenseJournal(report).pending().isEmpty());
}

// No journal, no dose: the station says why, pours nothing and claims no can.
TEST_F(DoseJournalTest, ADoseWhoseJournalCannotBeWrittenIsRefused)
{
    QString folder = DispenseJournal::folderFor(app.paths.reportFolder());
    folder.chop(1);
    TestFiles::write(folder, "a file where the folder goes");
    Formula formula = firstFormula();
    const QString code = formula.inCan().line(0).code;
    const double before = level(code);
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    EXPECT_DOUBLE_EQ(level(code), before);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("The dispense journal cannot be written")));
}

// A dose the machine could not finish is told with the number of complete cans.
TEST_F(DoseJournalTest, AnUnfinishedDoseIsToldWithItsCompleteCans)
{
    app.config->NotAssociatedCanisterRule = 0;
    Formula formula = firstFormula(2);
    for (int circuit : app.driver->cTanks().circuitsFor(formula.inCan().line(0).code))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    bool told = false;
    for (const ScriptedMessageBox::Call &call : box.calls())
        told = told || call.text == QStringLiteral("The dispense was not completed.\r\nCans dispensed completely: 0 of 2");
    EXPECT_TRUE(told);
}

// The dose window closes before the station says what went wrong, so the message is not hidden
// behind it.
TEST_F(DoseJournalTest, TheDoseWindowClosesBeforeTheMessagesAfterTheDose)
{
    struct View : DispenseProgressView
    {
        explicit View(bool &open) : m_open(open) { m_open = true; }
        ~View() override { m_open = false; }
        bool &m_open;
    };
    struct Dialogs : ScriptedDispenseDialogs
    {
        std::unique_ptr<DispenseProgressView> showProgress(Driver &, const Formula &, const DriverFormula &) override
        {
            return std::make_unique<View>(open);
        }
        bool open = false;
    } windows;
    struct Box : ScriptedMessageBox
    {
        int show(quintptr owner, const QString &text, int style, const QString &title, qint32 h, qint16 r) override
        {
            shownWhileOpen = shownWhileOpen || (windows && windows->open);
            return ScriptedMessageBox::show(owner, text, style, title, h, r);
        }
        Dialogs *windows = nullptr;
        bool shownWhileOpen = false;
    } messages;
    messages.windows = &windows;
    app.dispenseDialogs = &windows;
    app.config->NotAssociatedCanisterRule = 0;
    Formula formula = firstFormula();
    for (int circuit : app.driver->cTanks().circuitsFor(formula.inCan().line(0).code))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_FALSE(messages.calls().isEmpty());
    EXPECT_FALSE(messages.shownWhileOpen);
}

namespace {

// The station's messages, with something done to the station's files while one is shown.
class MessageWithAStep : public ScriptedMessageBox
{
public:
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32 a, qint16 b) override
    {
        if (step)
            step(text);
        return ScriptedMessageBox::show(owner, text, style, title, a, b);
    }
    std::function<void(const QString &)> step;
};

} // namespace

// The journal, written at the dose's start, refuses the note of the job number that follows
// (here while the operator reads that the shop's server is away): the dose is refused and
// says why, nothing is poured and no can is claimed.
TEST_F(DoseJournalTest, AJournalThatRefusesTheJobNumberRefusesTheDose)
{
    useAnAbsentShopServer();
    ShopStatus::instance().reportReached(); // the server was there: its absence is told
    const QString folder = DispenseJournal::folderFor(app.paths.reportFolder());
    MessageWithAStep messages;
    bool blocked = false;
    messages.step = [&](const QString &text) {
        if (!text.contains(QStringLiteral("job number of this station")))
            return;
        const QStringList started = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files);
        ASSERT_EQ(started.size(), 1);
        ASSERT_TRUE(QFile::remove(folder + started.first()));
        blocked = QDir().mkpath(folder + started.first()); // a folder where the journal goes
    };
    Formula formula = firstFormula();
    const QString code = formula.inCan().line(0).code;
    const double before = level(code);
    int cans = -1;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    ASSERT_TRUE(blocked);
    EXPECT_EQ(cans, 0);
    EXPECT_DOUBLE_EQ(level(code), before);
    QStringList texts;
    for (const auto &call : messages.calls())
        texts << call.text;
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("The dispense journal cannot be written")))
        << texts.join(QLatin1Char('\n')).toStdString();
}
