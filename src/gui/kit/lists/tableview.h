#pragma once

#include "gui/kit/controls/control.h"
#include "gui/kit/lists/listcontent.h"

#include <QTableView>

#include <limits>

namespace kelo {

class TableModel;

/// A list with columns. Rows are numbered from 1.
class TableView : public ControlOf<TableView, QTableView> {
public:
    explicit TableView(const QString& name, ListContent content = {});

    void SetContent(ListContent content);
    /// Has it filled again, for a change that no notice announces. Many calls in a row cost one fill.
    void FillpList();

    /// Shows a new text in one cell (row from 1, column from 0), as a fill of a content that changed there alone would,
    /// without asking the content for every row.
    void ShowCell(int row, int column, const QString& text);

    /// What it shows now.
    const Table& Shown();
    /// 0 when none is selected.
    int SelectedRow();
    QList<int> SelectedRows();
    /// Selects a row and scrolls to it, without calling OnSelect.
    void SelectRow(int row);

    TableView& WithoutHeader();
    /// Sizes the first `kept` columns to their contents only when the columns themselves change, and leaves them to
    /// the user; the columns after them follow their contents at every fill.
    TableView& KeepColumnWidths(int kept = AllColumns) { return With(m_keptColumns, kept); }
    /// Gives a column (from 0) all the width that the others leave, as a list of long names beside short figures
    /// needs.
    TableView& StretchColumn(int column) { return With(m_stretchedColumn, column); }
    /// The width at which all columns show.
    int WidthOfColumns();
    /// The height at which it shows its heading and that many rows without scrolling.
    int HeightOfRows(int rows) const;
    /// Gives a column the width that the user left it at, in twips, but never less than its heading needs.
    void SetColumnTwips(int column, int twips);
    /// Gives a column a width in twips, widened as far as a column sized to its contents would be.
    void FitColumnTwips(int column, int twips);
    /// Where a row's tick box lies in the viewport; empty for a row that has none.
    QRect TickBoxOf(int row);

protected:
    void ShowValue() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// A list that its window on the screen does not show, as on a tab that is not chosen, is filled when it is shown
    /// or asked for its rows; a window that opens fills its lists first, and takes their room.
    bool FillsNow() const;
    void FillIfStale();
    void AutoSizeColumns(int first = 0);
    /// The width at which a column shows its heading and its rows.
    int NeededWidth(int column) const;
    /// The width beyond which a column sized to its contents grows no further.
    int WidestWidth() const;
    void StoreEdit(const QModelIndex& cell, const QVariant& value, int role);
    bool RunKey(const QKeyEvent& key);
    int RowAt(QPoint place) const { return rowAt(place.y()) + 1; }

    /// Runs one of the content's actions, if it has that one.
    template <class Function, class... Arguments>
    bool Run(const Function& action, Arguments... arguments)
    {
        if (!action)
            return false;
        Edit([=] { action(arguments...); });
        return true;
    }

    TableModel* m_model;
    ListContent m_content;
    Subscription m_subscription;
    bool m_stale = true;
    static constexpr int AllColumns = std::numeric_limits<int>::max();
    int m_keptColumns = 0;
    int m_stretchedColumn = -1;
    int m_pressedRow = 0;
    bool m_pressedOnSelection = false;
    QPoint m_pressedAt;
};

TableView& ListView(const QString& name, ListContent content);

} // namespace kelo
