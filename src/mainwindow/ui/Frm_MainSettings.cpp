/*
 * Carries the settings to the running program and arranges the main window around them.
 * ApplySettings is the entry point: it sends the configuration to database, driver, can panels,
 * dictionaries and command handling, then has the window laid out and the shown formulas loaded
 * again. Among its helpers, SetGridCaptions follows a change of language and SetCustomer a change
 * of customer. ArrangeMainWindow measures the widgets, lets MainWindowLayout work in twips and
 * converts the answer back to pixels. Column widths take a separate path to and from the
 * latest-settings file.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "external/CommandProtocol.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/messages/Messages.h"
#include "outside/messages/ProgramLanguage.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "mainwindow/LatestSettings.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SettingsPush.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>

// The selection level, the grid filter, the languages and the customer button are compared before
// they are set, so unchanged settings do not set them again. The main block is guarded as one: a
// failure part way skips the steps after it. Following the configuration folder has its own guard
// and cannot hold up the rest.
void Frm_Main::ApplySettings()
{
    // The custom-database-per-configuration option takes effect at once.
    ignoreFailure([&] { followConfigurationFolder(); });
    ignoreFailure([&] {
        Class_Config &c = *m_app.config;
        FormulaDbSettings &dbSettings = m_app.db->settings();
        Driver &driver = *m_app.driver;

        // The database settings come first because toDriver is given them too.
        SettingsPush::toDatabase(c, dbSettings);
        SettingsPush::toDriver(c, dbSettings, driver);
        applyPanelSettings();
        if (FS_Std && FS_Std->selectionLevel() != c.FormulaSelectionLevel)
            FS_Std->setSelectionLevel(c.FormulaSelectionLevel);
        if (FS_Custom && FS_Custom->filterFlag() != c.GridFiltered)
            FS_Custom->setFilterFlag(c.GridFiltered);
        SetBackgroundImage(SettingsPush::backgroundImage(c, m_app.paths.ProgramPath, m_app.paths.MainPath));
        applyLogo(SettingsPush::logoImage(c, m_app.paths.ProgramPath, m_app.paths.MainPath), c.LogoStretch);

        Dictionary *dictionary = m_app.dictionary.get();
        // The order matters: the dictionary and the program language change before the window is
        // translated, and the captions set in code follow, since they are looked up through
        // Translate.
        if (dictionary && !c.Language.isEmpty() && c.Language != dictionary->language()) {
            dictionary->setLanguage(c.Language);
            ProgramLanguage::use(c.Language);
            TranslateWindow(this, dictionary);
            SetGridCaptions();
        }
        if (driver.cDrvLanguage().CurrentLanguage != c.Language)
            driver.cDrvLanguage().CurrentLanguage = c.Language;
        if (m_app.db->dictionary().language() != c.Language && !c.Language.isEmpty())
            m_app.db->dictionary().setLanguage(c.Language);
        // The login component's own windows (level and operator login, passwords) follow too.
        if (m_app.login && m_app.login->dictionary().language() != c.Language && !c.Language.isEmpty())
            m_app.login->dictionary().setLanguage(c.Language);

        setWindowTitle(c.FormName);
        m_commands->applySettings();
        // The file names are joined on without a separator, so the normalised folder has to end in
        // one.
        const QString commandFolder = NormalizeFolderPath(c.ExtCmdPath);
        m_app.markers.setProcessingPaths(commandFolder + c.ExtCmdProcessFileName, commandFolder + c.ExtCmdInputFileName);
        // With ExtEnable, ExtCmdEnable and ExtCmdVerySilentMode all true, m_extWatching is false
        // while m_cmdWatching is true: the very silent command mode shuts out the other watch.
        m_extWatching = c.ExtEnable && !(c.ExtCmdEnable && c.ExtCmdVerySilentMode);
        m_cmdWatching = c.ExtCmdEnable;
        applyExternalSettings();

        // Equal values here mean a mismatch: customers managed but the button hidden, or not
        // managed and the button shown. The current customer is cleared on such a switch alone, so
        // other settings can change without losing it.
        if (c.ManageCustomer == m_left[4]->isHidden()) {
            m_left[4]->setVisible(c.ManageCustomer);
            m_rightsEnabled.insert(m_left[4]->objectName(), c.ManageCustomer);
            c.CurrentCustomer.clear();
            SetCustomer(QStringLiteral("-") + Translate(516, QStringLiteral("Not Set")) + QStringLiteral("-"));
        }
        refreshCommands();
        // Comes after the customer button and the logo have been settled, because the layout
        // depends on which buttons are hidden and on the logo's picture.
        ArrangeMainWindow();

        RefreshDispenseQueue();

        // The shown formulas follow the new units, adjustments and prices.
        if (m_app.db->isConnected()) {
            if (FW_Std && FW_Std->hasFormula() && FS_Std->formulaIsCurrent())
                standardFormulaChosen();
            // An external formula held in the custom panel is left alone, because
            // customFormulaChosen would end its hold.
            if (FW_Custom && FW_Custom->hasFormula() && FS_Custom->formulaIsCurrent() && !m_externalHeld)
                customFormulaChosen();
        }
    });
}

// Gives both can panels the same units, display options and scale settings. A panel not yet
// created is skipped, and the barcode flag is asked for once, as it depends on the driver and not
// on the panel.
void Frm_Main::applyPanelSettings()
{
    const Class_Config &c = *m_app.config;
    const FormulaDbSettings &dbSettings = m_app.db->settings();
    const bool barcodeFlag = SettingsPush::panelBarcodeFlag(*m_app.driver);
    for (ZOR_CanFormula *panel : {FW_Std, FW_Custom}) {
        if (!panel)
            continue;
        panel->setComponentsUnit(dbSettings.unit(c.UnitIDComponents));
        panel->setBaseUnit(dbSettings.unit(c.UnitIDBase));
        panel->setShowDate(c.ShowDateInFormula);
        panel->setShowNote(c.ShowFormulaNoteView);
        panel->setShowFinishedColor(c.ShowFinishedColor);
        panel->setShowBaseQuantity(c.ShowBaseQuantity);
        panel->setMaxFractions(c.GetMaxFractionsForControls());
        panel->setScaleDetectParameters(c.ScaleDetectConfirm, c.ScaleDetectPercT, c.ScaleDetectAbsT);
        // Switched in the options while the program runs, detection follows at once.
        panel->setScaleDetect(c.ScaleDetectEnable);
        // With cans identified by barcode the number of cans is the driver's to decide.
        panel->setNumberOfCansEnabled(barcodeFlag);
    }
}

// Puts a picture behind the central area, or the plain application background when the name is
// empty or the file does not load. In that case m_backgroundFile becomes empty, so it names a file
// only while its picture is in use.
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
    // Qt fills a child widget with its Window brush only when this is on; without a picture the
    // parent's background shows through.
    area->setAutoFillBackground(!picture.isNull());
    area->setPalette(palette);
}

// Keeps the picture at full size in a property and leaves the label blank. ArrangeMainWindow has
// to run afterwards to show it; it scales a copy of the stored picture, so repeated resizing does
// not wear down the quality.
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

// The caption stands on the first line and the customer on the second. The fonts are worked out
// again, as a longer name may need a smaller size for the whole left column.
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
    // One size per column, so the column reads as one set: the largest size up to 14 points
    // at which every line of every caption of the column fits its button.
    auto apply = [](const std::array<QPushButton *, 6> &column) {
        constexpr int Largest = 14;
        constexpr int Smallest = 7;
        int size = Largest;
        // Starts at 14 points and goes down: if the widest line first fits at 11, then 14, 13 and
        // 12 fail and the loop breaks at 11. Size 7 is used untested when 8 is still too wide.
        for (; size > Smallest; --size) {
            bool fits = true;
            for (const QPushButton *button : column) {
                QFont font = button->font();
                font.setPointSize(size);
                const QFontMetrics metrics(font);
                // Keeps 12 pixels of the width free: a 120 pixel button has room for a line of
                // 108.
                const int room = button->width() - 12;
                for (const QString &line : button->text().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
                    fits = fits && metrics.horizontalAdvance(line) <= room;
            }
            if (fits)
                break;
        }
        for (QPushButton *button : column) {
            QFont font = button->font();
            if (font.pointSize() != size) {
                font.setPointSize(size);
                button->setFont(font);
            }
        }
    };
    apply(m_right);
    apply(m_left);
}

// Fills in the captions through Translate, so it has to run after the language has been set. The
// dictionary's font family, if it names one, goes on the grids and panels with their sizes
// unchanged. The button fonts come last, as new text can change what fits.
void Frm_Main::SetGridCaptions()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        m_tabs->setTabText(0, Translate(85, QStringLiteral("Standard")));
        m_tabs->setTabText(1, Translate(86, QStringLiteral("Custom")));
        m_tabs->setTabText(2, Translate(295, QStringLiteral("Dispense queue")));
        m_tabs->setTabText(3, Translate(305, QStringLiteral("Search")));
        if (Cmd_FindByColour)
            Cmd_FindByColour->setText(Translate(28717, QStringLiteral("FIND BY COLOUR")));
        if (Cmd_MatchSample)
            Cmd_MatchSample->setText(Translate(28767, QStringLiteral("MATCH SAMPLE")));
        for (ZOR_CanFormula *panel : {FW_Std, FW_Custom}) {
            if (panel)
                panel->setCaptions(Translate(86, QStringLiteral("Custom")), Translate(194, QStringLiteral("Dose")).toUpper(),
                                   Translate(63, QStringLiteral("Base")), Translate(66, QStringLiteral("Cans")),
                                   Translate(257, QStringLiteral("Detect")));
        }
        if (DQ_View)
            DQ_View->setCaptions({Translate(194, QStringLiteral("Dose")).toUpper(), Translate(298, QStringLiteral("Priority")),
                                  Translate(203, QStringLiteral("Formula")), Translate(66, QStringLiteral("Cans")),
                                  Translate(299, QStringLiteral("Dosed cans")), Translate(300, QStringLiteral("Comment")),
                                  Translate(91, QStringLiteral("Type")), Translate(301, QStringLiteral("Expiry")),
                                  Translate(302, QStringLiteral("Creation")), Translate(85, QStringLiteral("Standard")),
                                  Translate(86, QStringLiteral("Custom")), Translate(87, QStringLiteral("External"))});
        SetCustomer(QStringLiteral("-") + Translate(516, QStringLiteral("Not Set")) + QStringLiteral("-"));
        if (m_app.dictionary && !m_app.dictionary->fontName().isEmpty()) {
            for (QWidget *control : std::initializer_list<QWidget *> {FS_Adv, FS_Std, FS_Custom, FW_Custom, FW_Std}) {
                QFont font = control->font();
                font.setFamily(m_app.dictionary->fontName());
                control->setFont(font);
            }
        }
        applyButtonFonts();
    });
}

// Gives the three grids the widths that SaveGridColumnsWidth stored under the same sections. An
// empty list leaves a grid with its present widths.
void Frm_Main::SetGridColumnsWidth()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        const QList<double> std = LatestSettings::readGridWidths(m_latestSettingsPath, LatestSettings::stdGridSection());
        if (!std.isEmpty() && FS_Std)
            FS_Std->setColumnWidths(std);
        const QList<double> custom =
            LatestSettings::readGridWidths(m_latestSettingsPath, LatestSettings::customGridSection());
        if (!custom.isEmpty() && FS_Custom)
            FS_Custom->setColumnWidths(custom);
        const QList<double> adv = LatestSettings::readGridWidths(m_latestSettingsPath, LatestSettings::advGridSection());
        if (!adv.isEmpty() && FS_Adv)
            FS_Adv->setColumnWidths(adv);
    });
}

// Writes one section for each grid; a grid that does not exist is skipped and its stored widths
// stay as they were.
void Frm_Main::SaveGridColumnsWidth()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        if (FS_Std)
            LatestSettings::writeGridWidths(m_latestSettingsPath, LatestSettings::stdGridSection(), FS_Std->columnWidths());
        if (FS_Custom)
            LatestSettings::writeGridWidths(m_latestSettingsPath, LatestSettings::customGridSection(),
                                            FS_Custom->columnWidths());
        if (FS_Adv)
            LatestSettings::writeGridWidths(m_latestSettingsPath, LatestSettings::advGridSection(), FS_Adv->columnWidths());
    });
}

// Lays out buttons, tabs and logo in a single pass and leaves a minimised window alone. Sizes go
// to MainWindowLayout in twips and come back as rectangles. The buttons take only their position
// from these and keep their size.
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
        // With a central area of 9000 twips and a bar of 400, the layout is given a window of 9400
        // and told that 400 of it belong to the bar.
        in.windowHeight = Twips::fromPixelsY(area->height()) + statusHeight;
        in.statusBarHeight = statusHeight;
        in.tabTop = MainWindowLayout::Gap;
        for (int i = 0; i < 6; ++i) {
            in.leftButtons.append(QSize(Twips::fromPixelsX(m_left[size_t(i)]->width()),
                                        Twips::fromPixelsY(m_left[size_t(i)]->height())));
            // isHidden gives the button's own setting; isVisible would report false for the whole
            // column before the window is first shown.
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
        placeDatabaseOffer();

        // The logo sits above the right column, fitted to the width of its buttons.
        int topOfRight = px(out.tabs).bottom();
        // Finds the top of the highest shown button in the right column; with none shown, the
        // bottom of the tabs is the limit.
        for (int i = 0; i < 6; ++i)
            if (!m_right[size_t(i)]->isHidden())
                topOfRight = qMin(topOfRight, px(out.right.at(i)).top());
        const QRect rightColumn = px(out.right.first());
        const int gap = Twips::toPixelsY(MainWindowLayout::Gap);
        // Leaves one gap above the logo and one below: with the top button at 200 and a gap of 8,
        // the area is 184 pixels high and starts at 8. A negative rest becomes 0, and the logo is
        // then not placed.
        const QRect logoArea(rightColumn.left(), gap, rightColumn.width(), qMax(0, topOfRight - 2 * gap));
        const QPixmap logo = m_logo->property("logoPixmap").value<QPixmap>();
        if (!logo.isNull() && logoArea.height() > 0) {
            // Stretched, a logo takes the column's width in its own proportions (no taller than
            // the room above the buttons); otherwise its own size, made smaller only to fit.
            const bool stretch = m_logo->property("logoStretch").toBool();
            const bool fits = logo.width() <= logoArea.width() && logo.height() <= logoArea.height();
            // A 400 by 200 logo in an area 150 wide and 184 high becomes 150 by 75. An unstretched
            // logo of 100 by 50 keeps its size and is centred below with 25 pixels on either side.
            const QPixmap fitted = !stretch && fits
                ? logo
                : logo.scaled(logoArea.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_logo->setPixmap(fitted);
            m_logo->setGeometry(logoArea.left() + (logoArea.width() - fitted.width()) / 2, logoArea.top(),
                                fitted.width(), fitted.height());
        }
    });
}
