// The pages of the calculated reflections and of the merged lines.

#include "engine/model/plotstate.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/structurepattern.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"

namespace kelo {
namespace {

const StructRec& H()
{
    return CurrentStructure.Header;
}

} // namespace

Item ReflectionsPage()
{
    const auto fill = [] {
        return ReflectionTable(StructurePattern.Reflections, {.ShowPhaseColumns = H().PrintPhase,
                                                              .ShowLpColumn = H().PrintLp,
                                                              .PhaseDecimals = H().PhaseDecimals,
                                                              .ThetaCompSlit = H().SlitCorr});
    };
    LabelField& head = Label("TabBox(3)", [] {
        return CalcSummaryText(H(), false, Str::ReflectionsHeader, StructurePattern.Reflections.Count(),
                               PlotState.AnodeIndex);
    });
    return Column{head, Grow(ListView("pList", {.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength}))};
}

Item LinesPage()
{
    const auto fill = [] { return LineTable(StructurePattern.Lines, false, H().SlitCorr); };
    LabelField& head = Label("TabBox(4)", [] {
        return CalcSummaryText(H(), true, Str::LinesHeader, StructurePattern.Lines.Count(), PlotState.AnodeIndex);
    });
    return Column{head, Grow(ListView("qList", {.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength}))};
}

} // namespace kelo
