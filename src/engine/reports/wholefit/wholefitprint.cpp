#include "engine/reports/wholefit/wholefitprint.h"

#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

QString WithEsd(const WPFParamRec& p)
{
    return p.Variance > 0 ? ValueEsdText(p.Value, std::sqrt(p.Variance), 5) : FormatAuto(p.Value);
}

QString PhaseName(const WPFPhase& phase)
{
    return phase.Model.Name.isEmpty() ? phase.Model.Formula : phase.Model.Name;
}

} // namespace

Table WholeFitSummaryTable(const WPFResult& result, WholeFitSummary kind)
{
    Table table;
    const WPFModel& model = result.Model;
    if (kind == WholeFitSummary::LatticeConstants) {
        table.Title = Str::WpfLatticeConstants;
        table.Columns = {{Str::WpfPhase, Align::Left}, {"a"}, {"b"}, {"c"}, {"alpha"}, {"beta"}, {"gamma"}};
        for (const WPFPhase& phase : model.Phases) {
            if (phase.Rec.Use == PhaseUse::Excluded)
                continue;
            QStringList cells{PhaseName(phase)};
            for (const WPFParamRec& p : phase.Rec.CellLengths)
                cells << WithEsd(p);
            for (const WPFParamRec& p : phase.Rec.CellAngles)
                cells << WithEsd(p);
            table.AddRow(cells);
        }
        return table;
    }
    table.Title = Str::WpfQuantitative;
    table.Columns = {{Str::WpfPhase, Align::Left}, {"I/Ic"}, {"Wt%"}};
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded && !phase.Rec.NoQuant)
            table.AddRow({PhaseName(phase), FormatNum(phase.Rec.RIR, 2),
                          PercentText(phase.Rec.WtFraction, std::sqrt(std::max(0.0F, phase.Rec.WtVariance)))});
    if (model.Global.AmorphFraction != 0)
        table.AddRow(
            {Str::OthersAmorphous, QString(),
             PercentText(model.Global.AmorphFraction, std::sqrt(std::max(0.0F, model.Global.AmorphVariance)))});
    return table;
}

void DrawWholeFitSummary(ReportPage& page, const WPFResult& result, WholeFitSummary kind)
{
    constexpr double LeastGraph = 1500; // twips
    constexpr double MostGraph = 5000;
    constexpr double GraphGap = 600;
    const Table table = WholeFitSummaryTable(result, kind);
    double y = PrintGraphFrame(page, Str::KindWholeFitReport);
    y = PrintResultList(page, y, table);
    page.Sheet().PlotTextOut({page.Area().left(), y + 120}, result.Message, {});
    y += GraphGap + 300;
    const double height = std::min(page.Area().bottom() - 500 - y, MostGraph);
    if (height <= LeastGraph)
        return;
    // The weight fractions beside the quantitative results, the R of the iterations beside the cells.
    const std::optional<bool> converged = result.End == WPFEnd::Converged || result.End == WPFEnd::Halted
                                              ? std::optional<bool>(result.End == WPFEnd::Converged)
                                              : std::nullopt;
    const WholeFitGraphData data{result.Model, result.RHistory, result.Pattern.Agreement.ExpectedR, converged};
    const QRectF area(page.Area().left(), y, page.Area().width(), height);
    const QRectF box = WholeFitGraphBox(area.size()).translated(area.topLeft());
    DrawWholeFitGraph(page.Sheet(), box,
                      kind == WholeFitSummary::Quantitative ? WholeFitGraph::Pies : WholeFitGraph::RHistory, data);
}

bool PrintWholeFitSummary(WholeFitSummary kind)
{
    return PrintReport({Str::KindWholeFitReport, "wpf"},
                       [kind](ReportPage& page) { DrawWholeFitSummary(page, LastWPFResult, kind); });
}

} // namespace kelo
