#pragma once

#include "station/Application.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/report_store/ReportRecords.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

class DriverFormula;
class Frm_Main;
class QAbstractButton;
class SelectionGrid;
class QWidget;

// An operator's journey through the real program: the station as start-up leaves it (the
// shipped dictionaries, a demo database, the login component, a simulated Tessaro machine
// whose pumps take no time), its main window at 1366x768 wired as the program wires it, and
// what the operator gets. Every step leaves a screenshot in <build>/journeys/<journey>/, so
// that a person can follow the journey picture by picture.
class Journey : public ::testing::Test
{
protected:
    Journey();
    ~Journey() override;
    void SetUp() override;
    void TearDown() override;

    // The station speaks that language (before startProgram): its settings, its dictionaries.
    void speak(const QString &language);

    // The operator starts the program (settings changed before this are the station's) and
    // logs in as Administrator.
    Frm_Main &startProgram();
    // The operator quits and starts the program again on the same data folder: the settings
    // and the databases are read anew from the station's files, as a new run reads them.
    Frm_Main &restartProgram();
    Frm_Main &window() { return *m_window; }

    // A screenshot of the main window and of any other window open over it.
    void step(const QString &name);

    // What an operator does.
    void click(QAbstractButton *button);
    // Keys typed into the widget as from a keyboard.
    void type(QWidget *widget, const QString &text);
    // Chooses a row of a selection grid with the click the station's grid mode asks for.
    void pick(SelectionGrid *grid, int row);
    // The row whose text (in any column) is that text; -1 when none.
    static int rowWithText(SelectionGrid *grid, const QString &text);
    // Down the standard levels by clicks: the first product line, then that collection.
    void openCollection(const QString &collection);
    // The row the standard grid highlights; null when none.
    const FormulaDb::LevelRow *highlightedStandard();
    // The customer question of the next dose, answered with that name (as it stands when empty).
    void answerCustomer(const QString &name = QString());

    // The next modal window of that kind is answered by the handler, after its screenshot;
    // a modal window nobody expects fails the journey and is cancelled.
    template <typename Dialog>
    void whenOpened(std::function<int(Dialog &)> answer)
    {
        m_dialogAnswers.push_back({[](QDialog &dialog) { return qobject_cast<Dialog *>(&dialog) != nullptr; },
                                   [answer](QDialog &dialog) { return answer(*qobject_cast<Dialog *>(&dialog)); }});
    }
    bool allDialogsAnswered() const { return m_dialogAnswers.empty(); }

    // The messages the operator was shown, in order; answered from a queue (first button
    // when it is empty).
    ScriptedMessageBox &messages();
    QStringList messageTexts() const;

    // What the machine was given at the last dose.
    const DriverFormula &machineFormula() const;
    // Total colorant left in the machine's tanks.
    double tankLevels() const;
    // The report store's records of today, newest last.
    QList<ReportRecord> todaysRecords() const;

    // Time moves only when the journey says so: the machine's and the labels' pauses pass at once.
    ManualClock stationClock{QDateTime(QDate(2026, 5, 14), QTime(10, 30))};
    Application app;

    // A screenshot of that window as the next step.
    void shoot(QWidget *widget, const QString &name);

private:
    class ShootingMessageBox;
    int answerDialog(QDialog &dialog);
    void loadSettings();
    void connectDatabase();

    QTemporaryDir m_tmp;
    QString m_folder;
    int m_step = 0;
    bool m_started = false;
    std::unique_ptr<ShootingMessageBox> m_messages;
    ScriptedLoginDialogs m_login;
    struct DialogAnswer
    {
        std::function<bool(QDialog &)> matches;
        std::function<int(QDialog &)> answer;
    };
    // Popped before its answer runs, so that a window opened from the answer takes the next.
    std::deque<DialogAnswer> m_dialogAnswers;
    std::unique_ptr<Frm_Main> m_window;
};
