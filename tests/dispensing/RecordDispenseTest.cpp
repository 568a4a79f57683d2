/*
 * Checks what recording a dispense leaves behind when no driver formula is given: the header's
 * fields and the JSON sale document. Header tests call DispenseRecord::buildHeader and compare the
 * result with the station's settings, clock and login, or with the RecordOptions passed in.
 * Document tests go through saleDocument, which turns the exporter on, runs RecordDispense and
 * parses the file found in the outbox. All run on a database altered by prepareDatabase.
 * saleDocument expects exactly one file in the outbox, so a test that records twice has to empty
 * it in between.
 */
#include "DispenseFixture.h"

#include "dispensing/RecordDispense.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/IniFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The header and the sale document of a recorded dispense, on a database whose rules carry a
// number and whose cans are sized in litres.
class RecordDispenseTest : public DispenseFixture
{
protected:
    // The UPDATE has no condition, so whichever can firstFormula picks is sized in litres. The
    // sale document and rules number tests rely on these two values.
    void prepareDatabase(const QString &mainDb) override
    {
        change(mainDb, {"INSERT OR REPLACE INTO info (key, value) VALUES ('rules_number', '7')",
                        "UPDATE cans SET unit_id = 3"}); // litres
    }

    // Returns void because the ASSERT macros can only be used in such functions; a failed one
    // leaves this function, not its caller.
    static void change(const QString &mainDb, std::initializer_list<const char *> statements)
    {
        const QString name = QStringLiteral("record-prepare");
        {
            // The inner scope destroys the query and the database handle before removeDatabase; Qt
            // requires that no handle to a connection is left when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(mainDb);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char *statement : statements)
                ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << statement;
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString reportFolder() const { return app.paths.DataPath + QStringLiteral("Report/"); }

    // The sale document of a dispense of formula without a driver formula.
    QJsonObject saleDocument(const Formula &formula)
    {
        // EXPECT is used throughout because ASSERT does not compile in a function that returns a
        // value. After a failure the function therefore runs on and may return an empty object.
        EXPECT_TRUE(QDir().mkpath(reportFolder()));
        // The switch has to be in the file before RecordDispense runs, and the folder has to exist
        // before the file is written.
        EXPECT_TRUE(IniFile::write(reportFolder() + ReportAdvExporter::settingsFileName(), QStringLiteral("Exporter"),
                                   QStringLiteral("Enabled"), QStringLiteral("-1")));
        int cans = 0;
        EXPECT_TRUE(RecordDispense(app, formula, nullptr, true, cans));
        QDir outbox(reportFolder() + QStringLiteral("Outbox"));
        const QStringList sent = outbox.entryList({QStringLiteral("*.json")}, QDir::Files);
        EXPECT_EQ(sent.size(), 1);
        // value(0) gives an empty name when nothing was sent, so a missing document shows as
        // failed expectations and not as an index out of range.
        QFile file(outbox.filePath(sent.value(0)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(RecordDispenseTest, HeaderCarriesTheRulesNumberOfTheDatabaseSettings)
{
    // The number is expected only while the rules are on; RecordWithoutRulesTest covers the
    // opposite case.
    ASSERT_TRUE(app.db->rulesEnabled());
    int cans = 0;
    EXPECT_EQ(DispenseRecord::buildHeader(app, firstFormula(), nullptr, true, &cans).rulesNumber, 7);
}

// Who, when and where: from the station at the time of recording, or the dose's own facts
// for a record made later (a recovery), the time of recording where the dose kept none.
TEST_F(RecordDispenseTest, HeaderTakesTheDoseFactsOrTheStationsAtRecording)
{
    logInOperator(QStringLiteral("Marco"));
    // A fatal failure inside logInOperator returns only from that helper, so it has to be checked
    // here.
    ASSERT_FALSE(HasFatalFailure());
    // With an empty level name the comparison at the end of the loop would pass even if the header
    // were never filled.
    ASSERT_FALSE(app.login->levelName().isEmpty());
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    app.config->ShopDatabaseStation = QStringLiteral("Bench 2");
    const double now = FormulaDb::toOleDate(clock.now());
    // An OLE date counts days, with the time of day as the fraction: 13 June 2024 at 8:15 is
    // 45456.34375, since 8.25 / 24 is 0.34375.
    const double yesterday = FormulaDb::toOleDate(QDateTime(QDate(2024, 6, 13), QTime(8, 15, 0)));
    struct Case
    {
        const char *name;
        bool factsKnown;
        double whenOle;
        bool DatabaseFormula;
        double expectedOle;
        const char *customer;
        const char *operatorName;
    };
    // factsKnown decides whose facts count: the second case gives a time but is still dated now.
    // With the facts known, a time of 0.0 falls back to now while the names stay those of the
    // dose. Each value of factsKnown meets both kinds of formula, so manualFormula is shown not to
    // depend on it.
    const Case cases[] = {
        {"at recording", false, 0.0, true, now, "Rossi", "Marco"},
        {"at recording, a time without the facts", false, yesterday, false, now, "Rossi", "Marco"},
        {"recovered", true, yesterday, false, yesterday, "Bianchi", "Anna"},
        {"recovered without its time", true, 0.0, true, now, "Bianchi", "Anna"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordOptions options;
        options.factsKnown = c.factsKnown;
        options.whenOle = c.whenOle;
        // Filled in for every case, so the cases without known facts also prove that these names
        // are ignored.
        options.customer = QStringLiteral("Bianchi");
        options.operatorName = QStringLiteral("Anna");
        options.levelName = QStringLiteral("Shop manager");
        int cans = 0;
        const ReportHeader header = DispenseRecord::buildHeader(app, firstFormula(), nullptr, c.DatabaseFormula,
                                                                &cans, options);
        // The header splits the moment in two: 45456.34375 becomes date 45456 and time 0.34375.
        // The tolerance of 1e-9 day is under a tenth of a millisecond, so the fixture's clock must
        // not move between the two readings.
        EXPECT_EQ(header.date, qint32(c.expectedOle));
        EXPECT_NEAR(header.time, c.expectedOle - qint32(c.expectedOle), 1e-9);
        EXPECT_EQ(header.manualFormula, !c.DatabaseFormula);
        // The station comes from the settings in every case, a recovered dose included.
        EXPECT_EQ(header.station, QStringLiteral("Bench 2"));
        EXPECT_EQ(header.customer, QString::fromLatin1(c.customer));
        EXPECT_EQ(header.operatorName, QString::fromLatin1(c.operatorName));
        EXPECT_EQ(header.levelName, c.factsKnown ? QStringLiteral("Shop manager") : app.login->levelName());
    }
}

// The same database with its rules turned off: the number it still carries is no rule set
// that checked this dose.
class RecordWithoutRulesTest : public RecordDispenseTest
{
protected:
    void prepareDatabase(const QString &mainDb) override
    {
        // The base class runs first so that rules number 7 is in the database; the 0 expected
        // below then comes from the rules being off, not from a missing number.
        RecordDispenseTest::prepareDatabase(mainDb);
        change(mainDb, {"INSERT OR REPLACE INTO info (key, value) VALUES ('rules', '0')"});
    }
};

TEST_F(RecordWithoutRulesTest, HeaderCarriesNoRulesNumber)
{
    ASSERT_FALSE(app.db->rulesEnabled());
    int cans = 0;
    EXPECT_EQ(DispenseRecord::buildHeader(app, firstFormula(), nullptr, true, &cans).rulesNumber, 0);
}

TEST_F(RecordDispenseTest, SaleDocumentGivesTheCanInItsOwnUnit)
{
    app.config->UnitIDBase = 2; // grams: the panel's base unit, not the can's
    const QJsonObject doc = saleDocument(firstFormula());
    EXPECT_EQ(doc.value(QStringLiteral("unitName")).toString(), QStringLiteral("L"));
    // The factor is the unit's size in cc: one litre is 1000.
    EXPECT_DOUBLE_EQ(doc.value(QStringLiteral("unitFactor")).toDouble(), 1000.0);
}

// What the shop's sale program reads of a dispense without the machine: the dose, the
// formula's can, base, selection and names, each can with its lines.
TEST_F(RecordDispenseTest, SaleDocumentCarriesTheDoseAndItsFormula)
{
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    Formula formula = firstFormula(2);
    formula.setJobNumber(QStringLiteral("0012-0007-0624"));
    const FormulaInCan &inCan = formula.inCan();
    ASSERT_TRUE(inCan.hasCan() && inCan.hasBase());
    // A key missing from the document reads as an empty string, so an empty barcode would match
    // even if the field were never written. The checks for empty selections and names below serve
    // the same purpose.
    ASSERT_FALSE(formula.barcode().isEmpty());
    const QJsonObject doc = saleDocument(formula);
    const auto field = [&](const char *name) { return doc.value(QString::fromLatin1(name)); };
    EXPECT_EQ(field("documentBarcode").toString(), formula.barcode());
    EXPECT_EQ(field("formulaBarcode").toString(), formula.barcode());
    EXPECT_EQ(field("jobNumber").toString(), QStringLiteral("0012-0007-0624"));
    EXPECT_EQ(field("customer").toString(), QStringLiteral("Rossi"));
    EXPECT_EQ(field("numberOfCans").toInt(), 2);
    EXPECT_EQ(field("canRecords").toInt(), 2);
    EXPECT_NEAR(field("dateTime").toDouble(), FormulaDb::toOleDate(clock.now()), 1e-6);
    // A missing number reads as 0, the very value expected here, so the key's presence is checked
    // and the default is set to -1.
    EXPECT_TRUE(doc.contains(QStringLiteral("flag")));
    EXPECT_EQ(field("flag").toInt(-1), 0);
    EXPECT_DOUBLE_EQ(field("canCapacity").toDouble(), inCan.can().capacityCc);
    EXPECT_DOUBLE_EQ(field("baseQuantity").toDouble(), inCan.baseQuantityCc());
    EXPECT_EQ(field("baseCode").toString(), inCan.base().code);

    QStringList selections;
    for (const FormulaDb::SelectionEntry &entry : formula.selections())
        selections << entry.text();
    ASSERT_FALSE(selections.isEmpty());
    EXPECT_EQ(field("selections").toVariant().toStringList(), selections);
    QStringList names;
    // The document leaves out empty names: "A", "", "B" would be sent as "A", "B".
    for (const QString &name : formula.names())
        if (!name.isEmpty())
            names << name;
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(field("names").toVariant().toStringList(), names);

    const QJsonArray cans = field("cans").toArray();
    ASSERT_EQ(cans.size(), 2);
    // The second can is read to show that the lines are repeated for each can and not given only
    // once.
    const QJsonArray lines = cans.at(1).toObject().value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), inCan.lineCount());
    const QJsonObject first = lines.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("code")).toString(), inCan.line(0).code);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("requiredCc")).toDouble(), inCan.line(0).cc);
    // Without a driver formula there is no measured amount, so the required quantity is reported
    // as dispensed, in cc and in grams.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("dispensedCc")).toDouble(), inCan.line(0).cc);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("requiredG")).toDouble(), inCan.line(0).grams);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("dispensedG")).toDouble(), inCan.line(0).grams);
}

TEST_F(RecordDispenseTest, BlankBarcodeLineKeepsTheLaterCansOnTheirOwnLines)
{
    const QString folder = app.paths.SharedDataPath + QStringLiteral("TmpBarcode/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The can handler's list, with each line end a program may write.
    for (const QByteArray end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toStdString());
        // Removes the document of the previous line ending, since saleDocument expects a single
        // file.
        QDir(reportFolder() + QStringLiteral("Outbox")).removeRecursively();
        QFile list(folder + QStringLiteral("BarcodeListForCustomReport.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second line is blank and the third has spaces around its fields and a decimal comma.
        // Split correctly, the lines belong to cans 1, 2 and 3, and can 4 has none.
        list.write("CAN-A|1" + end + end + " CAN-C | 3,5 " + end);
        list.close();

        const QJsonArray cans = saleDocument(firstFormula(4)).value(QStringLiteral("cans")).toArray();
        ASSERT_EQ(cans.size(), 4);
        // The blank line still uses up can 2, so CAN-C stays with can 3 and its "3,5" reads as
        // 3.5. A can with a blank line or no line gets an empty barcode and the number 0.
        const QList<QPair<QString, double>> expected = {
            {QStringLiteral("CAN-A"), 1.0}, {QString(), 0.0}, {QStringLiteral("CAN-C"), 3.5}, {QString(), 0.0}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(cans.at(i).toObject().value(QStringLiteral("barcode")).toString(), expected.at(i).first);
            EXPECT_DOUBLE_EQ(cans.at(i).toObject().value(QStringLiteral("number")).toDouble(), expected.at(i).second);
        }
    }
}
