/*
 * Builds the information window and opens its e-mail and web links. The constructor creates the
 * widgets with their caption tags and calls load() last, because load() translates the window and
 * writes the data into labels that must already exist. A click on a link label arrives in
 * eventFilter(), which opens the address that linkTarget() rebuilds from the label's text.
 */
#include "widgets/Frm_Info.h"

#include "outside/messages/Translate.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

Frm_Info::Frm_Info(const InfoWindowData &data, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Info"));
    setWindowTitle(QStringLiteral("Informations"));
    setTextTag(this, 9506);
    auto *grid = new QGridLayout(this);
    Img_ZOR = new QLabel(this);
    Img_ZOR->setObjectName(QStringLiteral("Img_ZOR"));
    Img_ZOR->setAlignment(Qt::AlignCenter);
    // The logo spans rows 0 to 5, beside the title, the two versions and the three contact labels.
    grid->addWidget(Img_ZOR, 0, 0, 6, 1);

    Lbl_Title = new QLabel(this);
    Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
    // The shop's name and contacts come from the settings, not from the dictionary.
    Lbl_Title->setProperty("dataText", true);
    QFont titleFont = Lbl_Title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    Lbl_Title->setFont(titleFont);
    grid->addWidget(Lbl_Title, 0, 1);

    Lbl_Versione = new QLabel(QStringLiteral("Version"), this);
    Lbl_Versione->setObjectName(QStringLiteral("Lbl_Versione"));
    setTextTag(Lbl_Versione, 9507);
    grid->addWidget(Lbl_Versione, 1, 1);
    Lbl_EBVersion = new QLabel(QStringLiteral("Electronic board version"), this);
    Lbl_EBVersion->setObjectName(QStringLiteral("Lbl_EBVersion"));
    setTextTag(Lbl_EBVersion, 9508);
    grid->addWidget(Lbl_EBVersion, 2, 1);
    for (int i = 0; i < 3; ++i) {
        Lbl_ZOR[i] = new QLabel(this);
        Lbl_ZOR[i]->setObjectName(QStringLiteral("Lbl_ZOR_%1").arg(i));
        // Plain text keeps markup characters in the shop's data from being read as formatting.
        Lbl_ZOR[i]->setTextFormat(Qt::PlainText);
        Lbl_ZOR[i]->setProperty("dataText", true);
        grid->addWidget(Lbl_ZOR[i], 3 + i, 1);
    }
    // Label 0 holds the contact lines and is no link, so the loop starts at 1.
    for (int i = 1; i < 3; ++i) {
        Lbl_ZOR[i]->setCursor(Qt::PointingHandCursor);
        QPalette p = Lbl_ZOR[i]->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        Lbl_ZOR[i]->setPalette(p);
        // A QLabel has no clicked signal, so the clicks are caught through the event filter.
        Lbl_ZOR[i]->installEventFilter(this);
    }
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    setTextTag(Command1, 9509);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(Command1, 6, 1, Qt::AlignRight);
    load(data);
}

void Frm_Info::load(const InfoWindowData &data)
{
    // Translation has to come first: the version lines below append to the caption that the label
    // holds at that moment.
    TranslateWindow(this, Translation::dictionary());
    Lbl_Title->setText(data.title);
    Lbl_Versione->setText(Lbl_Versione->text() + QLatin1Char(' ') + InfoTexts::programVersion());
    Lbl_EBVersion->setVisible(data.showBoardVersion);
    Lbl_EBVersion->setText(Lbl_EBVersion->text() + QLatin1Char(' ') + data.boardVersion);
    Lbl_ZOR[0]->setText(data.contactLines);
    // linkTarget() cuts this prefix off again by its length, so both texts must stay the same.
    Lbl_ZOR[1]->setText(QStringLiteral("mailto: ") + data.eMail);
    Lbl_ZOR[1]->setVisible(!data.eMail.isEmpty());
    Lbl_ZOR[2]->setText(data.web);
    Lbl_ZOR[2]->setVisible(!data.web.isEmpty());
    if (!data.logoPath.isEmpty()) {
        const QPixmap logo(data.logoPath);
        // A file that cannot be loaded gives a null pixmap, and the label then stays empty.
        if (!logo.isNull()) {
            const QSize box(Twips::toPixelsX(1860), Twips::toPixelsY(3720));
            // The box is a limit, not the final size: a logo of other proportions fills just one
            // of its sides.
            Img_ZOR->setPixmap(data.logoStretch ? logo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                : logo);
        }
    }
}

QString Frm_Info::linkTarget(int index) const
{
    // Drops the 8 characters of "mailto: " and puts the scheme back without the space, which does
    // not belong in the address.
    if (index == 1)
        return QStringLiteral("mailto:") + Lbl_ZOR[1]->text().mid(QStringLiteral("mailto: ").size()).trimmed();
    if (index == 2) {
        const QString web = Lbl_ZOR[2]->text().trimmed();
        return web.contains(QStringLiteral("://")) ? web : QStringLiteral("https://") + web;
    }
    return {};
}

bool Frm_Info::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i < 3; ++i)
            if (watched == Lbl_ZOR[i])
                QDesktopServices::openUrl(QUrl(linkTarget(i)));
    }
    // The event is passed on even after a link was opened, so the label still gets its normal
    // handling.
    return QDialog::eventFilter(watched, event);
}
