/*
 * Shows a dialog that takes a target colour from typed text, a measurement file or a kept sample,
 * matches it in a chosen base and can, and lists the offers in three grids. The session holds the
 * target, base, can and offers, while m_source tells whether the text field still has to be read
 * into it. A match goes from startMatch through readTarget, setBaseAndCan and prepare on the
 * window's thread; runPrepared then leaves only the finishing to a worker. Back on the window's
 * thread, finished hands the result to the session and redraws the grids. A non-null m_worker
 * means busy, and the accepted dialog's caller reads the selected offer with chosen().
 */
#include "matching/ui/Frm_Match.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SwatchDelegate.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace
{

using Kind = MatchSession::Kind;

// The session's Lab values are under D65 while rgbFromLab is fed D50 here, so the adaptation has
// to come first or the swatches would be tinted.
QColor shownColour(const Colour::Lab &labD65)
{
    return Colour::rgbFromLab(Colour::labD65ToD50(labD65));
}

// Two decimals with the default locale's separator: 52.314 becomes 52.31, or 52,31 where a comma
// is used.
QString number(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// Column 0 holds the swatch and column 1 the text, and showOffer fills them by these numbers.
// Selection is one whole row, so chosen() can take the top row of the first range as the answer.
QTableWidget *proposalGrid(QWidget *parent, const QString &name, bool touch)
{
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, touch ? 88 : 72);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row heights are worked out in showOffers from the line breaks in the text; wrapped lines
    // would not be counted and would be cut off.
    grid->setWordWrap(false);
    grid->setProperty("dataText", true);
    // A view does not own its delegate, so the grid is made the delegate's parent to have it
    // deleted along with it.
    grid->setItemDelegateForColumn(0, new SwatchDelegate(grid));
    return grid;
}

} // namespace

// The lists and the target are filled before the signals are connected, so filling them cannot
// start any of the slots.
Frm_Match::Frm_Match(FormulaDbConnection &db, bool touchScreen, QWidget *parent)
    : QDialog(parent), m_db(db), m_touch(touchScreen), m_session(db)
{
    setObjectName(QStringLiteral("Frm_Match"));
    setWindowTitle(Translate(28746, QStringLiteral("Match a sample")));

    Lbl_Target = new QLabel(this);
    Lbl_Target->setObjectName(QStringLiteral("Lbl_Target"));
    Lbl_Target->setMinimumSize(touchScreen ? 96 : 72, touchScreen ? 56 : 40);
    // The swatch is drawn by the label's own background, which showTarget sets through the
    // palette; without this fill the colour would not be painted.
    Lbl_Target->setAutoFillBackground(true);
    Lbl_Target->setFrameShape(QFrame::Box);
    Lbl_TargetText = new QLabel(this);
    Lbl_TargetText->setObjectName(QStringLiteral("Lbl_TargetText"));
    Lbl_TargetText->setProperty("dataText", true);
    Lbl_TargetText->setWordWrap(true);
    Cbo_Kind = new QComboBox(this);
    Cbo_Kind->setObjectName(QStringLiteral("Cbo_Kind"));
    // The place of an entry is the kind number given to MatchInput::fromText, so entries must stay
    // in the order of those kinds. The line below also uses TypedLabD65 directly as an index.
    Cbo_Kind->addItems({Translate(28701, QStringLiteral("Hex (#RRGGBB)")), Translate(28702, QStringLiteral("RGB (0-255)")),
                        Translate(28703, QStringLiteral("L*a*b* (D50)")), QStringLiteral("L*a*b* (D65/10°)")});
    Cbo_Kind->setCurrentIndex(MatchInput::TypedLabD65);
    Txt_Colour = new QLineEdit(this);
    Txt_Colour->setObjectName(QStringLiteral("Txt_Colour"));
    Txt_Colour->setPlaceholderText(QStringLiteral("L*=52.31 a*=-3.10 b*=18.45  ·  #3A7BD5"));
    Txt_Colour->setProperty("dataText", true);
    Txt_Colour->setClearButtonEnabled(!touchScreen);
    Cmd_Open = new QPushButton(Translate(28747, QStringLiteral("Open measurement...")), this);
    Cmd_Open->setObjectName(QStringLiteral("Cmd_Open"));
    Cbo_Sample = new QComboBox(this);
    Cbo_Sample->setObjectName(QStringLiteral("Cbo_Sample"));
    Cbo_Sample->setProperty("dataText", true);
    Cbo_Sample->setMinimumContentsLength(12);
    Cbo_Sample->hide();
    Cmd_MatchAgain = new QPushButton(Translate(28749, QStringLiteral("Match again")), this);
    Cmd_MatchAgain->setObjectName(QStringLiteral("Cmd_MatchAgain"));
    Cmd_MatchAgain->hide();
    Cbo_Base = new QComboBox(this);
    Cbo_Base->setObjectName(QStringLiteral("Cbo_Base"));
    Cbo_Base->setProperty("dataText", true);
    Cbo_Can = new QComboBox(this);
    Cbo_Can->setObjectName(QStringLiteral("Cbo_Can"));
    Cbo_Can->setProperty("dataText", true);
    Cmd_Match = new QPushButton(Translate(28752, QStringLiteral("Match")), this);
    Cmd_Match->setObjectName(QStringLiteral("Cmd_Match"));
    Cmd_Match->setDefault(true);
    Bar_Working = new QProgressBar(this);
    Bar_Working->setObjectName(QStringLiteral("Bar_Working"));
    // An empty range makes the bar a moving busy indicator, as the worker reports no progress.
    Bar_Working->setRange(0, 0);
    Bar_Working->setTextVisible(false);
    Bar_Working->hide();
    Lbl_Message = new QLabel(this);
    Lbl_Message->setObjectName(QStringLiteral("Lbl_Message"));
    Lbl_Message->setWordWrap(true);
    Lbl_Message->setProperty("dataText", true);

    Fra_Nearest = new QGroupBox(Translate(28754, QStringLiteral("Nearest formulas")), this);
    Fra_Corrected = new QGroupBox(Translate(28755, QStringLiteral("Nearest corrected")), this);
    Fra_Formulated = new QGroupBox(Translate(28756, QStringLiteral("New formulations")), this);
    Grd_Nearest = proposalGrid(Fra_Nearest, QStringLiteral("Grd_Nearest"), touchScreen);
    Grd_Corrected = proposalGrid(Fra_Corrected, QStringLiteral("Grd_Corrected"), touchScreen);
    Grd_Formulated = proposalGrid(Fra_Formulated, QStringLiteral("Grd_Formulated"), touchScreen);
    for (auto [box, grid] : {std::pair {Fra_Nearest, Grd_Nearest}, std::pair {Fra_Corrected, Grd_Corrected},
                             std::pair {Fra_Formulated, Grd_Formulated}}) {
        auto *inside = new QVBoxLayout(box);
        inside->addWidget(grid);
    }

    Cmd_Choose = new QPushButton(Translate(28757, QStringLiteral("Load formula")), this);
    Cmd_Choose->setObjectName(QStringLiteral("Cmd_Choose"));
    Cmd_Choose->setEnabled(false);
    Cmd_Cancel = new QPushButton(Translate(126, QStringLiteral("Cancel")), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));

    auto *target = new QGridLayout;
    target->addWidget(Lbl_Target, 0, 0, 2, 1);
    target->addWidget(Cbo_Kind, 0, 1);
    target->addWidget(Txt_Colour, 0, 2);
    target->addWidget(Cmd_Open, 0, 3);
    target->addWidget(Cbo_Sample, 0, 4);
    target->addWidget(Cmd_MatchAgain, 0, 5);
    target->addWidget(Lbl_TargetText, 1, 1, 1, 5);
    target->setColumnStretch(2, 1);
    auto *where = new QHBoxLayout;
    auto *baseCaption = new QLabel(Translate(63, QStringLiteral("Base")), this);
    auto *canCaption = new QLabel(Translate(28751, QStringLiteral("Can")), this);
    where->addWidget(baseCaption);
    where->addWidget(Cbo_Base, 2);
    where->addWidget(canCaption);
    where->addWidget(Cbo_Can, 1);
    where->addWidget(Cmd_Match);
    where->addWidget(Bar_Working, 1);
    auto *columns = new QHBoxLayout;
    columns->addWidget(Fra_Nearest, 1);
    columns->addWidget(Fra_Corrected, 1);
    columns->addWidget(Fra_Formulated, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Choose);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(target);
    layout->addLayout(where);
    layout->addWidget(Lbl_Message);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // The font is set on the dialog and passes down to its child widgets, so it need not be set on
    // each one. The 48-pixel minimum then gives the controls a height that a finger can hit.
    if (touchScreen) {
        QFont f = font();
        f.setPointSize(14);
        setFont(f);
        for (QWidget *w : std::initializer_list<QWidget *> {Cbo_Kind, Txt_Colour, Cmd_Open, Cbo_Sample, Cmd_MatchAgain,
                 Cbo_Base, Cbo_Can, Cmd_Match, Cmd_Choose, Cmd_Cancel})
            w->setMinimumHeight(48);
    }
    resize(1280, touchScreen ? 720 : 640);

    fillBases();
    showTarget();
    connect(Cmd_Open, &QPushButton::clicked, this, &Frm_Match::chooseFile);
    connect(Cmd_Match, &QPushButton::clicked, this, &Frm_Match::startMatch);
    connect(Cmd_MatchAgain, &QPushButton::clicked, this, &Frm_Match::matchAgain);
    connect(Txt_Colour, &QLineEdit::returnPressed, this, &Frm_Match::startMatch);
    // textEdited and activated report only what the operator does, not setText or setCurrentIndex.
    // Code that fills these fields therefore has to set m_source itself, as setTypedColour and
    // pickSample do.
    connect(Txt_Colour, &QLineEdit::textEdited, this, [this] { m_source = Source::Typed; });
    connect(Cbo_Kind, &QComboBox::activated, this, [this] { m_source = Source::Typed; });
    connect(Cbo_Sample, &QComboBox::activated, this, [this](int index) { pickSample(index); });
    // Unlike activated, this signal also fires when code changes the index, which is why fillBases
    // blocks it while it rebuilds the list.
    connect(Cbo_Base, &QComboBox::currentIndexChanged, this, &Frm_Match::fillCans);
    for (QTableWidget *grid : {Grd_Nearest, Grd_Corrected, Grd_Formulated}) {
        connect(grid, &QTableWidget::itemSelectionChanged, this, [this, grid] { selectionChanged(grid); });
        // A double click on a row without a formula does nothing, since the caller would have
        // nothing to load.
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
            if (chosen())
                accept();
        });
    }
    connect(Cmd_Choose, &QPushButton::clicked, this, [this] {
        if (chosen())
            accept();
    });
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Frm_Match::~Frm_Match()
{
    // The formulations cannot be stopped half-way; they take a fraction of a second.
    if (m_worker) {
        // Destroying a QThread that still runs aborts the program, so the wait must come before
        // the delete. A worker that has already been handled is not deleted twice, because
        // finished sets the pointer to null.
        m_worker->wait();
        delete m_worker;
    }
}

// Rebuilds the base list and selects the session's base, then the cans that belong to it. Products
// are looked up by id so that each base can be shown with its product's description, or its code
// when the description is empty.
void Frm_Match::fillBases()
{
    QHash<qint32, QString> products;
    for (const FormulaDb::Product &p : m_db.products())
        products.insert(p.id, p.description.isEmpty() ? p.code : p.description);
    // Clearing the list and adding the first entry both change the current index. Without the
    // block each change would refill the cans, so fillCans is called once at the end instead.
    const QSignalBlocker block(Cbo_Base);
    Cbo_Base->clear();
    for (const FormulaDb::Base &b : m_session.bases())
        Cbo_Base->addItem(QStringLiteral("%1 - %2 (%3)").arg(products.value(b.productId), b.description, b.code), b.id);
    // findData gives -1 when the session's base is not listed, which leaves no base selected;
    // fillCans then reads its id as 0.
    Cbo_Base->setCurrentIndex(Cbo_Base->findData(m_session.baseId()));
    fillCans();
}

void Frm_Match::fillCans()
{
    const qint32 base = Cbo_Base->currentData().toInt();
    const QSignalBlocker block(Cbo_Can);
    Cbo_Can->clear();
    for (const FormulaDb::Can &c : m_session.cans(base))
        Cbo_Can->addItem(c.description.isEmpty() ? c.code : c.description, c.id);
    // The session's can is only looked for under the session's own base. Under another base, or
    // when that can is not listed (-1 becomes 0), the first can is taken.
    const int can = base == m_session.baseId() ? Cbo_Can->findData(m_session.canId()) : 0;
    Cbo_Can->setCurrentIndex(can < 0 ? 0 : can);
}

// The session settles the base and can first; refilling the lists afterwards makes the two boxes
// follow it.
void Frm_Match::startFrom(const Formula *current)
{
    m_session.startFrom(current);
    fillBases();
}

// Sets the field and reads it at once so that the swatch shows the colour before a match. Text
// that cannot be read leaves the session's earlier target in place here; the reason is reported
// when readTarget reads it again at the match.
void Frm_Match::setTypedColour(int kind, const QString &text)
{
    // Keeps the box on a real entry: with four kinds, 7 selects 3 and -1 selects 0.
    Cbo_Kind->setCurrentIndex(qBound(0, kind, Cbo_Kind->count() - 1));
    Txt_Colour->setText(text);
    m_source = Source::Typed;
    const MatchInput::Typed typed = MatchInput::fromText(text, kind);
    if (typed.target)
        m_session.setTarget(*typed.target);
    showTarget();
}

// The sample is kept apart from the session's target, so matchAgain can return to it after a typed
// colour or a file has replaced it.
void Frm_Match::setKeptTarget(const MatchTarget &target, const QString &name)
{
    m_kept = MatchInput::Sample {name, target};
    m_source = Source::Kept;
    m_session.setTarget(target, name);
    Cmd_MatchAgain->show();
    showTarget();
}

void Frm_Match::chooseFile()
{
    QFileDialog picker(this, Translate(28747, QStringLiteral("Open measurement...")));
    picker.setObjectName(QStringLiteral("MeasurementFilePicker"));
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({Translate(28764, QStringLiteral("Measurements (*.cgats *.it8 *.txt *.cxf *.xml)")),
                           Translate(28765, QStringLiteral("All files (*)"))});
    picker.setOption(QFileDialog::DontUseNativeDialog);
    if (ModalSeam::exec(picker) == QDialog::Accepted && !picker.selectedFiles().isEmpty())
        openMeasurement(picker.selectedFiles().first());
}

// A file that cannot be read changes only the message: the earlier samples and target stay as they
// were. Otherwise the first sample becomes the target at once, and the sample box appears only
// when there is more than one to pick from.
bool Frm_Match::openMeasurement(const QString &path)
{
    const MatchInput::FileRead read = MatchInput::fromFile(path);
    if (!read.ok()) {
        Lbl_Message->setText(read.error);
        return false;
    }
    m_samples = read.samples;
    // Refilling the box does not call pickSample, as only activated is connected to it; the call
    // below makes the choice.
    Cbo_Sample->clear();
    for (const MatchInput::Sample &s : m_samples)
        Cbo_Sample->addItem(s.name);
    Cbo_Sample->setVisible(m_samples.size() > 1);
    Lbl_Message->clear();
    pickSample(0);
    return true;
}

void Frm_Match::pickSample(int index)
{
    // Also covers an empty sample list, for which even index 0 is out of range.
    if (index < 0 || index >= m_samples.size())
        return;
    Cbo_Sample->setCurrentIndex(index);
    m_source = Source::File;
    m_session.setTarget(m_samples.at(index).target, m_samples.at(index).name);
    // The rows are drawn again because their text depends on the target, for instance on whether
    // it has a spectrum.
    showOffers();
    showTarget();
}

// What the operator typed is read at the match, so that a colour typed after a file was opened wins.
bool Frm_Match::readTarget()
{
    // A file or kept sample was given to the session when it was picked, so the text field must
    // not be read over it. Only its presence is checked.
    if (m_source != Source::Typed)
        return m_session.target().has_value();
    const MatchInput::Typed typed = MatchInput::fromText(Txt_Colour->text(), Cbo_Kind->currentIndex());
    if (!typed.target) {
        Lbl_Message->setText(typed.problem);
        return false;
    }
    m_session.setTarget(*typed.target);
    return true;
}

void Frm_Match::matchAgain()
{
    if (!m_kept)
        return;
    // Set before startMatch, because readTarget would otherwise replace the kept sample with
    // whatever stands in the text field.
    m_source = Source::Kept;
    m_session.setTarget(m_kept->target, m_kept->name);
    showTarget();
    startMatch();
}

void Frm_Match::startMatch()
{
    // There is one m_worker and one m_pending, so a second start during a match is dropped rather
    // than queued.
    if (m_worker)
        return;
    // The typed text becomes the target here, before prepare uses it. On failure readTarget has
    // already written the message.
    if (!readTarget()) {
        showTarget();
        return;
    }
    showTarget();
    QString error;
    // An empty box gives an id of 0 for the base or the can.
    if (!m_session.setBaseAndCan(Cbo_Base->currentData().toInt(), Cbo_Can->currentData().toInt())) {
        Lbl_Message->setText(Translate(28743, QStringLiteral("Choose a base with optical data and a can to match in.")));
        return;
    }
    const std::optional<ColourMatch::Prepared> prepared = m_session.prepare(&error);
    if (!prepared) {
        Lbl_Message->setText(error);
        return;
    }
    runPrepared(*prepared);
}

void Frm_Match::runPrepared(const ColourMatch::Prepared &prepared)
{
    // The result is shared between the window and the worker, so the worker writes into memory
    // that lives as long as either of them holds it, and does not touch the window.
    m_pending = std::make_shared<ColourMatch::Result>();
    auto pending = m_pending;
    // The prepared data is captured by value because the caller's copy is gone once startMatch
    // returns, while the thread still works on it.
    m_worker = QThread::create([prepared, pending] { *pending = ColourMatch::finish(prepared); });
    // Connected before the start so that a very short run is not missed. The window lives on its
    // own thread, so the slot is queued there and may touch widgets.
    connect(m_worker, &QThread::finished, this, &Frm_Match::finished);
    setBusy(true);
    m_worker->start();
}

// Does the work in one blocking call to the session, with no worker and no busy state. The target
// and the offers are redrawn even when the run fails.
void Frm_Match::matchNow()
{
    if (!readTarget())
        return;
    QString error;
    if (!m_session.setBaseAndCan(Cbo_Base->currentData().toInt(), Cbo_Can->currentData().toInt())
        || !m_session.run(&error))
        Lbl_Message->setText(error);
    else
        Lbl_Message->clear();
    showTarget();
    showOffers();
}

void Frm_Match::finished()
{
    // The thread object is the sender of the signal being handled, so its deletion is left to the
    // event loop. Clearing the pointer makes busy() false and lets the next match start.
    m_worker->deleteLater();
    m_worker = nullptr;
    setBusy(false);
    QString error;
    // The result must be taken before m_pending is reset below. Each of the three branches sets or
    // clears the message, which replaces the "Matching..." text that setBusy(false) leaves
    // standing.
    if (!m_session.take(*m_pending, &error))
        Lbl_Message->setText(error);
    else if (!m_session.hasOffers())
        Lbl_Message->setText(Translate(28762, QStringLiteral("Nothing could be proposed in this base and can.")));
    else
        Lbl_Message->clear();
    m_pending.reset();
    showOffers();
}

// Locks the controls that could change the target, base or can while a worker runs, so the result
// still belongs to what is shown. Cancel stays enabled; the destructor then waits for the worker.
void Frm_Match::setBusy(bool busy)
{
    Bar_Working->setVisible(busy);
    if (busy)
        Lbl_Message->setText(Translate(28753, QStringLiteral("Matching...")));
    for (QWidget *w : std::initializer_list<QWidget *> {Cmd_Match, Cmd_MatchAgain, Cmd_Open, Cbo_Base, Cbo_Can,
             Cbo_Sample, Txt_Colour, Cbo_Kind})
        w->setEnabled(!busy);
    Cmd_Choose->setEnabled(!busy && chosen().has_value());
}

void Frm_Match::showTarget()
{
    QPalette p = Lbl_Target->palette();
    const std::optional<MatchTarget> &t = m_session.target();
    // With no target the swatch takes the dialog's own background and so looks empty.
    p.setColor(QPalette::Window, t ? shownColour(t->lab) : palette().color(QPalette::Window));
    Lbl_Target->setPalette(p);
    if (!t) {
        Lbl_TargetText->clear();
        return;
    }
    QString text = QStringLiteral("L* %1  a* %2  b* %3 (D65/10°)").arg(number(t->lab.L), number(t->lab.a), number(t->lab.b));
    if (t->hasSpectrum)
        text += QStringLiteral(", ") + Translate(28763, QStringLiteral("from its spectrum"));
    if (!m_session.targetName().isEmpty())
        text = m_session.targetName() + QStringLiteral(": ") + text;
    Lbl_TargetText->setText(text);
}

QTableWidget *Frm_Match::grid(Kind kind) const
{
    return kind == Kind::Nearest ? Grd_Nearest : kind == Kind::Corrected ? Grd_Corrected : Grd_Formulated;
}

// Redraws all three grids from the session. Clearing a grid also drops its selection, so the
// operator has to select again after each redraw.
void Frm_Match::showOffers()
{
    for (Kind kind : {Kind::Nearest, Kind::Corrected, Kind::Formulated}) {
        QTableWidget *g = grid(kind);
        // Emptying the grid would otherwise call selectionChanged for each one half-way through
        // the redraw; the button is brought up to date once at the end.
        const QSignalBlocker block(g);
        const QList<MatchSession::Offer> &offers = m_session.offers(kind);
        g->clearContents();
        g->setRowCount(int(offers.size()));
        // Sized by its lines rather than by the contents, which wrap narrow before the window shows.
        const int lineHeight = g->fontMetrics().lineSpacing();
        for (int row = 0; row < offers.size(); ++row) {
            showOffer(g, row, offers.at(row));
            const int lines = int(g->item(row, 1)->text().count(QLatin1Char('\n'))) + 1;
            // Three line breaks make four lines: at 16 pixels a line the row is 4 * 16 + 12 = 76
            // high. A single line would give 28, which touch raises to 48.
            g->setRowHeight(row, std::max(lines * lineHeight + 12, m_touch ? 48 : 0));
        }
    }
    Cmd_Choose->setEnabled(chosen().has_value());
}

void Frm_Match::showOffer(QTableWidget *g, int row, const MatchSession::Offer &offer)
{
    // The differences under A and F11 are shown only for a target with a spectrum, as a single Lab
    // value does not tell how the sample looks under another light.
    const bool spectral = m_session.target() && m_session.target()->hasSpectrum;
    auto *swatch = new QTableWidgetItem;
    // An offer without a prediction shows the colour stored with the database formula instead.
    swatch->setBackground(offer.predicted ? shownColour(offer.proposal.prediction.lab) : FormulaDb::toQColor(offer.hit.color));
    g->setItem(row, 0, swatch);
    QStringList lines;
    // Each in the base it is poured in: the nearest and the correction in their own, a new
    // formulation in whichever of the product's bases reaches the sample best.
    const bool ownBase = !offer.proposal.base.isEmpty();
    lines << (!ownBase ? offer.title : offer.title + QStringLiteral(" (") + offer.proposal.base + QLatin1Char(')'));
    if (offer.predicted) {
        // Lines kept short enough for a third of the small screen in touch-screen sizes.
        const QString daylight = QStringLiteral("ΔE00 ") + number(offer.proposal.deltaE);
        const QString others = QStringLiteral("A ") + number(offer.proposal.difference.tungsten) + QStringLiteral("  ·  F11 ")
            + number(offer.proposal.difference.shopLight);
        if (!spectral)
            lines << daylight;
        else if (m_touch)
            lines << daylight << others;
        else
            lines << daylight + QStringLiteral("  ·  ") + others;
        // Five colorants take lines of 3 and 2, or 2, 2 and 1 on a touch screen.
        const int perLine = m_touch ? 2 : 3;
        // What the machine would be given: the formula's own amounts in the can it loads in
        // (a correction in its own base holds another quantity of base than the chosen can).
        QList<ColourMatch::Line> shown = offer.proposal.lines;
        if (offer.formula) {
            shown.clear();
            for (const FormulaDb::ColorantLine &line : offer.formula->inCan().lines())
                shown.append({ line.code, line.cc });
        }
        QStringList amounts;
        for (const ColourMatch::Line &line : std::as_const(shown)) {
            amounts << line.code + QLatin1Char(' ') + number(line.cc) + QStringLiteral(" cc");
            if (amounts.size() == perLine) {
                lines << amounts.join(QStringLiteral("  ·  "));
                amounts.clear();
            }
        }
        // Only a part-filled line is left over here. When the count divides evenly the list is
        // already empty, and adding it would leave a blank line.
        if (!amounts.isEmpty())
            lines << amounts.join(QStringLiteral("  ·  "));
    } else {
        lines << Translate(28761, QStringLiteral("No optical data for its base or colorants"));
    }
    // An offer with a formula but no price gets no line about it. One without a formula is marked
    // as not sold in this can, and chosen() passes over it.
    if (offer.priced)
        lines << Translate(28759, QStringLiteral("%1 per can")).arg(offer.priceText);
    else if (!offer.formula)
        lines << Translate(28760, QStringLiteral("Not sold in this can"));
    // The line breaks joined in here are what showOffers counts for the row height.
    auto *text = new QTableWidgetItem(lines.join(QLatin1Char('\n')));
    text->setToolTip(text->text());
    g->setItem(row, 1, text);
}

// Keeps at most one row selected across the three grids. Clearing the others is blocked from
// calling this slot again, and an empty selection leaves the others alone, so it cannot undo a
// choice made in another grid.
void Frm_Match::selectionChanged(QTableWidget *from)
{
    if (!from->selectedItems().isEmpty()) {
        for (QTableWidget *other : {Grd_Nearest, Grd_Corrected, Grd_Formulated}) {
            if (other != from) {
                const QSignalBlocker block(other);
                other->clearSelection();
            }
        }
    }
    Cmd_Choose->setEnabled(!busy() && chosen().has_value());
}

// Gives a copy of the selected offer, or nothing when no row is selected or the row has no formula
// to load. Load formula, the double click and the button's enabled state all go by this one
// answer.
std::optional<MatchSession::Offer> Frm_Match::chosen() const
{
    for (Kind kind : {Kind::Nearest, Kind::Corrected, Kind::Formulated}) {
        const QList<QTableWidgetSelectionRange> ranges = grid(kind)->selectedRanges();
        if (ranges.isEmpty())
            continue;
        const int row = ranges.first().topRow();
        const QList<MatchSession::Offer> &offers = m_session.offers(kind);
        // The rows date from the last showOffers while the list belongs to the session, so the row
        // is checked against the list before it is used.
        if (row >= 0 && row < offers.size() && offers.at(row).formula)
            return offers.at(row);
    }
    return std::nullopt;
}

QString Frm_Match::message() const
{
    return Lbl_Message->text();
}
