#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "settings/Class_Config.h"
#include "support/TestFiles.h"

#include <QLabel>

using ShippedImages = MainWindowFixture;

// A station as installed, with the pictures the program ships beside it: the main window shows
// the default background and the standard logo.
TEST_F(ShippedImages, TheDefaultBackgroundAndTheStandardLogoShow)
{
    const QString shipped = TestFiles::binDir() + QStringLiteral("/Image/");
    QDir().mkpath(app.paths.ProgramPath + QStringLiteral("Image"));
    for (const char *name : {"DefaultOrvo.bmp", "ORVO_Logo.gif"}) {
        const QString file = shipped + QLatin1String(name);
        ASSERT_FALSE(QImage(file).isNull()) << name << " is not shipped as a picture";
        ASSERT_TRUE(QFile::copy(file, app.paths.ProgramPath + QStringLiteral("Image/") + QLatin1String(name)));
    }
    app.config->MainImage = 0;
    app.config->LogoCustom = false;
    Frm_Main w(app);
    w.resize(1366, 768);
    w.show();
    auto *logo = w.findChild<QLabel *>(QStringLiteral("Im_Logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisible());
    const QPixmap shown = logo->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Stretched, the standard logo keeps its proportions (240 by 120).
    EXPECT_NEAR(double(shown.width()) / shown.height(), 2.0, 0.05) << shown.width() << "x" << shown.height();
    QWidget *area = w.centralWidget();
    EXPECT_TRUE(area->autoFillBackground());
    EXPECT_FALSE(area->palette().brush(QPalette::Window).texture().isNull());
    if (!qEnvironmentVariableIsEmpty("MIXORA_SCREENSHOTS"))
        w.grab().save(qEnvironmentVariable("MIXORA_SCREENSHOTS") + QStringLiteral("/main-shipped-images.png"));
    w.requestQuit();
}
