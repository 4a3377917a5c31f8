/*
 * A list window whose selected row is edited by clicking a column header, and whose column widths
 * outlive the window. Loaded() reads the widths through the caller's pointers and Unloaded()
 * writes them back in twips. Docked() turns the same content into a form that cannot be edited.
 */
#include "gui/overlays/shufflelist.h"

#include "engine/surface/twips.h"
#include "gui/kit/lists/tableview.h"
#include "gui/overlays/strings.h"
#include "platform/convert.h"
#include "platform/text.h"

#include <QHeaderView>

namespace kelo {

// The pointers in widths belong to the caller and must stay valid until Unloaded(). They stand for
// the columns from the left, starting with column 0.
ShuffleList::ShuffleList(WindowId id, ResText title, int place, ListContent content, SideList dock,
                         std::vector<int*> widths)
    : ListWindow(id, QString(title) + AddParen(Str::ShuffleHint), place, std::move(content), dock),
      m_widths(std::move(widths))
{
    // A double click opens what the row stands for.
    List()
        .KeepColumnWidths(CountOf(m_widths))
        .setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    connect(List().horizontalHeader(), &QHeaderView::sectionClicked, this, &ShuffleList::EditNumber);
}

void ShuffleList::Loaded()
{
    constexpr int Narrowest = 900; // twips; anything less was never chosen
    for (int column = 0; column < CountOf(m_widths); ++column) {
        if (const int width = *m_widths[std::size_t(column)]; width >= Narrowest)
            List().SetColumnTwips(column, width);
    }
}

void ShuffleList::Unloaded()
{
    for (int column = 0; column < CountOf(m_widths); ++column)
        *m_widths[std::size_t(column)] = ToInt(ToTwips(List().columnWidth(column)));
}

void ShuffleList::EditNumber(int column)
{
    const int row = List().SelectedRow();
    // Selected rows count from 1 and 0 means none, while the model counts from 0: row 3 is model
    // row 2. Column 0 is not edited from its header.
    if (row == 0 || column == 0 || !List().Shown().Columns.at(std::size_t(column)).Editable)
        return;
    const QModelIndex cell = List().model()->index(row - 1, column);
    List().setCurrentIndex(cell);
    List().edit(cell);
}

ListContent Docked(ListContent content)
{
    // The old function is copied into the new one before it is replaced, so the wrapper calls the
    // original and not itself. Every refill is stripped again.
    content.Fill = [fill = content.Fill] {
        Table table = fill();
        for (TableColumn& column : table.Columns)
            column.Editable = false;
        for (TableRow& row : table.Rows)
            row.Checked.reset();
        return table;
    };
    content.OnHeaderClick = {};
    return content;
}

} // namespace kelo
