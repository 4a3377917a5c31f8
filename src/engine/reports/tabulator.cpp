/*
 * Holds the part of table building that needs no record type: NumberedTable lays down the numbered
 * rows to which Tabulator appends its cells, and the other functions settle text colours and which
 * rows stand out.
 */
#include "engine/reports/tabulator.h"

#include "engine/model/colortables.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

Table NumberedTable(const QString& title, int rows)
{
    Table table{title, {{" #", Align::Left}}, {}};
    for (int number = 1; number <= rows; ++number)
        table.AddRow({PadLeft(NumText(number), 3)});
    return table;
}

QColor LegibleColor(ColorRef color)
{
    constexpr float Lightest = 0.45F;
    const QColor rgb = ToQColor(color);
    const float luma = 0.2126F * rgb.redF() + 0.7152F * rgb.greenF() + 0.0722F * rgb.blueF(); // ITU-R BT.709
    // darker() divides the brightness by factor / 100, so a luma of 0.9 gives a factor of about
    // 200 and is halved to the limit.
    return luma > Lightest ? rgb.darker(ToInt(100 * luma / Lightest)) : rgb;
}

void MarkTopLines(Table& table, int column)
{
    for (TableRow& row : table.Rows) {
        // Bold is set anew on every row, while a valid colour that a row already has is kept.
        row.Bold = IsTopLine(row.Cells.at(column));
        if (row.Bold && !row.Color.isValid())
            row.Color = ToQColor(WindowColors.ListLineColor);
    }
}

} // namespace kelo
