/*
 * Works out tick positions, labels and captions for the angle and intensity axes, and draws
 * nothing. Angle ticks stand at round 2-theta values whatever the unit; the unit changes only the
 * label text, which gets more decimals until neighbours differ. ThinLabels runs afterwards on that
 * list and blanks labels while keeping the ticks. Intensity ticks hold values on the scale in use,
 * linear, root or logarithmic, so their bounds must be scaled before the call and TickRow can
 * place them linearly.
 */
#include "engine/graphics/axes/axisticks.h"

#include "engine/core/quantities/angles.h"
#include "engine/graphics/axes/strings.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/surface/typeface.h"
#include "numlib/maths/scalar.h"
#include "numlib/plot/ticks.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double LeastTickSpacing = 450; // twips between the labels of an intensity axis

/// In angstrom: what the analyser reflects at this angle, or what this spacing reflects at the fixed one.
double DispersedWavelength(double twoTheta)
{
    // Bragg's law, wavelength = 2 d sin(theta). Here d is the analyser's and the angle varies; in
    // the other mode the angle is fixed and d comes from the axis.
    if (Prefs.DispersiveMode == Dispersion::Wavelength)
        return 2 * AnalyserDSpacing() * std::sin(Scalar::Theta(twoTheta));
    return 2 * TwoThetaToD(twoTheta) * std::sin(FixedEdxAngle() * Scalar::Radian);
}

int LabelDecimals(XUnit unit, double from, double to, const AngleSteps& steps)
{
    if (unit == XUnit::Wavelength)
        return 3;
    if (unit != XUnit::DSpacing && unit != XUnit::InverseD && unit != XUnit::TwoPiOverD)
        return 2;
    // From 20 to 25 degrees with steps of 1 and 0.1 this gives 26 - 20 = 6 major steps and 60
    // minor ticks, so a third decimal is used if the unit's value changes by less than 0.3 across
    // the window.
    const double majorSteps = std::floor(to / steps.Major + 0.1) + 1 - std::floor(from / steps.Major + 0.1);
    const double tickCount = majorSteps * steps.Major / steps.Minor;
    return tickCount * 0.005 > std::abs(XUnitValue(unit, from) - XUnitValue(unit, to)) ? 3 : 2;
}

QString XTickLabel(XUnit unit, double angle, const AngleSteps& steps, int decimals)
{
    const QString label = FormatNum(XUnitValue(unit, angle), decimals);
    return steps.Major >= 1 && label.endsWith(".0") ? label.chopped(2) : label;
}

/// More decimals than `decimals` where two neighbouring labels of `majors` would read the same, as the labels of a
/// narrow window in d-spacings, energies or wavelengths do: at 140 degrees a d of 0.8198 and one of 0.8195 are both
/// 0.82.
int DistinctDecimals(XUnit unit, const std::vector<double>& majors, const AngleSteps& steps, int decimals)
{
    constexpr int MostDecimals = 6;
    const auto readAlike = [&](int places) {
        const auto label = [&](double angle) { return XTickLabel(unit, angle, steps, places); };
        return std::ranges::adjacent_find(majors, {}, label) != majors.end();
    };
    while (decimals < MostDecimals && readAlike(decimals))
        ++decimals;
    return decimals;
}

struct Multiplier {
    std::int64_t Factor = 1;
    const char* Text = "";
};

Multiplier MultiplierFor(std::int64_t step, double high)
{
    // The step must reach the factor, or neighbouring labels could be equal after the division.
    // Steps of 2000 up to 20000 are labelled in thousands, but up to 9000 in full.
    if (step >= 1'000'000)
        return {1'000'000, "x10^6"};
    return step >= 1000 && high > 9999 ? Multiplier{1000, "x10^3"} : Multiplier{};
}

void AddLogMinorTicks(std::vector<AxisTick>& ticks, double low, double high)
{
    for (double decade = std::floor(low); decade < high; ++decade) {
        for (int digit = 2; digit <= 9; ++digit) {
            // Values are decimal logarithms: in decade 2 the digit 3 gives 2.477, which is 300
            // counts. Ticks on the window's ends are left out.
            if (const double value = decade + std::log10(digit); value > low && value < high)
                ticks.push_back({value});
        }
    }
    std::ranges::sort(ticks, {}, &AxisTick::Value);
}

QString CountUnit()
{
    return CountsPerSecond ? Str::Cps : Prefs.VerticalLettering ? Str::CountsInCapitals : Str::Counts;
}

QString IntensityName(CaptionForm form)
{
    return form == CaptionForm::Long ? GetResText(Str::Intensity) : QStringLiteral("I");
}

} // namespace

XUnit UsableXUnit(XUnit unit, double from, double to)
{
    // Relies on the order of the enum: units after Theta need sin(theta) above 0, since d =
    // wavelength / (2 sin(theta)) has no finite value at 0 degrees.
    return unit <= XUnit::Theta || (from > 0 && to < 180) ? unit : XUnit::TwoTheta;
}

double XUnitValue(XUnit unit, double twoTheta)
{
    constexpr double KeVAngstrom = 12.4; // Planck's constant times the speed of light
    switch (unit) {
    case XUnit::DSpacing:
        return TwoThetaToD(twoTheta);
    case XUnit::InverseD:
        return 1.0 / TwoThetaToD(twoTheta);
    case XUnit::TwoPiOverD:
        return 2 * std::numbers::pi / TwoThetaToD(twoTheta);
    case XUnit::Energy:
        return KeVAngstrom / DispersedWavelength(twoTheta);
    case XUnit::Wavelength:
        return DispersedWavelength(twoTheta);
    default:
        return twoTheta; // a scan in theta holds its angles as they are shown
    }
}

std::vector<AxisTick> XTickSteps(XUnit unit, double from, double to)
{
    constexpr double WidestAxis = 1e5; // degrees; beyond it the window is nonsense
    // Negated so that a NaN at either end also gives no ticks.
    if (!(to > from && to - from < WidestAxis))
        return {};
    unit = UsableXUnit(unit, from, to);
    const AngleSteps steps = TickMark(to - from);
    const auto perMajor = std::llround(steps.Major / steps.Minor);

    // The slack keeps a tick that is meant to stand on an end of the window.
    constexpr double Slack = 0.002;
    const auto last = std::llround(std::floor(to / steps.Minor + Slack));
    std::vector<AxisTick> ticks;
    std::vector<double> majors;
    // Ticks are numbered in whole minor steps from 0 degrees, so no rounding error adds up. With a
    // minor step of 0.1 a window from 20.0001 starts at ceil(200.001 - 0.002) = 200 and keeps the
    // tick at 20.
    for (auto number = std::llround(std::ceil(from / steps.Minor - Slack)); number <= last; ++number) {
        const double angle = double(number) * steps.Minor;
        const bool major = number % perMajor == 0;
        ticks.push_back({angle, major});
        if (major)
            majors.push_back(angle);
    }
    const int decimals = DistinctDecimals(unit, majors, steps, LabelDecimals(unit, from, to, steps));
    for (AxisTick& tick : ticks) {
        if (tick.Major)
            tick.Label = XTickLabel(unit, tick.Value, steps, decimals);
    }
    return ticks;
}

void ThinLabels(std::vector<AxisTick>& ticks, double twipsPerDegree, const Font& font)
{
    std::vector<AxisTick*> labelled;
    double widest = 0;
    for (AxisTick& tick : ticks) {
        if (tick.Major) {
            labelled.push_back(&tick);
            widest = std::max(widest, PlotTextWidth(tick.Label, font));
        }
    }
    if (labelled.size() < 2)
        return;

    const double step = labelled[1]->Value - labelled[0]->Value;
    // How many label steps one label takes, with a gap of 0.8 text heights. A width of 500 and a
    // height of 200 need 660 twips; at 300 twips a step that is 2.2, so every fifth label stays.
    const double needed = (widest + PlotTextHeight(font) * 0.8) / (step * twipsPerDegree);
    const int stride = needed <= 1 ? 1 : needed <= 2 ? 2 : needed <= 5 ? 5 : 10;
    for (AxisTick* tick : labelled) {
        // Counted from zero, not from the first label, so the same angles keep their labels when
        // the window moves.
        if (std::llround(tick->Value / step) % stride != 0)
            tick->Label.clear();
    }
}

std::vector<AxisTick> IntensityTicks(double length, ScaleMode mode, double low, double high, bool percent)
{
    if (!(high > low))
        return {};
    const int density = PrintLayout.TickCount[percent ? 1 : 0];
    const std::int64_t rawStep = ScaleTick(length, LeastTickSpacing, percent, low, high, density).Step;
    const Multiplier multiplier = MultiplierFor(rawStep, high);
    // A whole multiple of the factor, so that the integer division for the labels loses nothing:
    // 2500 becomes 2000.
    const std::int64_t step = rawStep / multiplier.Factor * multiplier.Factor;

    std::vector<AxisTick> ticks;
    bool withDecimal = false;
    for (auto value = std::llround(std::ceil(low / double(step) - 1e-9)) * step; value <= high + 1e-9; value += step) {
        const QString number = NumText(value / multiplier.Factor);
        // Once set, the flag holds for all higher ticks: steps of 2000 labelled in thousands give
        // 2.0, 4.0 and on to 10.0, so the labels keep one form.
        withDecimal |= (multiplier.Factor > 1 || mode != ScaleMode::Linear) && value > 0 && number.size() == 1;
        ticks.push_back({double(value), true, withDecimal ? number + ".0" : number});
    }
    if (multiplier.Factor > 1 && !ticks.empty())
        ticks.front().Label = multiplier.Text;
    if (mode == ScaleMode::Logarithmic)
        AddLogMinorTicks(ticks, low, high);
    return ticks;
}

std::vector<AxisTick> IntensityTicks(const PlotMap& map)
{
    const ScaleMode mode = map.Mode();
    return IntensityTicks(map.Box().height(), mode, ScaledCount(mode, map.View().ViewLo),
                          ScaledCount(mode, map.View().ViewHi));
}

double TickRow(const PlotMap& map, const AxisTick& tick)
{
    return map.Rows().Origin - map.Rows().PerUnit * tick.Value;
}

QString IntensityUnitText(ScaleMode mode, CaptionForm form)
{
    switch (mode) {
    case ScaleMode::SquareRoot:
        return form == CaptionForm::Short ? Str::RootOfI : CountsPerSecond ? Str::RootOfCps : Str::RootOfCounts;
    case ScaleMode::Logarithmic:
        return form == CaptionForm::Short ? Str::LogOfI : CountsPerSecond ? Str::LogOfCps : Str::LogOfCounts;
    default:
        return CountUnit();
    }
}

QString IntensityCaption(ScaleMode mode, CaptionForm form)
{
    if (mode == ScaleMode::Linear)
        return IntensityName(form) + Paren(CountUnit());
    // The short texts do not mention counts per second, so that unit forces the long form.
    return IntensityUnitText(mode, CountsPerSecond ? CaptionForm::Long : form);
}

QString PercentCaption(CaptionForm form)
{
    return IntensityName(form) + "(%)";
}

void CheckDispersiveSettings()
{
    Prefs.EdxAngle = FixedEdxAngle();
    Prefs.WdxDSpacing = AnalyserDSpacing();
}

} // namespace kelo
