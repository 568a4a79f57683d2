#include "outside/colour_match/SpectralColour.h"
#include "outside/spectro/SpotRead.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// The build sets the source folder as a literal, so the path does not depend on the folder the
// tests run from.
QString fake()
{
    return QStringLiteral(MIXORA_SOURCE_DIR "/tests/outside/spectro/fake-spotread");
}

QString session(const char *name)
{
    return QStringLiteral(MIXORA_SOURCE_DIR "/tests/outside/spectro/sessions/") + QLatin1String(name);
}

// Runs one session to its end and returns the outcome. The session path is the first argument of
// the fake, and extra follows as options for it.
SpotRead::Outcome play(const char *name, const QString &extra = QStringLiteral("-s"), int timeoutMs = 10000,
    QStringList *prompts = nullptr)
{
    SpotRead::Settings s;
    s.program = fake();
    // The quotes keep a path with spaces together when the setting is split into words.
    s.arguments = QLatin1Char('"') + session(name) + QStringLiteral("\" ") + extra;
    s.timeoutMs = timeoutMs;
    SpotRead reader(s);
    // The connection is made before measure, because the prompts are signalled while it runs.
    if (prompts) {
        QObject::connect(&reader, &SpotRead::prompted, [prompts](const QString &text, bool calibration) {
            prompts->append((calibration ? QStringLiteral("calibration: ") : QString()) + text);
        });
    }
    return reader.measure();
}

TEST(SpotRead, ASpectralReadingGivesTheCurveAtTheStationsBands)
{
    const SpotRead::Outcome o = play("spectral.txt");
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    ASSERT_TRUE(o.reading.hasSpectrum);
    // 400 nm is the third value printed (380, 390, 400), 700 nm the 33rd; printed in percent.
    EXPECT_NEAR(o.reading.reflectance.front(), 0.09865296, 1e-7);
    EXPECT_NEAR(o.reading.reflectance.back(), 0.12000448, 1e-7);
    // The bands start at 400 nm and go up by 10, so index 10 is 400 + 10 * 10 = 500 nm.
    EXPECT_NEAR(o.reading.reflectance[10], 0.38, 1e-7); // 500 nm, the peak
    ASSERT_TRUE(o.reading.hasLab);
    EXPECT_EQ(o.reading.labIlluminant, QStringLiteral("D50"));
    EXPECT_DOUBLE_EQ(o.reading.lab.L, 54.914);
    // The station's colour comes from the curve, under D65 and the 10-degree observer.
    Colour::Lab lab;
    // The printed Lab is for D50, so it must not be passed on as the D65 colour when a curve is
    // there.
    ASSERT_TRUE(SpotReadOutput::labD65Of(o.reading, &lab));
    const Colour::Lab own = Colour::labOf(o.reading.reflectance);
    EXPECT_DOUBLE_EQ(lab.L, own.L);
    EXPECT_DOUBLE_EQ(lab.b, own.b);
}

TEST(SpotRead, TheArgumentsSettingReachesTheProgramWordByWord)
{
    // The fake prints what it got before its first prompt; the reader ignores that line, so
    // the program is started directly and its output read back.
    QProcess p;
    // splitCommand removes the quotes and keeps "-i D65" as one word, which the fake must receive
    // as a single argument.
    p.start(fake(), QProcess::splitCommand(QString(session("spectral.txt") + QStringLiteral(" -s -c 2 \"-i D65\""))));
    ASSERT_TRUE(p.waitForStarted());
    // q is the key for leaving at the prompt, and closing the channel then ends the input, so the
    // program does not wait for more.
    p.write("q");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_TRUE(p.readAll().startsWith("args: [-s] [-c] [2] [-i D65]"));
}

TEST(SpotRead, ACalibrationStepIsAnsweredAndShownThenTheLabIsTaken)
{
    QStringList prompts;
    const SpotRead::Outcome o = play("calibration-lab.txt", QString(), 10000, &prompts);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_FALSE(o.reading.hasSpectrum);
    // One prompt is for the calibration and one for the reading itself; both are answered without
    // the test doing anything.
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts.at(0).startsWith(QStringLiteral("calibration: ")));
    EXPECT_TRUE(prompts.at(0).contains(QStringLiteral("white calibration reference")));
    Colour::Lab lab;
    ASSERT_TRUE(SpotReadOutput::labD65Of(o.reading, &lab));
    // Printed under D65 already: taken as it stands.
    EXPECT_DOUBLE_EQ(lab.L, 71.1);
    EXPECT_DOUBLE_EQ(lab.a, 1.2);
    EXPECT_DOUBLE_EQ(lab.b, -3.4);
}

// Each session ends without a reading, and both the kind of fault and the words shown to the
// operator are checked. Where the program ends without a reason of its own, the message gives the
// exit code.
TEST(SpotRead, FailuresComeBackAsClearMessages)
{
    struct Case {
        const char *session;
        SpotReadOutput::Fault fault;
        const char *saying;
    };
    const Case cases[] = {
        { "no-instrument.txt", SpotReadOutput::Fault::NoInstrument, "No spectrophotometer answers" },
        { "misread.txt", SpotReadOutput::Fault::Instrument, "Spot read failed due to misread" },
        { "aborted.txt", SpotReadOutput::Fault::Cancelled, "cancelled" },
        { "silent-exit.txt", SpotReadOutput::Fault::Instrument, "exit code 3" },
    };
    for (const Case &c : cases) {
        // Names the session in a failure message, since all the cases share the same checks.
        SCOPED_TRACE(c.session);
        const SpotRead::Outcome o = play(c.session);
        EXPECT_FALSE(o.ok());
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_TRUE(o.message.contains(QLatin1String(c.saying))) << o.message.toStdString();
    }
}

TEST(SpotRead, AProgramThatCannotStartOrNeverAnswersIsReported)
{
    SpotRead::Settings missing;
    missing.program = QStringLiteral("/nonexistent/spotread");
    const SpotRead::Outcome notThere = SpotRead(missing).measure();
    // A program that cannot be started counts as no instrument, and the message names the path
    // that was tried.
    EXPECT_EQ(notThere.fault, SpotReadOutput::Fault::NoInstrument);
    EXPECT_TRUE(notThere.message.contains(QStringLiteral("/nonexistent/spotread"))) << notThere.message.toStdString();

    // The limit of 150 ms replaces the usual 10000, so the test does not wait long for a session
    // that never answers.
    const SpotRead::Outcome silent = play("hang.txt", QString(), 150);
    EXPECT_TRUE(silent.timedOut);
    EXPECT_FALSE(silent.ok());

    // With no program set, the reader is not available, and measuring anyway gives a failed
    // outcome.
    EXPECT_FALSE(SpotRead::available(SpotRead::Settings {}));
    EXPECT_FALSE(SpotRead(SpotRead::Settings {}).measure().ok());
}

TEST(SpotRead, CancelStopsTheProgram)
{
    SpotRead::Settings s;
    s.program = fake();
    s.arguments = session("hang.txt");
    SpotRead reader(s);
    // Stays empty until finished is signalled, which shows whether the signal came at all.
    std::optional<SpotRead::Outcome> got;
    QObject::connect(&reader, &SpotRead::finished, [&got](const SpotRead::Outcome &o) { got = o; });
    reader.start();
    EXPECT_TRUE(reader.running());
    reader.cancel();
    // No event loop runs between cancel and this line, so the outcome must be signalled before
    // cancel returns.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->fault, SpotReadOutput::Fault::Cancelled);
    EXPECT_FALSE(reader.running());
}

TEST(SpotReadOutput, APromptSplitAcrossReadsAndAResultWithoutSpectrum)
{
    SpotReadOutput::Parser parser;
    // The text so far is only part of a prompt, so the parser keeps it and reports nothing.
    EXPECT_TRUE(parser.feed("Hit ESC or Q to exit, any other key").isEmpty());
    const QList<SpotReadOutput::Event> prompt = parser.feed(" to take a reading: ");
    ASSERT_EQ(prompt.size(), 1);
    EXPECT_EQ(prompt.first().kind, SpotReadOutput::Event::Prompt);
    EXPECT_FALSE(prompt.first().calibration);
    // Without -s the Lab line stands alone; the next prompt closes it.
    EXPECT_TRUE(parser.feed("\r\n Result is XYZ: 1 2 3, D50 Lab: 50.5 -1.25 2\r\n\r\n").isEmpty());
    const QList<SpotReadOutput::Event> next = parser.feed("any other key to take a reading: ");
    // The result comes before the prompt that closed it, so a caller has the reading before it is
    // asked for the next one.
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next.at(0).kind, SpotReadOutput::Event::Result);
    EXPECT_TRUE(next.at(0).reading.hasLab);
    EXPECT_DOUBLE_EQ(next.at(0).reading.lab.a, -1.25);
    EXPECT_EQ(next.at(1).kind, SpotReadOutput::Event::Prompt);
}

// Numbers too large for a double, such as 1e999, must not turn into an infinite colour.
TEST(SpotReadOutput, GarbledNumbersAreNoReading)
{
    SpotReadOutput::Parser parser;
    QList<SpotReadOutput::Event> events = parser.feed(" Result is XYZ: 1 2 3, D50 Lab: 1e999 0 0\n"
                                                      "Spectrum from 400.0 to 700.0 nm in 31 steps\n");
    // 400 to 700 nm in steps of 10 makes 31 values; only the eighth is out of range, yet the whole
    // curve is dropped.
    QByteArray values;
    for (int i = 0; i < 31; ++i)
        values += i == 7 ? "1e400 " : "50 ";
    events += parser.feed(values + "\n");
    // The result is still reported, but with neither Lab nor spectrum, so no D65 colour can be had
    // from it.
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events.first().reading.hasLab);
    EXPECT_FALSE(events.first().reading.hasSpectrum);
    Colour::Lab lab;
    EXPECT_FALSE(SpotReadOutput::labD65Of(events.first().reading, &lab));
}

} // namespace
