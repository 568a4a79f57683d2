/*
 * Builds the statistics dialog and keeps its chart, tables and total line in step with the
 * filters. The constructor creates the widgets, opens the report store through the function it is
 * given and fills the shop and station lists when the store is head office's. From then on a
 * changed filter leads to refresh, which scopes the store, has DispenseStatistics add up the span
 * and hands the result to showSummary. The store, m_open and m_busy are shared by these steps:
 * without an open store refresh does nothing, and while one sum runs no second one starts.
 */
#include "reports/ui/Frm_Statistics.h"

#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/Clock.h"
#include "reports/DispenseStatistics.h"
#include "reports/ui/StatisticsChart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int StatisticsTouchHeight = 48;
// Counts both end dates: the constructor goes back 1 - 30 = -29 days, so a dialog opened on 30
// June starts at 1 June.
constexpr int DefaultDays = 30;

// The new item has no owner until setItem hands it to a table, which then deletes it.
QTableWidgetItem *number(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

// Delegates with an opener for a report folder. The folder is captured by value, so the opener
// does not depend on the caller's string.
Frm_Statistics::Frm_Statistics(const QString &reportFolder, bool touchScreen, QWidget *parent)
    : Frm_Statistics([reportFolder](ReportStore &store) { return store.open(reportFolder); }, touchScreen, parent)
{
}

// The order matters here: widgets first, then the filter connections, then the store, and the
// first refresh last, when all it reads is in place. The opener runs once, inside this
// constructor, and is not kept.
Frm_Statistics::Frm_Statistics(const StoreOpener &open, bool touchScreen, QWidget *parent)
    : QDialog(parent), m_store(new ReportStore)
{
    setObjectName(QStringLiteral("Frm_Statistics"));
    setModal(true);
    setWindowTitle(Translate(328, QStringLiteral("Statistics")));
    const QDate today = Clock::instance().now().date();
    Dt_From = new QDateEdit(today.addDays(1 - DefaultDays), this);
    Dt_From->setObjectName(QStringLiteral("Dt_From"));
    Dt_To = new QDateEdit(today, this);
    Dt_To->setObjectName(QStringLiteral("Dt_To"));
    for (QDateEdit *d : {Dt_From, Dt_To})
        d->setCalendarPopup(true);
    Cbo_Period = new QComboBox(this);
    Cbo_Period->setObjectName(QStringLiteral("Cbo_Period"));
    // The position of an entry is its meaning: refresh casts the current index to
    // DispenseStatistics::Period. Entries may be translated freely, but reordering them or putting
    // one in between needs the same change in the enum.
    Cbo_Period->addItems({Translate(23060, QStringLiteral("Day")), Translate(23061, QStringLiteral("Week")),
                          Translate(23062, QStringLiteral("Month"))});
    Lbl_Shop = new QLabel(Translate(38102, QStringLiteral("Shop")), this);
    Lbl_Shop->setObjectName(QStringLiteral("Lbl_Shop"));
    Cbo_Shop = new QComboBox(this);
    Cbo_Shop->setObjectName(QStringLiteral("Cbo_Shop"));
    Lbl_Station = new QLabel(Translate(29021, QStringLiteral("Station")), this);
    Lbl_Station->setObjectName(QStringLiteral("Lbl_Station"));
    Cbo_Station = new QComboBox(this);
    Cbo_Station->setObjectName(QStringLiteral("Cbo_Station"));
    for (QComboBox *box : {Cbo_Shop, Cbo_Station})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Shop and station stay hidden unless the opened store turns out to be head office's, which is
    // known only further down.
    for (QWidget *w : std::initializer_list<QWidget *>{Lbl_Shop, Cbo_Shop, Lbl_Station, Cbo_Station})
        w->hide();
    Chart = new StatisticsChart(this);
    Grd_Periods = new QTableWidget(0, 4, this);
    Grd_Periods->setObjectName(QStringLiteral("Grd_Periods"));
    Grd_Periods->setHorizontalHeaderLabels({Translate(23063, QStringLiteral("Period")), Translate(23064, QStringLiteral("Dispenses")),
                                            Translate(66, QStringLiteral("Cans")), Translate(23065, QStringLiteral("Litres"))});
    Grd_Colorants = new QTableWidget(0, 2, this);
    Grd_Colorants->setObjectName(QStringLiteral("Grd_Colorants"));
    Grd_Colorants->setHorizontalHeaderLabels({Translate(23066, QStringLiteral("Colorant")), Translate(23067, QStringLiteral("Used (cc)"))});
    for (QTableWidget *t : {Grd_Periods, Grd_Colorants}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setVisible(false);
        t->horizontalHeader()->setStretchLastSection(true);
        // Each column at least as wide as its caption, in every language.
        for (int c = 0; c < t->columnCount(); ++c)
            t->setColumnWidth(c, qMax(t->columnWidth(c), t->horizontalHeader()->sectionSizeHint(c)));
    }
    Lbl_Total = new QLabel(this);
    Lbl_Total->setObjectName(QStringLiteral("Lbl_Total"));
    Cmd_Close = new QPushButton(Translate(23068, QStringLiteral("Close")), this);
    Cmd_Close->setObjectName(QStringLiteral("Cmd_Close"));
    Cmd_Close->setDefault(true);
    if (touchScreen)
        for (QWidget *w : std::initializer_list<QWidget *>{Dt_From, Dt_To, Cbo_Period, Cbo_Shop, Cbo_Station, Cmd_Close})
            w->setMinimumHeight(StatisticsTouchHeight);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(Translate(23069, QStringLiteral("From")), this));
    filters->addWidget(Dt_From);
    filters->addWidget(new QLabel(Translate(23070, QStringLiteral("To")), this));
    filters->addWidget(Dt_To);
    filters->addWidget(Cbo_Period);
    filters->addWidget(Lbl_Shop);
    filters->addWidget(Cbo_Shop);
    filters->addWidget(Lbl_Station);
    filters->addWidget(Cbo_Station);
    filters->addStretch();
    auto *tables = new QSplitter(this);
    tables->addWidget(Grd_Periods);
    tables->addWidget(Grd_Colorants);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Lbl_Total, 1);
    bottom->addWidget(Cmd_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Chart, 2);
    layout->addWidget(tables, 1);
    layout->addLayout(bottom);
    resize(900, 640);

    // Connected after the dates and the period have their starting values, so setting those starts
    // no sum. A refresh before the store is open would return at once anyway, as m_open is still
    // false.
    connect(Dt_From, &QDateEdit::dateChanged, this, &Frm_Statistics::refresh);
    connect(Dt_To, &QDateEdit::dateChanged, this, &Frm_Statistics::refresh);
    connect(Cbo_Period, &QComboBox::currentIndexChanged, this, &Frm_Statistics::refresh);
    connect(Cmd_Close, &QPushButton::clicked, this, &QDialog::accept);

    m_open = open(*m_store);
    if (m_open && m_store->isHeadOffice()) {
        // The whole chain by default; a shop narrows the stations to its own.
        Cbo_Shop->addItem(Translate(38108, QStringLiteral("All shops")), QString());
        for (const QString &shop : m_store->chainShops())
            Cbo_Shop->addItem(shop, shop);
        // Needs the shop list filled first, because it reads the current shop's data.
        loadChainStations();
        for (QWidget *w : std::initializer_list<QWidget *>{Lbl_Shop, Cbo_Shop, Lbl_Station, Cbo_Station})
            w->show();
        // Connected after the list is filled, since the first addItem already changes the current
        // index. The stations are reloaded before refresh, so the new shop is never combined with
        // a station chosen under the former one.
        connect(Cbo_Shop, &QComboBox::currentIndexChanged, this, [this] {
            loadChainStations();
            refresh();
        });
        // Unlike currentIndexChanged, activated is sent only when the user picks an entry, also
        // when it is the same one again; refilling the list does not send it.
        connect(Cbo_Station, &QComboBox::activated, this, &Frm_Statistics::refresh);
    }
    // With m_open false every later refresh returns early, so this message stays on screen
    // whatever filter is changed.
    if (!m_open)
        Lbl_Total->setText(Translate(23071, QStringLiteral("The dispense history cannot be read: %1")).arg(m_store->lastError()));
    else
        refresh();
}

// The store is the dialog's own and has no Qt parent, so it is deleted by hand; the widgets go
// with their parent.
Frm_Statistics::~Frm_Statistics()
{
    delete m_store;
}

// Refills the stations for the shop now chosen and falls back to the first entry, all stations.
// The entries carry their value as item data, apart from the translated caption, and refresh reads
// only that data.
void Frm_Statistics::loadChainStations()
{
    // Clearing and filling change the current index; blocked, that reaches no listener, and the
    // caller decides when to refresh.
    const QSignalBlocker quiet(Cbo_Station);
    Cbo_Station->clear();
    Cbo_Station->addItem(Translate(29020, QStringLiteral("All stations")), QString());
    for (const QString &station : m_store->chainStations(Cbo_Shop->currentData().toString()))
        Cbo_Station->addItem(station, station);
}

// Reads the filters afresh on each call, so callers need pass nothing. It blocks until the sum is
// done or cancelled, but handles events meanwhile and can therefore be entered again.
void Frm_Statistics::refresh()
{
    if (!m_open)
        return;
    // The scope is set on the store itself because compute receives only the store, the dates and
    // the period. It has to be in place before the sum starts.
    if (m_store->isHeadOffice()
        && !m_store->setChainScope(Cbo_Shop->currentData().toString(), Cbo_Station->currentData().toString())) {
        Lbl_Total->setText(Translate(23071, QStringLiteral("The dispense history cannot be read: %1")).arg(m_store->lastError()));
        return;
    }
    // A combo without a current entry has index -1, which qMax turns into 0, the first period.
    const auto period = static_cast<DispenseStatistics::Period>(qMax(0, Cbo_Period->currentIndex()));
    if (m_busy)
        return;
    m_busy = true;
    // Years of a chain's history take seconds: the window says so and can be stopped. The
    // progress window appears only when the sum lasts, so a month shows no flash of it.
    std::unique_ptr<QProgressDialog> progress;
    const DispenseStatistics::Summary s = DispenseStatistics::compute(
        *m_store, Dt_From->date(), Dt_To->date(), period, [&](qint64 done, qint64 total) {
            // The window is made on the first progress report, so a sum that reports none never
            // creates it. Later reports reuse it.
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(
                    Translate(29900, QStringLiteral("Adding up the dispenses...")),
                    Translate(22004, QStringLiteral("Cancel")), 0, 100, this);
                progress->setObjectName(QStringLiteral("StatisticsProgress"));
                progress->setWindowTitle(windowTitle());
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(400);
            }
            // A total of 0 would give the range 0 to 0, which Qt shows as a busy bar without an
            // end; at least 1 keeps it a measured one. The value is held to the total, so 120 done
            // of 100 shows as 100.
            progress->setMaximum(int(qMax<qint64>(1, total)));
            progress->setValue(int(qMin(done, total)));
            // Lets a click on Cancel arrive before wasCanceled is read; false then asks compute to
            // stop. Other waiting events run here too and may call refresh again, which m_busy
            // keeps from starting a second sum.
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        });
    // The window goes before m_busy is cleared and before the figures are filled in, so it does
    // not cover the result.
    progress.reset();
    m_busy = false;
    showSummary(s, period);
}

// Shows a finished sum, or empties the chart and both tables for one that failed or was cancelled.
// The message is chosen from found, since the emptied copy s no longer tells why it is empty.
void Frm_Statistics::showSummary(const DispenseStatistics::Summary &found, DispenseStatistics::Period period)
{
    // Figures stopped short would pass for the period's: none are shown instead.
    const bool whole = !found.cancelled && found.error.isEmpty();
    const DispenseStatistics::Summary s = whole ? found : DispenseStatistics::Summary{};
    const QLocale locale;
    Chart->setData(s.buckets, period);
    // Setting the row count first makes room for the items and drops surplus rows of an earlier
    // result; 0 empties the table. In rows that remain, setItem deletes the item it replaces.
    Grd_Periods->setRowCount(int(s.buckets.size()));
    for (int i = 0; i < s.buckets.size(); ++i) {
        const DispenseStatistics::Bucket &b = s.buckets.at(i);
        // A month shows its name and year; a day or a week shows the start date of its bucket in
        // the locale's short form.
        const QString label = period == DispenseStatistics::Period::Month ? locale.toString(b.start, QStringLiteral("MMMM yyyy"))
                                                                         : locale.toString(b.start, QLocale::ShortFormat);
        Grd_Periods->setItem(i, 0, new QTableWidgetItem(label));
        Grd_Periods->setItem(i, 1, number(QString::number(b.dispenses)));
        Grd_Periods->setItem(i, 2, number(QString::number(b.cans)));
        Grd_Periods->setItem(i, 3, number(locale.toString(b.litres, 'f', 2)));
    }
    Grd_Colorants->setRowCount(int(s.colorants.size()));
    for (int i = 0; i < s.colorants.size(); ++i) {
        Grd_Colorants->setItem(i, 0, new QTableWidgetItem(s.colorants.at(i).code));
        Grd_Colorants->setItem(i, 1, number(locale.toString(s.colorants.at(i).cc, 'f', 2)));
    }
    // An error is told before a cancellation, so when both are set the reason for the failure is
    // what the user reads.
    if (!found.error.isEmpty())
        Lbl_Total->setText(Translate(23071, QStringLiteral("The dispense history cannot be read: %1")).arg(found.error));
    else if (found.cancelled)
        Lbl_Total->setText(Translate(29901, QStringLiteral("Statistics stopped: choose a shorter period or let them finish.")));
    else
        Lbl_Total->setText(Translate(23072, QStringLiteral("%1 dispenses, %2 litres"))
                               .arg(s.dispenses)
                               .arg(locale.toString(s.litres, 'f', 2)));
}
