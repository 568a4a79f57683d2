#pragma once

#include <QStringList>
#include <QWidget>

class QTableWidget;
class ZOR_DispenseQueue;

// The list of the dispense queue: one row per entry with its dose cell, priority, formula,
// cans, dosed cans, comment, kind, expiry and creation date. A click on the dose cell, a
// double click or Enter chooses the entry; the space bar asks to show it in its formula
// panel. The column widths live in the column file.
class ZOR_QueueView : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_QueueView(QWidget *parent = nullptr);

    void setQueue(ZOR_DispenseQueue *queue);
    ZOR_DispenseQueue *queue() const { return m_queue; }
    // Reads the widths from the file when it holds any.
    void setColumnsFile(const QString &path);
    QString columnsFile() const { return m_columnsFile; }
    void saveColumns() const;
    // The nine column captions, then the names of kinds 0, 1 and 2.
    void setCaptions(const QStringList &captions);
    // May the operator remove entries here (the Delete key).
    void setManageFlag(bool on) { m_manage = on; }
    bool manageFlag() const { return m_manage; }

    // Rows again from the queue, keeping the selected entry when it is still there.
    void refresh();
    // 1-based, 0 = none.
    int selectedPosition() const;
    void setSelectedPosition(int position);
    QTableWidget *table() const { return m_table; }

Q_SIGNALS:
    void chosen();
    void removeRequested();
    void displayRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZOR_DispenseQueue *m_queue = nullptr;
    QTableWidget *m_table = nullptr;
    QString m_columnsFile;
    QStringList m_kindNames;
    bool m_manage = false;
};
