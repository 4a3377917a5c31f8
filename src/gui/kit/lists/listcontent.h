#pragma once

#include "engine/core/changes.h"
#include "engine/core/table.h"

#include <functional>

class QKeyEvent;

namespace kelo {

class TableView;

/// What a list shows and what the user can do with its rows, apart from where it is shown: the same content serves a
/// list window and the main window's side list. Rows are numbered from 1, columns from 0. All but Fill are optional.
struct ListContent {
    using RowAction = std::function<void(int row)>;

    std::function<Table()> Fill;
    Changes Follows;                 ///< It is filled again after these notices.
    std::function<int()> CurrentRow; ///< The row to select after a fill. Without it, or at 0, the selection stays.
    bool FirstWhenGone = false;      ///< A row to select past the last one selects the first row, not the last.
    bool MultiSelect = false;

    RowAction OnSelect; ///< By a click or an arrow key.
    RowAction OnDoubleClick;
    RowAction OnEnter;
    /// The user begins to drag the row out of the list; `rows` are the selected rows, in list order, which a list of
    /// several selected rows drags along with it.
    std::function<void(int row, const QList<int>& rows)> OnDrag;
    std::function<void(const QList<int>& rows)> OnDelete;  ///< The selected rows, never none.
    std::function<void(int row, int column)> OnRightClick; ///< Row 0 is the room below the rows.
    std::function<void(int row, bool checked)> OnCheck;
    std::function<void(int row, int column, const QString& text)> OnEdit; ///< In an editable column.
    std::function<void(int column)> OnHeaderClick;
    std::function<void(int row, int newRow)> OnMove;                  ///< A row was dragged to another place.
    std::function<bool(TableView& list, const QKeyEvent& key)> OnKey; ///< Answers whether it took the key.
};

} // namespace kelo
