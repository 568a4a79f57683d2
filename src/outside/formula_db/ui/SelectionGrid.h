#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class FormulaDbConnection;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;
class QTableView;

// A selection grid: a search line over a table. What the operator types (in the line or
// straight into the table) searches as they type: the first row starting with the text is
// selected, or, with the filter on, only matching rows stay. A row is chosen by a single or a
// double click (the database settings' grid selection mode) or by Enter. Where the operator
// moves the highlight (typing, arrow keys, a click) the grid says so, so that its owner can
// show what is highlighted; a row the owner selects itself is not reported.
class SelectionGrid : public QWidget
{
    Q_OBJECT
public:
    // How the owner answers a search over its model.
    struct Search
    {
        // Row of the first entry starting with the text in the unfiltered list, -1 when none.
        std::function<int(const QString &text)> firstMatch;
        // Filters the model: an empty text removes the filter; contains matches anywhere.
        std::function<void(const QString &text, bool contains)> setFilter;
    };

    explicit SelectionGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    void setSearch(Search search) { m_search = std::move(search); }
    // Grid behaviour (selection mode, automatic filter) is read from the connection's settings.
    void setConnection(const FormulaDbConnection *connection) { m_connection = connection; }
    // Whether typed text filters the rows instead of jumping to the first match.
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setTouchScreen(bool on);
    void setSearchCaption(const QString &caption);

    QTableView *view() const { return m_view; }
    QLineEdit *searchBox() const { return m_searchBox; }
    QString searchText() const;
    // Clears the typed text and any filter it set.
    void clearSearch();
    // Runs the search for text as if the operator had typed it.
    void search(const QString &text);

    int currentRow() const;
    // Selects the row (none for -1) without reporting it as the operator's.
    void selectRow(int row);

    // Whether a search that finds nothing here offers a search over the whole database,
    // asked at each search (the operator's rights may have changed meanwhile).
    void setWiderSearchOffer(std::function<bool()> offered);
    QPushButton *widerSearchButton() const { return m_wider; }

    // Widths in pixels, left to right; an empty list leaves the widths as they are.
    QList<double> columnWidths() const;
    void setColumnWidths(const QList<double> &widths);

Q_SIGNALS:
    void rowChosen(int row);
    // The operator moved the highlight to that row.
    void rowHighlighted(int row);
    // The operator took the offer to search the whole database for the text.
    void widerSearchRequested(const QString &text);
    // Around searches that scan the whole list (the automatic filter).
    void searchStarted();
    void searchFinished();

protected:
    // A language switch while running: the search caption follows.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The colour swatch narrow and first, every other column at least as wide as its
    // caption, the name column over the rest of the view.
    void shareWidth();
    void fitNameColumn();
    int selectionMode() const;
    bool autoFilter() const;
    void onClicked(int row, bool doubleClick);
    void moveTo(int row);
    void updateWiderOffer(const QString &text, bool found);

    QLabel *m_caption = nullptr;
    QLineEdit *m_searchBox = nullptr;
    QTableView *m_view = nullptr;
    QPushButton *m_wider = nullptr;
    std::function<bool()> m_widerOffered;
    QStyledItemDelegate *m_swatch = nullptr;
    const FormulaDbConnection *m_connection = nullptr;
    Search m_search;
    bool m_filtered = false;
    bool m_filterActive = false;
    bool m_touch = false;
    // Above 0 while the grid itself, not the operator, moves the highlight.
    int m_quiet = 0;
    bool m_ownCaption = false; // the owner set the caption
    int m_nameColumn = -1;
    bool m_fitting = false;
    bool m_sharing = false;
    bool m_widthsRestored = false;
};
