/*
 * Scales calculated reflections to percent, drops the weak ones, and merges those at nearly one
 * 2-theta into lines, with I/Ic found from the strongest line. MergeReflections sums first and
 * calls ScaleReflections afterwards, so reflections below the cutoff still count in their line.
 * What holds for a whole list goes into its element 0, from which the tables and the line cutoff
 * read it. The remaining functions supply the cutoff and the texts shown beside the results.
 */
#include "engine/structures/reflections/merging.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/structures/spacegroups.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float SameLine = 0.001F; // degrees 2-theta
// The strongest line gets this whole number, so one unit of line intensity is 0.01 percent.
constexpr float TopLineIntensity = 10000;
constexpr float PercentOfIntensity = 0.01F;
constexpr float FallbackMinimum = 0.01F; // percent
// Kinds from this value up are fitting: no reflection is dropped and no I/Ic is worked out. A
// negative kind only merges.
constexpr int FittingKind = 3;

/// c of I/Ic = 2 strongest / c, per anode: with the theta-compensating slit, and with a fixed slit.
constexpr std::array<std::array<float, 2>, 7> RirDivisors{{{1.46784F, 3.052685F},
                                                           {3.720619F, 16.80611F},
                                                           {1.337526F, 2.584901F},
                                                           {1.220363F, 2.185585F},
                                                           {1.122463F, 1.857545F},
                                                           {1.108393F, 1.225495F},
                                                           {4.802797F, 27.50718F}}};

} // namespace

float MinIntensityPct(const StructRec& header, int entry)
{
    constexpr int LastTriclinicGroup = 2;
    // An entry outside the table counts as group 0 and so gets the same fallback as the triclinic
    // groups; in higher groups a cutoff of 0 stays 0.
    const int group = SpaceGroupTable.Has(entry) ? SpaceGroupTable[entry].GroupNumber : 0;
    return header.MinIntensity == 0 && group <= LastTriclinicGroup ? FallbackMinimum : header.MinIntensity;
}

bool IsFriedelPair(Miller a, Miller b)
{
    return a.H == -b.H && a.K == -b.K && a.L == -b.L;
}

float CalcRIR(float strongest, int anode, bool thetaCompSlit)
{
    // An anode without a row divides by 1. For row 2 with the theta-compensating slit, a strongest
    // line of 2.675052 gives 2 * 2.675052 / 1.337526 = 4.
    const float c = anode >= 0 && anode < int(RirDivisors.size()) ? RirDivisors[anode][thetaCompSlit ? 0 : 1] : 1;
    return 2 * strongest / c;
}

// Sets the head record, then closes the gaps left by dropped reflections in place, keeping their
// order.
void ScaleReflections(int kind, float minIntensityPct, ReflectionList& reflections)
{
    float largest = 0;
    float largestF = 0;
    int strongest = 1;
    for (int i = 1; i <= reflections.Count(); ++i) {
        if (reflections[i].Intensity > largest) {
            largest = reflections[i].Intensity;
            strongest = i;
        }
        largestF = std::max(largestF, reflections[i].F);
    }
    CalcReflRec& head = reflections[0];
    head.F = largestF;
    // Without intensity the divisor becomes 1, which avoids dividing by zero.
    const float scale = 100 / (largest == 0 ? 1 : largest);
    head.Intensity = scale;
    head.Multiplicity = strongest;
    // Only a list without intensity keeps every reflection: the intensities are on the calculation's absolute scale,
    // on which the strongest reflection of a structure of low I/Ic lies below 1, and the cut is a share of it.
    if (largest <= 0 || kind >= FittingKind)
        return;
    int kept = 0;
    for (int i = 1; i <= reflections.Count(); ++i) {
        if (float(reflections[i].Intensity * scale) < minIntensityPct)
            continue;
        ++kept;
        // Dropping earlier reflections moves the strongest one down, so the head has to take its
        // new number.
        if (i == strongest)
            head.Multiplicity = kept;
        if (kept != i)
            reflections[kept] = reflections[i];
    }
    reflections.Resize(kept);
}

// Expects reflections in rising 2-theta, since each is compared with the latest line only. `sums`
// runs parallel to the lines, with line i at i - 1.
float MergeReflections(const MergeSettings& settings, ReflectionList& reflections, MergedLineList& lines)
{
    lines.Clear();
    lines.Reserve(reflections.Count());
    std::vector<float> sums;
    sums.reserve(std::size_t(reflections.Count()));
    // Lies below any real angle, so the first reflection opens a line and Last() has one to
    // return.
    float position = -99;
    float runningMax = 0;
    int representative = 0;
    for (int i = 1; i <= reflections.Count(); ++i) {
        const CalcReflRec& r = reflections[i];
        // The position stays that of the reflection that opened the line, even when a stronger one
        // takes over, so lines cannot grow by chaining: 20.0000 takes in 20.0008, but 20.0012
        // opens a new line.
        if (float(position + SameLine) < r.TwoTheta) {
            position = r.TwoTheta;
            runningMax = r.Intensity;
            representative = i;
            LineRec& line = lines.Add({.TwoTheta = r.TwoTheta, .H = r.H, .K = r.K, .L = r.L});
            if (settings.Kind >= FittingKind)
                line.AltIntensity = int(std::nearbyint(r.Lp));
            sums.push_back(r.Intensity);
            continue;
        }
        LineRec& line = lines.Last();
        const bool stronger = r.Intensity > runningMax;
        if (stronger)
            runningMax = r.Intensity;
        sums.back() += r.Intensity;
        // A Friedel mate adds its intensity, and may raise the maximum to beat, but is not counted
        // in Tag and does not lend the line its indices.
        if (IsFriedelPair(r.Hkl(), reflections[representative].Hkl()))
            continue;
        ++line.Tag;
        if (stronger) {
            representative = i;
            line.TwoTheta = r.TwoTheta;
            line.H = r.H;
            line.K = r.K;
            line.L = r.L;
        }
    }

    float largest = 0;
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i] > largest) {
            largest = sums[i];
            // The head of the lines keeps the 2-theta of the strongest one.
            lines[0].TwoTheta = lines[int(i) + 1].TwoTheta;
        }
    if (largest == 0)
        largest = 1;
    const float rir = settings.Kind < FittingKind ? CalcRIR(largest, settings.Anode, settings.ThetaCompSlit) : 0;

    // Has to follow the summing, as it removes reflections, and precede the line cutoff, which
    // reads the largest F that it stores.
    ScaleReflections(settings.Kind, settings.MinIntensityPct, reflections);
    if (settings.Kind < 0) {
        // Merge only: the lines keep their sums, in D.
        for (int i = 1; i <= lines.Count(); ++i)
            lines[i].D = sums[std::size_t(i - 1)];
        return rir;
    }

    const float scale = TopLineIntensity / largest;
    // The cutoff in units of 0.01 percent: 1 percent becomes 100. It is 0 when no reflection has
    // an F above 0.
    const int threshold = reflections[0].F != 0 ? int(std::nearbyint(settings.MinIntensityPct * 100)) : 0;
    const double halfLambda = settings.Wavelength / 2;
    int kept = 0;
    for (int i = 1; i <= lines.Count(); ++i) {
        const int intensity = int(std::nearbyint(sums[std::size_t(i - 1)] * scale));
        if (intensity < threshold)
            continue;
        LineRec line = lines[i];
        line.Intensity = intensity;
        // Pi / 360 halves 2-theta and turns it into radians. A wavelength of 1.5406 and 2-theta of
        // 30 give 0.7703 / sin(15 degrees), about 2.976.
        line.D = float(halfLambda / std::sin(double(line.TwoTheta) * std::numbers::pi / 360));
        lines[++kept] = line;
    }
    lines.Resize(kept);
    lines[0].D = PercentOfIntensity;
    return rir;
}

QString RIRLabel(int anode, bool withEquals)
{
    return QString(anode < UserAnode ? "I/Ic" : "I/Io") + (withEquals ? "=" : "");
}

QString ThermalLabel(ThermalKind kind)
{
    switch (kind) {
    case ThermalKind::Beta:
        return "b(i,j)";
    case ThermalKind::BAniso:
        return "B(i,j)";
    case ThermalKind::UAniso:
        return "U(i,j)";
    case ThermalKind::Biso:
        break;
    }
    return "Biso";
}

QString CalcSummaryText(const StructRec& header, bool withRIR, ResText text, int count, int anode)
{
    const QString range = FormatNum(header.TwoThetaFrom, 2) + "-" + FormatNum(header.TwoThetaTo, 2);
    QString cutoff = FormatNum(header.MinIntensity, 2) + "%";
    // An I/Ic of 0 or less counts as unknown and is shown as "?".
    if (withRIR)
        cutoff += ", " + RIRLabel(anode, true) + (header.RIR > 0 ? FormatRir(header.RIR) : QStringLiteral("?"));
    return ResTextSub(text, QString::number(count), range, cutoff);
}

} // namespace kelo
