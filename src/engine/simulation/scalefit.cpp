#include "engine/simulation/scalefit.h"

#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/leastsquares.h"
#include "engine/simulation/overlayphases.h"
#include "numlib/maths/doubt.h"
#include "platform/convert.h"

#include <cmath>
#include <numeric>

namespace kelo {
namespace {

constexpr double HighestCorrelation = 0.95;
constexpr double SmallestScale = 0.01;
constexpr int FurthestShift = 10; // points
constexpr int MostShifts = 4;

/// The points that are fitted.
struct FitWindow {
    int First;
    int Count;
};

struct FitPhase {
    OverlayRec* Overlay;
    std::vector<double> Shape; // over the window
};

SimPhase PhaseOf(const OverlayRec& overlay)
{
    return PhaseOfOverlay(overlay, SimSettings.RangeStart, SimSettings.RangeEnd);
}

double Dot(const FitPhase& a, const FitPhase& b)
{
    return std::inner_product(a.Shape.begin(), a.Shape.end(), b.Shape.begin(), 0.0);
}

void RemoveHidden(std::vector<FitPhase>& phases)
{
    std::erase_if(phases, [](const FitPhase& phase) { return !phase.Overlay->IsShown(); });
}

/// Of two phases that the pattern cannot tell apart, the later one goes.
void DropCorrelatedPhases(std::vector<FitPhase>& phases)
{
    for (size_t later = 1; later < phases.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            const FitPhase& a = phases[earlier];
            const FitPhase& b = phases[later];
            if (std::abs(Dot(a, b)) > HighestCorrelation * std::sqrt(Dot(a, a) * Dot(b, b)))
                b.Overlay->Shown = OverlayShown::Hidden;
        }
    }
    RemoveHidden(phases);
}

bool SolveScales(const std::vector<FitPhase>& phases, FitWindow window, std::span<const float> base)
{
    NormalEquations equations(phases.size());
    std::vector<double> terms(phases.size());
    for (int i = 0; i < window.Count; ++i) {
        std::ranges::transform(phases, terms.begin(), [i](const FitPhase& phase) { return phase.Shape[i]; });
        equations.Add(terms, double(WorkCounts[window.First + i]) - base[window.First + i]);
    }
    const auto solution = equations.GaussSolve();
    for (size_t j = 0; solution && j < phases.size(); ++j) {
        OverlayRec& overlay = *phases[j].Overlay;
        overlay.IScale = float(solution->Value[j]);
        if (overlay.IScale < SmallestScale) {
            overlay.Shown = OverlayShown::Hidden;
            overlay.IScale = overlay.WtPct = 0;
        }
    }
    return solution.has_value();
}

/// The best fit at the present zero shift.
std::optional<Simulator> FitScales(FitWindow window)
{
    Simulator simulator(SimGrid::Of(CurrentScan), PlotState.ZeroShift);
    if (SimSettings.AddBackground && HasBackground())
        simulator.Curve().assign(BackgroundCurve.begin(), BackgroundCurve.end());

    std::vector<FitPhase> phases;
    for (OverlayRec* overlay : ShownOverlays())
        phases.push_back({overlay, simulator.Shape(PhaseOf(*overlay), window.First, window.Count)});
    DropCorrelatedPhases(phases);
    for (size_t before = 0; before != phases.size(); RemoveHidden(phases)) {
        before = phases.size();
        if (!SolveScales(phases, window, simulator.Curve()))
            return std::nullopt;
    }
    if (phases.empty())
        return std::nullopt;
    for (const FitPhase& phase : phases)
        simulator.AddPhase(PhaseOf(*phase.Overlay));
    return simulator;
}

/// How far the curve moved by `shift` points lies from the counts, over the window less `margin` points and one at each
/// end.
double ShiftMisfit(FitWindow window, std::span<const float> curve, int shift, int margin)
{
    double sum = 0;
    for (int p = window.First + margin + 1; p < window.First + window.Count - margin - 1; ++p)
        sum += std::abs(double(WorkCounts[p]) - curve[p + shift]);
    return sum;
}

/// Of the shifts of the curve up to `furthest` points either way, the one that leaves it nearest the counts; the first
/// of equal ones.
int BestShiftPoints(FitWindow window, std::span<const float> curve, int furthest = FurthestShift)
{
    int best = 0;
    double least = ShiftMisfit(window, curve, 0, furthest);
    for (int shift = -furthest; shift <= furthest; ++shift) {
        if (const double misfit = ShiftMisfit(window, curve, shift, furthest); misfit < least) {
            least = misfit;
            best = shift;
        }
    }
    return best;
}

/// The shift by which the fitted curve, moved beyond the reach of a round of the search but no further than a zero
/// shift of the instrument goes, meets the counts closer than anywhere nearer, and by more than 3 % of its misfit where
/// it stands: the search came to rest beside the lines' peaks, on the counts between them. 0 for none.
int FarBetterShift(FitWindow window, std::span<const float> curve)
{
    constexpr double Closer = 0.97;
    const int furthest = int(std::lround(LargestInstrumentZero / CurrentScan.StepSize));
    if (furthest <= FurthestShift || window.Count <= 2 * furthest + 2)
        return 0;
    const int best = BestShiftPoints(window, curve, furthest);
    const bool closer = ShiftMisfit(window, curve, best, furthest) < Closer * ShiftMisfit(window, curve, 0, furthest);
    return std::abs(best) > FurthestShift && closer ? best : 0;
}

float ResidualError(FitWindow window, std::span<const float> curve)
{
    double squares = 0;
    double total = 0;
    for (int p = window.First; p < window.First + window.Count; ++p) {
        const double observed = std::max(WorkCounts[p], 1);
        squares += std::pow(curve[p] - observed, 2) / observed;
        total += observed;
    }
    return float(std::sqrt(squares / total));
}

} // namespace

std::optional<OverlayScaleFit> FitOverlayScales()
{
    const int first = std::max(CurrentScan.PointAt(SimSettings.RangeStart), 0);
    const FitWindow window{first,
                           std::min(CurrentScan.PointAt(SimSettings.RangeEnd) + 1, CurrentScan.NumPoints()) - first};
    if (window.Count < 1)
        return std::nullopt;

    const float oldShift = std::exchange(PlotState.ZeroShift, 0.0F);
    std::optional<Simulator> fit = FitScales(window);
    // The search takes a shift at most MostShifts times. Where each of them, and the one that it would take after
    // them, went the same way, that one is the distance by which the lines still lie off their peaks; shifts that go
    // back and forth stand between two places that fit alike.
    int left = 0;
    bool oneWay = true;
    for (int round = 0, last = 0; fit && round <= MostShifts; ++round) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the condition of the loop tests it
        const int shift = BestShiftPoints(window, fit->Curve());
        oneWay = oneWay && (last == 0 || (shift > 0) == (last > 0));
        if (shift == 0 || round == MostShifts) {
            left = oneWay ? shift : 0;
            break;
        }
        last = shift;
        PlotState.ZeroShift += float(shift) * CurrentScan.StepSize;
        fit = FitScales(window);
    }
    if (!fit) {
        PlotState.ZeroShift = oldShift;
        return std::nullopt;
    }

    WeightsFromScales(CurrentScan.StepSize);
    SimSettings.ResidualError = ResidualError(window, fit->Curve());
    OverlayScaleFit result{fit->Counts(), left, std::abs(left) == FurthestShift, FarBetterShift(window, fit->Curve())};
    std::fill_n(result.Counts.begin(), window.First, 0);
    std::fill(result.Counts.begin() + window.First + window.Count, result.Counts.end(), 0);
    return result;
}

} // namespace kelo
