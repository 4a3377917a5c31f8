// The pages of the calculated reflections and of the merged lines: a row marks its angle in the zoom pane, the
// intensities can be rescaled to a row, and a reflection shows the reflections that its Laue class makes equivalent.

#include "engine/core/commands/fitting.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/spacegroups.h"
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

/// The rows picked last in the two lists, and the state of the buttons beside them.
struct ResultRows {
    int Reflection = 0;
    int Line = 0;
    bool LaueShown = false;
};
ResultRows Picked;
constexpr int EquivalentsWidth = 120; // pixels: one column of indices

/// Asks for the I% of the row and rescales the listed intensities to it.
void Rescale(bool lines)
{
    ShowStatus(Status::Plain, QString());
    const int row = lines ? Picked.Line : Picked.Reflection;
    const bool listed = lines ? StructurePattern.Lines.Has(row) : StructurePattern.Reflections.Has(row);
    if (!listed)
        return;
    if (!CanScaleListedTo(StructurePattern, lines, row)) {
        ShowStatus(Status::Logged, Str::IntensityTooLow);
        return;
    }
    const Miller hkl = lines ? StructurePattern.Lines[row].Hkl() : StructurePattern.Reflections[row].Hkl();
    const std::optional<QString> typed =
        InputText(ResTextSub(Str::AskIntensityPercent, MillerText(hkl)), QStringLiteral("100"), 8);
    if (!typed)
        return;
    if (const float percent = IntensityScaleOf(*typed); percent > 0) {
        ScaleListedTo(StructurePattern, lines, row, percent);
        Notify(Changed::Structure);
    }
}

bool CanRescale(bool lines)
{
    return lines ? StructurePattern.Lines.Has(Picked.Line) : StructurePattern.Reflections.Has(Picked.Reflection);
}

/// A double click rescales to the row picked, as the rescale button would; without one it calculates again.
void DoubleClicked(bool lines)
{
    if (CanRescale(lines))
        Rescale(lines);
    else if (CurrentStructure.AtomCount() > 0)
        CalcStructurePattern(CalcPurpose::Interactive);
}

bool FriedelApart()
{
    const int entry = CurrentStructure.Cell.SpaceGroup;
    return H().AnomalousCorr && SpaceGroupTable.Has(entry) && !SpaceGroupTable[entry].CentricFlag;
}

Table LaueTable()
{
    const int entry = CurrentStructure.Cell.SpaceGroup;
    if (!Picked.LaueShown || !StructurePattern.Reflections.Has(Picked.Reflection) || !SpaceGroupTable.Has(entry))
        return {};
    return LaueEquivalentTable(SpaceGroupTable[entry].LaueCode, StructurePattern.Reflections[Picked.Reflection].Hkl(),
                               FriedelApart());
}

void FlipLaue()
{
    Picked.LaueShown = !Picked.LaueShown && StructurePattern.Reflections.Has(Picked.Reflection);
    Notify(Changed::Structure);
}

Item ResultButtons(bool lines)
{
    std::vector<Item> items{Stretch{}};
    if (!lines)
        items.emplace_back(Button("LaueOK", Str::LaueButton, FlipLaue).Tip(Str::LaueTip).EnabledIf([] {
            return !IndividualReflections && StructurePattern.Reflections.Has(Picked.Reflection);
        }));
    items.emplace_back(Button(Indexed("DoImax", lines ? 1 : 0), Str::PercentScale, [lines] { Rescale(lines); })
                           .Tip(Str::RescaleTip)
                           .EnabledIf([lines] { return CanRescale(lines); }));
    return Row(items);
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
    ListContent content{.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength};
    content.OnSelect = [](int row) {
        Picked.Reflection = row;
        if (StructurePattern.Reflections.Has(row))
            Command::IdenPeak(StructurePattern.Reflections[row].TwoTheta);
        if (Picked.LaueShown)
            Notify(Changed::Structure);
    };
    content.OnDoubleClick = [](int) { DoubleClicked(false); };
    // The columns of the indices and the multiplicity show the equivalent reflections.
    content.OnHeaderClick = [fill](int column) {
        const int indexColumns = int(HKLCaptions().size());
        if ((column >= 1 && column <= indexColumns) || fill().Columns.at(size_t(column)).Caption == u"m")
            FlipLaue();
    };
    TableView& equivalents = ListView("mList", {.Fill = LaueTable, .Follows = Changed::Structure});
    equivalents.VisibleIf([] { return Picked.LaueShown; });
    equivalents.setMaximumWidth(EquivalentsWidth);
    return Column{head, Grow(Row{Grow(ListView("pList", content)), equivalents}), ResultButtons(false)};
}

Item LinesPage()
{
    const auto fill = [] { return LineTable(StructurePattern.Lines, false, H().SlitCorr); };
    LabelField& head = Label("TabBox(4)", [] {
        return CalcSummaryText(H(), true, Str::LinesHeader, StructurePattern.Lines.Count(), PlotState.AnodeIndex);
    });
    ListContent content{.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength};
    content.OnSelect = [](int row) {
        Picked.Line = row;
        if (StructurePattern.Lines.Has(row))
            Command::IdenPeak(StructurePattern.Lines[row].TwoTheta);
    };
    content.OnDoubleClick = [](int) { DoubleClicked(true); };
    return Column{head, Grow(ListView("qList", content)), ResultButtons(true)};
}

} // namespace kelo
