#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "labels/LabelPrintBackend.h"
#include "outside/driver/DriverPrintLabel.h"
#include "outside/utilities/IniFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// The machine's own label printer: what it was asked to print, can by can.
class MachineLabels : public DriverLabelPrinter
{
public:
    MachineLabels() { DriverPrintLabel::setPrinter(this); }
    ~MachineLabels() override { DriverPrintLabel::setPrinter(nullptr); }
    bool printCanLabels(const DriverPrintLabel &labels, int can, const DriverReport &) override
    {
        printed << QStringLiteral("mode %1 can %2: %3 label(s)").arg(labels.AutoPrintMode).arg(can).arg(labels.Count());
        if (labels.UseRTF)
            templates << QStringList{labels.RtfExeFullPath, labels.RtfModelFullPath, labels.RtfDataFullPath};
        return true;
    }
    QStringList printed;
    QList<QStringList> templates;
};

// The station's printer: each page painted, with the level of the watched tank at that moment.
class StationPrinter : public LabelPrintBackend
{
public:
    StationPrinter() { install(this); }
    ~StationPrinter() override { install(nullptr); }
    bool selectPrinter(const QString &name, int) override
    {
        selected << name;
        return false;
    }
    bool printPage(const PageDraw &draw) override
    {
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        levels << (levelNow ? levelNow() : 0.0);
        const bool ok = draw(painter, 1, 1, page.width());
        painter.end();
        inked << false;
        for (int y = 0; y < page.height() && !inked.last(); ++y)
            for (int x = 0; x < page.width() && !inked.last(); ++x)
                inked.last() = qGray(page.pixel(x, y)) < 100;
        return ok;
    }
    std::optional<QString> askText(const QString &, const QString &) override { return QString(); }
    std::function<double()> levelNow;
    QList<double> levels;
    QList<bool> inked; // per page: whether anything was printed on it
    QStringList selected;
};

class LabelModesDuringDoseTest : public DispenseFixture
{
protected:
    void useLayoutWithPrintMode(int mode, int item = 19)
    {
        IniDocument layout;
        layout.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QStringLiteral("1"));
        layout.setValue(QStringLiteral("General"), QStringLiteral("AutoPrintMode"), QString::number(mode));
        layout.setValue(QStringLiteral("General"), QStringLiteral("PrinterName"), QStringLiteral("Shelf Printer"));
        layout.setValue(QStringLiteral("R1"), QStringLiteral("NInfo"), QStringLiteral("1"));
        layout.setValue(QStringLiteral("R1I1"), QStringLiteral("eInfo"), QString::number(item));
        app.config->LayoutNameStd = QStringLiteral("StandardLabel.INI");
        QDir().mkpath(app.paths.MainPath + QStringLiteral("/Layout"));
        ASSERT_TRUE(layout.save(app.paths.MainPath + QStringLiteral("/Layout/") + app.config->LayoutNameStd));
    }

    MachineLabels machine;
    StationPrinter station;
};

} // namespace

// Modes 1 and 2 hand the label to the machine, which prints it before or after each can; mode 3
// prints one label per can on the station's printer before anything is poured; mode 0 prints
// nothing. Each prints on the layout's printer. The machine's queue is empty again after the dose.
TEST_F(LabelModesDuringDoseTest, EachPrintModePrintsWhereAndWhenItSays)
{
    struct Case
    {
        int mode;
        QStringList machine;
        int stationPages;
    };
    const Case cases[] = {
        {0, {}, 0},
        {1, {QStringLiteral("mode 1 can 1: 1 label(s)"), QStringLiteral("mode 1 can 2: 1 label(s)")}, 0},
        {2, {QStringLiteral("mode 2 can 1: 1 label(s)"), QStringLiteral("mode 2 can 2: 1 label(s)")}, 0},
        {3, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        useLayoutWithPrintMode(c.mode);
        machine.printed.clear();
        station.levels.clear();
        station.selected.clear();
        Formula formula = firstFormula(2);
        const QString code = formula.inCan().line(0).code;
        const double before = level(code);
        station.levelNow = [&] { return level(code); };
        int cans = 0;
        ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
        EXPECT_EQ(cans, 2);
        EXPECT_EQ(machine.printed, c.machine);
        // Whoever prints, the layout's own printer takes the label.
        if (c.mode != 0)
            EXPECT_TRUE(station.selected.contains(QStringLiteral("Shelf Printer"))) << station.selected.join(u',').toStdString();
        ASSERT_EQ(station.levels.size(), c.stationPages);
        for (double at : station.levels)
            EXPECT_DOUBLE_EQ(at, before) << "printed before the dose";
        EXPECT_EQ(app.driver->cPrintLabel().AutoPrintMode, 0);
        EXPECT_EQ(app.driver->cPrintLabel().Count(), 0);
    }
}

// With the template printer installed the machine gets the template, its data file and the
// printer program instead of a drawn label, and prints it at the moment the mode says.
TEST_F(LabelModesDuringDoseTest, TheMachinePrintsTheTemplateWhenTheTemplatePrinterIsInstalled)
{
    useLayoutWithPrintMode(2);
    const QString rtf = app.paths.MainPath + QStringLiteral("/Layout/RtfLayout/");
    QDir().mkpath(rtf);
    for (const char *name : {"oPOSPrintLabelFromRtf.exe", "StandardLayout.rtf"}) {
        QFile file(rtf + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Formula formula = firstFormula(1);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(machine.printed, QStringList{QStringLiteral("mode 2 can 1: 0 label(s)")});
    const QStringList expected{rtf + QStringLiteral("oPOSPrintLabelFromRtf.exe"), rtf + QStringLiteral("StandardLayout.rtf"),
                               rtf + QStringLiteral("POSData.txt")};
    EXPECT_EQ(machine.templates, QList<QStringList>{expected});
    EXPECT_TRUE(QFile::exists(rtf + QStringLiteral("POSData.txt")));
    EXPECT_FALSE(app.driver->cPrintLabel().UseRTF) << "the next dose starts without the template";
}

// Mode 4 prints one label per can after the dose, each with that can's dosing report; a station
// without a machine prints them after recording the dispense.
TEST_F(LabelModesDuringDoseTest, AfterTheDoseEachCanGetsALabelWithItsDosingReport)
{
    useLayoutWithPrintMode(4, 30); // the layout holds only the dosing report
    Formula formula = firstFormula(2);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(station.inked, (QList<bool>{true, true}));

    station.inked.clear();
    app.config->eMachineType = 1;
    app.state.MachineType = 1;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(station.inked.size(), 2);

    // The other modes print nothing after recording: 0 none at all, 3 only before.
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        useLayoutWithPrintMode(mode, 30);
        station.inked.clear();
        ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
        EXPECT_EQ(station.inked.size(), mode == 3 ? 2 : 0);
    }
}
