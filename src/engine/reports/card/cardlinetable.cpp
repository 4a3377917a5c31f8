/*
 * Builds the tables of a card's lines, the full one and the one for print, from shared groups of
 * columns. Each helper appends its columns to the table it is given, so the order of the calls is
 * the order of the columns. Both tables show values calculated from the cell where there are any,
 * and otherwise quantities derived from the line itself. The cells refer to the card, which has to
 * outlive the building of the table.
 */
#include "engine/reports/card/cardlinetable.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/prefs.h"
#include "engine/refdb/card/cardspacings.h"
#include "engine/reports/card/strings.h"
#include "engine/reports/tabulator.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <numbers>

namespace kelo {
namespace {

using Line = const LineRec&;
using LineTabulator = Tabulator<LineRec>;

// Holds for CardLineTable, which adds the angle first and then spacing and intensity.
// PrintedLineTable puts the angle after the line data, so these numbers do not fit it.
enum Column { AngleColumn = 1, SpacingColumn, IntensityColumn };

const QString OutOfReach = QStringLiteral("---");

QString AngleText(float twoTheta, float share = 1)
{
    // The limit applies to the whole angle and the share only to what is shown: 60 with a share of
    // 0.5 gives 30, while 180 gives dashes although its half would be a valid angle.
    return twoTheta < 180 ? Format2Theta(twoTheta * share) : OutOfReach;
}

void AddTwoTheta(LineTabulator& table)
{
    table.Add(Str::TwoTheta, [](Line line) { return AngleText(line.TwoTheta); });
}

void AddLineData(LineTabulator& table, const FormattedCard& card)
{
    table.Add(DUnitLabel(true), [](Line line) { return FormatDSpacing(line.D); });
    table.Add(Prefs.OverlayVariableSlit ? "I(v)" : "I(f)", [&](Line line) {
        const QString percent = FormatCounts(100.0F * float(LineIntensity(line)) / float(card.MaxIntensity));
        // The formatted text is read back, so "<1" replaces just those shares that would otherwise
        // be shown as zero.
        return Val(percent) == 0 ? "<1" : percent;
    });
    table.AddHkl(&LineRec::Hkl);
}

void AddHalfValues(LineTabulator& table)
{
    table.Add(Str::Theta, [](Line line) { return AngleText(line.TwoTheta, 0.5F); });
    // Equals sin(theta)/lambda by Bragg's law; a spacing of 2 gives 0.25.
    table.Add("1/(2d)", [](Line line) { return FormatDSpacing(0.5F / line.D); });
}

void AddCalculated(LineTabulator& table, const FormattedCard& card, const QString& caption,
                   QString (*text)(Line, CalculatedLine))
{
    // Each line is calculated from its own indices, and stays blank when that gives no result.
    // `text` is a plain function pointer, so the lambdas passed for it cannot capture anything.
    table.Add(caption, [&](Line line) {
        const auto calculated = CalculateLine(card, line.Hkl());
        return calculated ? text(line, *calculated) : BlankCell;
    });
}

void AddCalculatedSpacings(LineTabulator& table, const FormattedCard& card)
{
    AddCalculated(table, card, "d(c)", [](Line, CalculatedLine cell) { return FormatDSpacing(cell.D); });
    // Listed minus calculated: 3.136 against 3.135 gives 0.001.
    AddCalculated(table, card, Str::Delta,
                  [](Line line, CalculatedLine cell) { return FormatDSpacing(line.D - cell.D); });
}

void AddCalculatedAngles(LineTabulator& table, const FormattedCard& card)
{
    AddCalculated(table, card, "2T(c)", [](Line, CalculatedLine cell) { return AngleText(cell.TwoTheta); });
    AddCalculated(table, card, Str::Delta, [](Line line, CalculatedLine cell) {
        // Both angles must be within reach, as a difference from one that is not would mean
        // nothing.
        return std::max(line.TwoTheta, cell.TwoTheta) < 180 ? Format2Theta(line.TwoTheta - cell.TwoTheta) : OutOfReach;
    });
}

} // namespace

Table CardLineTable(const FormattedCard& card)
{
    LineTabulator table(CardHeaderLine(card), card.Lines);
    AddTwoTheta(table);
    AddLineData(table, card);
    if (card.Calculated) {
        AddCalculatedSpacings(table, card);
        AddCalculatedAngles(table, card);
    } else {
        const bool cubic = card.Card.Summary.System == CardSystem::Cubic;
        AddHalfValues(table);
        table.Add("2pi/d", [](Line line) { return FormatDSpacing(2 * std::numbers::pi_v<float> / line.D); });
        // The sum of the squared indices, 11 for (311). Only in a cubic cell does it alone fix the
        // spacing, as (a/d)^2, so other systems leave the column blank.
        table.Add("n^2", [cubic](Line line) {
            return cubic ? NumText(line.H * line.H + line.K * line.K + line.L * line.L) : BlankCell;
        });
    }
    // Needs the intensity column to be in place, so it follows AddLineData.
    MarkTopLines(table.Result(), IntensityColumn);
    return table.Result();
}

std::optional<LineOrder> OrderOfColumn(int column)
{
    // Follows the same preference as the caption of the intensity column.
    if (column == IntensityColumn)
        return Prefs.OverlayVariableSlit ? LineOrder::FallingAltIntensity : LineOrder::FallingIntensity;
    // Angle and spacing share one order, because by Bragg's law falling spacings are rising
    // angles. The other columns offer none.
    return column == AngleColumn || column == SpacingColumn ? std::optional(LineOrder::FallingD) : std::nullopt;
}

Table PrintedLineTable(const FormattedCard& card, ExtraColumns extra)
{
    LineTabulator table(CardHeaderLine(card), card.Lines);
    AddLineData(table, card);
    AddTwoTheta(table);
    // Calculated angles take precedence; the half values fill in for a card without a calculation.
    // Without extra columns the table ends at the angle.
    if (extra == ExtraColumns::With && HasOverlayCalculation(card))
        AddCalculatedAngles(table, card);
    else if (extra == ExtraColumns::With)
        AddHalfValues(table);
    return table.Result();
}

} // namespace kelo
