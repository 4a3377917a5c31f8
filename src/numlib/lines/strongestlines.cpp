/*
 * Scales a pattern's intensities so that the greatest becomes 100, turns spacings into angle codes
 * by Bragg's law and sorts the kept lines by strength. The greatest is sought over the whole list
 * first, so lines skipped or never reached still set the scale.
 */
#include "numlib/lines/strongestlines.h"

#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

constexpr std::size_t EnoughLines = 32;
constexpr int StrongLine = 90;

// Index files hold codes made with exactly these two numbers.
constexpr double HalfWavelength = 0.7703;
constexpr double CodesPerRadian = 5729.575;

} // namespace

int AngleCodeOf(double d)
{
    return Scalar::Nearest(std::asin(HalfWavelength / d) * CodesPerRadian);
}

StrongestLines SortL16(std::span<const LineRec> lines)
{
    StrongestLines strongest;
    for (const LineRec& line : lines)
        strongest.MaxIntensity = std::max(strongest.MaxIntensity, line.Intensity);
    if (strongest.MaxIntensity == 0)
        return strongest;

    const float scale = 100.0F / float(strongest.MaxIntensity);
    bool hasStrongLine = false;
    for (const LineRec& line : lines) {
        const int intensity = Scalar::Nearest(double(scale) * line.Intensity);
        // Above 1.14 the sine stays below 0.7703 / 1.14 = 0.676, so it has an angle; the negated
        // test also drops a NaN spacing.
        if (intensity <= 0 || !(line.D > SmallestCodedD))
            continue;
        strongest.Codes.push_back({AngleCodeOf(line.D), intensity});
        hasStrongLine = hasStrongLine || intensity > StrongLine;
        if (hasStrongLine && strongest.Codes.size() >= EnoughLines)
            break;
    }
    std::ranges::sort(strongest.Codes, {}, [](LineCode code) { return std::pair(-code.Intensity, code.Angle); });
    return strongest;
}

} // namespace kelo
