/*
 * Edits the settings of one logo picture on a private copy, which the caller reads through
 * settings() once the dialog is accepted. A picture picked in browse goes through useFile, which
 * keeps the decoded image for the preview and its full path in m_newFile. Saving first brings that
 * file into the logo folder and only then moves the control values into the settings. Sizes set by
 * code and sizes typed by the user share one pair of boxes, and m_adjusting tells them apart.
 */
#include "labels/ui/Frm_LogoSettings.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Failure.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/AtomicFile.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The preview box: 3615 by 1355 twips at 15 twips per pixel.
constexpr int PreviewWidth = 241;
// 3615 / 15 is exactly 241, while 1355 / 15 is 90.33 and is cut to 90.
constexpr int PreviewHeight = 90;
} // namespace

// Copies the settings, builds the controls, fills them from the copy and connects the signals
// last. Undo merely rejects the dialog, so the caller's settings need no restoring.
Frm_LogoSettings::Frm_LogoSettings(const QString &mainPath, const LogoSettings &settings, QWidget *parent)
    : QDialog(parent), m_logoFolder(QDir(mainPath).filePath(QStringLiteral("Layout/Logo"))), m_settings(settings)
{
    setObjectName(QStringLiteral("Frm_LogoSettings"));
    setModal(true);
    setWindowTitle(Translate(27046, QStringLiteral("Logo")));
    Text_FileName = new MyTextBox(this);
    Text_FileName->setObjectName(QStringLiteral("Text_FileName"));
    Text_FileName->setLocked(true);
    cmd_BrowseFile = new QPushButton(Translate(27048, QStringLiteral("Browse")), this);
    cmd_BrowseFile->setObjectName(QStringLiteral("cmd_BrowseFile"));
    cmd_BrowseFile->setAutoDefault(false);
    UT_Width = new QSpinBox(this);
    UT_Width->setObjectName(QStringLiteral("UT_Width"));
    UT_Height = new QSpinBox(this);
    UT_Height->setObjectName(QStringLiteral("UT_Height"));
    // Set before any value, since a QSpinBox stops at 99 by default and a stored width of 300
    // would be cut to that.
    for (QSpinBox *s : {UT_Width, UT_Height})
        s->setRange(0, 5000);
    Cbo_Location = new QComboBox(this);
    Cbo_Location->setObjectName(QStringLiteral("Cbo_Location"));
    // The order matters: the index is stored as Location, so 0 is left, 1 is middle and 2 is
    // right.
    Cbo_Location->addItems({Translate(27052, QStringLiteral("Left")), Translate(27053, QStringLiteral("Middle")),
                            Translate(27054, QStringLiteral("Right"))});
    Check_LockSize = new QCheckBox(Translate(27055, QStringLiteral("Lock size")), this);
    Check_LockSize->setObjectName(QStringLiteral("Check_LockSize"));
    Pic_Logo = new QLabel(this);
    Pic_Logo->setObjectName(QStringLiteral("Pic_Logo"));
    Pic_Logo->setFixedSize(PreviewWidth, PreviewHeight);
    Pic_Logo->setAlignment(Qt::AlignCenter);
    Cmd_Save = new QPushButton(Translate(27039, QStringLiteral("Save")), this);
    Cmd_Save->setObjectName(QStringLiteral("Cmd_Save"));
    Cmd_Save->setDefault(true);
    Cmd_Undo = new QPushButton(Translate(126, QStringLiteral("Undo")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    Cmd_Undo->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Translate(27047, QStringLiteral("File")), this), 0, 0);
    grid->addWidget(Text_FileName, 0, 1, 1, 2);
    grid->addWidget(cmd_BrowseFile, 0, 3);
    grid->addWidget(new QLabel(Translate(27049, QStringLiteral("Width")), this), 1, 0);
    grid->addWidget(UT_Width, 1, 1);
    grid->addWidget(new QLabel(Translate(27050, QStringLiteral("Height")), this), 1, 2);
    grid->addWidget(UT_Height, 1, 3);
    grid->addWidget(new QLabel(Translate(27051, QStringLiteral("Location")), this), 2, 0);
    grid->addWidget(Cbo_Location, 2, 1);
    grid->addWidget(Check_LockSize, 2, 2, 1, 2);
    grid->addWidget(Pic_Logo, 3, 0, 1, 4, Qt::AlignCenter);
    grid->addWidget(Cmd_Save, 4, 1);
    grid->addWidget(Cmd_Undo, 4, 2);

    Text_FileName->setText(m_settings.FileName);
    UT_Width->setValue(m_settings.Width);
    UT_Height->setValue(m_settings.Height);
    // Limits a stored value to the three entries: -1 becomes 0 and 7 becomes 2. An index outside
    // the list would leave the box without a selection, and saving would store -1.
    Cbo_Location->setCurrentIndex(qBound(0, int(m_settings.Location), 2));
    Check_LockSize->setChecked(m_settings.LockSize);
    // With no file name, or a file that cannot be read, m_picture stays null; the preview is then
    // empty and the size lock has no proportions to work from.
    if (!m_settings.FileName.isEmpty())
        m_picture = QImage(QDir(m_logoFolder).filePath(m_settings.FileName));
    showPicture();

    // Connected after the controls are filled, so loading the stored width and height does not run
    // sizeChanged.
    connect(cmd_BrowseFile, &QPushButton::clicked, this, [this] { trapFailure(ErrorTitle::RunTime, [this] { browse(); }); });
    connect(UT_Width, qOverload<int>(&QSpinBox::valueChanged), this, [this] { sizeChanged(true); });
    connect(UT_Height, qOverload<int>(&QSpinBox::valueChanged), this, [this] { sizeChanged(false); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { trapFailure(ErrorTitle::RunTime, [this] { save(); }); });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
}

// The name filters only help in finding a file. "All Files" lets anything through, and useFile
// decides whether it is a picture.
void Frm_LogoSettings::browse()
{
    QFileDialog picker(this, Translate(27046, QStringLiteral("Logo")));
    picker.setObjectName(QStringLiteral("LogoFilePicker"));
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({QStringLiteral("Image file (*.ico *.jpg *.gif *.bmp *.png)"), QStringLiteral("Icon (*.ico)"),
                           QStringLiteral("JPEG (*.jpg)"), QStringLiteral("GIF (*.gif)"), QStringLiteral("Bitmap (*.bmp)"),
                           QStringLiteral("PNG (*.png)"), QStringLiteral("All Files (*)")});
    picker.setOption(QFileDialog::DontUseNativeDialog);
    if (ModalSeam::exec(picker) == QDialog::Accepted && !picker.selectedFiles().isEmpty())
        useFile(picker.selectedFiles().first());
}

// The test is whether the file decodes. A file that fails leaves before any member changes, so the
// previous picture, name and size stay in place.
bool Frm_LogoSettings::useFile(const QString &path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        reportFailureTitled(Failure(FailureNo::InvalidPicture, Translate(27059, QStringLiteral("Invalid picture"))),
                      QStringLiteral("Mixora error"), MsgStyle::Exclamation);
        return false;
    }
    m_picture = picture;
    // Remembers where to copy from; the box below shows just the bare name, which is also what
    // gets stored and is later resolved against the logo folder.
    m_newFile = path;
    Text_FileName->setText(QFileInfo(path).fileName());
    // Both sizes come straight from the picture. Without the flag, a checked size lock would
    // recalculate the other box after each setValue.
    m_adjusting = true;
    UT_Width->setValue(picture.width());
    UT_Height->setValue(picture.height());
    m_adjusting = false;
    showPicture();
    return true;
}

// Fits the picture into the preview box with its own proportions, enlarging small ones: 482 by 90
// pixels is shown as 241 by 45. The width and height boxes have no influence on it.
void Frm_LogoSettings::showPicture()
{
    if (m_picture.isNull()) {
        Pic_Logo->clear();
        return;
    }
    Pic_Logo->setPixmap(QPixmap::fromImage(m_picture.scaled(PreviewWidth, PreviewHeight, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation)));
}

// Recalculates the other box from the picture's own proportions, not from the previous values, so
// rounding does not build up. For a picture of 400 by 100, a width of 200 gives 200 * 100 / 400 =
// 50 as height. Without a picture there is no ratio, and a zero side would mean dividing by zero.
void Frm_LogoSettings::sizeChanged(bool widthChanged)
{
    if (m_adjusting || !Check_LockSize->isChecked() || m_picture.isNull() || m_picture.width() == 0
        || m_picture.height() == 0)
        return;
    // Setting the other box emits its valueChanged and comes back here. Without the flag rounding
    // could alter what the user typed: with a picture of 300 by 100, width 100 gives height 33,
    // which would turn the width into 99.
    m_adjusting = true;
    if (widthChanged)
        UT_Height->setValue(qRound(double(UT_Width->value()) * m_picture.height() / m_picture.width()));
    else
        UT_Width->setValue(qRound(double(UT_Height->value()) * m_picture.width() / m_picture.height()));
    m_adjusting = false;
}

// Returns true when the logo folder holds the chosen picture afterwards, and false when the user
// declines a replacement or the copy fails; save then stays open.
bool Frm_LogoSettings::copyIntoLogoFolder()
{
    const QString name = QFileInfo(m_newFile).fileName();
    const QString target = QDir(m_logoFolder).filePath(name);
    if (QFileInfo::exists(target)) {
        // The picture was picked from the logo folder itself. Canonical paths also recognise it
        // through a symbolic link, and it must not be copied onto itself.
        if (QFileInfo(m_newFile).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            return true;
        QFile chosen(m_newFile);
        QFile present(target);
        // Compares the full contents. If either file cannot be opened the two count as different,
        // and the user is asked.
        if (chosen.open(QIODevice::ReadOnly) && present.open(QIODevice::ReadOnly) && chosen.readAll() == present.readAll())
            return true; // already there
        // Other layouts may print the picture of that name: replacing it is the operator's call.
        if (ShowMessage(Translate(27066, QStringLiteral("A different picture named %1 is already in the logo folder. Replace it?")).arg(name),
                        MsgStyle::Question | MsgStyle::YesNo, Translate(27046, QStringLiteral("Logo")))
            != MsgResult::Yes)
            return false;
    }
    QString error;
    // mkpath also succeeds if the folder exists already, so the first logo creates it and later
    // ones pass through. The copy is not tried when the folder cannot be made.
    if (!QDir().mkpath(m_logoFolder) || !AtomicFile::copy(m_newFile, target, &error)) {
        reportFailureTitled(Failure(FailureNo::PathFileAccess, target), QStringLiteral("Mixora error"), MsgStyle::Exclamation);
        return false;
    }
    return true;
}

// The copy comes first, so a refusal or failure leaves m_settings untouched. With m_newFile empty
// only size, place or lock were edited, and no file is handled.
bool Frm_LogoSettings::save()
{
    if (!m_newFile.isEmpty() && !copyIntoLogoFolder())
        return false;
    m_settings.FileName = Text_FileName->Text();
    m_settings.Width = UT_Width->value();
    m_settings.Height = UT_Height->value();
    m_settings.Location = Cbo_Location->currentIndex();
    m_settings.LockSize = Check_LockSize->isChecked();
    accept();
    return true;
}
