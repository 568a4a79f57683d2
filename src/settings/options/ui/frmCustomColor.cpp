/*
 * Edits a foreground and background colour pair with a live preview. Clicking a swatch opens a
 * colour dialog through pick(), which changes m_working, a copy of the caller's pair; showPair()
 * then repaints the swatches and the preview from that copy. OK copies both colours back into the
 * caller's pair, while Undo leaves it as it was. The pair is held by reference and has to outlive
 * the dialog.
 */
#include "settings/options/ui/frmCustomColor.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "widgets/ClosingButtons.h"
#include "widgets/TouchStyle.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// name() gives the colour as #rrggbb, a form style sheets accept; an alpha value would be dropped.
QString swatchStyle(quint32 colour)
{
    return QStringLiteral("background-color: %1; border: 1px solid #808080;")
        .arg(ColourPair::toColour(colour).name());
}

} // namespace

frmCustomColor::frmCustomColor(ColourPair &cCustomColor, QWidget *parent)
    : QDialog(parent), m_pair(cCustomColor), m_working(cCustomColor)
{
    setObjectName(QStringLiteral("frmCustomColor"));
    setWindowTitle(Translate(579, QStringLiteral("Customize color")));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lblForeColor = new QPushButton(this);
    lblForeColor->setObjectName(QStringLiteral("lblForeColor"));
    lblBackColor = new QPushButton(this);
    lblBackColor->setObjectName(QStringLiteral("lblBackColor"));
    for (QPushButton *swatch : {lblForeColor, lblBackColor}) {
        // Painted by a style sheet, which the touch style cannot enlarge: big enough for a
        // finger in every mode.
        swatch->setMinimumSize(96, TouchStyle::fingerHeight());
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter on a focused
        // swatch would open the colour dialog.
        swatch->setAutoDefault(false);
        // A swatch shows a colour, not a caption.
        swatch->setProperty("dataText", true);
    }
    grid->addWidget(new QLabel(Translate(580, QStringLiteral("Forecolor")), this), 0, 0);
    grid->addWidget(lblForeColor, 0, 1);
    grid->addWidget(new QLabel(Translate(581, QStringLiteral("Backcolor")), this), 1, 0);
    grid->addWidget(lblBackColor, 1, 1);
    outer->addLayout(grid);
    lblPreview = new QLabel(Translate(223, QStringLiteral("Preview")), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setMinimumHeight(48);
    // A label does not paint its own background by default, so the chosen back colour would not
    // show without this.
    lblPreview->setAutoFillBackground(true);
    outer->addWidget(lblPreview);

    const ClosingButtons buttons =
        makeClosingButtons(this, Translate(125, QStringLiteral("OK")), Translate(126, QStringLiteral("Undo")));
    cdmSetDefault = new QPushButton(Translate(582, QStringLiteral("Set default")), this);
    cdmSetDefault->setObjectName(QStringLiteral("cdmSetDefault"));
    cdmSetDefault->setAutoDefault(false);
    // Index 0 puts the button ahead of what makeClosingButtons has already laid out in the row.
    buttons.row->insertWidget(0, cdmSetDefault);
    Cmd_Ok = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);

    // pick() receives a reference to the member itself, so one method serves both colours and its
    // result lands directly in m_working.
    connect(lblForeColor, &QPushButton::clicked, this, [this] { pick(m_working.ForeColor); });
    connect(lblBackColor, &QPushButton::clicked, this, [this] { pick(m_working.BackColor); });
    // Resets the working copy alone: Undo afterwards still keeps the caller's colours, and OK is
    // needed to apply the defaults.
    connect(cdmSetDefault, &QPushButton::clicked, this, [this] {
        m_working.resetToDefaults();
        showPair();
    });
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] {
        m_pair.ForeColor = m_working.ForeColor;
        m_pair.BackColor = m_working.BackColor;
        accept();
    });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    // First painting; until now the swatches and the preview have the ordinary widget colours.
    showPair();
}

bool frmCustomColor::edit(QWidget *owner, ColourPair &pair)
{
    frmCustomColor dialog(pair, owner);
    return ModalSeam::exec(dialog) == QDialog::Accepted;
}

// Has to be called after each change to m_working, as nothing else updates the display.
void frmCustomColor::showPair()
{
    lblForeColor->setStyleSheet(swatchStyle(m_working.ForeColor));
    lblBackColor->setStyleSheet(swatchStyle(m_working.BackColor));
    // Starting from the label's present palette keeps its other colour roles; just text and
    // background are replaced.
    QPalette palette = lblPreview->palette();
    palette.setColor(QPalette::WindowText, m_working.foreColour());
    palette.setColor(QPalette::Window, m_working.backColour());
    lblPreview->setPalette(palette);
}

// Changes colour in place. It must refer to a member of m_working, because showPair() reads the
// new value from there and not from the argument.
void frmCustomColor::pick(quint32 &colour)
{
    trapFailure(ErrorTitle::MixoaRuntime, [&] {
        QColorDialog dialog(ColourPair::toColour(colour), this);
        dialog.setObjectName(QStringLiteral("ColorDialog"));
        // Cancelling or an invalid colour returns before the assignment, so the earlier colour and
        // the display stay as they are.
        if (ModalSeam::exec(dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
            return;
        // Converts back to the stored number, the reverse of the toColour call that gave the
        // dialog its starting colour.
        colour = ColourPair::fromColour(dialog.currentColor());
        showPair();
    });
}
