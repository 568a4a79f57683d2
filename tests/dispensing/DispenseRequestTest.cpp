#include "DispenseFixture.h"

#include "dispensing/DispenseRequest.h"
#include "support/TestFiles.h"

// The main window as the dispense request sees it, writing down what it was asked.
class RecordingHost : public DispenseRequestHost
{
public:
    bool PrepareCurrentFormula() override
    {
        calls << QStringLiteral("prepare");
        return hasFormula;
    }
    // Handed out by reference, so whatever the request changes in the formula stays in the host's
    // own member.
    Formula &currentFormula() override { return formula; }
    // The panel is ignored: the test picks panel and source separately, which lets one source be
    // tried under both panels.
    Source dispenseSource(Panel) const override { return source; }
    void SetExternalInputs(bool on, bool touch) override
    {
        // The touch flag prints as a number, so switching off with touch set is logged as "inputs
        // off 1".
        calls << QStringLiteral("inputs %1 %2").arg(on ? QStringLiteral("on") : QStringLiteral("off")).arg(touch);
    }
    bool loginBeforeDispense() override
    {
        calls << QStringLiteral("login");
        return loginSucceeds;
    }
    void logoutAfterDispense() override { calls << QStringLiteral("logout"); }
    void queueDispensed(int cans) override { calls << QStringLiteral("queue %1").arg(cans); }
    void returnToSearch() override { calls << QStringLiteral("search"); }
    bool holdsExternalFormula() const override { return external; }
    void forgetExternalFormula() override
    {
        // Clearing the flag makes the next request on the same host an ordinary one unless the
        // test sets it again.
        calls << QStringLiteral("forget");
        external = false;
    }
    void minimiseWindow() override { calls << QStringLiteral("minimise"); }
    // Kept out of the call list, so the exact comparison of sequences does not have to include the
    // text.
    void dispenseEnded(const QString &text) override { outcome = text; }

    Formula formula;
    QString outcome;
    bool hasFormula = true;
    bool loginSucceeds = true;
    bool external = false;
    Source source = FromGrid;
    QStringList calls;
};

using DispenseRequestTest = DispenseFixture;

TEST_F(DispenseRequestTest, RequestFramesTheRoadAndGoesWhereTheFormulaCameFrom)
{
    using Panel = DispenseRequestHost::Panel;
    // The opening calls shared by every case that has a formula, whether or not the login then
    // succeeds.
    const QStringList framed = {QStringLiteral("prepare"), QStringLiteral("inputs off 1"), QStringLiteral("login")};
    struct Case
    {
        const char *name;
        Panel panel;
        DispenseRequestHost::Source source;
        bool hasFormula;
        bool loginSucceeds;
        QStringList between; // what comes after the login and before the logout
        bool dosed;
    };
    const Case cases[] = {
        {"no formula: nothing at all", Panel::Standard, DispenseRequestHost::FromGrid, false, true, {}, false},
        {"refused login: no dose, inputs back on", Panel::Standard, DispenseRequestHost::FromGrid, true, false, {}, false},
        {"standard grid", Panel::Standard, DispenseRequestHost::FromGrid, true, true, {}, true},
        {"standard from the search", Panel::Standard, DispenseRequestHost::FromSearch, true, true, {QStringLiteral("search")}, true},
        {"custom from the queue", Panel::Custom, DispenseRequestHost::FromQueue, true, true, {QStringLiteral("queue 2")}, true},
        {"custom from the search stays", Panel::Custom, DispenseRequestHost::FromSearch, true, true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case starts with an empty call list, while the station and its job
        // counter carry over from case to case.
        RecordingHost host;
        host.formula = firstFormula(2);
        host.source = c.source;
        host.hasFormula = c.hasFormula;
        host.loginSucceeds = c.loginSucceeds;
        // Taken anew in each case because the counter has moved on after every earlier case that
        // dosed.
        const QString job = app.config->JobNumber;
        RunDispenseRequest(app, host, c.panel);
        QStringList expected;
        if (c.hasFormula) {
            expected = framed;
            // A refused login drops the logout along with the middle steps, but the inputs still
            // come back on. The queue case, with its two cans, gives: prepare, inputs off 1,
            // login, queue 2, logout, inputs on 1.
            if (c.loginSucceeds)
                expected << c.between << QStringLiteral("logout");
            expected << QStringLiteral("inputs on 1");
        } else {
            expected << QStringLiteral("prepare");
        }
        EXPECT_EQ(host.calls, expected);
        // A changed job number is the sign of a dose here: a request that ends without a formula
        // or at the login must not use one up.
        EXPECT_EQ(app.config->JobNumber != job, c.dosed);
    }
}

TEST_F(DispenseRequestTest, ExternalFormulaIsAnsweredWithTheCompleteCans)
{
    app.config->ExtCmdEnable = true;
    app.config->ExtEnable = true;
    app.config->ExtReduce = true;
    app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd/");
    app.config->ExtCmdOutputFileName = QStringLiteral("reply.txt");
    QDir().mkpath(app.config->ExtCmdPath);
    RecordingHost host;
    host.formula = firstFormula(3);
    host.external = true;
    RunDispenseRequest(app, host, DispenseRequestHost::Panel::Custom);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("minimise")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("forget")));
    // Compared byte for byte, so the order of the keys, the empty description and the CRLF line
    // ends are all part of the contract with the reading program.
    EXPECT_EQ(TestFiles::read(app.config->ExtCmdPath + QStringLiteral("reply.txt")),
              QByteArray("[GENERAL]\r\nINPUT=FORMULA\r\nRESULT=0\r\nDESCRIPTION=\r\nCANS=3\r\n"));

    // A tank that runs dry leaves cans short: the answer says so.
    DriverTanks &tanks = app.driver->cTanks();
    // Circuits are numbered from 1, so the loop includes the count itself.
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
        tanks.Item(circuit).setCurrentLevel(0);
    // The first request forgot the external formula, so it has to be marked again for this one to
    // be answered.
    host.external = true;
    RunDispenseRequest(app, host, DispenseRequestHost::Panel::Custom);
    const QByteArray reply = TestFiles::read(app.config->ExtCmdPath + QStringLiteral("reply.txt"));
    // Only the result is checked, since this step is about the failure and not about how many cans
    // were reached.
    EXPECT_TRUE(reply.contains("RESULT=1\r\n")) << reply.constData();

    // A road the operator stops before dosing doses nothing, and the answer must not repeat
    // the cans of an earlier dispense.
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
        tanks.Item(circuit).setCurrentLevel(tanks.Item(circuit).Capacity);
    // Its three cans are the count that a stale report would put into the next answer.
    RunDispenseRequest(app, host, DispenseRequestHost::Panel::Custom); // a complete one first
    app.config->ManageCustomer = true;
    app.config->AlwaysAskCustomerConfirm = true;
    // With a customer confirmation demanded for each dispense, this refusal is what stops the road
    // before it doses.
    dialogs.confirmCustomer = false;
    host.external = true;
    RunDispenseRequest(app, host, DispenseRequestHost::Panel::Custom);
    EXPECT_EQ(TestFiles::read(app.config->ExtCmdPath + QStringLiteral("reply.txt")),
              QByteArray("[GENERAL]\r\nINPUT=FORMULA\r\nRESULT=1\r\nDESCRIPTION=\r\nCANS=0\r\n"));
}

// A station without a machine keeps no per-can report: its answer comes from the road.
TEST_F(DispenseRequestTest, FormulaAnswerWithoutAMachineCountsTheRoadsCans)
{
    app.config->ExtCmdEnable = true;
    // The machine type is held in both the configuration and the running state, and the two are
    // changed together so that they agree.
    app.config->eMachineType = 1;
    app.state.MachineType = 1;
    app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd/");
    app.config->ExtCmdOutputFileName = QStringLiteral("reply.txt");
    QDir().mkpath(app.config->ExtCmdPath);
    RecordingHost host;
    host.formula = firstFormula(2);
    host.external = true;
    RunDispenseRequest(app, host, DispenseRequestHost::Panel::Custom);
    EXPECT_EQ(TestFiles::read(app.config->ExtCmdPath + QStringLiteral("reply.txt")),
              QByteArray("[GENERAL]\r\nINPUT=FORMULA\r\nRESULT=0\r\nDESCRIPTION=\r\nCANS=2\r\n"));
}

// What the status line says once the road is over: the formula, the cans and the job number,
// or nothing for a road that stopped before the job number.
TEST(DispenseOutcome, SaysWhatWasDosedUnderWhichJob)
{
    Formula formula;
    formula.setCode(QStringLiteral("OB-0003"));
    formula.setNumberOfCans(3);
    // The formula has no job number yet, and that alone must give an empty text even though its
    // code and cans are set.
    EXPECT_EQ(DispenseRequest::outcomeText(formula, false, 0), QString()) << "refused before the job number";
    formula.setJobNumber(QStringLiteral("0012-0004-0526"));
    const QString title = formula.title();
    EXPECT_EQ(DispenseRequest::outcomeText(formula, true, 3),
              QStringLiteral("Dosed: %1, cans: 3, job number 0012-0004-0526").arg(title));
    // The 1 is the count passed in and the 3 comes from the formula.
    EXPECT_EQ(DispenseRequest::outcomeText(formula, false, 1),
              QStringLiteral("Not completed: %1, 1 of 3 cans, job number 0012-0004-0526").arg(title));
}
