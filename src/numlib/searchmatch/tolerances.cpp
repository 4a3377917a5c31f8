#include "numlib/searchmatch/tolerances.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr double LeastOffset = 0.01;     // degrees
constexpr double UsualStrain = 0.001;    // two specimens of one compound
constexpr double SpecimenStrain = 0.005; // the most that is not yet a solid solution
constexpr double StrainShare = 0.2;      // of the solid-solution range
// Specimens of one compound lie seldom more than a few times the usual strain apart, so the prior of one specimen's
// strain against its card's has narrower tails than Cauchy's: a card whose cell the pattern puts five times as far off
// counts as 87 times less likely than one whose cell it meets, not 26 times. A solid solution's cell may lie anywhere
// within its range.
constexpr double SpecimenDegrees = 3;
constexpr double UsualDistortion = 0.0005;
constexpr double UsualScatter = 0.0004;
constexpr double UsualFalloff = 0.25;
constexpr double UsualContrast = 0.3;
constexpr double UsualTexture = 0.12;
constexpr double UsualFaceGain = 0.15;
constexpr double UsualMisfit = 0.25;
constexpr double SmallestMisfit = 0.08;

// 1 at the middle of a scale of 0 to 10, 4 at its lenient end and 1/4 at its strict end.
double Leniency(int matching)
{
    return std::exp2((5 - matching) / 2.5);
}

} // namespace

Tolerances::Tolerances(const Options& options)
{
    const double film = options.FilmData ? 2.5 : 1;
    const double position = Leniency(options.PositionMatching) * film;
    const double intensity = Leniency(options.IntensityMatching) * film;
    const double orientation = options.SevereOrientation ? 4 : 1;

    // The window is the pattern's usual error; a line stands as far from its peak as the peak's own error adds.
    MostOffset = std::max({options.OffsetWindow, options.MatchWindow, LeastOffset});
    Offset = {0, std::max(options.OffsetWindow / 4, LeastOffset)};
    MostStrain = std::max(std::log1p(options.RatioRange), SpecimenStrain);
    Strain = options.RatioRange * StrainShare > UsualStrain ? Prior{0, options.RatioRange * StrainShare}
                                                            : Prior{0, UsualStrain, SpecimenDegrees};
    Distortion = {0, UsualDistortion * position};
    Scatter = UsualScatter * position;

    Falloff = {0, UsualFalloff * intensity};
    Contrast = {0, UsualContrast * intensity};
    Texture = {0, UsualTexture * intensity * orientation};
    FaceGain = {0, UsualFaceGain * intensity * Square(orientation)};
    Misfit = UsualMisfit * intensity * std::sqrt(orientation);
    LeastMisfit = SmallestMisfit * Square(intensity);
}

} // namespace kelo::Sm
