/*
 * Builds the printed table of profile fits, headed by the fit residual and the zero shift. Without
 * a caller's list the rows come from ProfileTable and the closing lines from Remarks, both for the
 * current pattern. A given list is printed as it stands, with neither totals nor the zoomed plot.
 * PrintFitReport hands what FitPages returns to the table printer.
 */
#include "engine/reports/fitreport.h"

#include "engine/core/quantities/formats.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/model/fits.h"
#include "engine/model/plotstate.h"
#include "engine/reports/strings.h"
#include "engine/services/files/reportlines.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

/// The list of the window, but always with the crystallite size and never with the scan.
Table ProfileTable()
{
    Table table = FitTable(FitListScope::CurrentScan);
    // Cutting the columns off at Size makes the caption pushed next land at index Size, the place
    // where each row below gets its size text.
    table.Columns.resize(int(FitColumn::Size));
    table.Columns.push_back({SizeUnitCaption(true)});
    table.Columns[int(FitColumn::TwoTheta)] = {Str::TwoTheta};
    table.Columns[int(FitColumn::AreaPercent)] = {"I%"};
    // Rows and FitProfile are walked in step, so row n has to belong to profile n. Each row is
    // built anew from its cells and tick alone: a colour or Key that it had in the window's list
    // is dropped.
    for (auto profile = FitProfile.begin(); TableRow & row : table.Rows) {
        const QString size = ProfileSizeText(*profile, profile->TwoTheta + PlotState.ZeroShift);
        row = {.Cells = row.Cells.mid(0, int(FitColumn::Size)) << size, .Checked = profile->Amorphous};
        ++profile;
    }
    return table;
}

Remark Totals()
{
    if (!HasAmorphousPart(1))
        return {ScanAreaText(1)};
    const QStringList parts{Str::AmorphousPeak, ScanAreaText(1), CrystallinityText(1, PercentSigns::Both),
                            GetResText(Str::FwhmThreshold) + " = " + FormatNum(FitSetup.AmorphousWidth, 1)};
    return {.Text = parts.join(", "), .Ticked = true};
}

/// The totals, and what the fits say against themselves.
std::vector<Remark> Remarks()
{
    std::vector<Remark> remarks{Totals()};
    for (const QString& doubt : ProfileFitDoubts())
        remarks.push_back({doubt});
    return remarks;
}

} // namespace

TableReport FitPages(const Table* list)
{
    return {.Title = Str::ProfileFittingReport,
            .Tag = "fit",
            .Body = list ? *list : ProfileTable(),
            .HeadBands = ScanHeadBands({FitResidualText(1) + ", " + ZeroShiftLine()}),
            .Note = NotePlace::PeakSearchReport,
            .Remarks = list ? std::vector<Remark>() : Remarks(),
            .ZoomPlot = !list};
}

bool PrintFitReport(const Table* list)
{
    return PrintTable(FitPages(list));
}

} // namespace kelo
