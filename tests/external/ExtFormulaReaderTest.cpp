/*
 * Checks the way of an external formula from bytes to a Formula matched against the database, and
 * the folder watch that feeds the reader. The first tests read bytes directly and resolve the
 * colorant codes in a second step, ExternalFormula::resolveColorants. The others give a reader its
 * database, folder, interval and consumer before switching it on, then run the event loop while
 * files appear. They compare the consumer's calls and the reader's signals with the files left in
 * the folder and in "Refused".
 */
#include "mainwindow/MainWindowFixture.h"

#include "external/ExternalFormula.h"
#include "support/TestFiles.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

class ExtFormulaReaderTest : public MainWindowFixture
{
protected:
    // Reads with a fresh reader on the fixture's database, so no state passes between calls. The
    // formula is returned even when the text was refused; callers then leave it unused.
    Formula read(const QByteArray &text, bool expectOk = true)
    {
        ZOR_ExtFormula reader;
        reader.setConnection(app.db.get());
        Formula formula;
        QString error;
        EXPECT_EQ(reader.readBytes(text, formula, &error), expectOk) << error.toStdString();
        return formula;
    }
};

TEST_F(ExtFormulaReaderTest, CanIsMatchedByCodeDescriptionOrQuantity)
{
    struct Case
    {
        const char *can;
        const char *expectedCode; // "" = refused
    };
    // A bare 250 is matched as the can's code, while 2.5 L, 2,5l and 2500 ml are the same quantity
    // written three ways. A quantity without a can of that size is refused and not rounded: 3 L
    // does not become the 2.5 L can. The exponent form 1e3 is no quantity either.
    const Case cases[] = {
        {"250", "250"},    {"2.5 L", "250"},  {"2,5l", "250"}, {"2500 ml", "250"}, {"1 l", "100"},
        {"10 L", "1000"},  {"0.5 L", ""},     {"3 L", ""},     {"big", ""},        {"1e3", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.can);
        const bool ok = *c.expectedCode != 0;
        const Formula f = read("PRODUCT=IM\nBASE=IM-P\nCAN=" + QByteArray(c.can) + "\nCOLORANT=WT;1\n", ok);
        if (ok)
            EXPECT_EQ(f.inCan().can().code, QLatin1String(c.expectedCode));
    }
    // Products and bases are named by code or description, in any case.
    read("PRODUCT=interior matt\nBASE=im-p\nCAN=1 L\nCOLORANT=WT;1\n");
    read("PRODUCT=NOPE\nBASE=IM-P\nCAN=1 L\nCOLORANT=WT;1\n", false);
    read("PRODUCT=IS\nBASE=IM-P\nCAN=1 L\nCOLORANT=WT;1\n", false);
}

TEST_F(ExtFormulaReaderTest, ColorantsAreAttachedAndUnknownCodesRemoved)
{
    Formula f = read("BASE=IM-D\nCAN=1 L\nCANS=2\nUNIT=G\nCOLORANT=PB;11.5\nCOLORANT=ZZ;3\nCOLORANT=kx;1.2\nCOLORANT=Q9;1\n");
    EXPECT_EQ(f.numberOfCans(), 2);
    // Reading keeps codes the database does not know; this step takes them out of the formula and
    // returns them in file order. Of four lines PB and KX stay.
    const QStringList unknown = ExternalFormula::resolveColorants(*app.db, f);
    EXPECT_EQ(unknown, (QStringList {QStringLiteral("ZZ"), QStringLiteral("Q9")}));
    ASSERT_EQ(f.inCan().lineCount(), 2);
    const FormulaDb::ColorantLine pb = f.inCan().line(0);
    EXPECT_GT(pb.colorantId, 0);
    EXPECT_DOUBLE_EQ(pb.grams, 11.5);
    // 11.5 g / 1.15 g per cc = 10 cc.
    EXPECT_DOUBLE_EQ(pb.cc, 11.5 / 1.15); // grams over the colorant's specific weight
    EXPECT_EQ(f.inCan().line(1).code, QStringLiteral("KX"));

    // Without a UNIT line the quantity is a volume, so the grams are the derived value: 2 cc *
    // 1.20 = 2.4 g.
    Formula cc = read("BASE=IM-D\nCAN=1 L\nCOLORANT=KX;2\n");
    ExternalFormula::resolveColorants(*app.db, cc);
    EXPECT_DOUBLE_EQ(cc.inCan().line(0).grams, 2 * 1.20);
}

TEST_F(ExtFormulaReaderTest, WatchedFolderHandsOverEachFinishedFileOnce)
{
    const QString folder = tmp.filePath(QStringLiteral("ext"));
    QDir().mkpath(folder);
    ZOR_ExtFormula reader;
    reader.setConnection(app.db.get());
    // With no file name given, files of different names are taken: order.txt, bad.txt and later
    // next.txt.
    reader.setWatchedPath(folder, QString(), true);
    reader.setInterval(490);
    struct Taken
    {
        Formula formula;
        QString name;
    };
    QList<Taken> formulas;
    // Returning true tells the reader that the formula was taken, after which it may remove the
    // file.
    reader.setConsumer([&](const Formula &formula, const QString &name, const QString &, QString *) {
        formulas.append({formula, name});
        return true;
    });
    QSignalSpy refused(&reader, &ZOR_ExtFormula::FileRefused);
    QSignalSpy ends(&reader, &ZOR_ExtFormula::EndProcessing);
    reader.setEnabled(true);

    // A file still being written: the first half must not be read.
    QFile growing(folder + QStringLiteral("/order.txt"));
    ASSERT_TRUE(growing.open(QIODevice::WriteOnly));
    // Cut after "WT;" the text is one the parser refuses, so reading too early would put order.txt
    // into "Refused" and not hand it over.
    growing.write("CODE=7\nBASE=IM-P\nCAN=1 L\nCOLORANT=WT;");
    // Without the flush the half text could stay in QFile's buffer and the reader would see an
    // empty file.
    growing.flush();
    QTest::qWait(60);
    growing.write("1.5\nCOLORANT=KX;0.2\n");
    growing.close();
    {
        QFile bad(folder + QStringLiteral("/bad.txt"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(64, '\0'));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return formulas.size() == 1 && refused.size() == 1; }, 5000));
    // Keeps events running after the first hand-over, so that a second one of the same file would
    // show up in the counts.
    QTest::qWait(400);
    EXPECT_EQ(formulas.size(), 1);
    const Formula f = formulas.first().formula;
    EXPECT_EQ(f.inCan().lineCount(), 2);
    EXPECT_EQ(formulas.first().name, QStringLiteral("order.txt"));
    // One file was taken and one refused, but the signal came once.
    EXPECT_EQ(ends.size(), 1);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/order.txt")));
    EXPECT_EQ(QDir(folder + QStringLiteral("/Refused")).entryList(QDir::Files).size(), 1);

    // Switched off, it leaves new files alone until it is on again.
    reader.setEnabled(false);
    QFile::copy(QStringLiteral(MIXORA_SOURCE_DIR "/docs/examples/standard-formula.txt"), folder + QStringLiteral("/next.txt"));
    QTest::qWait(400);
    EXPECT_EQ(formulas.size(), 1);
    // next.txt arrived while the reader was off and is not touched again, so switching on has to
    // find files already present.
    reader.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return formulas.size() == 2; }, 3000));
}

// The other program writes its next formula under the same name while the station still
// handles the first (a dispense lets events run): the new file is the next formula, not
// deleted unread. A formula the consumer could not take is kept in "Refused", not lost.
TEST_F(ExtFormulaReaderTest, AFileIsRemovedOnlyWhenItsFormulaWasTakenAndItIsStillTheOneRead)
{
    const QString folder = tmp.filePath(QStringLiteral("ext"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Formula.txt");
    // Writes under another name and renames, so the watched name appears with its full content.
    // The old file is removed first because QFile::rename does not overwrite.
    const auto sendFormula = [&](const QByteArray &code) {
        TestFiles::write(path + QStringLiteral(".part"), "CODE=" + code + "\nBASE=IM-P\nCAN=1 L\nCOLORANT=WT;1.5\n");
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".part"), path));
    };
    ZOR_ExtFormula reader;
    reader.setConnection(app.db.get());
    reader.setWatchedPath(folder, QStringLiteral("Formula.txt"), false);
    reader.setInterval(490);
    QStringList codes;
    bool refuseNext = false;
    reader.setConsumer([&](const Formula &formula, const QString &, const QString &, QString *error) {
        codes << formula.code();
        // Replaces the file before the consumer has answered for A. When it then returns true, the
        // path already holds B, which must survive and arrive as the second call.
        if (formula.code() == QLatin1String("A"))
            sendFormula("B"); // while A is being dosed
        if (refuseNext) {
            *error = QStringLiteral("queue busy");
            return false;
        }
        return true;
    });
    QSignalSpy refused(&reader, &ZOR_ExtFormula::FileRefused);
    reader.setEnabled(true);

    sendFormula("A");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes.size() == 2; }, 3000)) << codes.join(u',').toStdString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(path); }, 1000));

    refuseNext = true;
    sendFormula("C");
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, 3000));
    // The text the consumer put into error arrives as the signal's second argument.
    EXPECT_EQ(refused.first().at(1).toString(), QStringLiteral("queue busy"));
    const QStringList kept = QDir(folder + QStringLiteral("/Refused")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The kept file is found by listing the folder and recognised by its content, so the test does
    // not depend on its name there.
    EXPECT_TRUE(TestFiles::read(folder + QStringLiteral("/Refused/") + kept.first()).startsWith("CODE=C\n"));
}
