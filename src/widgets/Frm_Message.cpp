/*
 * Lays out and shows a note with two buttons and reports the answer through the caller's
 * Class_ParForm. load() first marks the answer as undone, then translates, colours and sizes the
 * window; the OK button alone reverses that mark. All positions are computed from the label's
 * size, since no layout is used.
 */
#include "widgets/Frm_Message.h"

#include "station/Class_ParForm.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMinimumInnerWidth = 420; // pixels: the window as designed
constexpr int kButtonGapTwips = 75;
constexpr int kButtonSpacingTwips = 30;
} // namespace

// cPar is kept by reference and carries the answer back, so it must outlive the window.
Frm_Message::Frm_Message(Class_ParForm &cPar, QWidget *parent) : QDialog(parent), m_par(cPar)
{
    setObjectName(QStringLiteral("Frm_Message"));
    setModal(true);
    Lbl_Info = new QLabel(this);
    Lbl_Info->setObjectName(QStringLiteral("Lbl_Info"));
    Lbl_Info->setTextFormat(Qt::PlainText);
    // The formula's note: the shop's own words, shown as they were written.
    Lbl_Info->setProperty("dataText", true);
    Lbl_Info->setMargin(8);
    Cmd_Ok = new QPushButton(QStringLiteral("OK"), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    setTextTag(Cmd_Ok, 9504);
    Cmd_Undo = new QPushButton(QStringLiteral("Cancel"), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    setTextTag(Cmd_Undo, 9505);
    Cmd_Ok->setDefault(true);
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that the caller finds the answer once the dialog has ended.
        m_par.Bool_Undo = false;
        accept();
    });
    // Leaves Bool_Undo alone: load() has already set it to true, which also covers closing with
    // Escape.
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void Frm_Message::load()
{
    // Stands outside the trapped block, so a failure while loading still counts as not confirmed.
    m_par.Bool_Undo = true;
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        TranslateWindow(this, Translation::dictionary());
        // Follows the translation so that the caller's title is the one that remains.
        setWindowTitle(m_par.str_Title);
        if (m_par.cCustomColor) {
            QPalette palette = Lbl_Info->palette();
            palette.setColor(QPalette::WindowText, m_par.cCustomColor->foreColour());
            // The default background means "keep the label's own".
            if (m_par.cCustomColor->BackColor != ColourPair().BackColor) {
                palette.setColor(QPalette::Window, m_par.cCustomColor->backColour());
                // Without auto-fill the label would not paint the background colour just set.
                Lbl_Info->setAutoFillBackground(true);
            }
            Lbl_Info->setPalette(palette);
        }
        Lbl_Info->setText(m_par.str_Message);
        // The size depends on the text, so this must follow setText(). Lines are not wrapped, and
        // a long one widens the window.
        Lbl_Info->adjustSize();
        const QSize label = Lbl_Info->size();
        const int innerWidth = std::max(kMinimumInnerWidth, label.width());
        Lbl_Info->setGeometry(0, 0, innerWidth, label.height());

        const int gap = Twips::toPixelsY(kButtonGapTwips);
        const QSize button = Cmd_Ok->sizeHint().expandedTo(QSize(110, 36));
        const int buttonsWidth = 2 * button.width() + Twips::toPixelsX(kButtonSpacingTwips);
        // Centres the pair of buttons: two of 110 pixels with 2 between them take 222, so in a
        // width of 420 they start at 99.
        const int left = (innerWidth - buttonsWidth) / 2;
        const int top = label.height() + gap;
        Cmd_Ok->setGeometry(left, top, button.width(), button.height());
        Cmd_Undo->setGeometry(left + button.width() + Twips::toPixelsX(kButtonSpacingTwips), top, button.width(),
                              button.height());
        setFixedSize(innerWidth, top + button.height() + gap);
    });
}
