#pragma once

#include "reports/DispenseStatistics.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class ReportStore;
class StatisticsChart;

// The statistics of the dispense history: dispenses, cans and litres per day, week or month
// in a chart and a table, and the colorant used over the chosen span.
class Frm_Statistics : public QDialog
{
    Q_OBJECT
public:
    // Opens the store the statistics are made of (a station's own file, or the shop's history).
    using StoreOpener = std::function<bool(ReportStore &)>;
    Frm_Statistics(const StoreOpener &open, bool touchScreen, QWidget *parent = nullptr);
    Frm_Statistics(const QString &reportFolder, bool touchScreen, QWidget *parent = nullptr);
    ~Frm_Statistics() override;

    QDateEdit *Dt_From = nullptr;
    QDateEdit *Dt_To = nullptr;
    QComboBox *Cbo_Period = nullptr;
    // On head office's server of a chain: the shop and the station the figures are of.
    QLabel *Lbl_Shop = nullptr;
    QComboBox *Cbo_Shop = nullptr;
    QLabel *Lbl_Station = nullptr;
    QComboBox *Cbo_Station = nullptr;
    StatisticsChart *Chart = nullptr;
    QTableWidget *Grd_Periods = nullptr;
    QTableWidget *Grd_Colorants = nullptr;
    QLabel *Lbl_Total = nullptr;
    QPushButton *Cmd_Close = nullptr;

    void refresh();

private:
    void showSummary(const DispenseStatistics::Summary &found, DispenseStatistics::Period period);
    void loadChainStations();

    ReportStore *m_store = nullptr;
    bool m_open = false;
    // The progress window lets events through: a refresh they would start inside another is left out.
    bool m_busy = false;
};
