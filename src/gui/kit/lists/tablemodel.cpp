/*
 * Answers Qt's queries from a stored Table, and hands edits to OnEdit without storing them. Show
 * either swaps the table in place or resets the model, which decides whether views keep their
 * state. Qt's row 0 is the table's row 1.
 */
#include "gui/kit/lists/tablemodel.h"

#include "engine/surface/style.h"
#include "gui/kit/icons.h"

#include <QFont>
#include <QPalette>

namespace kelo {
namespace {

QVariant AlignmentOf(const TableColumn& column)
{
    const Qt::Alignment across = column.Alignment == Align::Left    ? Qt::AlignLeft
                                 : column.Alignment == Align::Right ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
    return int(across | Qt::AlignVCenter);
}

QVariant DecorationOf(const TableRow& row)
{
    // A valid swatch wins over an icon.
    if (row.Swatch.isValid())
        return SwatchIcon(row.Swatch);
    return row.Icon.isEmpty() ? QVariant() : Icon(row.Icon);
}

QFont BoldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

} // namespace

void TableModel::Show(Table table)
{
    // A table of the same shape keeps the selection, the scroll position and an open editor.
    if (table.ColumnCount() == m_table.ColumnCount() && table.RowCount() == m_table.RowCount() && !table.Rows.empty()) {
        // With 5 rows and 3 columns before and after, this path is taken. Headings may still
        // differ, so they are announced as well as the cells. An empty table goes through the
        // reset, having no cell to name in dataChanged.
        m_table = std::move(table);
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    } else {
        beginResetModel();
        m_table = std::move(table);
        endResetModel();
    }
}

void TableModel::ShowCell(int row, int column, const QString& text)
{
    // Row 0 would wrap to a huge index, and at() then throws.
    QStringList& cells = m_table.Rows.at(std::size_t(row - 1)).Cells;
    // A row may hold fewer cells than there are columns. For column 3 in a row of one cell, three
    // empty ones are added before the text is put in.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    Q_EMIT dataChanged(index(row - 1, column), index(row - 1, column));
}

QVariant TableModel::data(const QModelIndex& cell, int role) const
{
    // Ctrl+C asks for the current cell even when there is none.
    if (!cell.isValid())
        return {};
    const TableRow& row = m_table.Row(cell.row() + 1);
    const int column = cell.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Gives an empty string where a short row has no such cell.
        return row.Cells.value(column);
    case Qt::TextAlignmentRole:
        return AlignmentOf(m_table.Columns[column]);
    case Qt::ForegroundRole:
        // A cell without an entry of its own takes the row's colour. If the result is invalid, the
        // view's own text colour applies.
        if (const QColor color = row.CellColors.value(column, row.Color); color.isValid())
            return Legible(color);
        return {};
    case Qt::FontRole:
        return row.Bold ? BoldFont() : QVariant();
    case Qt::ToolTipRole:
        return row.Tip;
    case Qt::DecorationRole:
        return column == 0 ? DecorationOf(row) : QVariant();
    case Qt::CheckStateRole:
        // A row whose Checked holds no value gets no tick box, which differs from an unticked one.
        return column == 0 && row.Checked ? QVariant(*row.Checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

QVariant TableModel::headerData(int column, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || column < 0 || column >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return AlignmentOf(m_table.Columns[column]);
    return role == Qt::DisplayRole ? m_table.Columns[column].Caption : QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& cell) const
{
    if (!cell.isValid())
        return {};
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    result.setFlag(Qt::ItemIsEditable, m_table.Columns[cell.column()].Editable);
    result.setFlag(Qt::ItemIsUserCheckable, cell.column() == 0 && m_table.Row(cell.row() + 1).Checked.has_value());
    return result;
}

bool TableModel::setData(const QModelIndex& cell, const QVariant& value, int role)
{
    // OnEdit must be set by now, as calling an empty function throws. The answer is true although
    // the table still holds the old value until it is filled again.
    OnEdit(cell, value, role);
    return true;
}

} // namespace kelo
