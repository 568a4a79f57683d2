/*
 * Runs one dialog that shades a trial can: it collects a target and a reading of the trial's
 * drawdown, gives both to a Shading::ShadeSession and lists the additions the session proposes.
 * Typed text, a file sample and an instrument reading each become a Shading::Measurement and meet
 * in useMeasurement, which updates the session and then calls showState to redraw the window from
 * it. A target must be known before a trial reading is accepted, and m_hasTarget records that.
 * addToCan passes the chosen proposal to the caller's callback and books what came back as dosed
 * in both m_formula and the session, so the two describe the same can for the next round.
 */
#include "matching/ui/Frm_Shade.h"

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/MeasurementFile.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/spectro/SpotRead.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Side in pixels of the square colour patches; the swatch helper in the constructor fixes both
// width and height to it.
constexpr int ShadeSwatchSize = 96;

QString shadeTitle()
{
    return Translate(37530, QStringLiteral("Shade a trial"));
}

// Uses the application's default QLocale, so 12.5 reads "12.50" or "12,50" depending on the
// operator's settings. Lab values and differences keep the two decimals; colorant amounts ask for
// three.
QString shadeNumber(double value, int decimals = 2)
{
    return QLocale().toString(value, 'f', decimals);
}

// As the Lab fields take it back: ";" between the numbers, the locale's decimal separator.
QString shadeLabField(const Colour::Lab &lab)
{
    // Two decimals mean that a measured L* of 52.314 is shown as 52.31. Pressing "Use the typed
    // Lab" afterwards parses this rounded text, not the reading it came from.
    return QStringLiteral("%1; %2; %3").arg(shadeNumber(lab.L), shadeNumber(lab.a), shadeNumber(lab.b));
}

QString shadeLabText(const Colour::Lab &lab)
{
    return QStringLiteral("L* %1   a* %2   b* %3").arg(shadeNumber(lab.L), shadeNumber(lab.a), shadeNumber(lab.b));
}

// Without a colour the patch gets a dashed outline and no fill, so a missing value cannot be
// mistaken for a grey one.
void paintShadeSwatch(QLabel *swatch, const std::optional<Colour::Lab> &labD65)
{
    if (!labD65) {
        swatch->setStyleSheet(QStringLiteral("border: 1px dashed gray;"));
        return;
    }
    // Lab values in this window are D65 readings, while rgbFromLab expects D50. Leaving out the
    // adaptation would tint the patch on screen.
    const QColor c = Colour::rgbFromLab(Colour::labD65ToD50(*labD65));
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

// Gives text such as "A 0.500 cc, B 1.250 cc" for two lines, and an empty string for an empty
// list. Both the trial's contents and the proposals in the grid are written this way.
QString additionsText(const QList<ColourMatch::Line> &lines)
{
    QStringList parts;
    for (const ColourMatch::Line &l : lines)
        parts << QStringLiteral("%1 %2 cc").arg(l.code, shadeNumber(l.cc, 3));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Builds the widgets, lays them out, connects them, and only then opens the session and calls
// showState. The connections have to exist before showState, because selecting a grid row there is
// what enables "Add to the can" through itemSelectionChanged.
Frm_Shade::Frm_Shade(Application &app, const Formula &trial, const std::optional<Colour::FormulationTarget> &target,
    AddToCan addToCan, QWidget *parent)
    : QDialog(parent), m_app(app), m_formula(trial), m_addToCan(std::move(addToCan))
{
    setObjectName(QStringLiteral("Frm_Shade"));
    setWindowTitle(shadeTitle());
    const bool touch = app.config && app.config->UseTouchScreen;
    // Only the program is filled in here, since this object serves just the availability test.
    // measureWithInstrument builds its own settings with the arguments and the timeout.
    SpotRead::Settings spot;
    if (app.config)
        spot.program = app.config->SpectrophotometerProgram;
    const bool instrument = SpotRead::available(spot);

    // Qt gives push buttons in a dialog autoDefault unless told otherwise, which lets Enter press
    // one of them. It is switched off for each button here and turned back on below for four of
    // them.
    auto button = [this](const char *name, int id, const char *text) {
        auto *b = new QPushButton(Translate(id, QString::fromUtf8(text)), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto swatch = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(ShadeSwatchSize, ShadeSwatchSize);
        return l;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    // The keypad's condition captures touch by value, so a change of the setting while the window
    // is open does not reach these fields.
    auto labField = [this, touch](const char *name) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholderText(QStringLiteral("L*, a*, b*"));
        Frm_TextKeypad::attach(f, [touch] { return touch; });
        return f;
    };

    Lbl_Trial = label("Lbl_Trial");
    Lbl_TargetSwatch = swatch("Lbl_TargetSwatch");
    Lbl_MeasuredSwatch = swatch("Lbl_MeasuredSwatch");
    Lbl_PredictedSwatch = swatch("Lbl_PredictedSwatch");
    Lbl_Target = label("Lbl_Target");
    Lbl_Measured = label("Lbl_Measured");
    Lbl_Predicted = label("Lbl_Predicted");
    Lbl_Verdict = label("Lbl_Verdict");
    QFont bold = Lbl_Verdict->font();
    bold.setBold(true);
    Lbl_Verdict->setFont(bold);
    Txt_TargetLab = labField("Txt_TargetLab");
    Txt_TrialLab = labField("Txt_TrialLab");
    Cmd_TargetLab = button("Cmd_TargetLab", 37531, "Use the typed Lab");
    Cmd_TrialLab = button("Cmd_TrialLab", 37531, "Use the typed Lab");
    Cmd_TargetFile = button("Cmd_TargetFile", 37532, "From a file...");
    Cmd_TrialFile = button("Cmd_TrialFile", 37532, "From a file...");
    Cmd_MeasureTarget = button("Cmd_MeasureTarget", 37533, "Measure the sample");
    Cmd_MeasureTrial = button("Cmd_MeasureTrial", 37534, "Measure the drawdown");
    Cmd_CancelMeasure = button("Cmd_CancelMeasure", 37535, "Stop measuring");
    Cmd_AddToCan = button("Cmd_AddToCan", 37536, "Add to the can");
    Cmd_Close = button("Cmd_Close", 37537, "Close");
    // Without an instrument there is nothing to measure with.
    Cmd_MeasureTarget->setVisible(instrument);
    Cmd_MeasureTrial->setVisible(instrument);
    // Stays hidden until measureWithInstrument starts a reading, and the finished handler hides it
    // again.
    Cmd_CancelMeasure->setVisible(false);
    // Enter presses the button that has the focus; in a Lab field it takes that Lab.
    for (QPushButton *b : { Cmd_TargetLab, Cmd_TrialLab, Cmd_AddToCan, Cmd_Close })
        b->setAutoDefault(true);
    // The values are the same in every language.
    for (QWidget *w : std::initializer_list<QWidget *> { Lbl_Target, Lbl_Measured, Lbl_Predicted, Txt_TargetLab,
             Txt_TrialLab })
        w->setProperty("dataText", true);

    // The rows are filled by showState in the order of the session's proposals, and addToCan uses
    // the row number as an index into that list. Turning on sorting, or inserting rows elsewhere,
    // would make the button dose a different proposal from the one selected.
    Grd_Proposals = new QTableWidget(0, 3, this);
    Grd_Proposals->setObjectName(QStringLiteral("Grd_Proposals"));
    Grd_Proposals->setHorizontalHeaderLabels({ Translate(37538, QStringLiteral("Additions")),
        Translate(37539, QStringLiteral("Total cc")), Translate(37540, QStringLiteral("Predicted ΔE00")) });
    Grd_Proposals->setSelectionBehavior(QAbstractItemView::SelectRows);
    // addToCan reads one current row, so only one proposal may be selected at a time.
    Grd_Proposals->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Proposals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Proposals->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grd_Proposals->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    Grd_Proposals->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    Grd_Proposals->verticalHeader()->setVisible(false);

    // The field and buttons were created with the dialog as parent; adding them to the box's
    // layout moves them under the group box, which then owns them.
    auto measureRow = [this](const QString &caption, QLineEdit *lab, QPushButton *use, QPushButton *file,
                          QPushButton *measure) {
        auto *box = new QGroupBox(caption, this);
        auto *row = new QHBoxLayout(box);
        row->addWidget(lab, 1);
        row->addWidget(use);
        row->addWidget(file);
        row->addWidget(measure);
        return box;
    };
    auto colourColumn = [this](const QString &caption, QLabel *swatch, QLabel *text) {
        auto *box = new QGroupBox(caption, this);
        auto *column = new QHBoxLayout(box);
        column->addWidget(swatch, 0, Qt::AlignTop);
        column->addWidget(text, 1);
        return box;
    };
    auto *colours = new QHBoxLayout;
    colours->addWidget(colourColumn(Translate(37541, QStringLiteral("Target")), Lbl_TargetSwatch, Lbl_Target));
    colours->addWidget(
        colourColumn(Translate(37542, QStringLiteral("Trial as measured")), Lbl_MeasuredSwatch, Lbl_Measured));
    colours->addWidget(
        colourColumn(Translate(37543, QStringLiteral("Trial as predicted")), Lbl_PredictedSwatch, Lbl_Predicted));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_CancelMeasure);
    buttons->addStretch();
    buttons->addWidget(Cmd_AddToCan);
    buttons->addWidget(Cmd_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Trial);
    layout->addWidget(measureRow(Translate(37544, QStringLiteral("Target (D65, 10°)")), Txt_TargetLab, Cmd_TargetLab,
        Cmd_TargetFile, Cmd_MeasureTarget));
    layout->addWidget(measureRow(Translate(37545, QStringLiteral("Trial's drawdown (D65, 10°)")), Txt_TrialLab,
        Cmd_TrialLab, Cmd_TrialFile, Cmd_MeasureTrial));
    layout->addLayout(colours);
    layout->addWidget(Grd_Proposals, 1);
    layout->addWidget(Lbl_Verdict);
    layout->addLayout(buttons);
    resize(1100, 680);

    // Runs a button's action inside trapFailure, because Qt does not support exceptions that leave
    // a slot. The connected lambdas copy this helper with [=], as the local itself is gone once
    // the constructor returns.
    auto trapped = [](const std::function<void()> &body) { trapFailure(ErrorTitle::RunTime, body); };
    connect(Cmd_TargetLab, &QPushButton::clicked, this, [=, this] { trapped([this] { useTypedLab(Target); }); });
    connect(Cmd_TrialLab, &QPushButton::clicked, this, [=, this] { trapped([this] { useTypedLab(Trial); }); });
    connect(Txt_TargetLab, &QLineEdit::returnPressed, Cmd_TargetLab, &QPushButton::click);
    connect(Txt_TrialLab, &QLineEdit::returnPressed, Cmd_TrialLab, &QPushButton::click);
    connect(Cmd_TargetFile, &QPushButton::clicked, this, [=, this] { trapped([this] { chooseFile(Target); }); });
    connect(Cmd_TrialFile, &QPushButton::clicked, this, [=, this] { trapped([this] { chooseFile(Trial); }); });
    connect(Cmd_MeasureTarget, &QPushButton::clicked, this,
        [=, this] { trapped([this] { measureWithInstrument(Target); }); });
    connect(Cmd_MeasureTrial, &QPushButton::clicked, this,
        [=, this] { trapped([this] { measureWithInstrument(Trial); }); });
    // m_spot is null until the first measurement is started, hence the test.
    connect(Cmd_CancelMeasure, &QPushButton::clicked, this, [this] {
        if (m_spot)
            m_spot->cancel();
    });
    connect(Cmd_AddToCan, &QPushButton::clicked, this, [=, this] { trapped([this] { this->addToCan(); }); });
    connect(Cmd_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the button in step with the selection. An emptied grid has nothing selected, so it
    // cannot be pressed without a proposal.
    connect(Grd_Proposals, &QTableWidget::itemSelectionChanged, this,
        [this] { Cmd_AddToCan->setEnabled(!Grd_Proposals->selectedItems().isEmpty()); });

    QString error;
    // The error text is shared by trialOf and open. Whichever step fails leaves m_ready false, and
    // the text goes into the verdict label, where run picks it up.
    std::optional<Shading::Trial> t = m_app.db ? Shading::trialOf(m_formula, &error) : std::nullopt;
    if (t) {
        m_hasTarget = target.has_value();
        // The session is opened with a target in any case. When the caller has none, the mid grey
        // L* 50, a* 0, b* 0 stands in, and m_hasTarget stays false so that this grey is neither
        // displayed nor used to judge a reading.
        m_ready = m_session.open(
            *m_app.db, *t, target.value_or(Colour::FormulationTarget::fromLab({ 50.0, 0.0, 0.0 })), &error);
    }
    if (!m_ready)
        Lbl_Verdict->setText(error);
    // m_hasTarget is set only when the caller passed a target, so dereferencing it is valid here.
    if (m_hasTarget)
        Txt_TargetLab->setText(shadeLabField(target->lab));
    showState();
}

// Defined here because the header only forward-declares SpotRead, and the unique_ptr needs the
// complete type to delete it.
Frm_Shade::~Frm_Shade() = default;

// The window lives on the stack for the length of the modal call. If the constructor could not
// open the session, the operator sees the reason in a message box and the window is not shown.
void Frm_Shade::run(Application &app, const Formula &trial, const std::optional<Colour::FormulationTarget> &target,
    AddToCan addToCan, QWidget *owner)
{
    Frm_Shade window(app, trial, target, std::move(addToCan), owner);
    if (!window.ready()) {
        ShowMessage(window.Lbl_Verdict->text(), MsgStyle::Exclamation, shadeTitle());
        return;
    }
    ModalSeam::exec(window);
}

// The Close button and Escape both arrive here. A reading still in progress is cancelled before
// the dialog closes.
void Frm_Shade::reject()
{
    if (m_spot && m_spot->running())
        m_spot->cancel();
    QDialog::reject();
}

// Meeting point of the three input routes, and callable from outside as well. A target replaces
// the session's target; a trial reading goes to the session only if a target exists, otherwise the
// operator is asked for one. In each case showState follows, so the grid and verdict match the
// session.
void Frm_Shade::useMeasurement(Which which, const Shading::Measurement &measurement)
{
    if (!m_ready)
        return;
    // The field shows the colour in use, however it came.
    (which == Target ? Txt_TargetLab : Txt_TrialLab)->setText(shadeLabField(measurement.lab));
    if (which == Target) {
        m_hasTarget = true;
        // The spectrum is preferred when there is one, since it carries more than the Lab value
        // derived from it.
        m_session.setTarget(measurement.hasSpectrum ? Colour::FormulationTarget::fromSpectrum(measurement.reflectance)
                                                    : Colour::FormulationTarget::fromLab(measurement.lab));
    } else if (m_hasTarget) {
        // The wait cursor covers the session's work on the reading and is taken off before the
        // window is redrawn.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_session.measure(measurement);
        QApplication::restoreOverrideCursor();
    } else {
        ShowMessage(Translate(37546, QStringLiteral("Give the target first: type it, read it from a file or measure it.")),
            MsgStyle::Exclamation, shadeTitle());
    }
    showState();
}

// Text that cannot be read leaves the session untouched. The parser's message is shown and the
// focus returns to the field, so the operator can correct the entry.
void Frm_Shade::useTypedLab(Which which)
{
    QLineEdit *field = which == Target ? Txt_TargetLab : Txt_TrialLab;
    QString error;
    const std::optional<Shading::Measurement> m = Shading::measurementFromText(field->text(), &error);
    if (!m) {
        ShowMessage(error, MsgStyle::Exclamation, shadeTitle());
        field->setFocus();
        return;
    }
    useMeasurement(which, *m);
}

void Frm_Shade::chooseFile(Which which)
{
    QFileDialog picker(this, Translate(37547, QStringLiteral("Measurement file")));
    picker.setObjectName(QStringLiteral("MeasurementFilePicker"));
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({ Translate(37548, QStringLiteral("Measurements (*.txt *.cgats *.it8 *.cxf *.xml)")),
        Translate(37549, QStringLiteral("All files (*)")) });
    picker.setOption(QFileDialog::DontUseNativeDialog);
    // The list is tested as well as the answer, because first() requires a non-empty list.
    if (ModalSeam::exec(picker) == QDialog::Accepted && !picker.selectedFiles().isEmpty())
        readFile(which, picker.selectedFiles().first());
}

// Takes the only sample without asking, or lets the operator pick one when there are several.
// Every failure, and a cancelled picker, returns before useMeasurement, so the colours in use stay
// as they were.
void Frm_Shade::readFile(Which which, const QString &path)
{
    const Colour::MeasurementRead read = Colour::readMeasurementFile(path);
    // Covers two cases: a file that failed to read, reported with the reader's own error, and one
    // that read correctly but holds no samples.
    if (!read.ok() || read.samples.isEmpty()) {
        ShowMessage(Translate(37550, QStringLiteral("The measurement file could not be read:")) + QStringLiteral("\r\n")
                + (read.ok() ? Translate(37551, QStringLiteral("it holds no sample.")) : read.error),
            MsgStyle::Exclamation, shadeTitle());
        return;
    }
    int chosen = 0;
    if (read.samples.size() > 1) {
        QStringList names;
        // Samples without a name are listed by position counted from 1, so an unnamed second
        // sample appears as "2".
        for (int i = 0; i < read.samples.size(); ++i)
            names << (read.samples.at(i).name.isEmpty() ? QString::number(i + 1) : read.samples.at(i).name);
        QInputDialog box(this);
        box.setObjectName(QStringLiteral("SamplePicker"));
        box.setWindowTitle(shadeTitle());
        box.setLabelText(Translate(37552, QStringLiteral("The file holds several samples: which one?")));
        box.setComboBoxItems(names);
        box.setComboBoxEditable(false);
        if (ModalSeam::exec(box) != QDialog::Accepted)
            return;
        // indexOf gives -1 for a text that is not in the list; max turns that into the first
        // sample, so the index below stays valid.
        chosen = std::max(0, int(names.indexOf(box.textValue())));
    }
    const std::optional<Shading::Measurement> m = Shading::measurementOf(read.samples.at(chosen));
    if (!m) {
        ShowMessage(Translate(37553, QStringLiteral("The sample holds neither a spectrum nor a Lab value.")),
            MsgStyle::Exclamation, shadeTitle());
        return;
    }
    useMeasurement(which, *m);
}

// Starts the reading and returns at once; the result arrives later through the finished signal.
// Meanwhile both measure buttons are disabled and the cancel button is shown.
void Frm_Shade::measureWithInstrument(Which which)
{
    // Assigning a new SpotRead below destroys the old one, which must not happen while it is still
    // running.
    if (m_spot && m_spot->running())
        return;
    SpotRead::Settings s;
    s.program = m_app.config->SpectrophotometerProgram;
    s.arguments = m_app.config->SpectrophotometerArguments;
    // The setting is in seconds and the reader takes milliseconds: 30 becomes 30000. Zero or a
    // negative setting is raised to one second, giving 1000.
    s.timeoutMs = std::max(1, m_app.config->SpectrophotometerTimeoutSeconds) * 1000;
    m_spot = std::make_unique<SpotRead>(s);
    // During calibration the program's own prompt is shown, as it tells the operator what to do;
    // any other prompt is replaced by the translated text.
    connect(m_spot.get(), &SpotRead::prompted, this, [this](const QString &text, bool calibration) {
        Lbl_Verdict->setText(calibration ? text
                                         : Translate(37554, QStringLiteral("Measuring: hold the instrument on the sample.")));
    });
    // which is captured by value because this runs after measureWithInstrument has returned. The
    // buttons are restored first, so they come back for success, fault and cancel alike.
    connect(m_spot.get(), &SpotRead::finished, this, [this, which](const SpotRead::Outcome &o) {
        trapFailure(ErrorTitle::RunTime, [&] {
            Cmd_CancelMeasure->setVisible(false);
            Cmd_MeasureTarget->setEnabled(true);
            Cmd_MeasureTrial->setEnabled(true);
            if (!o.ok()) {
                // Puts the regular verdict back in place of the "Starting" or "Measuring" text.
                showState();
                // A cancel is the operator's own doing: no box for it.
                if (o.fault != SpotReadOutput::Fault::Cancelled)
                    ShowMessage(o.message, MsgStyle::Exclamation, shadeTitle());
                return;
            }
            // A reading with a spectrum is passed on as one; otherwise its Lab is first brought to
            // D65, the basis of the values in this window.
            useMeasurement(which, o.reading.hasSpectrum ? Shading::Measurement::fromSpectrum(o.reading.reflectance)
                                                        : [&o] {
                                                              Colour::Lab lab;
                                                              SpotReadOutput::labD65Of(o.reading, &lab);
                                                              return Shading::Measurement::fromLab(lab);
                                                          }());
        });
    });
    Cmd_CancelMeasure->setVisible(true);
    Cmd_MeasureTarget->setEnabled(false);
    Cmd_MeasureTrial->setEnabled(false);
    Lbl_Verdict->setText(Translate(37555, QStringLiteral("Starting the spectrophotometer...")));
    // Started last, so that both handlers are connected before the reader can emit anything.
    m_spot->start();
}

// Doses the selected proposal through the caller's callback, then books the answer. From there on
// only the returned lines count, as they say what went into the can, which may differ from what
// was proposed.
void Frm_Shade::addToCan()
{
    const int row = Grd_Proposals->currentRow();
    // currentRow is -1 when the grid has no current cell. An empty std::function would throw when
    // called, so it is tested too.
    if (row < 0 || row >= m_session.proposals().size() || !m_addToCan)
        return;
    const QList<ColourMatch::Line> dosed = m_addToCan(m_formula, m_session.proposals().at(row).lines);
    if (dosed.isEmpty()) {
        // showState writes the verdict label itself, so the message has to be set after it or it
        // would be overwritten.
        showState();
        Lbl_Verdict->setText(Translate(37556, QStringLiteral("Nothing was dosed: the trial is as it was.")));
        return;
    }
    // The trial's formula holds what was dosed too, for the next hand-over.
    const QList<FormulaDb::Colorant> colorants = m_app.db->colorants();
    // A colorant already in the can has its amount raised: 2.0 cc plus a dosed 0.5 cc becomes 2.5
    // cc. One that is new to the can is looked up by code in the database, because addColorant
    // needs the full colorant record.
    for (const ColourMatch::Line &d : dosed) {
        FormulaInCan &in = m_formula.editInCan();
        const int at = in.indexOfCode(d.code);
        if (at >= 0) {
            FormulaDb::ColorantLine line = in.line(at);
            line.cc += d.cc;
            in.setLine(at, line);
        } else {
            for (const FormulaDb::Colorant &c : colorants) {
                if (c.code == d.code)
                    in.addColorant(c, d.cc);
            }
        }
    }
    // The session gets the same dosed lines as the formula above. The typed Lab is then cleared,
    // since it described the can before the additions and a new drawdown is needed.
    m_session.addToCan(dosed);
    Txt_TrialLab->clear();
    showState();
}

void Frm_Shade::showTrial()
{
    // Called only once the session is open. Volumes of base and can are rounded to whole cc and
    // the free room to one decimal. The single arg call fills all places in one pass, so a "%1"
    // inside a code would not be replaced.
    const Shading::Trial &t = m_session.trial();
    Lbl_Trial->setText(Translate(37557, QStringLiteral("Round %1: base %2, %3 cc of base in a can of %4 cc; in the can: %5; room for %6 cc more."))
                           .arg(QString::number(m_session.round()), t.baseCode, shadeNumber(t.baseVolumeCc, 0),
                               shadeNumber(t.canCapacityCc, 0), additionsText(t.lines), shadeNumber(m_session.freeVolumeCc(), 1)));
}

// Redraws everything from the session and keeps no state of its own, so it can be called after any
// change. It also overwrites the verdict label, so a special message must be set after the call.
void Frm_Shade::showState()
{
    // Clearing the rows comes before disabling the button, and the selection made at the end
    // enables it again if there is a proposal.
    Grd_Proposals->setRowCount(0);
    Cmd_AddToCan->setEnabled(false);
    // Without an open session the inputs are disabled and the method stops before the verdict,
    // which keeps the error text written by the constructor.
    if (!m_ready) {
        for (QWidget *w : std::initializer_list<QWidget *> { Cmd_TargetLab, Cmd_TrialLab, Cmd_TargetFile, Cmd_TrialFile,
                 Cmd_MeasureTarget, Cmd_MeasureTrial })
            w->setEnabled(false);
        return;
    }
    showTrial();
    const Colour::Prediction predicted = m_session.predictedTrial();
    paintShadeSwatch(Lbl_TargetSwatch, m_hasTarget ? std::optional(m_session.target().lab) : std::nullopt);
    Lbl_Target->setText(m_hasTarget ? shadeLabText(m_session.target().lab) : QStringLiteral("-"));
    paintShadeSwatch(Lbl_PredictedSwatch, predicted.lab);
    Lbl_Predicted->setText(shadeLabText(predicted.lab)
        + (m_hasTarget ? QStringLiteral("\n") + Translate(37558, QStringLiteral("ΔE00 to the target: %1"))
                                                     .arg(shadeNumber(Colour::deltaE00(m_session.target().lab, predicted.lab)))
                       : QString()));
    // No test of m_hasTarget is needed for the difference here: useMeasurement passes on a trial
    // reading only when there is a target.
    const std::optional<Shading::Measurement> &measured = m_session.measured();
    paintShadeSwatch(Lbl_MeasuredSwatch, measured ? std::optional(measured->lab) : std::nullopt);
    Lbl_Measured->setText(measured ? shadeLabText(measured->lab) + QStringLiteral("\n")
                                  + Translate(37558, QStringLiteral("ΔE00 to the target: %1"))
                                        .arg(shadeNumber(m_session.measuredDeltaE()))
                                   : QStringLiteral("-"));
    for (const ColourMatch::Proposal &p : m_session.proposals()) {
        const int row = Grd_Proposals->rowCount();
        Grd_Proposals->insertRow(row);
        // Sums the proposal's lines for the second column: 0.125 cc and 0.5 cc show as 0.625.
        double total = 0.0;
        for (const ColourMatch::Line &l : p.lines)
            total += l.cc;
        Grd_Proposals->setItem(row, 0, new QTableWidgetItem(additionsText(p.lines)));
        auto *cc = new QTableWidgetItem(shadeNumber(total, 3));
        cc->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grd_Proposals->setItem(row, 1, cc);
        auto *de = new QTableWidgetItem(shadeNumber(p.deltaE));
        de->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grd_Proposals->setItem(row, 2, de);
    }
    // Preselects the session's first proposal, which fires itemSelectionChanged and so enables
    // "Add to the can".
    if (Grd_Proposals->rowCount() > 0)
        Grd_Proposals->selectRow(0);
    QString verdict;
    // Before a reading, the hint depends on what is still lacking: first the target, then a new
    // drawdown if additions were already made (round above 1), otherwise the first drawdown.
    switch (m_session.verdict()) {
    case Shading::Verdict::NotMeasured:
        verdict = !m_hasTarget ? Translate(37559, QStringLiteral("Give the target, then measure the trial's drawdown."))
            : m_session.round() > 1
            ? Translate(37560, QStringLiteral("Measure the drawdown again, with the additions in the can."))
            : Translate(37561, QStringLiteral("Measure the trial's drawdown."));
        break;
    case Shading::Verdict::OnTarget:
        verdict = Translate(37562, QStringLiteral("The trial is on the target: nothing to add."));
        break;
    case Shading::Verdict::Proposed:
        verdict = Translate(37563, QStringLiteral("Choose the additions and press \"Add to the can\"."));
        break;
    case Shading::Verdict::NoRoom:
        verdict = Translate(37564, QStringLiteral("The can has no room for more colorant."));
        break;
    case Shading::Verdict::NothingBetter:
        verdict = Translate(37565, QStringLiteral("No addition brings the can closer to the target."));
        break;
    }
    Lbl_Verdict->setText(verdict);
}
