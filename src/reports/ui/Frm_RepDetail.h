#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QDialog>

class Application;
class QPlainTextEdit;
class QPushButton;

// The full record of one past dispense, and its labels printed again.
class Frm_RepDetail : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_RepDetail(Application &app, QWidget *parent = nullptr);

    // The dispense to show (cRepFormula); its cans are read from the store in that folder.
    void setRepFormula(const ReportRecord &record, const QString &reportFolder);
    const ReportRecord &cRepFormula() const { return m_record; }

    QPlainTextEdit *Txt_Detail = nullptr;
    QPushButton *Cmd_PrintLabel = nullptr;
    QPushButton *Cmd_Close = nullptr;

private:
    void printLabels();

    Application &m_app;
    ReportRecord m_record;
    QList<ReportCan> m_cans;
};
