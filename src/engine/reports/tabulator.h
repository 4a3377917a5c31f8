#pragma once

// Makes a Table column by column, with one numbered row for each record.
//
//     Tabulator<PeakRec> table(title, PeakList.Items());
//     table.Add(Str::Fwhm, [](const PeakRec& peak) { return FormatFWHM(peak.FWHM); });

#include "engine/core/quantities/linecells.h"
#include "engine/core/table.h"
#include "engine/model/colorref.h"
#include "platform/convert.h"

#include <functional>
#include <span>

namespace kelo {

/// The few captions and cells that differ between a list and its printed page go by this.
enum class TableUse { List, Page };

/// The cell for a value that a record does not have.
inline const QString BlankCell = QStringLiteral(" ");

/// With the column " #" alone.
Table NumberedTable(const QString& title, int rows);

/// A colour of the plot, darkened as far as text on white needs it.
QColor LegibleColor(ColorRef color);

/// Has the rows of the strongest lines stand out, if the user wants that. `column` holds their relative intensity.
void MarkTopLines(Table& table, int column);

template <class Record>
class Tabulator {
public:
    template <class Value>
    using Of = std::function<Value(const Record&)>;

    Tabulator(const QString& title, std::span<const Record> records)
        : m_records(records), m_table(NumberedTable(title, CountOf(records)))
    {
    }

    /// Returns the place of the new column.
    int Add(const QString& caption, const Of<QString>& cell, Align alignment = Align::Right)
    {
        m_table.Columns.push_back({caption, alignment});
        for (auto row = m_table.Rows.begin(); const Record& record : m_records)
            (row++)->Cells << cell(record);
        return m_table.ColumnCount() - 1;
    }

    /// One column or three.
    void AddHkl(const Of<Miller>& hkl)
    {
        for (int part = 0; const QString& caption : HKLCaptions())
            Add(caption, [&, i = part++](const Record& record) { return HKLCells(hkl(record)).at(i); });
    }

    /// For what a row has besides its cells.
    void ForEachRow(const std::function<void(TableRow&, const Record&)>& change)
    {
        for (auto row = m_table.Rows.begin(); const Record& record : m_records)
            change(*row++, record);
    }

    Table& Result() { return m_table; }

private:
    std::span<const Record> m_records;
    Table m_table;
};

} // namespace kelo
