#include "mainwindow/ui/Frm_Main.h"

#include "app/messages/Messages.h"
#include "app/messages/Translate.h"
#include "app/startup/Application.h"
#include "mainwindow/LatestSettings.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SettingsPush.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "settings/Class_Config.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

void Frm_Main::ApplySettings()
{
    ignoreFailure([&] {
        Class_Config &c = *m_app.config;
        FormulaDbSettings &dbSettings = m_app.db->settings();
        Driver &driver = *m_app.driver;

        // The can panels take units, view flags, fractions and scale detection when they join.
        SettingsPush::toDatabase(c, dbSettings);
        SettingsPush::toDriver(c, dbSettings, driver);
        SetBackgroundImage(SettingsPush::backgroundImage(c, m_app.paths.ProgramPath, m_app.paths.MainPath));
        applyLogo(SettingsPush::logoImage(c, m_app.paths.ProgramPath, m_app.paths.MainPath), c.LogoStretch);

        Dictionary *dictionary = m_app.dictionary.get();
        if (dictionary && !c.Language.isEmpty() && c.Language != dictionary->language()) {
            dictionary->setLanguage(c.Language);
            TranslateWindow(this, dictionary);
            SetGridCaptions();
        }
        if (driver.cDrvLanguage().CurrentLanguage != c.Language)
            driver.cDrvLanguage().CurrentLanguage = c.Language;
        if (m_app.db->dictionary().language() != c.Language && !c.Language.isEmpty())
            m_app.db->dictionary().setLanguage(c.Language);

        setWindowTitle(c.FormName);
        m_extWatching = c.ExtEnable && !(c.ExtCmdEnable && c.ExtCmdVerySilentMode);
        m_cmdWatching = c.ExtCmdEnable;

        if (c.ManageCustomer == m_left[4]->isHidden()) {
            m_left[4]->setVisible(c.ManageCustomer);
            m_rightsEnabled.insert(m_left[4]->objectName(), c.ManageCustomer);
            c.CurrentCustomer.clear();
            SetCustomer(QStringLiteral("-") + Translate(516, QStringLiteral("Not Set")) + QStringLiteral("-"));
        }
        refreshCommands();
        ArrangeMainWindow();
    });
}

void Frm_Main::SetBackgroundImage(const QString &fileName)
{
    QWidget *area = centralWidget();
    QPalette palette = area->palette();
    QPixmap picture;
    if (!fileName.isEmpty() && !picture.load(fileName))
        picture = QPixmap();
    m_backgroundFile = picture.isNull() ? QString() : fileName;
    if (picture.isNull())
        palette.setBrush(QPalette::Window, QApplication::palette().brush(QPalette::Window));
    else
        palette.setBrush(QPalette::Window, QBrush(picture));
    area->setAutoFillBackground(!picture.isNull());
    area->setPalette(palette);
}

void Frm_Main::applyLogo(const QString &file, bool stretch)
{
    QPixmap logo;
    if (!file.isEmpty())
        logo.load(file);
    m_logo->setProperty("logoFile", logo.isNull() ? QString() : file);
    m_logo->setProperty("logoStretch", stretch);
    m_logo->setPixmap(QPixmap());
    m_logo->setVisible(!logo.isNull());
    if (!logo.isNull())
        m_logo->setProperty("logoPixmap", logo);
}

void Frm_Main::SetCustomer(const QString &text)
{
    ignoreFailure([&] {
        QString caption = Translate(514, QStringLiteral("Customer"));
        if (m_app.dictionary && m_app.dictionary->upperCaseCaptions())
            caption = caption.toUpper();
        m_left[4]->setText(caption + QStringLiteral("\r\n") + text);
        applyButtonFonts();
    });
}

void Frm_Main::applyButtonFonts()
{
    auto apply = [](QPushButton *button) {
        const int size = button->text().size() < 16 ? 14 : 10;
        QFont font = button->font();
        if (font.pointSize() != size) {
            font.setPointSize(size);
            button->setFont(font);
        }
    };
    for (QPushButton *b : m_right)
        apply(b);
    for (QPushButton *b : m_left)
        apply(b);
}

void Frm_Main::SetGridCaptions()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        m_tabs->setTabText(0, Translate(85, QStringLiteral("Standard")));
        m_tabs->setTabText(1, Translate(86, QStringLiteral("Custom")));
        m_tabs->setTabText(2, Translate(295, QStringLiteral("Dispense queue")));
        m_tabs->setTabText(3, Translate(305, QStringLiteral("Search")));
        // The can panels and the queue view take their captions when they join.
        SetCustomer(QStringLiteral("-") + Translate(516, QStringLiteral("Not Set")) + QStringLiteral("-"));
        applyButtonFonts();
    });
}

void Frm_Main::SetGridColumnsWidth()
{
    // The widths belong to the selection grids; they are handed over when the grids join.
    trapFailure(ErrorTitle::RunTime, [&] {
        for (const QString &section : {LatestSettings::stdGridSection(), LatestSettings::customGridSection(),
                                       LatestSettings::advGridSection()})
            m_tabs->setProperty(qPrintable(section), QVariant::fromValue(LatestSettings::readGridWidths(m_latestSettingsPath, section)));
    });
}

void Frm_Main::SaveGridColumnsWidth()
{
    // Nothing to store while no grid is shown: stored widths must survive such a run.
}

void Frm_Main::ArrangeMainWindow()
{
    ignoreFailure([&] {
        if (isMinimized())
            return;
        QWidget *area = centralWidget();
        MainWindowLayoutInput in;
        in.windowWidth = Twips::fromPixelsX(area->width());
        // The status bar lies outside the central area here; the base line keeps the same
        // distance above it as with a status bar inside the client area.
        const int statusHeight = Twips::fromPixelsY(statusBar()->isVisible() ? statusBar()->height()
                                                                              : statusBar()->sizeHint().height());
        in.windowHeight = Twips::fromPixelsY(area->height()) + statusHeight;
        in.statusBarHeight = statusHeight;
        in.tabTop = MainWindowLayout::Gap;
        for (int i = 0; i < 6; ++i) {
            in.leftButtons.append(QSize(Twips::fromPixelsX(m_left[size_t(i)]->width()),
                                        Twips::fromPixelsY(m_left[size_t(i)]->height())));
            in.leftVisible.append(!m_left[size_t(i)]->isHidden());
            in.rightButtons.append(QSize(Twips::fromPixelsX(m_right[size_t(i)]->width()),
                                         Twips::fromPixelsY(m_right[size_t(i)]->height())));
            in.rightVisible.append(!m_right[size_t(i)]->isHidden());
        }
        in.configurationWidth = in.leftButtons.first().width();
        in.configurationHeight = Twips::fromPixelsY(qMax(m_configuration->sizeHint().height(), 1));
        const MainWindowLayoutResult out = MainWindowLayout::arrange(in);

        auto px = [](const QRect &t) {
            return QRect(Twips::toPixelsX(t.x()), Twips::toPixelsY(t.y()), Twips::toPixelsX(t.width()),
                         Twips::toPixelsY(t.height()));
        };
        for (int i = 0; i < 6; ++i) {
            m_left[size_t(i)]->move(px(out.left.at(i)).topLeft());
            m_right[size_t(i)]->move(px(out.right.at(i)).topLeft());
        }
        m_configuration->setGeometry(px(out.configuration));
        if (!out.configurationVisible)
            m_configuration->hide();
        m_tabs->setGeometry(px(out.tabs));

        // The logo sits above the right column, fitted to the width of its buttons.
        int topOfRight = px(out.tabs).bottom();
        for (int i = 0; i < 6; ++i)
            if (!m_right[size_t(i)]->isHidden())
                topOfRight = qMin(topOfRight, px(out.right.at(i)).top());
        const QRect rightColumn = px(out.right.first());
        const int gap = Twips::toPixelsY(MainWindowLayout::Gap);
        const QRect logoArea(rightColumn.left(), gap, rightColumn.width(), qMax(0, topOfRight - 2 * gap));
        const QPixmap logo = m_logo->property("logoPixmap").value<QPixmap>();
        if (!logo.isNull() && logoArea.height() > 0) {
            const bool stretch = m_logo->property("logoStretch").toBool();
            const QPixmap fitted = logo.scaled(logoArea.size(), stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
            m_logo->setPixmap(fitted);
            m_logo->setGeometry(logoArea.left() + (logoArea.width() - fitted.width()) / 2, logoArea.top(),
                                fitted.width(), fitted.height());
        }
    });
}
