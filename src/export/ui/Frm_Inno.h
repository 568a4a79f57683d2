#pragma once

#include "export/ExportChoices.h"

#include <QDialog>

#include <array>
#include <memory>

class Application;
class MyTextBox;
class QCheckBox;
class QComboBox;
class QPushButton;

// "Export data": packs the chosen parts of the station's data into one installer package.
// With automatic set it is the automatic backup: the complete back-up into the configured
// folder and file, started by itself on its first activation, without questions.
class Frm_Inno : public QDialog
{
    Q_OBJECT
public:
    Frm_Inno(Application &app, bool automatic, QWidget *parent = nullptr);
    ~Frm_Inno() override;

    // Opens the window modally.
    static void run(Application &app, QWidget *owner, bool automatic);

    std::array<QCheckBox *, ExportChoices::Count> Check_Export{};
    QCheckBox *Check_Exclude = nullptr;
    QComboBox *cmb_FastSelection = nullptr;
    MyTextBox *Text_Path = nullptr;
    MyTextBox *Text_FileName = nullptr;
    MyTextBox *Txt_Description = nullptr;
    QPushButton *Cmd_Sfoglia = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    const ExportChoices &choices() const { return *m_choices; }
    bool IsAutomaticBackup() const { return m_automatic; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void load();
    void showChoices();
    void updateOk();
    void choosePreset(int preset);
    void browse();
    void BuildExportPackage();

    Application &m_app;
    bool m_automatic;
    bool m_firstActivation = true;
    QString m_defaultDescription;
    std::unique_ptr<ExportChoices> m_choices;
};
