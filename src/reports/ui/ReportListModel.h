#pragma once

#include <QAbstractTableModel>

#include <functional>

class ReportList;

// The report list as the window's view sees it: the rows read so far, and the next page read
// when the view scrolls down to the end of them (canFetchMore / fetchMore).
class ReportListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;
    // The 1-based item of the row's record (ReportList::record).
    static constexpr int ItemRole = Qt::UserRole;

    explicit ReportListModel(ReportList &list, QObject *parent = nullptr);

    void setHeaders(const QStringList &headers);
    // Runs a change of the list's query (a new search) as a reset of the model.
    void reload(const std::function<void()> &change);
    // Reads pages until the row (0-based) is there; false when the list is shorter.
    bool fetchUpTo(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void fetch(int count);

    ReportList &m_list;
    QStringList m_headers;
};
