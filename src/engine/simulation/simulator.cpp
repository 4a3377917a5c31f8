/*
 * Draws the lines of each phase onto a curve of float counts, which Counts turns into whole
 * numbers at the end. AddPhase and Shape both go through BuildProfileLines, which gives a line its
 * width and height, and Place, which sets it on the grid. Phases go in before
 * AddBackgroundAndHump, because the hump is sized from the area the curve has by then. Shape
 * returns its values and leaves the curve alone.
 */
#include "engine/simulation/simulator.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/simulate/scaling.h"
#include "platform/convert.h"
#include "platform/random.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace kelo {
namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr float UsualWidth = 0.1F;      // degrees; for an instrument that is too sharp for the step
constexpr float NarrowestWidth = 0.01F; // degrees

} // namespace

float LineFWHM(float twoTheta, int crystalSize, float step)
{
    // A width under two steps would leave too few points across a peak: at a step of 0.06, an
    // instrument width of 0.08 is below 0.12 and becomes 0.1.
    const float instrument = InstrumentFWHM(twoTheta) < 2 * step ? UsualWidth : InstrumentFWHM(twoTheta);
    const int size = crystalSize != 0 ? crystalSize : SimSettings.CrystalSize;
    if (size <= 0 && SimSettings.Strain <= 0)
        return instrument;

    // Scherrer's size broadening, and 4 e tan(theta) for the strain e, in radians.
    const double theta = twoTheta * Degree / 2;
    const double bySize = size > 0 ? Prefs.ScherrerK * Lambda() / (size * std::cos(theta)) : 0;
    // The strain is in percent, so 0.04 is the 4 of the formula over 100.
    const double byStrain = 0.04 * SimSettings.Strain * std::tan(theta);
    // Size and strain add up linearly, then combine with the instrument in quadrature: 0.1 and 0.1
    // degrees give 0.141.
    return std::max(float(std::hypot(instrument, (bySize + byStrain) / Degree)), NarrowestWidth);
}

// The shape, step and doublet are fixed here, but widths and wavelengths are read again as phases
// are added, so SimSettings and the anode must stay as they are until the last phase is in.
Simulator::Simulator(SimGrid grid, float zeroShift)
    : m_grid(grid),
      m_zeroShift(zeroShift), m_model{ChosenShape(), grid.Step, Ka2Present && ReadScansHoldKa2(), CurrentAnode().Ratio},
      m_curve(size_t(grid.Points), 1.0F)
{
}

std::vector<SimulatedLine> Simulator::BuildProfileLines(const SimPhase& phase) const
{
    // Areas follow the intensities, and the full-scale line has the full height.
    const float fullArea = LineFWHM(phase.Lines[0].TwoTheta, phase.CrystalSize, m_grid.Step) * float(m_grid.FullScale);
    std::vector<SimulatedLine> lines;
    for (const LineRec& line : phase.Lines) {
        const float width = LineFWHM(line.TwoTheta, phase.CrystalSize, m_grid.Step);
        Place(lines.emplace_back(
            SimulatedLine{.Height = fullArea * float(line.Intensity) / float(std::max(phase.FullScale, 1)) / width,
                          .TwoTheta = line.TwoTheta,
                          .WidthCoef = float(WidthCoefficient(m_model.Shape, width))}));
    }
    return lines;
}

void Simulator::Place(SimulatedLine& line) const
{
    const float start = m_grid.Start + m_zeroShift;
    // Gives a point number from 1. The 0.1 keeps a quotient just short of a whole number from
    // falling a point back: with start 10 and step 0.02, 10.05 gives point 3, at 10.04. Angles off
    // the grid go to its first or last point.
    const auto nearest = [&](float angle) {
        return ClampToInt(std::floor((angle - start) / m_grid.Step + 0.1) + 1, 1, m_grid.Points);
    };
    const AnodeRec& anode = CurrentAnode();
    // The lines are listed at the wavelength in use; with the doublet, the first line of it stands where K-alpha-1
    // puts the d-spacing, as on a measured pattern, and its companion beyond it.
    if (m_model.Ka2 && Lambda() != anode.KAlpha1)
        line.TwoTheta = SinToTwoTheta(std::sin(line.TwoTheta * Degree / 2) * anode.KAlpha1 / Lambda());
    // One step is taken off because points count from 1: Offset + n * Step is the distance of
    // point n from the line.
    line.Offset = start - line.TwoTheta - m_grid.Step;
    line.PointIndex = nearest(line.TwoTheta);

    // Bragg's law differentiated: the doublet splits by 2 tan(theta) times the relative wavelength
    // difference, here in degrees, so it widens with the angle.
    const auto split =
        float((anode.KAlpha2 - anode.KAlpha1) / anode.KAlpha * 2 / Degree * std::tan(line.TwoTheta * Degree / 2));
    line.Ka2Offset = line.Offset - split;
    line.Ka2PointIndex = nearest(line.TwoTheta + split);
    line.Ka2WidthRatio = 1 + split * anode.Extra;
}

// The phase's Scale is not applied, and faint lines are kept, unlike in AddPhase.
std::vector<double> Simulator::Shape(const SimPhase& phase, int first, int count) const
{
    const std::vector<SimulatedLine> lines = BuildProfileLines(phase);
    std::vector<double> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = CalcKPC(m_model, lines, 0, first + i + 1);
    return values;
}

void Simulator::AddPhase(const SimPhase& phase)
{
    for (const SimulatedLine& line : BuildProfileLines(phase)) {
        // Lines that stay below one count after scaling are left out: 5000 at a scale of 0.0001 is
        // 0.5.
        if (const double height = line.Height * (phase.Scale == 0 ? 1 : phase.Scale); height >= 1)
            CalcLPC(m_model, line, height, m_curve);
    }
}

void Simulator::AddBackgroundAndHump()
{
    // A background curve of another length does not belong to this grid and is passed over.
    if (SimSettings.AddBackground && HasBackground() && BackgroundCurve.size() == m_curve.size())
        std::ranges::transform(m_curve, BackgroundCurve, m_curve.begin(),
                               [](float y, int back) { return y + float(back); });
    if (SimSettings.AddAmorphous && SimSettings.AmorphousPercent > 0)
        AddAmorphousHump();
}

/// A Lorentzian that has the wanted share of the whole area.
void Simulator::AddAmorphousHump()
{
    // The limit of 99 keeps the divisor 100 - percent above zero.
    const double percent = std::min(SimSettings.AmorphousPercent, 99);
    // The share is of the total with the hump included: for 20 percent, an area of 800 gets 800 *
    // 20 / 80 = 200, a fifth of 1000.
    const double area = m_grid.Step * std::accumulate(m_curve.begin(), m_curve.end(), 0.0) * percent / (100 - percent);
    const double width = std::max(SimSettings.AmorphousWidth, 1.0F);
    // A Lorentzian's area is pi / 2 times height times width, solved here for the height.
    const double height = 2 * area / (width * std::numbers::pi);
    for (int i = 0; i < m_grid.Points; ++i) {
        const double x = 2 * (m_grid.Start + double(i) * m_grid.Step - SimSettings.AmorphousPeak) / width;
        m_curve[i] += float(height / (1 + x * x));
    }
}

void Simulator::AddCountingNoise(float sigmas)
{
    if (sigmas != 0)
        PoissonNoise(m_curve, std::max(ToInt(std::sqrt(m_grid.FullScale) / 5), 1), sigmas, Rnd);
}

CountArray Simulator::Counts() const
{
    CountArray counts(m_curve.size());
    std::ranges::transform(m_curve, counts.begin(), [](float y) { return ClampToInt(y); });
    return counts;
}

} // namespace kelo
