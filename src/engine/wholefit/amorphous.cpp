/*
 * Supplies the start values of the humps, their start heights as read from the measured counts,
 * and the limits that typed values are held to. The parameters of the humps lie in one flat array
 * of WPFGlobalRec, which the setup functions reach through AmorphParam. A hump's kind is kept in
 * AmorphShape and has to be stored there before InitAmorphousPeak runs, because start values and
 * flags follow from it.
 */
#include "engine/wholefit/amorphous.h"

#include "numlib/maths/scalar.h"
#include "numlib/wholefit/lineterms.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr float LeastHeight = 10;       // counts
constexpr double HeightWindow = 0.5;    // degrees either side of the centre
constexpr float StartFwhm = 5;          // degrees
constexpr float StartExponent = 1.5F;   // Pearson VII
constexpr float StartLorentzian = 0.5F; // pseudo-Voigt
constexpr float WidestFwhm = 30;        // degrees
constexpr float MostSkew = 0.9F;
constexpr double DegToRadian = 0.017453292519943295;

// Without a polynomial the fixed curve is read at the point's index, or taken as 0 when there is
// none. The polynomial wants the angle mapped to -1 to 1 over the pattern: in a pattern from 10 to
// 90 degrees, 30 gives -0.5. A negative result counts as 0.
double BackgroundAt(const WPFGlobalRec& g, const WPFData& data, int point)
{
    if (!g.BackPoly)
        return data.FixedCurve.empty() ? 0 : data.FixedCurve[static_cast<std::size_t>(point)];
    std::array<double, BackCoefCount> coef{}, slopes{};
    for (int c = 0; c < BackCoefCount; ++c)
        coef[c] = g.BackCoef[c].Value;
    const double twoTheta = data.TwoTheta(point);
    const double x = data.End() > data.Start ? 2 * (twoTheta - data.Start) / (data.End() - data.Start) - 1 : 0;
    return std::max(0.0, BGYCDV(g.BackOrder, x, twoTheta * DegToRadian, coef, slopes));
}

} // namespace

WPFParamRec& AmorphParam(WPFGlobalRec& global, int p, int kind)
{
    return global.AmorphParam[static_cast<std::size_t>(p) * AmorphParamsEach + static_cast<std::size_t>(kind)];
}

float AmorphousHeightAt(const WPFGlobalRec& g, const WPFData& data, double t2)
{
    if (data.Points() == 0)
        return LeastHeight;
    const double largest = *std::max_element(data.Counts.begin(), data.Counts.end());
    if (t2 <= data.Start || t2 >= data.End())
        return std::max(LeastHeight, static_cast<float>(std::round(largest / 10)));
    // The window becomes point indices cut off at both ends of the pattern: with a start of 10 and
    // a step of 0.02, a centre of 22 gives points 575 to 625, and the background is taken at 600.
    const int first = std::max(0, Scalar::Nearest((t2 - HeightWindow - data.Start) / data.Step));
    const int last = std::min(data.Points() - 1, Scalar::Nearest((t2 + HeightWindow - data.Start) / data.Step));
    double lowest = largest;
    for (int k = first; k <= last; ++k)
        lowest = std::min(lowest, data.Counts[static_cast<std::size_t>(k)]);
    const double height = std::round(lowest - BackgroundAt(g, data, (first + last) / 2));
    return std::max(LeastHeight, static_cast<float>(height));
}

float AmorphStartValue(AmorphKind profile, int kind, float height)
{
    switch (kind) {
    case AmorphCentre:
        return AmorphStartCentre;
    case AmorphHeight:
        return height;
    case AmorphFwhm:
        return StartFwhm;
    case AmorphShapeTerm:
        return profile == AmorphKind::PseudoVoigt ? StartLorentzian : StartExponent;
    default:
        return 0;
    }
}

// With peaks summing to 80, a hump of 20 has the share 20 / (80 + 20) = 0.2; a sum of -100 already
// holds the hump and gives 0.2 as well. The test for a zero area avoids 0 / 0.
double AmorphousAreaFraction(double area, double peakAreaSum)
{
    if (peakAreaSum < 0)
        return area / -peakAreaSum;
    return area != 0 ? area / (peakAreaSum + area) : 0;
}

void InitAmorphousPeak(WPFGlobalRec& g, int p, float height)
{
    const AmorphKind kind = g.AmorphShape[static_cast<std::size_t>(p)];
    for (int j = 0; j < AmorphParamsEach; ++j) {
        SetParam(AmorphParam(g, p, j), AmorphStartValue(kind, j, height));
        AmorphParam(g, p, j).Flag = kind != AmorphKind::Off;
    }
}

void InitAllAmorphous(WPFGlobalRec& g, float height)
{
    for (int p = 0; p < AmorphProfileCount; ++p) {
        for (int j = 0; j < AmorphParamsEach; ++j)
            AmorphParam(g, p, j).Round = j <= AmorphHeight ? 1 : 2;
        InitAmorphousPeak(g, p, height);
    }
}

void SetAmorphKind(WPFGlobalRec& g, int p, AmorphKind kind, float height)
{
    // Choosing the present kind again must not throw away values that were typed or refined.
    if (g.AmorphShape[static_cast<std::size_t>(p)] == kind)
        return;
    g.AmorphShape[static_cast<std::size_t>(p)] = kind;
    if (kind == AmorphKind::Off) {
        for (int j = 0; j < AmorphParamsEach; ++j)
            AmorphParam(g, p, j).Flag = false;
        return;
    }
    InitAmorphousPeak(g, p, height);
}

float ClampAmorphValue(const WPFGlobalRec& g, const WPFData& data, int p, int kind, double v)
{
    double lo = 0, hi = 0;
    switch (kind) {
    case AmorphCentre:
        lo = g.From2T, hi = g.To2T;
        break;
    case AmorphHeight:
        lo = 1;
        hi = data.Counts.empty() ? 1 : *std::max_element(data.Counts.begin(), data.Counts.end());
        break;
    case AmorphFwhm:
        lo = data.Step, hi = WidestFwhm;
        break;
    case AmorphShapeTerm:
        if (g.AmorphShape[static_cast<std::size_t>(p)] == AmorphKind::PseudoVoigt)
            lo = 0, hi = 1;
        else
            lo = 0.5, hi = 4;
        break;
    default:
        lo = -MostSkew, hi = MostSkew;
        break;
    }
    // std::clamp needs lo <= hi, so the upper limit is raised where the data puts it below the
    // lower one: a largest count of 0 gives a height of 1.
    return static_cast<float>(std::clamp(v, lo, std::max(lo, hi)));
}

} // namespace kelo
