/*
 * Lets the operator search past dispenses by dates and customer or by job number, look at one,
 * dispense it again or export the list. The constructor builds the controls and then load() fills
 * them from the settings and the store. Each search opens a new ReportStore, which the window
 * keeps in m_store because m_list goes on reading pages from it and m_model shows m_list. The
 * other actions start from the selected row, and the choice to dispense is handed back through
 * m_args.
 */
#include "reports/ui/Frm_Report.h"

#include "station/Application.h"
#include "editor/CustomerList.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"
#include "reports/Class_ReportArgs.h"
#include "reports/ReportDates.h"
#include "reports/ui/Frm_RepDetail.h"
#include "reports/ui/ReportExportRun.h"
#include "reports/ui/ReportListModel.h"
#include "settings/Class_Config.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Minimum height of the buttons and input fields when the touch screen is in use.
constexpr int ReportTouchHeight = 44;

QDate toDate(qint32 oleDay)
{
    return FormulaDb::fromOleDate(double(oleDay)).date();
}

// Midnight makes the OLE date a whole number, so the cast to an integer day loses nothing.
qint32 toDay(const QDate &date)
{
    return qint32(FormulaDb::toOleDate(QDateTime(date, QTime(0, 0))));
}

} // namespace

// The controls must exist before load() fills them. load() may also run a search, so a search can
// happen before the window is first shown.
Frm_Report::Frm_Report(Application &app, Class_ReportArgs &args, QWidget *parent)
    : QDialog(parent), m_app(app), m_args(args)
{
    setObjectName(QStringLiteral("Frm_Report"));
    buildControls();
    trapFailure(ErrorTitle::RunTimeCapital, [this] { load(); });
}

// Defined here, where ReportStore is a complete type, as deleting the store held by m_store
// requires.
Frm_Report::~Frm_Report() = default;

QString Frm_Report::reportFolder() const
{
    return m_app.paths.reportFolder();
}

// Creates and connects the controls without reading the store. The tags keep the text number of
// each caption with its control; load() translates the window afterwards.
void Frm_Report::buildControls()
{
    setWindowTitle(Translate(520, QStringLiteral("Report")));
    setTextTag(this, 520);
    const bool touch = m_app.config && m_app.config->UseTouchScreen;
    auto *outer = new QVBoxLayout(this);

    TabFilter = new QTabWidget(this);
    TabFilter->setObjectName(QStringLiteral("TabFilter"));
    auto *byCustomer = new QWidget(TabFilter);
    auto *customerForm = new QGridLayout(byCustomer);
    DT_From = new QDateEdit(byCustomer);
    DT_From->setObjectName(QStringLiteral("DT_From"));
    DT_To = new QDateEdit(byCustomer);
    DT_To->setObjectName(QStringLiteral("DT_To"));
    for (QDateEdit *picker : {DT_From, DT_To}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    }
    auto *from = new QLabel(Translate(22030, QStringLiteral("From")), byCustomer);
    setTextTag(from, 22030);
    auto *to = new QLabel(Translate(22031, QStringLiteral("To")), byCustomer);
    setTextTag(to, 22031);
    Lbl_Customer = new QLabel(Translate(514, QStringLiteral("Customer")), byCustomer);
    Lbl_Customer->setObjectName(QStringLiteral("Lbl_Customer"));
    setTextTag(Lbl_Customer, 514);
    Cbo_Customer = new QComboBox(byCustomer);
    Cbo_Customer->setObjectName(QStringLiteral("Cbo_Customer"));
    Cbo_Customer->setEditable(true);
    Cbo_Customer->setMinimumWidth(220);
    customerForm->addWidget(from, 0, 0);
    customerForm->addWidget(DT_From, 0, 1);
    customerForm->addWidget(to, 0, 2);
    customerForm->addWidget(DT_To, 0, 3);
    customerForm->addWidget(Lbl_Customer, 1, 0);
    customerForm->addWidget(Cbo_Customer, 1, 1, 1, 3);
    Lbl_Station = new QLabel(Translate(29021, QStringLiteral("Station")), byCustomer);
    Lbl_Station->setObjectName(QStringLiteral("Lbl_Station"));
    setTextTag(Lbl_Station, 29021);
    Cbo_Station = new QComboBox(byCustomer);
    Cbo_Station->setObjectName(QStringLiteral("Cbo_Station"));
    Cbo_Station->setMinimumWidth(220);
    customerForm->addWidget(Lbl_Station, 2, 0);
    customerForm->addWidget(Cbo_Station, 2, 1, 1, 3);
    // The station and shop boxes start hidden and loadStations() decides whether they appear.
    // While a box is hidden, chosenStation() and chosenShop() answer an empty string.
    Lbl_Station->hide();
    Cbo_Station->hide();
    Lbl_Shop = new QLabel(Translate(38102, QStringLiteral("Shop")), byCustomer);
    Lbl_Shop->setObjectName(QStringLiteral("Lbl_Shop"));
    setTextTag(Lbl_Shop, 38102);
    Cbo_Shop = new QComboBox(byCustomer);
    Cbo_Shop->setObjectName(QStringLiteral("Cbo_Shop"));
    Cbo_Shop->setMinimumWidth(220);
    customerForm->addWidget(Lbl_Shop, 3, 0);
    customerForm->addWidget(Cbo_Shop, 3, 1, 1, 3);
    Lbl_Shop->hide();
    Cbo_Shop->hide();
    // activated comes only from the operator's own choice, so filling the box in loadStations()
    // does not start this. A store of its own is opened for the station names, which leaves
    // m_store and the rows listed from it untouched.
    connect(Cbo_Shop, &QComboBox::activated, this, [this] {
        trapFailure(ErrorTitle::RunTimeCapital, [this] {
            ReportStore store;
            ShopDatabaseUse::openReportStore(store, m_app);
            fillStations(store.chainStations(chosenShop()));
        });
    });
    TabFilter->addTab(byCustomer, Translate(514, QStringLiteral("Customer")));

    auto *byJob = new QWidget(TabFilter);
    auto *jobForm = new QFormLayout(byJob);
    Text_JobNumber = new MyTextBox(byJob);
    Text_JobNumber->setObjectName(QStringLiteral("Text_JobNumber"));
    Text_JobNumber->setText(QString());
    auto *jobLabel = new QLabel(Translate(601, QStringLiteral("Job number")), byJob);
    setTextTag(jobLabel, 601);
    jobForm->addRow(jobLabel, Text_JobNumber);
    TabFilter->addTab(byJob, Translate(601, QStringLiteral("Job number")));
    TabFilter->setProperty("tabTags", QStringList{QStringLiteral("|514"), QStringLiteral("|601")});

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(TabFilter, 1);
    Btn_Calculate = new QPushButton(Translate(22032, QStringLiteral("Search")), this);
    Btn_Calculate->setObjectName(QStringLiteral("Btn_Calculate"));
    setTextTag(Btn_Calculate, 22032);
    filterRow->addWidget(Btn_Calculate, 0, Qt::AlignBottom);
    outer->addLayout(filterRow);

    LB_List = new QTreeView(this);
    LB_List->setObjectName(QStringLiteral("LB_List"));
    // The model works on m_list itself, so a change to the list has to go through the model or the
    // view falls out of step. The view is its parent and deletes it.
    m_model = new ReportListModel(m_list, LB_List);
    LB_List->setModel(m_model);
    LB_List->setRootIsDecorated(false);
    LB_List->setItemsExpandable(false);
    // Rows differ in height, because a long title carries extra line breaks.
    LB_List->setUniformRowHeights(false);
    LB_List->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_List->setAlternatingRowColors(true);
    outer->addWidget(LB_List, 1);

    Lbl_Status = new QLabel(this);
    Lbl_Status->setObjectName(QStringLiteral("Lbl_Status"));
    outer->addWidget(Lbl_Status);

    auto *buttons = new QHBoxLayout;
    Btn_Detail = new QPushButton(Translate(22033, QStringLiteral("Detail")), this);
    Btn_Detail->setObjectName(QStringLiteral("Btn_Detail"));
    setTextTag(Btn_Detail, 22033);
    Btn_Dispense = new QPushButton(Translate(22034, QStringLiteral("Dispense")), this);
    Btn_Dispense->setObjectName(QStringLiteral("Btn_Dispense"));
    setTextTag(Btn_Dispense, 22034);
    btn_ExportReport = new QPushButton(this);
    btn_ExportReport->setObjectName(QStringLiteral("btn_ExportReport"));
    // Stays hidden until load() finds an exporter with at least one format; its caption comes from
    // there too.
    btn_ExportReport->hide();
    Lbl_ExportNote = new QLabel(Translate(28303, QStringLiteral("The export writes the dispenses listed above.")), this);
    Lbl_ExportNote->setObjectName(QStringLiteral("Lbl_ExportNote"));
    setTextTag(Lbl_ExportNote, 28303);
    Lbl_ExportNote->hide();
    Cmd_Undo = new QPushButton(Translate(22035, QStringLiteral("Close")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    setTextTag(Cmd_Undo, 22035);
    buttons->addWidget(Btn_Detail);
    buttons->addWidget(Btn_Dispense);
    buttons->addWidget(btn_ExportReport);
    buttons->addWidget(Lbl_ExportNote);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Undo);
    outer->addLayout(buttons);

    // Push buttons in a dialog are auto-default, so whichever has the focus would take Enter.
    // Switching that off leaves Enter to the search button, made the default below.
    for (QPushButton *b : {Btn_Calculate, Btn_Detail, Btn_Dispense, btn_ExportReport, Cmd_Undo}) {
        b->setAutoDefault(false);
        if (touch)
            b->setMinimumHeight(ReportTouchHeight);
    }
    if (touch)
        for (QWidget *w : std::initializer_list<QWidget *>{DT_From, DT_To, Cbo_Customer, Cbo_Station, Cbo_Shop})
            w->setMinimumHeight(ReportTouchHeight);
    Btn_Calculate->setDefault(true);

    connect(Btn_Calculate, &QPushButton::clicked, this, [this] { Btn_Calculate_Click(); });
    connect(Btn_Detail, &QPushButton::clicked, this, [this] { Btn_Detail_Click(); });
    connect(Btn_Dispense, &QPushButton::clicked, this, [this] { Btn_Dispense_Click(); });
    connect(btn_ExportReport, &QPushButton::clicked, this, [this] { btn_ExportReport_Click(); });
    // Closing this way leaves DispenseRequired false, as load() set it.
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    connect(LB_List, &QTreeView::doubleClicked, this, [this] { Btn_Detail_Click(); });
    resize(900, 600);
}

// Fills the window in an order that matters: captions and columns first, then the filter boxes,
// then a search if a job number was given, since that search reads the boxes.
void Frm_Report::load()
{
    // Cleared before anything else, so that only Btn_Dispense_Click can make it true.
    m_args.DispenseRequired = false;
    TranslateWindow(this, m_app.dictionary.get());
    const QStringList headers{Translate(203, QStringLiteral("Formula")), Translate(66, QStringLiteral("Cans")),
                              Translate(188, QStringLiteral("Operators")), Translate(514, QStringLiteral("Customer")),
                              Translate(91, QStringLiteral("Type")), Translate(89, QStringLiteral("Data"))};
    // The headers and the widths below follow the same column order; columns 2 and 3, operators
    // and customer, may be hidden at the end of this method.
    m_model->setHeaders(headers);
    // The cans column is wide enough for a stopped dose's "0 of 3, stopped".
    const int widths[] = {260, 110, 120, 140, 90, 150};
    for (int c = 0; c < 6; ++c)
        LB_List->setColumnWidth(c, widths[c]);
    TabFilter->setTabText(0, Translate(514, QStringLiteral("Customer")));
    TabFilter->setTabText(1, Translate(601, QStringLiteral("Job number")));

    // The settings may be absent. The customer box is then hidden and left empty, and the rest of
    // the window still loads.
    const Class_Config *config = m_app.config.get();
    const bool manageCustomer = config && config->ManageCustomer;
    if (config) {
        CustomerList customers;
        customers.useShop(ShopDatabaseUse::settings(m_app));
        customers.load(CustomerList::filePath(m_app.paths.reportFolder()), config->MaxManagedCustomers);
        for (const QString &name : customers.names())
            Cbo_Customer->addItem(name.trimmed());
    }
    // Starts from the range held by ReportDates, to which each search hands its dates.
    DT_From->setDate(toDate(ReportDates::firstDay()));
    DT_To->setDate(toDate(ReportDates::lastDay()));
    // The box is editable, so the current customer is shown even when the list of names does not
    // hold it.
    Cbo_Customer->setCurrentText(config ? config->CurrentCustomer : QString());
    Cbo_Customer->setVisible(manageCustomer);
    Lbl_Customer->setVisible(manageCustomer);

    {
        // This store only serves to fill the boxes and is gone at the end of the block; a search
        // opens its own.
        ReportStore store;
        ShopDatabaseUse::openReportStore(store, m_app);
        loadStations(store);
    }

    // Opened for a given job number, the window searches at once. The tab has to be switched
    // first, because Btn_Calculate_Click picks its filter by the current tab.
    if (!m_args.JobNumber.isEmpty()) {
        TabFilter->setCurrentIndex(1);
        Text_JobNumber->setText(m_args.JobNumber);
        Btn_Calculate_Click();
    }

    ReportAdvExporter *exporter = m_app.reportExporter.get();
    if (exporter && exporter->formatCount() > 0) {
        // Only the first format is offered. The built-in Excel/Csv caption is replaced by its
        // translation; another caption is shown as the exporter gives it.
        const QString caption = exporter->formatCaption(0);
        btn_ExportReport->setText(caption == ReportAdvExporter::excelCsvCaption()
                                      ? Translate(648, QStringLiteral("Excel/Csv report exportation"))
                                      : caption);
        btn_ExportReport->show();
        Lbl_ExportNote->show();
    }

    // The formula column takes over the width of a hidden column. The width must be read before
    // hiding, since a hidden column reports 0. With both columns hidden it grows from 260 to 400
    // and then to 520.
    if (!manageCustomer) {
        LB_List->setColumnWidth(0, LB_List->columnWidth(0) + LB_List->columnWidth(3));
        LB_List->setColumnHidden(3, true);
    }
    if (!(m_app.login && m_app.login->operatorsInUse())) {
        LB_List->setColumnWidth(0, LB_List->columnWidth(0) + LB_List->columnWidth(2));
        LB_List->setColumnHidden(2, true);
    }
}

// Fills both boxes and decides whether they show. A single station that belongs to no shop has
// nothing to choose from, so its box stays hidden.
void Frm_Report::loadStations(const ReportStore &store)
{
    const QStringList stations = store.isOpen() ? store.stations() : QStringList();
    // A shop whose server is away at this moment is still a shop: the box stays, with "All".
    const bool shown = store.isShop() || ShopDatabaseUse::enabled(m_app) || stations.size() > 1;
    fillStations(stations);
    Cbo_Station->setVisible(shown);
    Lbl_Station->setVisible(shown);
    Cbo_Shop->clear();
    // The entry for all shops carries empty data, which chosenShop() passes on as no restriction
    // to one shop.
    Cbo_Shop->addItem(Translate(38108, QStringLiteral("All shops")), QString());
    for (const QString &shop : store.chainShops())
        Cbo_Shop->addItem(shop, shop);
    Cbo_Shop->setVisible(store.isHeadOffice());
    Lbl_Shop->setVisible(store.isHeadOffice());
}

// Also called when another shop is chosen: the old names go and the choice returns to all
// stations, so a station of the previous shop cannot remain selected.
void Frm_Report::fillStations(const QStringList &stations)
{
    Cbo_Station->clear();
    Cbo_Station->addItem(Translate(29020, QStringLiteral("All stations")), QString());
    for (const QString &station : stations)
        Cbo_Station->addItem(station, station);
    Cbo_Station->setCurrentIndex(0);
}

// Asks isHidden() and not isVisible(): a box that was not hidden itself still counts as not
// visible before the window is shown or while the other tab is in front, and its choice would be
// lost then.
QString Frm_Report::chosenShop() const
{
    return !Cbo_Shop->isHidden() ? Cbo_Shop->currentData().toString() : QString();
}

QString Frm_Report::chosenStation() const
{
    return !Cbo_Station->isHidden() ? Cbo_Station->currentData().toString() : QString();
}

// Checks the dates, opens a store, swaps it in under the list and reports the outcome in the
// status line. Failures and a wrong date order also get a message box; an empty result does not.
void Frm_Report::Btn_Calculate_Click()
{
    trapFailure(ErrorTitle::RunTimeCapital, [this] {
        const qint32 first = toDay(DT_From->date());
        const qint32 last = toDay(DT_To->date());
        const bool byCustomer = TabFilter->currentIndex() == 0;
        // The order of the dates matters only on the customer tab; the same day in both fields is
        // a valid range of one day.
        if (byCustomer && first > last) {
            Lbl_Status->setText(Translate(22036, QStringLiteral("The first date is after the last date.")));
            ShowMessage(Lbl_Status->text(), MsgStyle::Exclamation, warningTitle());
            return;
        }
        // Kept in a local until the swap below, so the previous list still has its own store to
        // read from. Whether the new one opened is not checked here: query() answers false for a
        // closed store and passes on its error.
        auto store = std::make_unique<ReportStore>();
        ShopDatabaseUse::openReportStore(*store, m_app);
        // Limits the store to the chosen shop and has to come before the query. The station is
        // left empty here and given to query() instead.
        store->setChainScope(chosenShop(), QString());
        ReportDates::remember(first, last);
        const QString job = Text_JobNumber->Text().trimmed();
        // Without customer management the box is hidden, so its text must not narrow the search.
        const QString customer = m_app.config && m_app.config->ManageCustomer ? Cbo_Customer->currentText() : QString();
        bool ok = false;
        // The list changes inside the model's reload, because the view shows these rows. The list
        // is cleared first: it points to the old store, which the assignment to m_store destroys.
        m_model->reload([&] {
            m_list.clear();
            m_store = std::move(store);
            ok = m_list.query(*m_store, byCustomer ? ReportList::Filter::DatesAndCustomer : ReportList::Filter::JobNumber,
                              first, last, customer, job, chosenStation());
        });
        if (!ok) {
            Lbl_Status->setText(Translate(22037, QStringLiteral("The report archive cannot be read:")) + QLatin1Char(' ')
                                + m_list.error());
            ShowMessage(Lbl_Status->text(), MsgStyle::Exclamation, warningTitle());
        } else if (m_list.total() == 0) {
            Lbl_Status->setText(byCustomer ? Translate(22038, QStringLiteral("No dispense in these days."))
                                           : Translate(22039, QStringLiteral("No dispense with this job number.")));
        } else {
            // This is the number the query counted, which can be higher than the number of rows
            // read so far: with 450 found, the first page normally holds 200.
            Lbl_Status->setText(Translate(22040, QStringLiteral("Dispenses:")) + QLatin1Char(' ')
                                + QString::number(m_list.total()));
        }
    });
}

// Answers 0 when no row is selected. Items start at 1, so m_list.record() turns 0 into null.
int Frm_Report::selectedItem() const
{
    const QModelIndexList selected = LB_List->selectionModel()->selectedRows(0);
    return selected.isEmpty() ? 0 : selected.first().data(ReportListModel::ItemRole).toInt();
}

// Gives the caller its own copy of the selected record, or null when no row is selected, so later
// changes to the list do not affect it.
std::unique_ptr<ReportRecord> Frm_Report::selectedRecord() const
{
    const ReportRecord *listed = m_list.record(selectedItem());
    if (!listed)
        return nullptr;
    // The list holds headers only; the formula is read for the one dispense chosen. A store
    // gone bad since the search still leaves the header to show.
    auto record = std::make_unique<ReportRecord>(*listed);
    if (m_store && m_store->isOpen()) {
        const ReportRecord full = m_store->queryById(listed->id);
        // The formula is taken only if the record read back has the id asked for; otherwise the
        // copy keeps what the list held.
        if (full.id == listed->id)
            record->formulaBytes = full.formulaBytes;
    }
    return record;
}

// Serves the button, a double click and Enter in the list. With no row selected it does nothing.
void Frm_Report::Btn_Detail_Click()
{
    trapFailure(ErrorTitle::RunTimeCapital, [this] {
        const std::unique_ptr<ReportRecord> record = selectedRecord();
        if (!record)
            return;
        Frm_RepDetail detail(m_app, this);
        // The dialog gets the folder as well, because it reads the cans itself; the record holds
        // none.
        detail.setRepFormula(*record, reportFolder());
        ModalSeam::exec(detail);
    });
}

// Hands the selected dispense back and closes the window; the dispensing itself is not started
// here.
void Frm_Report::Btn_Dispense_Click()
{
    trapFailure(ErrorTitle::RunTimeCapital, [this] {
        const std::unique_ptr<ReportRecord> record = selectedRecord();
        if (!record)
            return;
        // A formula that could not be read has no lines either, so this also stops a record of
        // which only the header is left. The window stays open and DispenseRequired stays false.
        if (record->formula().inCan().lineCount() == 0) {
            ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                        warningTitle());
            return;
        }
        m_args.ReportFormula = *record;
        // The customer stored with the old dispense is dropped when customers are not managed now.
        if (!(m_app.config && m_app.config->ManageCustomer))
            m_args.ReportFormula.customer.clear();
        // Set before accept(), so the request is complete by the time the dialog closes.
        m_args.DispenseRequired = true;
        accept();
    });
}

void Frm_Report::btn_ExportReport_Click()
{
    trapFailure(ErrorTitle::RunTimeCapital, [this] {
        // Checked again at the click, though the button is only shown when a format exists.
        ReportAdvExporter *exporter = m_app.reportExporter.get();
        if (!exporter || exporter->formatCount() < 1)
            return;
        // The file holds what the operator sees: the list of the last search, whichever
        // filter made it.
        if (m_list.records().isEmpty()) {
            // Reached before the first search, after one that found nothing and after one that
            // failed, as the list is empty in each case.
            ShowMessage(Translate(28302, QStringLiteral("No dispense is listed: search first, the export writes the dispenses listed.")),
                        MsgStyle::Exclamation, warningTitle());
            return;
        }
        // The whole list object is passed, not only its rows: it also gives the filter and the
        // store, from which rows not yet read can be fetched.
        ReportExportRun::run(this, *exporter, m_list, m_app.config ? m_app.config->StoreNumber : QString());
    });
}

void Frm_Report::keyPressEvent(QKeyEvent *event)
{
    // Enter in the list opens the detail; elsewhere it runs the search (the default button).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && LB_List->hasFocus()) {
        // The event ends here. Passed on to QDialog, Enter would press the default button and run
        // the search again.
        Btn_Detail_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
