/*
 * Lays out a table's columns on a page and prints captions and rows at the places found. The
 * constructor does all the fitting: it tries full size, then smaller text, then cut words, as far
 * as the overflow mode allows, and spreads the spare room. TakeColumns is the single step behind
 * every attempt; it rebuilds m_places from m_scale and m_padding, so both must be set before it is
 * called. The printing methods only read the result, which keeps the head and all rows aligned.
 */
#include "engine/reports/page/columns.h"

#include "engine/surface/typeface.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double LeastPadding = 60;   // on each side of a cell
constexpr double TightPadding = 30;   // of a table that would not fit otherwise
constexpr double MostSpareRoom = 420; // that a column takes beyond its needs
constexpr double TextIndent = 150;    // between numbers and the words at their right
// Also the point where cutting stops: a first column of words is not cut to a room narrower than
// this, and SqueezeColumns tries no shorter cut.
constexpr double LeastTextWidth = 600;

bool HasTickBoxes(const Table& table)
{
    return std::ranges::any_of(table.Rows, [](const TableRow& row) { return row.Checked.has_value(); });
}

} // namespace

// The page and the table are kept by reference and must outlive this object.
PageColumns::PageColumns(const ReportPage& page, const Table& table, int first, double left, double right,
                         const QMap<int, double>& widthLimits, std::optional<int> ruledFrom, TableOverflow overflow,
                         const QMap<int, double>& widths)
    : m_page(page), m_table(table), m_first(first), m_ruledFrom(ruledFrom), m_widths(widths), m_left(left),
      m_padding(LeastPadding)
{
    // Room for a square box as high as a note line. m_left keeps the edge before this shift, and
    // PrintRow puts the box there.
    if (HasTickBoxes(table))
        left += page.ReportLineHeight(ReportLine::Note);

    const auto allTaken = [&] { return first + CountOf(m_places) >= table.ColumnCount(); };
    double spare = TakeColumns(first, right - left, widthLimits);
    if (overflow != TableOverflow::Columns) {
        while (!allTaken() && m_scale > LeastTextScale) {
            m_scale -= TextScaleStep;
            spare = TakeColumns(first, right - left, widthLimits);
        }
        if (!allTaken() && overflow == TableOverflow::Size)
            spare = SqueezeColumns(first, right - left, widthLimits);
        // Shrinking did not save all the columns, so it is given up: the columns that do fit are
        // printed at full size, and the rest start at FirstLeftOut.
        if (!allTaken()) {
            m_scale = 1;
            m_padding = LeastPadding;
            spare = TakeColumns(first, right - left, widthLimits);
        }
    }

    const auto isSet = [this](const Place& place) { return m_widths.contains(place.Column); };
    const auto flexible = std::ranges::count_if(m_places, [&](const Place& place) { return !isSet(place); });
    // Columns of a set width take no share. A spare 1000 over four flexible columns gives each
    // 250; over two it would be 500, so each gets 420 and 160 stays blank at the right. The lower
    // bound of 1 avoids a division by zero when no column is flexible.
    const double share = std::min(spare / std::max(int(flexible), 1), MostSpareRoom);
    for (Place& place : m_places) {
        place.Left = left;
        place.Width += isSet(place) ? 0 : share;
        left += place.Width;
    }
}

double PageColumns::TakeColumns(int first, double room, const QMap<int, double>& widthLimits)
{
    m_places.clear();
    for (int column = first; column < m_table.ColumnCount(); ++column) {
        const bool isText = m_table.Columns[column].Alignment == Align::Left;
        const bool afterNumbers = column > first && m_table.Columns[column - 1].Alignment == Align::Right;
        const bool ruled = column > first && m_ruledFrom && column >= *m_ruledFrom;
        const double indent = isText && (afterNumbers || ruled) ? TextIndent : 0;
        const double needed = NeededWidth(column);
        // Padding and indent come on top of the limit. Words that need 4200 with a limit of 3000,
        // at the right of numbers, take 3000 + 120 + 150 = 3270 at the normal padding.
        double width = std::min(needed, widthLimits.value(column, needed)) + 2 * m_padding + indent;
        // Words may be cut short, but never a number.
        if (isText && column == first && room >= LeastTextWidth)
            width = std::min(width, room);
        // A set width replaces the measured one and comes after the cut to the room, so even a
        // first column is left out when its set width is too wide.
        if (const auto set = m_widths.constFind(column); set != m_widths.constEnd())
            width = *set + 2 * m_padding + indent;
        if (width > room)
            break;
        m_places.push_back({.Column = column, .Width = width, .Indent = indent});
        room -= width;
    }
    return room;
}

double PageColumns::SqueezeColumns(int first, double room, const QMap<int, double>& widthLimits)
{
    m_scale = LeastTextScale;
    m_padding = TightPadding;
    double longest = 0;
    for (int column = first; column < m_table.ColumnCount(); ++column) {
        if (m_table.Columns[column].Alignment == Align::Left)
            longest = std::max(longest, NeededWidth(column));
    }
    // The words of the rows are cut before those of the captions, which say what a column is.
    for (const bool captionsWhole : {true, false}) {
        const auto cutTo = [&](double width) {
            QMap<int, double> limits = widthLimits;
            for (int column = first; column < m_table.ColumnCount(); ++column) {
                // In the first pass a caption wider than the cut keeps its column at the caption's
                // width; the second pass cuts captions too. Limits given by the caller hold in
                // both.
                const double cut = captionsWhole ? std::max(width, CaptionWidth(column)) : width;
                if (m_table.Columns[column].Alignment == Align::Left)
                    limits[column] = std::min(cut, widthLimits.value(column, cut));
            }
            return limits;
        };
        const auto fits = [&](double width) {
            TakeColumns(first, room, cutTo(width));
            return first + CountOf(m_places) >= m_table.ColumnCount();
        };
        if (fits(longest))
            return TakeColumns(first, room, cutTo(longest));
        if (!fits(LeastTextWidth))
            continue;
        // The longest cut that fits, to a twip.
        double fitting = LeastTextWidth;
        double tooLong = longest;
        // Halves the range between a width that fits and one that does not. From 600 and 4000 it
        // tries 2300 and goes on in the upper half if that fits; twelve halvings bring the 3400
        // below 1.
        while (tooLong - fitting > 1) {
            const double middle = (fitting + tooLong) / 2;
            (fits(middle) ? fitting : tooLong) = middle;
        }
        // Each trial overwrites m_places and the last one may have failed, so the columns are
        // taken once more at the width that fits.
        return TakeColumns(first, room, cutTo(fitting));
    }
    // Some columns are still missing after this; the constructor sees that and returns to full
    // size.
    return TakeColumns(first, room, widthLimits);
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

bool PageColumns::Shows(const TableRow& row) const
{
    return std::ranges::any_of(m_places,
                               [&](const Place& place) { return !row.Cells.value(place.Column).trimmed().isEmpty(); });
}

std::vector<double> PageColumns::EdgesFrom(int column) const
{
    std::vector<double> edges;
    for (const Place& place : m_places) {
        // Half the indent puts the edge between the numbers and the words: with an indent of 150
        // it lies 75 right of the column's left. Without an indent it is the column's own left.
        if (place.Column >= column)
            edges.push_back(place.Left + place.Indent / 2);
    }
    return edges;
}

double PageColumns::NeededWidth(int column)
{
    // Widths measured at another scale are useless. m_measuredScale starts at 0, so the first call
    // always measures; afterwards the many trials of SqueezeColumns, which share one scale, reuse
    // the widths.
    if (m_measuredScale != m_scale) {
        m_needed.clear();
        m_measuredScale = m_scale;
    }
    if (const auto known = m_needed.find(column); known != m_needed.end())
        return known->second;
    double width = CaptionWidth(column);
    for (const TableRow& row : m_table.Rows)
        width = std::max(width, TextWidth(row.Cells.value(column)));
    return m_needed[column] = width;
}

double PageColumns::CaptionWidth(int column) const
{
    return TextWidth(m_table.Columns[column].Caption.trimmed());
}

double PageColumns::TextWidth(const QString& text) const
{
    Font face = m_page.Face;
    face.Points *= m_scale;
    return PlotTextWidth(text, face);
}

void PageColumns::PrintCell(const QRectF& line, const Place& place, const QString& text, const QColor& color) const
{
    const QRectF cell(place.Left + place.Indent, line.top(), place.Width - place.Indent, line.height());
    m_page.PrintAt(Inset(cell, m_padding), text, {m_table.Columns[place.Column].Alignment, color, false, m_scale});
}

} // namespace kelo
