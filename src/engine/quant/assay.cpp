#include "engine/quant/assay.h"

#include "engine/core/command.h"
#include "engine/core/commands/later.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/quant/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "engine/searchmatch/peakassignment.h"

namespace kelo {
namespace {

constexpr int CopperAnode = 0;

/// The method assumes copper radiation and fixed-slit intensities; the user may go on without them.
bool ConfirmQuantData()
{
    if (PlotState.AnodeIndex != CopperAnode && AskYesNo(Str::AssumesCopper, Msg::OkCancel) == Answer::Cancel)
        return false;
    return !Prefs.OverlayVariableSlit || AskYesNo(Str::AssumesFixedSlit, Msg::OkCancel) != Answer::Cancel;
}

const Registration registration{[] { Command::ConfirmQuantData.Handle(ConfirmQuantData); }};

} // namespace

void FitPhaseLines()
{
    EraseFits();
    const bool fromOverlays = FitSetup.FromOverlays;
    FitSetup.FromOverlays = true;
    SetupFitPeaks();
    FitSetup.FromOverlays = fromOverlays;
    CollectOverlayLines();
}

bool RunRapidAssay(const QString& path)
{
    if (!path.isEmpty() && !ReadQuantFile(path))
        return false;
    if (QuantPhaseCount() == 0)
        return false;
    if (!HasFits())
        FitPhaseLines();
    PrepareQuantPhases();
    StoreSampleTotals();
    if (QuantSetup.ResultSource == QuantSource::Rir)
        return CalculateQuant(QuantMode::Weights);
    const std::vector<PhaseCalibration> phases = Calibrate(QuantSetup.ResultSource);
    return std::ranges::any_of(phases, &PhaseCalibration::HasCurve);
}

} // namespace kelo
