// The Note tab of the fitting window: the notes of the set-up and the log of the last refinement; and the EPS tab:
// the parameters with their values, ESDs and shifts.

#include "engine/core/changes.h"
#include "engine/wholefit/correlations.h"
#include "gui/kit/lists/tableview.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {
namespace {

Table ParameterTable()
{
    Table table{.Columns = {{Str::ParameterColumn, Align::Left},
                            {Str::ValueColumn},
                            {Str::EsdColumn},
                            {Str::ShiftColumn},
                            {Str::RoundColumn}}};
    ParamNumbering numbering = NumberParams(CurrentWPFModel);
    const int used = CountUsedPhases(CurrentWPFModel, false);
    for (int i = 1; i <= numbering.NPT(); ++i) {
        const ParamDescRec& desc = numbering.Desc[i];
        if (IsLineIntensity(desc)) {
            const PhaseRefLineRec& line = RefLineOf(CurrentWPFModel, desc);
            TableRow& row =
                table.AddRow({ParamLabel(CurrentWPFModel, desc, used), FormatNum(line.RefinedI, 6),
                              line.RefinedIEsd > 0 ? FormatNum(line.RefinedIEsd, 6) : QString(), QString(), QString()});
            row.Tip = ParamDescription(CurrentWPFModel, desc);
            continue;
        }
        const WPFParamRec& p = ParamOf(CurrentWPFModel, desc);
        if (!p.Flag)
            continue;
        TableRow& row = table.AddRow({ParamLabel(CurrentWPFModel, desc, used), FormatNum(p.Value, 6),
                                      p.Variance > 0 ? FormatNum(std::sqrt(p.Variance), 6) : QString(),
                                      FormatNum(p.Value - p.Start, 6), QString::number(p.Round)});
        row.Tip = ParamDescription(CurrentWPFModel, desc);
    }
    return table;
}

Table CorrelationTable(const WholeFitView& view)
{
    Table table{.Columns = {{"p1", Align::Left}, {"p2", Align::Left}, {"cc"}}};
    const WPFResult& result = LastWPFResult;
    const int used = CountUsedPhases(result.Model, false);
    for (const CorrelationPair& pair : ListedCorrelations(result, result.CorrelationCutoff, view.ProfileCorrelations))
        table.AddRow({ParamLabel(result.Model, result.Numbering.Desc[pair.First], used),
                      ParamLabel(result.Model, result.Numbering.Desc[pair.Second], used), Format(pair.R, "#0.00")});
    return table;
}

} // namespace

bool HasCorrelations(const WholeFitView& view)
{
    return CorrelationTable(view).RowCount() > 0;
}

Item NotePage(WholeFitView&)
{
    auto& notes = Memo(Indexed("txtAll", 6), CurrentWPFModel.Notes).Tip(Str::NoteTip);
    auto& log = Memo(Indexed("txtAll", 7), {[] { return LastWPFResult.Log.join('\n'); }, [](const QString&) {}})
                    .ReadOnly()
                    .FixedPitch();
    return Split(Qt::Vertical, notes, log);
}

Item EpsPage(WholeFitView& view)
{
    auto& parameters = *new TableView("eList", {.Fill = ParameterTable, .Follows = Changed::Fits});
    parameters.VisibleIf([&view] { return !(view.ListsEnlarged && view.ShowCorrelations); });
    auto& correlations = *new TableView("vList", {.Fill = [&view] { return CorrelationTable(view); },
                                                  .Follows = Changed::Fits,
                                                  .OnRightClick = [&view](int, int) { ToggleListSize(view); }});
    correlations
        .Tip([&view] {
            const QString hint = ResizeListHint(view).Get();
            return hint.isEmpty() ? QString(Str::CorrelationsTip) : QString(Str::CorrelationsTip) + "\n" + hint;
        })
        .VisibleIf([&view] { return view.ShowCorrelations; });
    // The text is the caption as it stands: its ampersand is no accelerator.
    auto& log = Check(Indexed("cMisc", 5), QString(Str::LogShiftsTip).replace('&', "&&"), view.LogValues);
    return Column{Grow(Split(Qt::Horizontal, Grow(parameters), correlations)), Row{log, Stretch{}}};
}

} // namespace kelo
