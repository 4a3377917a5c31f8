#include "engine/simulation/simulation.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/changes.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/simulation/overlayphases.h"
#include "engine/simulation/scalefit.h"
#include "engine/simulation/strings.h"
#include "numlib/simulate/scaling.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int MostLines = 10000;
constexpr int LongestTitle = 80;
constexpr float SmallestStep = 0.001F;

void CompleteRange()
{
    if (SimSettings.StepSize < SmallestStep)
        SimSettings.StepSize = ScanCount() > 0 ? CurrentScan.StepSize : SimSettingsRec().StepSize;
    if (SimSettings.RangeEnd == SimSettings.RangeStart) {
        SimSettings.RangeStart = CurrentScan.StartAngle;
        SimSettings.RangeEnd = CurrentScan.EndAngle;
    }
}

bool CheckLineCount()
{
    int lines = 0;
    for (const OverlayRec* overlay : ShownOverlays())
        lines += overlay->LineCount();
    if (lines > MostLines)
        ShowMsg(ResTextNum(Str::TooManyLines, MostLines), Msg::Information);
    return lines <= MostLines;
}

/// Returns whether a phase is left.
bool HideOverlaysOutOfRange()
{
    for (OverlayRec* overlay : ShownOverlays()) {
        overlay->LinesInRange = BuildLineList(*overlay, SimSettings.RangeStart, SimSettings.RangeEnd).Count();
        if (overlay->LinesInRange == 0)
            overlay->Shown = OverlayShown::Hidden;
    }
    return !ShownOverlays().empty();
}

Simulator SimulateOverlays(SimGrid grid, float zeroShift)
{
    ScalesFromWeights(grid.Step);
    Simulator simulator(grid, zeroShift);
    for (const OverlayRec* overlay : ShownOverlays())
        simulator.AddPhase(PhaseOfOverlay(*overlay, SimSettings.RangeStart, SimSettings.RangeEnd));
    simulator.AddBackgroundAndHump();
    simulator.AddCountingNoise(SimSettings.NoiseLevel);
    return simulator;
}

CountArray SimulateCurve()
{
    Simulator simulator = SimulateOverlays(SimGrid::Of(CurrentScan), PlotState.ZeroShift);
    ScalePowder(simulator.Curve(), CurrentScan.MaxCount, 1);
    return simulator.Counts();
}

void ClassifyAmounts()
{
    if (OverlayCount() < 2)
        return;
    const auto present = [](const OverlayRec& overlay) { return overlay.IScale != 0; };
    if (std::ranges::count_if(RefOverlay, present) == 1)
        std::ranges::find_if(RefOverlay, present)->WtPct = 1;
    // A weight fraction that is not of the phase's scale, as the fit before left it, classes no phase of this run.
    for (OverlayRec& overlay : RefOverlay) {
        const QScopedValueRollback weight(overlay.WtPct, WeightIsOfScale(overlay) ? overlay.WtPct : 0.0F);
        overlay.Tag = PhaseAmountClass(overlay);
    }
}

/// A fit of several phases weighs them only where each has an RIR; without one the weight fractions that the overlays
/// keep are those of an earlier fit or typed in, not this fit's. Empty where it weighed them.
QString UnweighedNote()
{
    QStringList without;
    for (const OverlayRec* phase : PhasesLeftUnweighed())
        without << RefOverlayCaption(*phase, false);
    return without.isEmpty() ? QString() : ResTextSub(Str::FitWithoutWeights, without.join(QStringLiteral(", ")));
}

/// A fit whose search of the zero shift ran out of rounds with its lines still off their peaks: its scales, and the
/// weights that they give, are those of lines beside the peaks that they stand for. Each fit searches from a zero shift
/// of 0, so that the pattern's angles, not the zero shift, bring the lines nearer. A last shift as far as a round
/// reaches is where the lines lie at the least.
QString ShiftLeftNote(int points, bool atReach)
{
    return ResTextSub(atReach ? Str::ZeroShiftSearchCutAtReach : Str::ZeroShiftSearchCut,
                      Format(PlotState.ZeroShift, "#0.000"), Format(float(points) * CurrentScan.StepSize, "#0.000"));
}

/// A fit whose lines meet the counts closer further off than the search reaches: it came to rest on the counts beside
/// their peaks.
QString FarShiftNote(int points)
{
    return ResTextSub(Str::LinesFitFurtherOff,
                      Format(PlotState.ZeroShift + float(points) * CurrentScan.StepSize, "#0.000"),
                      Format(PlotState.ZeroShift, "#0.000"));
}

/// How many of the overlays shown before a run it has hidden, for the plot no longer shows them; empty for none.
QString HiddenOverlaysNote(SimulationMode mode, std::size_t shownBefore)
{
    const std::size_t shown = ShownOverlays().size();
    if (shown >= shownBefore)
        return {};
    return ResTextSub(mode == SimulationMode::Fit ? Str::OverlaysHiddenByFit : Str::OverlaysHiddenOutOfRange,
                      QString::number(shownBefore - shown));
}

void ShowHiddenOverlays(SimulationMode mode, std::size_t shownBefore)
{
    if (const QString note = HiddenOverlaysNote(mode, shownBefore); !note.isEmpty())
        ShowStatus(Status::Logged, note);
}

bool SimulateFromLineLists(SimulationMode mode)
{
    const BusyCursor busy;
    const std::size_t shownBefore = ShownOverlays().size();
    if (SimSettings.RangeEnd <= SimSettings.RangeStart || !HideOverlaysOutOfRange())
        return false;
    if (mode == SimulationMode::NewScan) {
        const Pattern scan = SimulateNewScan();
        const QScopedValueRollback keepDoublet(Ka2Present);
        PlotState.XLock = PlotState.YLock = false;
        PlotState.ZeroShift = 0;
        Command::InstallSimulation(scan);
        ShowHiddenOverlays(mode, shownBefore);
        return true;
    }

    std::optional<CountArray> curve;
    int shiftLeft = 0; // points
    bool shiftLeftAtReach = false;
    int farShift = 0;
    if (mode != SimulationMode::Fit)
        curve = SimulateCurve();
    else if (std::optional<OverlayScaleFit> fit = FitOverlayScales()) {
        curve = std::move(fit->Counts);
        shiftLeft = fit->ShiftLeft;
        shiftLeftAtReach = fit->ShiftLeftAtReach;
        farShift = fit->FarShift;
    }
    if (!curve)
        return false;
    ClassifyAmounts();
    TurnOnOops(DerivedKind::Simulation, *curve);
    if (mode == SimulationMode::Fit) {
        const QString hidden = HiddenOverlaysNote(mode, shownBefore);
        ShowStatus(Status::Logged, Str::ResidualErrorOfFit + Format(SimSettings.ResidualError, "#0.0%") +
                                       (hidden.isEmpty() ? QString() : ", " + hidden));
        QStringList notes;
        // The place of a better fit further off says more than that the search stopped on its way.
        if (farShift != 0)
            notes << FarShiftNote(farShift);
        else if (shiftLeft != 0)
            notes << ShiftLeftNote(shiftLeft, shiftLeftAtReach);
        if (const QString unweighed = UnweighedNote(); !unweighed.isEmpty())
            notes << unweighed;
        PatternNote(notes);
    } else {
        ShowHiddenOverlays(mode, shownBefore);
    }
    return true;
}

} // namespace

bool DISimulate(SimulationMode mode)
{
    if (OverlayCount() < 1 || (mode != SimulationMode::NewScan && ScanCount() < 1))
        return false;
    // An empty range and a missing step stand for those of the pattern at hand in each run, as a task macro runs one
    // pattern after another; kept, they would cut the next pattern's simulation and fit to this pattern's range.
    const QScopedValueRollback keepStart(SimSettings.RangeStart);
    const QScopedValueRollback keepEnd(SimSettings.RangeEnd);
    const QScopedValueRollback keepStep(SimSettings.StepSize);
    CompleteRange();
    if (!CheckLineCount() || (mode == SimulationMode::NewScan && !CheckPointCount()))
        return false;

    ResetPeakViews();
    const bool done = SimulateFromLineLists(mode);
    if (!done) {
        for (OverlayRec& overlay : RefOverlay)
            overlay.IScale = 1;
        ShowMsg(Str::SimulationHalted);
    }
    Notify(Changed::Overlays | Changed::View);
    return done;
}

Pattern SimulateNewScan()
{
    Pattern scan{{.FormatCode = PatternFormat::KeloAscii,
                  .FileName = CheckFileName(SimSettings.FileName) + ".dif",
                  .FileDate = QDateTime::currentDateTime(),
                  .Title = SimSettings.Title,
                  .Simulated = Simulation::FromLines,
                  .StartAngle = SimSettings.RangeStart,
                  .StepSize = SimSettings.StepSize,
                  .Anode = PlotState.AnodeIndex}};
    Simulator simulator = SimulateOverlays({scan.StartAngle, scan.StepSize, SimPointCount(), SimSettings.MaxCounts}, 0);
    scan.Counts = ScalePattern(simulator.Curve(), SimSettings.MaxCounts);
    scan.UpdateExtent();
    return scan;
}

void SimulateSearchHits()
{
    std::vector<SimPhase> phases;
    int leftOut = 0; // beyond the phases that one simulation holds
    const auto take = [&](const auto& phase) {
        if (std::ssize(phases) < MostSimulatedPhases)
            phases.push_back(phase());
        else
            ++leftOut;
    };
    for (const CardEntry& hit : SMHits) {
        if (SMState.SimulateChecked && hit.Checked)
            take([&] { return SimPhase{HitLineList(hit), hit.MaxIntensity, hit.CrystalSize, hit.IScale}; });
    }
    for (int number = 1; SMState.SimulateChecked && SMState.ShowMainOverlays && number <= OverlayCount(); ++number) {
        if (!HiddenByHits(number) && RefOverlay[number].IsShown())
            take([&] { return PhaseOfOverlay(RefOverlay[number], 0, 0); });
    }
    if (leftOut > 0)
        ShowStatus(Status::Plain, ResTextSub(Str::PhasesBeyondSimulation, QString::number(MostSimulatedPhases),
                                             QString::number(leftOut)));

    ComparisonCounts.clear();
    if (!phases.empty()) {
        Simulator simulator(SimGrid::Of(CurrentScan), PlotState.ZeroShift);
        for (const SimPhase& phase : phases)
            simulator.AddPhase(phase);
        simulator.AddBackgroundAndHump();
        ComparisonCounts = simulator.Counts();
    }
    Notify(Changed::View);
}

void SetSimRange()
{
    SetSimRange(SimSettings.AutoRange);
}

void SetSimRange(bool fromLines)
{
    SimSettings.RangeStart = CurrentScan.StartAngle;
    SimSettings.RangeEnd = CurrentScan.EndAngle;
    if (!fromLines && ScanCount() > 0)
        return;

    constexpr float highest = 179;
    float from = highest;
    float to = 1;
    for (const OverlayRec* overlay : ShownOverlays()) {
        for (const LineRec& line : BuildLineList(*overlay, 0, highest)) {
            from = std::min(from, line.TwoTheta);
            to = std::max(to, line.TwoTheta);
        }
    }
    if (from <= to) {
        SimSettings.RangeStart = std::max(std::floor(from - 2), 1.0F);
        SimSettings.RangeEnd = float(ToInt(to + 0.5));
    }
}

void SetSimNames()
{
    if (!RefOverlay.Has(OverlayIndex))
        return;
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    SimSettings.FileName = overlay.IsCard ? 'P' + OverlayPDFNum(overlay) : StripExt(overlay.FileName);
    SimSettings.Title = RefOverlayCaption(overlay, false);
}

void AddCellToSimTitle()
{
    const CardSummary& card = CurrentCard.Summary;
    const QStringList cell{FormatFixed(card.Edge[0], 3), FormatFixed(card.Edge[1], 3), FormatFixed(card.Edge[2], 3),
                           SumAxisRatio(card)};
    const QString summary = SpInBrackets(SumSGroup(card) + ": " + cell.join(' ').trimmed());
    const bool fits = SimSettings.Title.size() + summary.size() <= LongestTitle;
    SimSettings.Title = (fits ? SimSettings.Title : CurrentCard.Name.trimmed()) + summary;
}

int SimPointCount()
{
    const double range = double(SimSettings.RangeEnd) - SimSettings.RangeStart;
    return ClampToInt(std::floor(range / std::max(SimSettings.StepSize, SmallestStep) + 0.1) + 1, 1);
}

bool CheckPointCount()
{
    if (SimPointCount() > MaxScanPoints)
        ShowMsg(ResTextNum(Str::MaxSimulatedPoints, MaxScanPoints) + '\n' + Str::ReduceStepOrRange, Msg::Information);
    return SimPointCount() <= MaxScanPoints;
}

} // namespace kelo
