// The marks and curves of a fit that the main plot draws over the pattern.

#include "engine/wholefit/fitlayers.h"

#include "engine/model/globals.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double CoincidentLines = 0.001; // degrees: reflections this close make one mark

const WorkData resetShown{ShownWholeFit};

} // namespace

// The slopes that BGYCDV also fills are discarded, as only the curve's height is wanted here. A
// polynomial that dips below zero is cut off at 0.
double PolynomialBackgroundAt(const WPFGlobalRec& global, double first, double last, double twoTheta)
{
    std::array<double, BackCoefCount> coef{};
    std::array<double, BackCoefCount> slopes{};
    for (int c = 0; c < BackCoefCount; ++c)
        coef[c] = global.BackCoef[c].Value;
    // The ends of the pattern map to -1 and +1: over 10 to 90 degrees, 70 gives 2 * 60 / 80 - 1 =
    // 0.5. A pattern of no length takes 0 instead of dividing by zero.
    const double x = last > first ? 2 * (twoTheta - first) / (last - first) - 1 : 0;
    return std::max(0.0, BGYCDV(global.BackOrder, x, twoTheta * Scalar::Radian, coef, slopes));
}

double AmorphousProfileAt(const WPFGlobalRec& global, int profile, double twoTheta)
{
    // The range is tested first, so that an invalid number never indexes AmorphShape.
    if (profile < 0 || profile >= AmorphProfileCount || global.AmorphShape[profile] == AmorphKind::Off)
        return 0;
    const ProfileShape shape =
        global.AmorphShape[profile] == AmorphKind::PearsonVII ? ProfileShape::PearsonVII : ProfileShape::PseudoVoigt;
    const auto param = [&](int k) { return double(global.AmorphParam[profile * AmorphParamsEach + k].Value); };
    LineTermRec term;
    MiscProfile(shape, param(1), param(2), param(3), param(4), term);
    // Entry 0, the position, is not among the arguments of MiscProfile and must be stored before
    // CalcIYC evaluates the profile.
    term.Position = param(0);
    return CalcIYC(shape, false, twoTheta, term, nullptr);
}

bool ShowsBackgroundCurve(const WPFGlobalRec& global, int displayFlags)
{
    return global.BackPoly && (displayFlags & WPFDisplay::BackgroundCurve) != 0;
}

bool ShowsAmorphousProfiles(const WPFGlobalRec& global, int displayFlags)
{
    return (displayFlags & WPFDisplay::AmorphousProfiles) != 0 &&
           std::ranges::any_of(global.AmorphShape, [](AmorphKind kind) { return kind != AmorphKind::Off; });
}

std::vector<WPFPhaseTicks> PhaseTicks(const WPFState& state)
{
    std::vector<WPFPhaseTicks> out;
    if (!state.Used || state.Data.Points() == 0)
        return out;
    const WPFData& data = state.Data;
    for (const PhaseWork& work : state.Phases) {
        // Order indexes both Terms and Lines, so a phase whose lists differ in length is left out.
        // The result can then be shorter than state.Phases, and Index tells which phase an entry
        // belongs to.
        if (work.Terms.size() != work.Lines.size() || work.Order.size() != work.Terms.size())
            continue;
        WPFPhaseTicks phase{work.Index, {}};
        for (std::size_t n = 0; n < work.Order.size(); ++n) {
            const auto line = static_cast<std::size_t>(work.Order[n]);
            const LineTermRec& first = work.Terms[line];
            double height = first.Height;
            double intensity = work.Lines[line].CorrI;
            // Each line is compared with the one before it, not with the first, so a run can grow
            // longer than the limit: 20.0000, 20.0008 and 20.0016 make one mark. The loop advances
            // the outer n, so that merged lines are not visited again.
            for (const LineTermRec* at = &first; n + 1 < work.Order.size(); ++n) {
                const auto other = static_cast<std::size_t>(work.Order[n + 1]);
                const LineTermRec& next = work.Terms[other];
                if (std::abs(next.RawTwoTheta - at->RawTwoTheta) > CoincidentLines)
                    break;
                height += next.Height;
                intensity += work.Lines[other].CorrI;
                at = &next;
            }
            // Tested after the merge, so a whole run is dropped with its first line.
            if (first.Position < data.Start || first.Position > data.End())
                continue;
            const int point = Scalar::Nearest((first.Position - data.Start) / data.Step);
            const double base = Scalar::Nearest(BackgroundWithAmorphous(state.Model.Global, state.Data, point));
            phase.Ticks.push_back(
                {first.Position, base, base + Scalar::Nearest(height), work.Lines[line].Hkl, intensity});
        }
        out.push_back(std::move(phase));
    }
    return out;
}

bool ShownFit::HasTicks() const
{
    return std::ranges::any_of(Ticks, [](const WPFPhaseTicks& phase) { return !phase.Ticks.empty(); });
}

} // namespace kelo
