#include "engine/quant/assay.h"

#include "engine/core/command.h"
#include "engine/core/commands/later.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/phasematch.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/processing/undocopy.h"
#include "engine/quant/calibration.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "engine/searchmatch/peakassignment.h"

namespace kelo {
namespace {

/// The method assumes copper radiation and fixed-slit intensities; the user may go on without them.
bool ConfirmQuantData()
{
    if (PlotState.AnodeIndex != CopperAnode && AskYesNo(Str::AssumesCopper, Msg::OkCancel) == Answer::Cancel)
        return false;
    return !Prefs.OverlayVariableSlit || AskYesNo(Str::AssumesFixedSlit, Msg::OkCancel) != Answer::Cancel;
}

const Registration registration{[] { Command::ConfirmQuantData.Handle(ConfirmQuantData); }};

/// The fits weigh each point by its counting statistics and fit their own background and K-alpha-2, which the counts
/// that the removal of the background left no longer carry: with them a peak's deviation, by which it counts, is not
/// that of what was counted. Such a pattern is swapped back to its counts as measured, as the undo button does, and
/// fits made on the removed counts are fitted again. Returns whether it swapped. A pattern stripped of K-alpha-2 alone
/// still stands on its background, and is weighed as it is: the user's stripped pattern stays the current one.
bool TakeMeasuredCounts()
{
    if (const std::optional<MeasuredCounts> measured = CountsBeforePurge(); !measured || measured->BackgroundKept)
        return false;
    AcceptDerived();
    return true;
}

} // namespace

void FitPhaseLines()
{
    if (HasFits())
        EraseFits();
    const bool fromOverlays = FitSetup.FromOverlays;
    FitSetup.FromOverlays = true;
    // A profile at every line of every phase, each with a width, shape and skewness of its own, leaves the fit free to
    // share out the counts of overlapping lines in any way: where lines crowd, the smallest change of the counts moved
    // the weights by several per cent.
    {
        const SharedWindowShapes shared;
        // However long the powder was counted, or at whatever step, the fit must take the profiles as far as they go,
        // in the same windows: a line that falls into another window takes another width and background, and other
        // weights.
        SetupFitPeaks(FitEnd::Settled, WindowEdges::Steady);
    }
    FitSetup.FromOverlays = fromOverlays;
    CollectOverlayLines();
}

void MatchProfilesToPhases()
{
    if (!AnyProfileAssigned())
        CollectOverlayLines();
}

void FitAssayProfiles()
{
    const bool swapped = TakeMeasuredCounts();
    if (!HasFits())
        FitPhaseLines();
    else if (swapped)
        RefineQuantProfiles();
    // As the quantification window does when it opens: profiles fitted at the peaks rather than at the phases' lines
    // belong to no phase, and would weigh none.
    MatchProfilesToPhases();
    // The profiles that the fit gave count as the window's lists and the reports show them.
    CountPhaseLines();
    PrepareQuantPhases();
    StoreSampleTotals();
}

bool CanFitAndCalculate(QuantMode mode)
{
    constexpr float LeastRir = 0.01F;
    constexpr float LeastWeight = 0.001F;
    const int n = QuantPhaseCount();
    if (HasFits() || n < 2)
        return false;
    bool standard = false;
    int known = 0;
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        const bool lined = phase.LineCount() > 0;
        standard =
            standard || (HasKnownStandardWeight(phase) && lined && phase.WtPct > LeastWeight && phase.RIR > LeastRir);
        known += lined && (mode == QuantMode::Weights ? phase.RIR >= LeastRir : phase.WtPct >= LeastWeight) ? 1 : 0;
    }
    // Weights go to the phases that can be weighed, as after a fit; RIRs need every weight.
    return standard || (mode == QuantMode::Weights ? known >= 2 : known == n);
}

bool RunRapidAssay()
{
    if (QuantPhaseCount() == 0)
        return false;
    FitAssayProfiles();
    if (QuantSetup.ResultSource == QuantSource::Rir)
        return CalculateQuant(QuantMode::Weights);
    // The sample's intensities are those of fitted profiles: those of a parameter file read on another pattern stand
    // unfitted at its counts, and would leave the sample without any.
    if (RefitCanMeasure()) {
        RefineQuantProfiles();
        StoreSampleTotals();
    }
    // As the calibration's window opens: standard addition on the first phase that was not added.
    const QuantSource method = QuantSetup.ResultSource;
    const int reference = method == QuantSource::Spiking ? FirstCalibratedPhase(method) : 0;
    const std::vector<PhaseCalibration> result = Calibrate(method, reference);
    // The run still succeeds: the calibration ran, and its doubts go with its figures.
    PatternNote(CalibrationDoubts(method, result));
    return CalibrationHasOutput(method, reference, result);
}

} // namespace kelo
