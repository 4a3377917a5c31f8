#include "engine/reports/wholefit/wholefitprint.h"

#include "engine/reports/page/tablereport.h"
#include "engine/reports/wholefit/strings.h"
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

bool PrintWholeFitSummary(WholeFitSummary kind)
{
    TableReport report{
        .Title = Str::KindWholeFitReport, .Tag = "wpf", .Body = WholeFitSummaryTable(LastWPFResult, kind)};
    report.Remarks.push_back({LastWPFResult.Message});
    return PrintTable(report);
}

} // namespace kelo
