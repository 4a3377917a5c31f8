// The parameter table of the fitting window: a row for each refined parameter, by round, with its value and, after
// every step of a refinement, its shift, ESD and the ratio of the two, so that the refinement can be watched as it
// converges.
#pragma once

#include "engine/core/table.h"
#include "engine/wholefit/wpfrun.h"

namespace kelo {

/// The columns of the table.
enum ParamColumn {
    ParamLabelColumn,
    ParamValueColumn,
    ParamShiftColumn,
    ParamEsdColumn,
    ParamEpsColumn,
    ParamRoundColumn,
    ParamIdColumn
};

/// "Variable", "Value", "Shift", "ESD", "EPS", "R" and "ID", without rows.
Table ParamTableColumns();

/// The rows, and the column that they were last sorted by.
struct ParamTable {
    Table Rows = ParamTableColumns();
    int SortColumn = ParamValueColumn; // a click on it again reverses the order
    bool Descending = false;
};

/// What the rows stand for: the numbering of the model's parameters with their flags and rounds. The rows are
/// built anew when it changes, unless a refinement that they follow is running.
std::vector<std::array<int, 5>> ParamTableKey(const WPFModel& model);

/// The rows of the parameters of rounds 1 to `lastRound`: round 1 first, each round in the order of the numbering;
/// `rounds` and `values` are 1..NPT. Rows are rewritten from the top, blank shifts and ESDs are given to new ones
/// and those no longer needed are removed; rows that stay keep their colours. The table counts as sorted by its
/// values.
void FillParamTable(ParamTable& table, const WPFModel& model, const ParamNumbering& numbering,
                    const std::vector<int>& rounds, const std::vector<double>& values, int lastRound);

/// Writes a step into the rows as FillParamTable made them: values, shifts, ESDs and their ratios ("?" without a
/// variance, ">100" above it). In the last round a row whose ratio exceeds `eps` turns to the list highlight colour,
/// and one within it back to the usual colour. Nothing while the table has no rows.
void UpdateParamTable(ParamTable& table, const WPFStep& step, double eps);

/// Sorts the rows once by the text of `column`; a second click on the same column reverses the order.
void SortParamTable(ParamTable& table, int column);

} // namespace kelo
