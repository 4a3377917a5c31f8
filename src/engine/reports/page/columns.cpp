#include "engine/reports/page/columns.h"

#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double LeastPadding = 50;   // on each side of a cell
constexpr double MostSpareRoom = 420; // that a column takes beyond its needs
constexpr double TextIndent = 150;    // between numbers and the words at their right
constexpr double LeastTextWidth = 600;

bool HasTickBoxes(const Table& table)
{
    return std::ranges::any_of(table.Rows, [](const TableRow& row) { return row.Checked.has_value(); });
}

} // namespace

PageColumns::PageColumns(const ReportPage& page, const Table& table, int first, double left, double right,
                         const QMap<int, double>& widthLimits)
    : m_page(page), m_table(table), m_left(left)
{
    if (HasTickBoxes(table))
        left += page.ReportLineHeight(ReportLine::Note);

    double spare = right - left;
    for (int column = first; column < table.ColumnCount(); ++column) {
        const bool isText = table.Columns[column].Alignment == Align::Left;
        const bool afterNumbers = column > first && table.Columns[column - 1].Alignment == Align::Right;
        const double indent = isText && afterNumbers ? TextIndent : 0;
        const double needed = NeededWidth(column);
        double width = std::min(needed, widthLimits.value(column, needed)) + 2 * LeastPadding + indent;
        // Words may be cut short, but never a number.
        if (isText && column == first && spare >= LeastTextWidth)
            width = std::min(width, spare);
        if (width > spare)
            break;
        m_places.push_back({.Column = column, .Width = width, .Indent = indent});
        spare -= width;
    }

    const double share = std::min(spare / std::max(CountOf(m_places), 1), MostSpareRoom);
    for (Place& place : m_places) {
        place.Left = left;
        place.Width += share;
        left += place.Width;
    }
}

void PageColumns::PrintCaptions(const QRectF& line) const
{
    for (const Place& place : m_places)
        PrintCell(line, place, m_table.Columns[place.Column].Caption.trimmed());
}

void PageColumns::PrintRow(const QRectF& line, const TableRow& row) const
{
    if (row.Checked)
        m_page.PrintFlagBox({m_left, line.top(), line.height(), line.height()}, *row.Checked);
    for (const Place& place : m_places)
        PrintCell(line, place, row.Cells.value(place.Column), row.CellColors.value(place.Column, row.Color));
}

std::vector<double> PageColumns::EdgesFrom(int column) const
{
    std::vector<double> edges;
    for (const Place& place : m_places) {
        if (place.Column >= column)
            edges.push_back(place.Left + place.Indent / 2);
    }
    return edges;
}

double PageColumns::NeededWidth(int column) const
{
    double width = m_page.TextWidth(m_table.Columns[column].Caption.trimmed());
    for (const TableRow& row : m_table.Rows)
        width = std::max(width, m_page.TextWidth(row.Cells.value(column)));
    return width;
}

void PageColumns::PrintCell(const QRectF& line, const Place& place, const QString& text, const QColor& color) const
{
    const QRectF cell(place.Left + place.Indent, line.top(), place.Width - place.Indent, line.height());
    m_page.PrintAt(Inset(cell, LeastPadding), text, {m_table.Columns[place.Column].Alignment, color});
}

} // namespace kelo
