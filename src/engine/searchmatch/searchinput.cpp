#include "engine/searchmatch/searchinput.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/filters/appliedsmoothing.h"
#include "engine/processing/undocopy.h"
#include "engine/searchmatch/strings.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr double LeastFilmWindow = 0.24; // degrees

double ShownShift()
{
    return CurrentScan.ScanShift + PlotState.ZeroShift;
}

std::vector<Sm::AngleRange> FocusRanges(SMFocus focus)
{
    std::vector<Sm::AngleRange> ranges;
    if (focus == SMFocus::ZoomWindow && IsZoomedIn())
        ranges.push_back({PlotState.ViewFrom, PlotState.ViewTo});
    if (focus == SMFocus::PaintedPeaks) {
        for (const PaintRec& area : PaintList)
            ranges.push_back({area.LeftAngle + ShownShift(), area.RightAngle + ShownShift()});
    }
    return ranges;
}

Sm::Abundance AbundanceOf(SMFocus focus)
{
    if (focus == SMFocus::MinorPhases)
        return Sm::Abundance::Minor;
    return focus == SMFocus::TracePhases ? Sm::Abundance::Trace : Sm::Abundance::Major;
}

// A smoothing hides the noise of its counts between neighbours but not in sums, which the counts that it was made from
// hold as they do.
void WithUnsmoothed(Sm::Pattern& pattern, std::span<const int> from)
{
    if (from.size() >= pattern.Counts.Values.size())
        pattern.Unsmoothed.assign(from.begin(), from.begin() + pattern.Counts.Count());
}

} // namespace

int SearchUpperTwoTheta()
{
    return qRound(SinToTwoTheta(HalfLambda() / SmallestSearchD));
}

bool IsZoomedIn()
{
    const double margin = 2 * CurrentScan.StepSize;
    return PlotState.ViewWidth() > 0 && (PlotState.ViewFrom > CurrentScan.StartAngle + ShownShift() + margin ||
                                         PlotState.ViewTo < CurrentScan.EndAngle + ShownShift() - margin);
}

void PickSMInput()
{
    SMFocus& focus = SMParams.SMInputMode;
    if (!PaintList.Empty())
        focus = SMFocus::PaintedPeaks;
    else if (IsZoomedIn())
        focus = SMFocus::ZoomWindow;
    else if (focus > SMFocus::TracePhases)
        focus = SMFocus::MajorPhases;
}

Answer AskRemoveBackground()
{
    return AskYesNo(Str::RemoveBackgroundFirst, Msg::YesNoCancel | Msg::Question);
}

Sm::Pattern SearchPattern()
{
    // The engine measures the noise and the background itself and knows K-alpha-2; a pattern that the removal of its
    // background has left with few counts would give it too small a noise, so it searches the counts as measured. So
    // it does after a smoothing of what the removal left, through the same filter.
    if (const std::optional<MeasuredCounts> measured = CountsBeforePurge()) {
        Sm::Pattern pattern = SearchPattern(*measured->Counts, measured->Ka2);
        if (const std::optional<AppliedSmoothing> smoothing = SmoothingOf(*measured->Counts))
            WithUnsmoothed(pattern, smoothing->From);
        return pattern;
    }
    if (const std::optional<AppliedSmoothing> smoothing = SmoothingOf(WorkCounts); smoothing && smoothing->Measured) {
        Sm::Pattern pattern = SearchPattern(*smoothing->Measured, smoothing->Ka2);
        WithUnsmoothed(pattern, smoothing->MeasuredFrom);
        return pattern;
    }
    return SearchPattern(WorkCounts);
}

Sm::Pattern SearchPattern(std::span<const int> counts)
{
    // What is left of the current counts, whose noise a smoothing spread as it spread theirs.
    Sm::Pattern pattern = SearchPattern(counts, Ka2Present);
    if (const std::optional<AppliedSmoothing> smoothing = SmoothingOf(WorkCounts))
        WithUnsmoothed(pattern, smoothing->From);
    return pattern;
}

Sm::Pattern SearchPattern(std::span<const int> counts, bool ka2)
{
    const int count = std::clamp(CurrentScan.NumPoints() > 0 ? CurrentScan.PointAt(SearchUpperTwoTheta()) + 1 : 0, 0,
                                 CurrentScan.NumPoints());
    Sm::Pattern pattern{
        {CurrentScan.StartAngle + ShownShift(), CurrentScan.StepSize, {counts.begin(), counts.begin() + count}},
        Lambda()};

    const AnodeRec& anode = CurrentAnode();
    if (ka2 && anode.KAlpha2 > anode.KAlpha1 && Lambda() >= anode.KAlpha1) {
        pattern.Wavelength = anode.KAlpha1;
        pattern.Wavelength2 = anode.KAlpha2;
    }
    if (anode.KBeta > 0 && anode.KBeta < anode.KAlpha1 && Lambda() >= anode.KAlpha1)
        pattern.WavelengthBeta = anode.KBeta;
    return pattern;
}

float MatchTolerance(const SMParamsRec& params)
{
    return static_cast<float>(params.TwoThetaWindow + 1) * SMParamsRec::WindowStep;
}

Sm::Options SearchOptions(const SMParamsRec& params)
{
    const double window = params.TwoThetaWindow * SMParamsRec::WindowStep;
    return {.OffsetWindow = params.FilmData ? std::max(window, LeastFilmWindow) : window,
            // The pattern's lines may stand as far from a card's as the hits' lines may from the peaks they explain.
            .MatchWindow = MatchTolerance(params),
            .RatioRange = params.SolidSolutionRange / 100.0,
            .PositionMatching = params.TwoThetaMatching,
            .IntensityMatching = params.IntensityMatching,
            .SevereOrientation = params.SevereOrientation,
            .FilmData = params.FilmData,
            .SinglePhase = params.SinglePhase,
            .DemoteExcessLines = params.DemoteExcessLines,
            .MinMatchLines = params.AutoMatchLines ? 0 : params.MinMatchLines,
            .Sought = AbundanceOf(params.SMInputMode),
            .Focus = FocusRanges(params.SMInputMode),
            .IgnoreOutsideFocus = params.IgnoreOutsideFocus,
            .StrongestLineInFocus = params.FocusStrongestLine,
            .ExcludeDuplicates = params.ExcludeDuplicates,
            .ExcludeIsotypes = params.ExcludeIsotypes,
            .FomCutoff = 10 * params.FOMCutoff,
            .MaxHits = params.MaxHits};
}

} // namespace kelo
