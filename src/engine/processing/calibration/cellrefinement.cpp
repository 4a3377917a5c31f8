/*
 * Fits a unit cell, and where asked a zero offset and displacement, to the peaks matched to its
 * reflections, by weighted linear equations in 1/d^2. In a cycle, CalibratePeakList matches the
 * lines, RefineCell solves once and moves them, RecalcLineAngles renews their differences, and
 * CellEsds tests these for outliers and sets the deviations once no line changes sides. The steps
 * share the global PeakList, CalibSet and wavelength, and hand on their results in the State,
 * PeakIndex and DeltaTwoTheta of the reflections. LinesFixingATermAlone and CellFigureOfMerit then
 * judge a fit without changing its constants.
 */
#include "engine/processing/calibration/cellrefinement.h"

#include "engine/model/anodes.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellmodel.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"

#include <algorithm>
#include <ranges>

namespace kelo {

namespace {

using Scalar::Square;
using Scalar::Theta;

// The places in Esd that follow the six cell constants.
constexpr int ZeroEsd = 6;
constexpr int DisplacementEsd = 7;

AngleErrors ErrorsOf(const CellRec& cell)
{
    return {.Zero = cell.ZeroOffset, .CosTheta = cell.Displacement};
}

double ReflWeight(const ReflRec& reflection, int scheme)
{
    const PeakRec& peak = PeakList[reflection.PeakIndex];
    // A weight of 0 counts as unset and becomes 1, so it does not take a line out of the fit;
    // State does that.
    double weight = reflection.Weight == 0 ? 1 : reflection.Weight;
    // The schemes are bits and can combine. A peak a quarter as high as the scan's maximum gets
    // 0.5, and one at 60 degrees 2-theta gets sqrt(sin 30) = 0.71 by angle.
    if (scheme & WeightByIntensity)
        weight *= std::sqrt(double(peak.Height) / CurrentScan.MaxCount);
    if (scheme & WeightByAngle)
        weight *= std::sqrt(std::sin(Theta(peak.TwoTheta)));
    return weight;
}

/// The peak's angle without those errors of the instrument that are held fixed.
double ObservedAngle(const CellRec& cell, const ReflRec& reflection)
{
    // An error that is refined stays in the angle, so the solution gives its whole value and not a
    // change to the last one.
    const double angle = PeakList[reflection.PeakIndex].TwoTheta - (cell.RefineZero ? 0 : cell.ZeroOffset);
    return angle - (cell.RefineDisplacement ? 0 : cell.Displacement * std::cos(Theta(angle)));
}

/// The derivative of Q by theta.
double QSlope(double theta)
{
    // Q is sin^2(theta) over the square of half the wavelength, and the derivative of sin^2(theta)
    // is sin(2 theta).
    return std::sin(2 * theta) / Square(HalfLambda());
}

/// The values of the terms of a pass at the reflection's peak.
std::vector<double> DesignTerms(const CellRec& cell, const ReflRec& reflection)
{
    const double theta = Theta(ObservedAngle(cell, reflection));
    std::vector<double> terms = CellTerms(cell, reflection.Hkl());
    // The order here, cell terms, then zero offset, then displacement, is the one in which
    // StoreZeroDisplacement reads the solution.
    if (cell.RefineZero)
        terms.push_back(QSlope(theta));
    if (cell.RefineDisplacement)
        terms.push_back(QSlope(theta) * std::cos(theta));
    return terms;
}

void AddNormalEquations(NormalEquations& equations, const CellRec& cell, const ReflRec& reflection)
{
    const double theta = Theta(ObservedAngle(cell, reflection));
    // By Bragg's law the observation, (sin(theta) / half wavelength)^2, is 1/d^2 of the peak.
    equations.Add(DesignTerms(cell, reflection), Square(std::sin(theta) / HalfLambda()),
                  ReflWeight(reflection, cell.Weighting));
}

/// The equations of the reflections in use.
NormalEquations UsedEquations(const CellRec& cell, const ReflList& reflections)
{
    NormalEquations equations(ParameterCount(cell));
    for (const ReflRec& reflection : reflections | std::views::filter(IsUsed))
        AddNormalEquations(equations, cell, reflection);
    return equations;
}

void StoreZeroDisplacement(CellRec& cell, const NormalEquations::Solution& solution)
{
    std::size_t next = CellTerms(cell, {}).size();
    const auto store = [&](float& degrees, int esd) {
        // The coefficient is a shift of theta in radians; dividing by Theta(1), one degree of
        // 2-theta in that unit, gives degrees of 2-theta. The old value is replaced, not added to.
        degrees = float(solution.Value[next] / Theta(1));
        // Still a variance factor in radians of theta, which CellEsds converts later.
        cell.Esd[esd] = float(solution.Variance[next++]);
    };
    if (cell.RefineZero)
        store(cell.ZeroOffset, ZeroEsd);
    if (cell.RefineDisplacement)
        store(cell.Displacement, DisplacementEsd);
}

/// Returns whether any reflection changed sides.
bool SortOutOutliers(ReflList& reflections, float limit)
{
    bool changed = false;
    for (ReflRec& reflection : reflections) {
        const float distance = std::abs(reflection.DeltaTwoTheta);
        const bool isExcluded = reflection.State == ReflState::Excluded && reflection.PeakIndex > 0;
        // A line exactly at the limit stays on its side. With a limit of 0.02, a used line at 0.03
        // is excluded, and an excluded one at 0.01 comes back if it still has its peak.
        if (IsUsed(reflection) ? distance > limit : isExcluded && distance < limit) {
            reflection.State = isExcluded ? ReflState::Used : ReflState::Excluded;
            changed = true;
        }
    }
    return changed;
}

} // namespace

int ParameterCount(const CellRec& cell)
{
    // Only the number of cell terms matters, so the indices may be zero. A monoclinic cell with
    // both errors refined has 4 + 1 + 1 = 6.
    return CountOf(CellTerms(cell, {})) + cell.RefineZero + cell.RefineDisplacement;
}

ReflList SetReflLines(std::span<const LineRec> lines)
{
    ReflList reflections;
    for (const LineRec& line : lines)
        reflections.Add({.TwoThetaCalc = SinToTwoTheta(HalfLambda() / line.D),
                         .Strength = line.Intensity,
                         .H = line.H,
                         .K = line.K,
                         .L = line.L});
    return reflections;
}

void SetCellAngles(const CellRec& cell, ReflList& reflections)
{
    // CalcDsp is multiplied by half the wavelength, not divided into it as D is in SetReflLines:
    // it gives 1/d.
    for (ReflRec& r : reflections)
        r.TwoThetaCalc = SinToTwoTheta(CalcDsp(cell, r.H, r.K, r.L) * HalfLambda());
}

int CalibratePeakList(const CellRec& cell, ReflList& reflections)
{
    MatchLines(reflections, PeakList, ErrorsOf(cell), CalibSet.ErrorWindow);
    for (const ReflRec& reflection : reflections | std::views::filter(IsUsed))
        if (PeakRec& peak = PeakList[reflection.PeakIndex]; peak.Tag == 0)
            std::tie(peak.H, peak.K, peak.L) = std::tie(reflection.H, reflection.K, reflection.L);
    return CountUsed(reflections);
}

int RecalcLineAngles(const CellRec& cell, ReflList& reflections)
{
    int kept = 0;
    for (ReflRec& reflection : reflections) {
        // Excluded lines are renewed and counted too, since SortOutOutliers needs their current
        // difference to readmit them. The test relies on the order of the ReflState values.
        if (reflection.State < ReflState::Excluded || reflection.PeakIndex == 0)
            continue;
        const float delta =
            Corrected2Theta(reflection.TwoThetaCalc, ErrorsOf(cell)) - PeakList[reflection.PeakIndex].TwoTheta;
        if (std::abs(delta) > CalibSet.ErrorWindow) {
            reflection.PeakIndex = 0;
            reflection.State = ReflState::Unmatched;
        } else {
            reflection.DeltaTwoTheta = delta;
            ++kept;
        }
    }
    return kept;
}

bool RefineCell(CellRec& cell, ReflList& reflections)
{
    // The range is tested on the observed angle, from which the errors held fixed are already
    // taken off.
    const auto outside = [&](const ReflRec& reflection) {
        const double angle = ObservedAngle(cell, reflection);
        return angle < cell.TwoThetaLo || angle > cell.TwoThetaHi;
    };
    // These exclusions remain even when the pass fails afterwards and the cell is left alone.
    for (ReflRec& reflection : reflections)
        if (IsUsed(reflection) && outside(reflection))
            reflection.State = ReflState::Excluded;
    // At least one line more than the terms is needed: a cubic cell with a refined zero offset has
    // two terms and needs three lines.
    if (CountUsed(reflections) <= ParameterCount(cell))
        return false;
    const auto solution = UsedEquations(cell, reflections).GaussSolve();
    if (!solution)
        return false;
    const std::optional<CellRec> refined = CellFromTerms(cell, *solution);
    if (!refined)
        return false;

    cell = *refined;
    // This must follow the assignment above, which would otherwise overwrite the two errors and
    // their variance factors. The differences of the lines are now out of date until
    // RecalcLineAngles runs.
    StoreZeroDisplacement(cell, *solution);
    CalcVolume(cell);
    SetCellAngles(cell, reflections);
    return true;
}

bool CellEsds(CellRec& cell, ReflList& reflections, CalibSetRec& settings)
{
    const int used = CountUsed(reflections);
    double angleSquares = 0;
    double qSquares = 0;
    for (const ReflRec& r : reflections | std::views::filter(IsUsed)) {
        angleSquares += Square(r.DeltaTwoTheta);
        // The difference in 2-theta, turned into radians of theta and multiplied by the slope, is
        // the line's residual in Q, the unit in which the fit was made.
        qSquares += ReflWeight(r, cell.Weighting) * Square(Theta(r.DeltaTwoTheta) * QSlope(Theta(r.TwoThetaCalc)));
    }
    // Returning here also keeps both divisors below above zero.
    if (used <= ParameterCount(cell))
        return false;
    // Ten lines that are each off by 0.01 degree give sqrt(0.001 / 9) = 0.0105.
    settings.StdDev = float(std::sqrt(angleSquares / (used - 1)));
    if (!settings.UseAllPeaks && SortOutOutliers(reflections, settings.OutlierFactor * settings.StdDev))
        return false;

    // The cell keeps only variance factors, while ScaleCellEsds needs the full covariance, so the
    // equations are solved again.
    const auto solution = UsedEquations(cell, reflections).GaussSolve();
    if (!solution)
        return false;
    const double unitVariance = qSquares / (used - ParameterCount(cell));
    ScaleCellEsds(cell, *solution, unitVariance);
    // A term held at its value has no deviation, also where an earlier run refined it.
    for (const auto& [refined, esd] : {std::pair(cell.RefineZero, ZeroEsd), {cell.RefineDisplacement, DisplacementEsd}})
        cell.Esd[esd] = refined ? float(std::sqrt(cell.Esd[esd] * unitVariance) / Theta(1)) : 0;
    return true;
}

std::vector<int> LinesFixingATermAlone(const CellRec& cell, const ReflList& reflections)
{
    // The share of a peak's error that the residuals of the lines keep, in 2-theta as the scatter and the outlier test
    // take them, below which the fit hides that peak's error.
    constexpr double Unchecked = 0.1;
    const auto terms = std::size_t(ParameterCount(cell));
    // The equations look up the peak of every used line, so one whose peak has left the list ends
    // the search before they are built.
    const auto peakGone = [](const ReflRec& line) { return IsUsed(line) && !PeakList.Has(line.PeakIndex); };
    if (CountUsed(reflections) <= int(terms) || std::ranges::any_of(reflections, peakGone))
        return {};
    const auto solution = UsedEquations(cell, reflections).GaussSolve();
    if (!solution)
        return {};
    struct Line {
        int Index;
        std::vector<double> Terms;
        double Slope; // of Q by theta, at the peak
        double Weight;
    };
    std::vector<Line> used;
    for (int i = 1; i <= reflections.Count(); ++i)
        if (const ReflRec& reflection = reflections[i]; IsUsed(reflection))
            used.push_back({i, DesignTerms(cell, reflection), QSlope(Theta(ObservedAngle(cell, reflection))),
                            ReflWeight(reflection, cell.Weighting)});
    // How far the fitted Q at `to` moves for a unit change of the observed Q at `from`.
    const auto leverage = [&](const Line& from, const Line& to) {
        double sum = 0;
        for (std::size_t r = 0; r < terms; ++r)
            for (std::size_t c = 0; c < terms; ++c)
                sum += to.Terms[r] * solution->Covariance[r * terms + c] * from.Terms[c];
        return sum * from.Weight;
    };
    std::vector<int> alone;
    for (const Line& line : used) {
        // A peak off by one degree moves the fit; each line's residual keeps what the fit does not follow.
        double kept = 0;
        for (const Line& other : used) {
            // The slopes turn a shift of this peak in 2-theta into Q and the residual of the other
            // line back into 2-theta. In a tetragonal fit of the cell alone, a sole line with l
            // other than 0 has leverage 1 on itself and none on the rest, so nothing is kept and
            // it is reported.
            const double residual = ((&other == &line ? 1 : 0) - leverage(line, other)) * line.Slope / other.Slope;
            kept += Square(residual);
        }
        if (std::sqrt(kept) <= Unchecked)
            alone.push_back(line.Index);
    }
    return alone;
}

int CellFigureOfMerit(CellRec& cell, std::span<const LineRec> lines)
{
    constexpr int MostPeaks = 30;
    constexpr int Undefined = 999;
    std::vector<float> angles;
    for (const LineRec& line : lines)
        angles.push_back(SinToTwoTheta(HalfLambda() / line.D));

    // At most the first 30 peaks count, and the last of them is taken below as the one at the
    // highest angle.
    const auto peaks = PeakList.Items().first(std::min(PeakList.Count(), MostPeaks));
    int observed = 0;
    double misfit = 0;
    for (const PeakRec& peak : peaks) {
        // The lines come by falling d, so the last angle is the largest; peaks at or beyond it
        // have no line on their far side and are left out.
        if (angles.empty() || peak.TwoTheta >= angles.back())
            continue;
        // A peak with no line within the window adds the whole window to the misfit.
        float nearest = cell.ErrWindow;
        for (const float angle : angles)
            nearest = std::min(nearest, std::abs(angle - peak.TwoTheta));
        misfit += nearest;
        ++observed;
    }

    // Where every peak took part, Nposs is the place of the first reflection past the last peak and its window, or
    // one past the last reflection.
    auto possible = std::ssize(angles);
    // With 24 lines up to the last peak plus its window, the count is 25.
    if (observed > 0 && observed == CountOf(peaks))
        possible = std::ranges::upper_bound(angles, peaks.back().TwoTheta + cell.ErrWindow) - angles.begin() + 1;
    // Without a peak that takes part there is no figure, however near the lines lie to none of them.
    if (observed == 0 || possible == 0)
        cell.FN = 0;
    else
        cell.FN = misfit == 0 ? Undefined : ClampToInt(Square(observed) / (misfit * double(possible)));
    return observed;
}

} // namespace kelo
