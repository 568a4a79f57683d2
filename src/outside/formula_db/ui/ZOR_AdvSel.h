#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class FormulaDbConnection;
class QLineEdit;
class QPushButton;
class SearchHitModel;
class SelectionGrid;

// Advanced search (FS_Adv): words typed by the operator find standard formulas by their codes,
// names and selection texts, and custom formulas by their keys; a chosen standard answer is
// reported by its advanced-search key, a custom one by its custom id.
class ZOR_AdvSel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxHits = 200;

    explicit ZOR_AdvSel(QWidget *parent = nullptr);

    // Loaded when the connected database has its advanced search built.
    bool initialise(FormulaDbConnection *connection);
    bool isLoaded() const { return m_loaded; }
    void close();

    // The key of the found formula ("id1;...;idN-1;formulaId"); empty when none.
    QString keyText() const { return m_key; }
    // Runs a search; answers the number of hits.
    int search(const QString &text);
    bool chooseRow(int row);

    QList<double> columnWidths() const;
    void setColumnWidths(const QList<double> &widths);
    void setTouchScreen(bool on);
    void setCaptions(const QString &searchButton);
    SelectionGrid *grid() const { return m_grid; }
    SearchHitModel *model() const { return m_model; }
    QLineEdit *searchBox() const { return m_text; }

Q_SIGNALS:
    void formulaFound(const QString &key);
    void customFormulaFound(qint64 customId);

private:
    FormulaDbConnection *m_connection = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_go = nullptr;
    SelectionGrid *m_grid = nullptr;
    SearchHitModel *m_model = nullptr;
    QString m_key;
    bool m_loaded = false;
};
