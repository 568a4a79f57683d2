#include "ExternalFormulaFixture.h"

#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/shortcuts/ShortcutTable.h"
#include "support/ScriptedMessageBox.h"

#include <QKeyEvent>
#include <QTest>

// While an operator's action waits for the operator (a prompt, a question, an editor), the
// station is busy for other programs: its busy marker stands and no command, formula file or
// queue file is taken, so none can change or close what the operator is looking at.
namespace {

class BusyNotingBox : public ScriptedMessageBox
{
public:
    explicit BusyNotingBox(QString marker) : m_marker(std::move(marker)) {}
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32 help, qint16 reserved) override
    {
        busyWhileAsked << QFile::exists(m_marker);
        return ScriptedMessageBox::show(owner, text, style, title, help, reserved);
    }
    QList<bool> busyWhileAsked;

private:
    QString m_marker;
};

} // namespace

class OperatorActionInputs : public QueueAndExternalTest
{
protected:
    QString busyMarker() const { return tmpFile(QStringLiteral("0.bsy")); }
    // An external formula waiting in the queue, chosen on the queue tab.
    void queueOneEntry(Frm_Main &w)
    {
        dropFile(intake() + QStringLiteral("/order.txt"), twoCans);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
        w.selectTab(3);
        w.queueView()->setSelectedPosition(1);
    }
};

TEST_F(OperatorActionInputs, TheManageLogPromptIsPartOfItsAction)
{
    app.config->Shortcut->setCommand(9, ShortcutTable::ManageLog);
    Frm_Main w(app);
    start(w);
    ASSERT_FALSE(QFile::exists(busyMarker()));
    QList<bool> busyWhilePrompting;
    bool inputsOn = true;
    w.hooks().askJobNumber = [&](QWidget *) {
        busyWhilePrompting << QFile::exists(busyMarker());
        inputsOn = w.queueWatcher()->isEnabled() || w.externalReader()->isEnabled();
        return QString();
    };
    w.hooks().report = [](QWidget *, const QString &) {};
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    EXPECT_EQ(busyWhilePrompting, QList<bool>{true});
    EXPECT_FALSE(inputsOn);
    EXPECT_FALSE(QFile::exists(busyMarker())) << "ready again once the prompt is answered";
    w.requestQuit();
}

TEST_F(OperatorActionInputs, TheExitQuestionIsTheOperators)
{
    Frm_Main w(app);
    start(w);
    BusyNotingBox noting(busyMarker());
    noting.queueAnswer(MsgResult::No);
    w.leftButtonClicked(0);
    ASSERT_EQ(noting.calls().size(), 1);
    EXPECT_EQ(noting.calls().first().text, QStringLiteral("Exit from application?"));
    EXPECT_EQ(noting.busyWhileAsked, QList<bool>{true});
    EXPECT_TRUE(w.isVisible()) << "the operator stays";
    EXPECT_FALSE(QFile::exists(busyMarker()));
    w.requestQuit();
}

// The queue's choice: the save question and the editor it opens are part of it. Yes saves
// through the editor and doses nothing; No doses the entry like any other.
TEST_F(OperatorActionInputs, TheQueuesSaveQuestionAndEditorArePartOfTheChoice)
{
    app.config->ExtAlwaysAskForSavingQueue = true;
    Frm_Main w(app);
    QList<bool> busyWhileEditing;
    w.hooks().formulaEditor = [&](QWidget *, Formula *) {
        busyWhileEditing << QFile::exists(busyMarker());
        return false; // left without saving
    };
    start(w);
    queueOneEntry(w);
    if (HasFatalFailure())
        return;
    BusyNotingBox noting(busyMarker());
    const double before = totalLevel(*app.driver);

    noting.queueAnswer(MsgResult::Yes);
    Q_EMIT w.queueView()->chosen();
    EXPECT_EQ(noting.busyWhileAsked, QList<bool>{true});
    EXPECT_EQ(busyWhileEditing, QList<bool>{true});
    EXPECT_EQ(totalLevel(*app.driver), before);
    EXPECT_EQ(w.dispenseQueue()->count(), 1);
    EXPECT_FALSE(QFile::exists(busyMarker()));

    noting.queueAnswer(MsgResult::No);
    w.queueView()->setSelectedPosition(1);
    Q_EMIT w.queueView()->chosen();
    EXPECT_EQ(noting.busyWhileAsked, (QList<bool>{true, true}));
    EXPECT_LT(totalLevel(*app.driver), before) << "No doses the entry";
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    EXPECT_EQ(busyWhileEditing.size(), 1) << "No opens no editor";
    EXPECT_FALSE(QFile::exists(busyMarker()));
    w.requestQuit();
}

// Actions run one inside the other (the queue's choice wraps its dose, which switches the
// inputs itself): the station is ready again only when the outermost action ends.
TEST_F(OperatorActionInputs, NestedActionsEndTogether)
{
    Frm_Main w(app);
    start(w);
    ASSERT_FALSE(QFile::exists(busyMarker()));
    w.SetExternalInputs(false, true);
    w.SetExternalInputs(false, true);
    w.SetExternalInputs(true, true);
    EXPECT_TRUE(QFile::exists(busyMarker())) << "the outer action is still running";
    EXPECT_FALSE(w.queueWatcher()->isEnabled());
    w.SetExternalInputs(true, true);
    EXPECT_FALSE(QFile::exists(busyMarker()));
    // A switch on without a switch off before it (the end of loading) counts nothing.
    w.SetExternalInputs(true, true);
    w.SetExternalInputs(false, true);
    EXPECT_TRUE(QFile::exists(busyMarker()));
    w.SetExternalInputs(true, true);
    EXPECT_FALSE(QFile::exists(busyMarker()));
    w.requestQuit();
}
