#pragma once

#include "reports/ReportList.h"

#include <QDialog>

#include <memory>

class Application;
class Class_ReportArgs;
class MyTextBox;
class QComboBox;
class ReportStore;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;
class ReportListModel;

// The dispense history: past dispenses filtered by dates and customer or by job number, the
// detail of one, its export, and the choice of one to dispense again. It reads the report
// store and never changes it.
class Frm_Report : public QDialog
{
    Q_OBJECT
public:
    Frm_Report(Application &app, Class_ReportArgs &args, QWidget *parent = nullptr);
    ~Frm_Report() override;

    QDateEdit *DT_From = nullptr;
    QDateEdit *DT_To = nullptr;
    QComboBox *Cbo_Customer = nullptr;
    QLabel *Lbl_Customer = nullptr;
    // The station whose dispenses the dates query lists: shown where the history holds more
    // than one station's (the shop database); its first entry lists them all.
    QComboBox *Cbo_Station = nullptr;
    QLabel *Lbl_Station = nullptr;
    // On head office's server of a chain: the shop whose dispenses are listed.
    QComboBox *Cbo_Shop = nullptr;
    QLabel *Lbl_Shop = nullptr;
    MyTextBox *Text_JobNumber = nullptr;
    QTabWidget *TabFilter = nullptr;
    QPushButton *Btn_Calculate = nullptr;
    // Shows the rows read so far; scrolling to their end reads the next page.
    QTreeView *LB_List = nullptr;
    QPushButton *Btn_Detail = nullptr;
    QPushButton *Btn_Dispense = nullptr;
    QPushButton *btn_ExportReport = nullptr;
    QLabel *Lbl_ExportNote = nullptr; // says what the export writes
    QPushButton *Cmd_Undo = nullptr;
    QLabel *Lbl_Status = nullptr;

    const ReportList &list() const { return m_list; }
    ReportListModel *listModel() const { return m_model; }
    // The report folder of the data folder.
    QString reportFolder() const;

    void Btn_Calculate_Click();
    void Btn_Detail_Click();
    void Btn_Dispense_Click();
    void btn_ExportReport_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void load();
    void loadStations(const ReportStore &store);
    QString chosenStation() const;
    QString chosenShop() const;
    void fillStations(const QStringList &stations);
    int selectedItem() const;
    // The selected dispense with its formula; null when no row is selected.
    std::unique_ptr<ReportRecord> selectedRecord() const;

    Application &m_app;
    Class_ReportArgs &m_args;
    // Open while the list shows its rows: the pages that follow are read from it.
    std::unique_ptr<ReportStore> m_store;
    ReportList m_list;
    ReportListModel *m_model = nullptr;
};
