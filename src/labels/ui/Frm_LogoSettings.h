#pragma once

#include "labels/LabelData.h"

#include <QDialog>
#include <QImage>

class MyTextBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The picture of a logo item: its file, size (screen pixels), place on the label and
// whether width and height keep the picture's proportions. A newly chosen picture is
// copied into the logo folder when the dialog is saved; a refused or failed copy keeps the
// dialog open.
class Frm_LogoSettings : public QDialog
{
    Q_OBJECT
public:
    Frm_LogoSettings(const QString &mainPath, const LogoSettings &settings, QWidget *parent = nullptr);

    const LogoSettings &settings() const { return m_settings; }
    // Takes a picture file as the logo, proposing its own size; false (and told) when the
    // file is not a picture.
    bool useFile(const QString &path);
    bool save();

    MyTextBox *Text_FileName = nullptr;
    QPushButton *cmd_BrowseFile = nullptr;
    QSpinBox *UT_Width = nullptr;
    QSpinBox *UT_Height = nullptr;
    QComboBox *Cbo_Location = nullptr;
    QCheckBox *Check_LockSize = nullptr;
    QLabel *Pic_Logo = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    void browse();
    void showPicture();
    void sizeChanged(bool widthChanged);
    // The chosen picture into the logo folder, unless it is there already; a different
    // picture of the same name is replaced only when the operator says so, and in one step.
    bool copyIntoLogoFolder();

    QString m_logoFolder;
    LogoSettings m_settings;
    QString m_newFile; // full path of a picture chosen here, copied on save
    QImage m_picture;
    bool m_adjusting = false;
};
