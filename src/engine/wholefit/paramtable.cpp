/*
 * Keeps the rows of the parameter table in step with a refinement. FillParamTable lays the rows
 * out by round and, within a round, by parameter number; UpdateParamTable walks the same order and
 * writes each step into the rows by position, without looking at their labels. The rows must
 * therefore still stand as they were filled when a step arrives, and SortParamTable changes that
 * order. ParamTableKey gives a value to compare for deciding whether the rows must be filled
 * again.
 */
#include "engine/wholefit/paramtable.h"

#include "engine/model/colortables.h"
#include "engine/wholefit/strings.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double LargestRatio = 100; // of a shift to its ESD that is shown as a number

QColor HighlightColor()
{
    return ToQColor(WindowColors.ListLineColor);
}

} // namespace

Table ParamTableColumns()
{
    return {.Columns = {{Str::VariableColumn, Align::Left},
                        {Str::ValueColumn},
                        {Str::ShiftColumn},
                        {"ESD"},
                        {"EPS"},
                        {"R", Align::Left},
                        {"ID", Align::Left}}};
}

// Numbers a copy, so the caller's model is untouched. Parameter values are not part of the key, so
// a changed value alone leaves it equal. A line intensity enters with its FixedI mark in place of
// a flag, and 0 for the round.
std::vector<std::array<int, 5>> ParamTableKey(const WPFModel& model)
{
    WPFModel numbered = model;
    const ParamNumbering numbering = NumberParams(numbered);
    std::vector<std::array<int, 5>> key;
    for (int k = 1; k <= numbering.NPT(); ++k) {
        const ParamDescRec& d = numbering.Desc[k];
        if (IsLineIntensity(d)) {
            key.push_back({d.Owner, d.Code, d.Phase, RefLineOf(numbered, d).FixedI ? 1 : 0, 0});
        } else {
            const WPFParamRec& p = ParamOf(numbered, d);
            key.push_back({d.Owner, d.Code, d.Phase, p.Flag ? 1 : 0, p.Round});
        }
    }
    return key;
}

void FillParamTable(ParamTable& table, const WPFModel& model, const ParamNumbering& numbering,
                    const std::vector<int>& rounds, const std::vector<double>& values, int lastRound)
{
    std::vector<TableRow>& rows = table.Rows.Rows;
    const int phases = CountUsedPhases(model, false);
    // Entry 0 of both vectors is unused, hence the - 1. The shortest source sets the limit: NPT 10
    // with 9 rounds stored gives 8 parameters.
    const int npt = std::min({numbering.NPT(), int(rounds.size()) - 1, int(values.size()) - 1});
    std::size_t written = 0;
    for (int r = 1; r <= lastRound; ++r)
        for (int j = 1; j <= npt; ++j) {
            if (rounds[j] != r)
                continue;
            // Only a new row gets blanks here; a reused one keeps its old shift, ESD and ratio
            // until the next step overwrites them.
            if (++written > rows.size())
                rows.push_back({.Cells = {{}, {}, " ", " ", " ", {}, {}}});
            QStringList& cells = rows[written - 1].Cells;
            cells.resize(ParamIdColumn + 1);
            const ParamDescRec& desc = numbering.Desc[j];
            cells[ParamLabelColumn] = ParamLabel(model, desc, phases);
            cells[ParamValueColumn] = FormatAuto(values[j]);
            cells[ParamRoundColumn] = QString::number(r);
            cells[ParamIdColumn] = ParamDescription(model, desc);
        }
    rows.resize(written);
    // The direction is not reset, so a first click on the value column reverses whatever was last
    // in force.
    table.SortColumn = ParamValueColumn;
}

void UpdateParamTable(ParamTable& table, const WPFStep& step, double eps)
{
    std::vector<TableRow>& rows = table.Rows.Rows;
    if (rows.empty())
        return;
    const std::vector<int>& rounds = step.Rounds;
    const int npt = std::min(int(rounds.size()), int(step.Values.size())) - 1;
    // The parameters of the step are numbered in the order of the numbering.
    std::vector<int> place(std::size_t(std::max(npt, 0)) + 1, -1);
    // Shifts and variances hold only the parameters refined so far, in number order, while rows go
    // by round. With rounds 2, 1, 3, 1 for parameters 1 to 4 and current round 2, the places are
    // 0, 1, -1, 2, and the rows take places 1, 2, 0.
    int count = 0;
    for (int j = 1; j <= npt; ++j)
        if (rounds[j] <= step.CurrentRound)
            place[j] = count++;
    const bool lastRound = step.CurrentRound == step.LastRound;
    std::size_t row = 0;
    for (int r = 1; r <= step.CurrentRound; ++r)
        for (int j = 1; j <= npt; ++j) {
            const int k = place[j];
            if (rounds[j] != r || k < 0 || k >= int(step.Shifts.size()) || row >= rows.size())
                continue;
            TableRow& line = rows[row++];
            QStringList& cells = line.Cells;
            cells.resize(ParamIdColumn + 1);
            const double shift = step.Shifts[std::size_t(k)];
            const double variance = k < int(step.Variances.size()) ? step.Variances[std::size_t(k)] : 0;
            cells[ParamValueColumn] = FormatAuto(step.Values[j]);
            cells[ParamShiftColumn] = FormatAuto(shift);
            double ratio = eps + 1; // unknown counts as not converged
            if (variance > 0) {
                const double esd = std::sqrt(variance);
                cells[ParamEsdColumn] = FormatAuto(esd);
                ratio = std::abs(shift) / esd;
                // A shift of 0.05 with a variance of 0.04 has an ESD of 0.2 and shows 0.25. The
                // cap affects the text only; the colour test below uses the ratio itself.
                cells[ParamEpsColumn] = ratio < LargestRatio ? Format(ratio, "#0.00") : QStringLiteral(">100");
            } else {
                cells[ParamEsdColumn] = cells[ParamEpsColumn] = QStringLiteral("?");
            }
            if (!lastRound)
                continue;
            // Only the highlight colour is ever cleared, so a converged row with another colour
            // keeps it.
            const bool marked = line.Color == HighlightColor();
            if (ratio > eps && !marked)
                line.Color = HighlightColor();
            else if (ratio <= eps && marked)
                line.Color = QColor();
        }
}

void SortParamTable(ParamTable& table, int column)
{
    if (column < 0 || column > ParamIdColumn)
        return;
    if (table.SortColumn == column)
        table.Descending = !table.Descending;
    table.SortColumn = column;
    const bool descending = table.Descending;
    // Numbers compare as text, so "10" sorts before "9". Equal cells keep their present order in
    // either direction.
    std::ranges::stable_sort(table.Rows.Rows, [column, descending](const TableRow& a, const TableRow& b) {
        const int order = QString::compare(a.Cells.value(column), b.Cells.value(column), Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
}

} // namespace kelo
