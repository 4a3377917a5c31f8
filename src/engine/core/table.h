#pragma once

// A result table: the one value behind a list on the screen, the clipboard, the text report and the printed page.

#include <QColor>
#include <QMap>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

enum class Align { Left, Right, Centre };

struct TableColumn {
    QString Caption;
    Align Alignment = Align::Right;
    bool Editable = false;

    bool operator==(const TableColumn&) const = default;
};

struct TableRow {
    QStringList Cells;            ///< One for each column; those missing at the end are blank.
    int Key = 0;                  ///< The record behind the row, where that is not the row's own number.
    QColor Color;                 ///< Of the text; invalid for the usual colour.
    QMap<int, QColor> CellColors; ///< By column from 0, for cells that differ from the row.
    QColor Swatch;                ///< A patch of colour before the first cell; invalid for none.
    QString Icon;                 ///< The name of an icon before the first cell.
    QString Tip;
    std::optional<bool> Checked; ///< Gives the row a check box.
    bool Bold = false;
};

struct Table {
    QString Title;
    std::vector<TableColumn> Columns;
    std::vector<TableRow> Rows;

    int RowCount() const { return int(Rows.size()); }
    int ColumnCount() const { return int(Columns.size()); }

    /// Rows are numbered from 1, like the records that they show.
    const TableRow& Row(int number) const { return Rows.at(size_t(number - 1)); }

    TableRow& AddRow(QStringList cells) { return Rows.emplace_back(TableRow{.Cells = std::move(cells)}); }
};

} // namespace kelo
