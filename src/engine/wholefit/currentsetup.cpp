// The set-up rules applied to the current pattern and the program's model.

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/background/backgroundsampling.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/companions.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/overlayphase.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/startmodel.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "platform/paths.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

ScanSpan CurrentScanSpan()
{
    return {CurrentScan.StartAngle, CurrentScan.EndAngle, CurrentScan.StepSize};
}

std::vector<std::pair<double, double>> CurrentBackgroundSample(double from, double to)
{
    std::vector<std::pair<double, double>> sample;
    if (CurrentScan.NumPoints() < 5 || to <= from)
        return sample;
    BackSetRec settings = BackSet; // the sampling leaves its threshold in it; the user's settings stay
    for (const BackgroundPoint& point : FindBackgroundPoints(settings, CurrentScan, float(from), float(to)))
        sample.emplace_back(point.TwoTheta, point.Counts);
    return sample;
}

namespace {

/// The fixed background is the curve as sampled, not lowered below the counts.
void UnshiftBackgroundCurve()
{
    if (!HasBackground() || BackSet.DownShift == 0)
        return;
    BackSet.DownShift = 0;
    CalcBackgroundCurve();
    Notify(Changed::Background);
}

} // namespace

void ChooseCurrentBackground(bool locked)
{
    UnshiftBackgroundCurve();
    WPFGlobalRec& g = CurrentWPFModel.Global;
    ChooseBackgroundModel(g, HasBackground(), locked, CurrentScanSpan(), CurrentBackgroundSample(g.From2T, g.To2T));
}

void InitCurrentBackground(bool locked)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const ScanSpan scan = CurrentScanSpan();
    const float fitTo = RoundLimit2T(CurrentWPFModel, scan);
    InitBackgroundModel(g, locked, scan, CurrentBackgroundSample(g.From2T, std::max(g.To2T, fitTo)), fitTo);
}

void RefitCurrentBackground()
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const ScanSpan scan = CurrentScanSpan();
    ClampRange2T(g, scan);
    if (!g.BackPoly)
        return;
    for (WPFParamRec& c : g.BackCoef)
        c.Value = 0;
    const float fitTo = RoundLimit2T(CurrentWPFModel, scan);
    FitStartBackground(g, scan, CurrentBackgroundSample(g.From2T, std::max(g.To2T, fitTo)), fitTo);
    MarkBackgroundStart(g);
}

WPFModel CurrentDefaultModel(WPFShape shape)
{
    const ScanSpan scan = CurrentScanSpan();
    WPFModel start = NewWPFModel();
    InitRange2T(start, scan, true);
    const auto points = CurrentBackgroundSample(start.Global.From2T, start.Global.To2T);
    start.Global.ShapeChoice = shape;
    TakeFitShape(start.Global, FitSetup.NewShape);
    shape = start.Global.ShapeChoice;
    const float first = DefaultShapeStart(shape, SimSettings.Exponent, SimSettings.Mixing);
    UnshiftBackgroundCurve();
    return DefaultWPFModel(scan, HasBackground(), points, shape, first, SimSettings.Skewness);
}

void InitCurrentProfileShape(WPFGlobalRec& global)
{
    InitProfileShape(global, DefaultShapeStart(global.ShapeChoice, SimSettings.Exponent, SimSettings.Mixing),
                     SimSettings.Skewness, CurrentScanSpan());
}

void FitLoadedBackground(bool earlierLayout, const QString& path, bool locked, bool savedHere)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const bool bound =
        savedHere || BaseName(path).contains(BaseName(CompanionName(QStringLiteral("wpf"))), Qt::CaseInsensitive);
    const ScanSpan scan = CurrentScanSpan();
    const float fitTo = RoundLimit2T(CurrentWPFModel, scan);
    FitLoadedBackground(g, earlierLayout, bound, locked, scan,
                        CurrentBackgroundSample(g.From2T, std::max(g.To2T, fitTo)), fitTo);
}

namespace {

/// Whether a background kept in the pattern's control file can be the pattern's: one whose points all lie beyond one
/// end of its scan was saved with another measurement of the pattern's name. Points on both sides lay a curve across
/// the scan, as those of the pattern before it was cut to a shorter range.
bool WithinCurrentScan(const PatternBackground& background)
{
    if (background.Points.Empty() || ScanCount() == 0)
        return true;
    const float slack = CurrentScan.StepSize / 2;
    const auto below = [slack](const BackgroundPoint& point) {
        return point.TwoTheta < CurrentScan.StartAngle - slack;
    };
    const auto above = [slack](const BackgroundPoint& point) { return point.TwoTheta > CurrentScan.EndAngle + slack; };
    return !std::ranges::all_of(background.Points, below) && !std::ranges::all_of(background.Points, above);
}

} // namespace

void TakeControlFile(const ControlFile& file, const QString& path, bool locked, bool savedHere)
{
    const bool foreign = file.Background && !WithinCurrentScan(*file.Background);
    if (foreign)
        ShowMsg(ResTextSub(Str::ControlBackgroundBeyondPattern, FilePart(path)), Msg::Exclamation);
    if (file.Background && !foreign) {
        // What the session has done to the pattern stays as it is.
        const BackSetRec now = BackSet;
        BackSet = file.Background->Settings;
        BackSet.PurgeState = now.PurgeState;
        BackSet.BackPick = now.BackPick;
        BackgroundPoints = file.Background->Points;
        CalcBackgroundCurve();
        Notify(Changed::Background);
    } else if (!file.Model.Global.BackPoly && !HasBackground()) {
        // The fixed background of the set-up needs a curve under the pattern.
        ResampleBackground();
    }
    if (!file.Model.Global.BackPoly)
        UnshiftBackgroundCurve();
    CurrentWPFModel = file.Model;
    // The scan components are of the scans overlaid where the set-up was saved: a pattern with another number of
    // them, as each file of a macro without the scans, starts its own again, with none included.
    if (CurrentWPFModel.OverlayPhases.Count() != ScanCount() - 1)
        FillScanPhases(CurrentWPFModel, OverlaidScanLooks());
    InitRange2T(CurrentWPFModel, CurrentScanSpan(), false);
    FitLoadedBackground(file.EarlierLayout, path, locked, savedHere);
}

std::vector<PeakWidth> CurrentSeedPeaks(const WPFModel& model)
{
    constexpr std::size_t MostSeedPeaks = 500;
    std::vector<PeakWidth> peaks;
    if (!WidthsToSeed(model) || CurrentScan.NumPoints() < 5)
        return peaks;
    PeakHeaderRec header = PeakHeader; // the search leaves its figures in it; the user's settings stay
    for (const PeakRec& peak : PeakSearch(header, CurrentScan)) {
        if (peaks.size() == MostSeedPeaks)
            break;
        peaks.push_back({peak.TwoTheta, peak.FWHM});
    }
    return peaks;
}

void ShowWholeFitPattern(const WPFSynthesis& pattern, bool difference)
{
    if (pattern.Calc.empty() || int(pattern.Calc.size()) != CurrentScan.NumPoints())
        return;
    // The calculated pattern takes the place of the undo copy: the counts it was calculated for come back first.
    RestoreMeasuredCounts();
    constexpr double MaxCount = 268435455; // the largest count that a pattern holds
    CountArray counts;
    counts.reserve(pattern.Calc.size());
    for (const double c : pattern.Calc)
        counts.push_back(int(std::lround(std::clamp(c, 0.0, MaxCount))));
    TurnOnOops(DerivedKind::Simulation, std::move(counts));
    ShownWholeFit = {pattern.Ticks,        pattern.Global,          CurrentScan.StartAngle,
                     CurrentScan.StepSize, CurrentScan.NumPoints(), CurrentWPFModel.Phases.Count()};
    PlotState.DifferenceView = difference;
    Notify(Changed::Scans | Changed::View);
}

} // namespace kelo
