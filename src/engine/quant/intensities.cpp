#include "engine/quant/intensities.h"

#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/quant/march.h"
#include "engine/quant/rir.h"
#include "numlib/maths/cholesky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <ranges>

namespace kelo {
namespace {

/// A line lies under a profile when it is nearer to its top than this share of its width.
constexpr float UnderProfile = 0.5F;
/// Two profiles whose tops lie nearer than about two widths measure one peak together: how a fit shares the counts out
/// among them depends on its start more than on the counts, at any step and any counting time. Where lines lie about
/// that far apart, whether they are measured apart or together is a matter of degree: the peaks are taken at several
/// spacings, from the least to the most, each with a like share of the weight, so that a line that moves a little, by
/// a zero error or another card, moves a share of its evidence rather than all of it at once.
constexpr std::array<float, 5> OnePeak{1.5F, 1.75F, 2.0F, 2.25F, 2.5F};
/// Net counts at the top, up to which a fitted profile has no height.
constexpr int VanishedHeight = 2;

struct Profile {
    const FitProfileRec* Fit = nullptr;
    double Measure = 0;
    double Variance = 0;
    float Width = 0;
};

/// The stretch of the pattern that a profile's area is counted over, and the background counts per point there.
struct Stretch {
    double From = 0;
    double To = 0;
    double Background = 0;
};

/// What a group of overlapping profiles measures, and how much reference intensity of each phase lies under it.
struct Peak {
    double Measure = 0;
    double Variance = 0;
    std::vector<double> Reference; // by phase
    std::vector<Stretch> Under;    // of the profiles that measure it

    explicit Peak(std::size_t phases) : Reference(phases + 1) {}

    void Add(const Profile& profile);
    double CountedVariance() const;
};

double ProfileMeasure(const FitProfileRec& profile)
{
    return QuantSetup.PeakMeasure == QuantMeasure::Area ? profile.AreaCounts : profile.NetHeight();
}

/// By counting statistics: the counts of the peak and of the background under it, over twice its width. Overlapping
/// profiles have fitted deviations that grow with their correlation and cancel in their sum, so those of the fit
/// would weigh the peaks by how the profiles were placed rather than by what was counted.
double ProfileVariance(const FitProfileRec& profile, double measure, float width)
{
    if (QuantSetup.PeakMeasure == QuantMeasure::Height)
        return std::max(profile.TopCounts, 1);
    const double points = 2 * width / std::max(CurrentScan.StepSize, 1e-4F);
    return measure + std::max(profile.BackCounts, 0) * points;
}

void Peak::Add(const Profile& profile)
{
    Measure += profile.Measure;
    Variance += profile.Variance;
    const double reach = profile.Width;
    Under.push_back(
        {profile.Fit->TwoTheta - reach, profile.Fit->TwoTheta + reach, double(std::max(profile.Fit->BackCounts, 0))});
}

/// The variance of what the peak measures. The area of a peak is the net counts over the stretch that its profiles
/// cover, and its variance is what was counted there: the net counts and the background under them, each point once.
/// Profiles that measure one peak together lie over the same points, and however many of them a fit placed there, the
/// background under the peak was counted once.
double Peak::CountedVariance() const
{
    if (QuantSetup.PeakMeasure == QuantMeasure::Height || Under.empty())
        return Variance;
    std::vector<double> edges;
    for (const Stretch& stretch : Under)
        edges.insert(edges.end(), {stretch.From, stretch.To});
    std::ranges::sort(edges);
    double background = 0;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const double from = edges[e];
        const double to = edges[e + 1];
        double sum = 0;
        int over = 0;
        for (const Stretch& stretch : Under) {
            if (stretch.From <= from && stretch.To >= to) {
                sum += stretch.Background;
                ++over;
            }
        }
        if (over > 0)
            background += (to - from) / std::max(CurrentScan.StepSize, 1e-4F) * sum / over;
    }
    return Measure + background;
}

/// Whether the fit found nothing where the profile was placed: no height left, or a spike no wider than a step.
bool FoundNothing(const FitProfileRec& fit)
{
    return fit.NetHeight() <= VanishedHeight || fit.Fwhm <= CurrentScan.StepSize * (1 + 1e-4F);
}

/// The profiles that measure a peak, and those where the fit found nothing, each in order of angle.
struct FittedProfiles {
    std::vector<Profile> Found;
    std::vector<Profile> Empty;
};

FittedProfiles UsableProfiles()
{
    FittedProfiles fitted;
    std::vector<float> widths;
    for (const FitProfileRec& fit : FitProfile) {
        const double measure = ProfileMeasure(fit);
        if (fit.TwoTheta <= 0 || fit.Amorphous || measure < 0 || (measure > 0 && !FitMeasured(fit)))
            continue;
        if (FoundNothing(fit)) {
            fitted.Empty.push_back({&fit, std::max(measure, 0.0)});
        } else if (measure > 0) {
            fitted.Found.push_back({&fit, measure, ProfileVariance(fit, measure, fit.Fwhm), std::max(fit.Fwhm, 1e-3F)});
            widths.push_back(fit.Fwhm);
        }
    }
    // An empty profile's width is none that the counts gave: it counts the background under a line as wide as the
    // others of the pattern.
    float typical = FitSetup.InitialWidth;
    if (!widths.empty()) {
        std::ranges::nth_element(widths, widths.begin() + std::ssize(widths) / 2);
        typical = widths[widths.size() / 2];
    }
    for (Profile& empty : fitted.Empty) {
        empty.Width = typical;
        empty.Variance = ProfileVariance(*empty.Fit, empty.Measure, typical);
    }
    for (std::vector<Profile>* list : {&fitted.Found, &fitted.Empty})
        std::ranges::sort(*list, {}, [](const Profile& p) { return p.Fit->TwoTheta; });
    return fitted;
}

bool IsLineOf(const LineRec& line, const FitProfileRec& fit)
{
    return line.Tag == fit.Phase && line.Intensity == fit.RefIntensity && line.H == fit.H && line.K == fit.K &&
           line.L == fit.L;
}

/// Of each profile, the line that it was given, the nearest of those that are alike; lines.size() for none.
std::vector<std::size_t> AssignedLines(const std::vector<LineRec>& lines, const std::vector<Profile>& profiles)
{
    std::vector<std::size_t> assigned(profiles.size(), lines.size());
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const FitProfileRec& fit = *profiles[i].Fit;
        for (std::size_t l = 0; fit.Phase > 0 && l < lines.size(); ++l) {
            if (IsLineOf(lines[l], fit) &&
                (assigned[i] == lines.size() ||
                 std::abs(lines[l].TwoTheta - fit.TwoTheta) < std::abs(lines[assigned[i]].TwoTheta - fit.TwoTheta)))
                assigned[i] = l;
        }
    }
    return assigned;
}

/// How far the profiles lie from their lines, as the median of all: a zero error or a displaced specimen.
float LineShift(const std::vector<LineRec>& lines, const std::vector<Profile>& profiles,
                const std::vector<std::size_t>& assigned)
{
    std::vector<float> shifts;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (assigned[i] < lines.size())
            shifts.push_back(profiles[i].Fit->TwoTheta - lines[assigned[i]].TwoTheta);
    if (shifts.empty())
        return 0;
    std::ranges::nth_element(shifts, shifts.begin() + std::ssize(shifts) / 2);
    return shifts[shifts.size() / 2];
}

/// Whether a line is strong enough that a profile was fitted at it, as the fit starts one at each such line.
bool IsFittedLine(const LineRec& line)
{
    return 100.0 * line.Intensity > RefOverlay[line.Tag].ScaleBase;
}

/// The width of the profile whose top lies nearest to an angle, of profiles of which there is at least one.
float WidthNear(const std::vector<Profile>& profiles, float twoTheta)
{
    const auto nearest = std::ranges::min_element(
        profiles, {}, [twoTheta](const Profile& profile) { return std::abs(profile.Fit->TwoTheta - twoTheta); });
    return nearest->Width;
}

/// The lines of the phases, shifted to where the profiles found them, that are strong enough for a profile of their
/// own: consecutive ones nearer than two widths make one peak. Returns each line's peak, -1 for one of the weaker
/// lines, and the number of peaks.
std::pair<std::vector<int>, int> JoinLines(const std::vector<LineRec>& lines, const std::vector<Profile>& profiles,
                                           float onePeak)
{
    std::vector<int> peakOf(lines.size(), -1);
    int peaks = 0;
    const LineRec* last = nullptr;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (!IsFittedLine(lines[l]))
            continue;
        const bool overlaps = last && lines[l].TwoTheta - last->TwoTheta <
                                          onePeak * WidthNear(profiles, (lines[l].TwoTheta + last->TwoTheta) / 2);
        peakOf[l] = overlaps ? peaks - 1 : peaks++;
        last = &lines[l];
    }
    return {peakOf, peaks};
}

/// Of the lines with a peak, the one nearest to an angle and its distance; lines.size() for none.
std::pair<std::size_t, float> NearestLine(const std::vector<LineRec>& lines, const std::vector<int>& peakOf,
                                          float twoTheta)
{
    std::size_t nearest = lines.size();
    float distance = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float d = std::abs(lines[l].TwoTheta - twoTheta);
        if (peakOf[l] >= 0 && (nearest == lines.size() || d < distance)) {
            nearest = l;
            distance = d;
        }
    }
    return {nearest, distance};
}

/// The reference intensity of a line, as RefIntensity gives it for a profile fitted at it.
float LineReference(const PhaseOrientation& march, const LineRec& line)
{
    FitProfileRec at;
    at.RefIntensity = line.Intensity;
    at.H = line.H;
    at.K = line.K;
    at.L = line.L;
    return RefIntensity(march, line.Tag, at);
}

/// Whether a profile is given to one of the phases, with a reference intensity: only those measure.
bool IsAssigned(const FitProfileRec& fit, int phases)
{
    return fit.Phase >= 1 && fit.Phase <= phases && fit.RefIntensity > 0;
}

/// Of a profile given to a phase, the line of that phase that it stands for: the nearest of those that it was matched
/// to, else of those with its indices, typed another intensity, else of those that lie under it; lines.size() for
/// none, as for a profile placed by hand off the phase's lines.
std::size_t OwnLine(const std::vector<LineRec>& lines, const Profile& profile)
{
    const FitProfileRec& fit = *profile.Fit;
    const bool indexed = fit.H != 0 || fit.K != 0 || fit.L != 0;
    // As near as lines are matched to profiles.
    const auto matchable = [&](const LineRec& line) {
        return std::abs(line.TwoTheta - fit.TwoTheta) < std::max(CalibSet.ErrorWindow, profile.Width);
    };
    const std::array<std::function<bool(const LineRec&)>, 3> choices{
        [&](const LineRec& line) { return IsLineOf(line, fit) && matchable(line); },
        [&](const LineRec& line) {
            return indexed && line.H == fit.H && line.K == fit.K && line.L == fit.L && matchable(line);
        },
        [&](const LineRec& line) { return std::abs(line.TwoTheta - fit.TwoTheta) <= profile.Width; }};
    for (const auto& choice : choices) {
        std::size_t own = lines.size();
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (lines[l].Tag == fit.Phase && choice(lines[l]) &&
                (own == lines.size() ||
                 std::abs(lines[l].TwoTheta - fit.TwoTheta) < std::abs(lines[own].TwoTheta - fit.TwoTheta)))
                own = l;
        if (own < lines.size())
            return own;
    }
    return lines.size();
}

/// The peaks that the lines of the phases make, each with the counts of the profiles given to the phases that were
/// fitted at them. The peaks are those of the lines rather than of the profiles: how a fit shares the counts of lines
/// that crowd out among their profiles, or where the profiles end up, depends on its start more than on the counts,
/// and must not decide which lines are measured together. A line takes the reference intensity of the profile that
/// stands for it, as the user may have typed it, else its own; a profile given by hand to a phase where it has no
/// line brings its own to the peak it measures, or is a peak of its own.
std::vector<Peak> MeasuredPeaks(int phases, const std::vector<PhaseOrientation>& marches, float onePeak)
{
    std::vector<int> overlays(static_cast<std::size_t>(phases));
    std::iota(overlays.begin(), overlays.end(), 1);
    std::vector<LineRec> lines = LinesOfOverlays(overlays);
    std::erase_if(lines, [phases](const LineRec& line) {
        return line.Tag < 1 || line.Tag > phases || line.Intensity <= 0 || line.TwoTheta < CurrentScan.StartAngle ||
               line.TwoTheta > CurrentScan.EndAngle;
    });
    const auto [profiles, empty] = UsableProfiles();
    const auto anyAssigned = [phases](const std::vector<Profile>& list) {
        return std::ranges::any_of(list, [phases](const Profile& profile) { return IsAssigned(*profile.Fit, phases); });
    };
    if (!anyAssigned(profiles) && !anyAssigned(empty))
        return {};
    // A phase with no profile given to it was not fitted, and is weighed as if it were not there: its lines take no
    // share of the peaks that the profiles of the others measure.
    std::vector<bool> fitted(std::size_t(phases) + 1);
    for (const std::vector<Profile>* list : {&profiles, &empty})
        for (const Profile& profile : *list)
            if (IsAssigned(*profile.Fit, phases))
                fitted[std::size_t(profile.Fit->Phase)] = true;
    std::erase_if(lines, [&fitted](const LineRec& line) { return !fitted[std::size_t(line.Tag)]; });
    // A zero error or a displaced specimen that the lines as drawn do not allow for.
    const float shift = LineShift(lines, profiles, AssignedLines(lines, profiles));
    for (LineRec& line : lines)
        line.TwoTheta += shift;

    // Where the fit found nothing at all, the lines are as wide as the empty profiles are taken to be.
    const std::vector<Profile>& widths = profiles.empty() ? empty : profiles;
    const auto [peakOf, count] = JoinLines(lines, widths, onePeak);
    std::vector<Peak> peaks(std::size_t(count), Peak{std::size_t(phases)});
    std::vector<bool> measured(peaks.size());
    std::vector<const Profile*> standsFor(lines.size(), nullptr);
    const auto reference = [&](const FitProfileRec& fit) {
        return RefIntensity(marches[std::size_t(fit.Phase)], fit.Phase, fit);
    };
    for (const Profile& profile : profiles) {
        // A profile given to a phase measures the peak of the line that it stands for; another, or one that stands
        // for a weaker line, the peak of the line nearest to its top, when it lies under it. One that is given to no
        // phase only adds its counts to a peak that profiles of the phases measure: the fit shares the counts of
        // crowded lines out among all of their profiles, but a peak taken from the phases is measured by none.
        const bool assigned = IsAssigned(*profile.Fit, phases);
        const std::size_t own = assigned ? OwnLine(lines, profile) : lines.size();
        auto [line, distance] = NearestLine(lines, peakOf, profile.Fit->TwoTheta);
        if (own < lines.size() && peakOf[own] >= 0)
            line = own;
        const bool measures = line < lines.size() && (line == own || distance <= profile.Width);
        if (measures) {
            peaks[std::size_t(peakOf[line])].Add(profile);
            measured[std::size_t(peakOf[line])] = measured[std::size_t(peakOf[line])] || assigned;
        }
        if (!assigned)
            continue;
        if (own < lines.size()) {
            const Profile*& nearest = standsFor[own];
            if (!nearest || std::abs(profile.Fit->TwoTheta - lines[own].TwoTheta) <
                                std::abs(nearest->Fit->TwoTheta - lines[own].TwoTheta))
                nearest = &profile;
        } else if (measures) {
            peaks[std::size_t(peakOf[line])].Reference[std::size_t(profile.Fit->Phase)] += reference(*profile.Fit);
        } else {
            Peak& alone = peaks.emplace_back(std::size_t(phases));
            alone.Add(profile);
            alone.Reference[std::size_t(profile.Fit->Phase)] = reference(*profile.Fit);
            measured.push_back(true);
        }
    }
    // Where a profile was placed at a line and the fit found nothing there, and no other profile measures the peak,
    // the peak has no counts above the background: that is what was measured there, at any counting time, and it
    // holds the phases of the line to as little.
    for (const Profile& profile : empty) {
        if (!IsAssigned(*profile.Fit, phases))
            continue;
        const std::size_t own = OwnLine(lines, profile);
        if (own == lines.size() || peakOf[own] < 0 || measured[std::size_t(peakOf[own])])
            continue;
        peaks[std::size_t(peakOf[own])].Add(profile);
        measured[std::size_t(peakOf[own])] = true;
        if (!standsFor[own])
            standsFor[own] = &profile;
    }
    // Each line brings its reference intensity to its peak; a weaker one to the peak of the line nearest to it that
    // it lies under.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        int peak = peakOf[l];
        if (peak < 0) {
            const auto [line, distance] = NearestLine(lines, peakOf, lines[l].TwoTheta);
            if (line == lines.size() || distance > UnderProfile * WidthNear(widths, lines[l].TwoTheta))
                continue;
            peak = peakOf[line];
        }
        peaks[std::size_t(peak)].Reference[std::size_t(lines[l].Tag)] +=
            standsFor[l] ? reference(*standsFor[l]->Fit) : LineReference(marches[std::size_t(lines[l].Tag)], lines[l]);
    }
    std::vector<Peak> kept;
    for (Peak& peak : peaks)
        peak.Variance = peak.CountedVariance();
    for (std::size_t k = 0; k < peaks.size(); ++k)
        if (measured[k] && peaks[k].Variance > 0 &&
            std::ranges::any_of(peaks[k].Reference, [](double r) { return r > 0; }))
            kept.push_back(std::move(peaks[k]));
    return kept;
}

/// No peak left out of those that explain the phases.
constexpr std::size_t AllPeaks = std::numeric_limits<std::size_t>::max();

/// The weighted least-squares intensities of the phases in `active`, that explain the peaks together, but for the
/// peak at `without`.
std::optional<std::pair<std::vector<double>, std::vector<double>>>
Solve(const std::vector<Peak>& peaks, const std::vector<int>& active, std::size_t without)
{
    const std::size_t n = active.size();
    SymmetricMatrix normal(n);
    std::vector<double> right(n);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        if (k == without)
            continue;
        const Peak& peak = peaks[k];
        for (std::size_t i = 0; i < n; ++i) {
            const double ri = peak.Reference[std::size_t(active[i])];
            right[i] += ri * peak.Measure / peak.Variance;
            for (std::size_t j = 0; j <= i; ++j)
                normal(i, j) += ri * peak.Reference[std::size_t(active[j])] / peak.Variance;
        }
    }
    const std::optional<Cholesky> factor = Cholesky::Factor(normal);
    if (!factor)
        return {};
    return std::pair{factor->Solve(right), factor->InverseDiagonal()};
}

/// The intensities and variances of the phases that explain the peaks together, by phase.
struct Explanation {
    std::vector<int> Phases;
    std::vector<double> Intensities;
    std::vector<double> Variances;

    double Predicted(const Peak& peak) const
    {
        double sum = 0;
        for (std::size_t i = 0; i < Phases.size(); ++i)
            sum += Intensities[i] * peak.Reference[std::size_t(Phases[i])];
        return sum;
    }
};

/// The phases that some peak carries; one whose intensity comes out at none or less leaves, until all are positive.
/// The peak at `without`, if any, is left out.
std::optional<Explanation> Explain(const std::vector<Peak>& peaks, int phases, std::size_t without = AllPeaks)
{
    Explanation explained;
    for (int p = 1; p <= phases; ++p)
        for (std::size_t k = 0; k < peaks.size(); ++k)
            if (k != without && peaks[k].Reference[std::size_t(p)] > 0) {
                explained.Phases.push_back(p);
                break;
            }
    while (!explained.Phases.empty()) {
        auto solution = Solve(peaks, explained.Phases, without);
        if (!solution) {
            // Phases that only have lines where others have theirs, in the same proportions, cannot be told apart, and
            // none of them could be weighed: the last of them that leaves the others a solution leaves.
            const auto twin = std::ranges::find_if(explained.Phases | std::views::reverse, [&](int p) {
                std::vector<int> others = explained.Phases;
                std::erase(others, p);
                return Solve(peaks, others, without).has_value();
            });
            if (twin == explained.Phases.rend())
                return {};
            explained.Phases.erase(std::next(twin).base());
            continue;
        }
        auto& [intensities, variances] = *solution;
        const auto lowest = std::ranges::min_element(intensities);
        if (*lowest <= 0) {
            explained.Phases.erase(explained.Phases.begin() + (lowest - intensities.begin()));
            continue;
        }
        explained.Intensities = std::move(intensities);
        explained.Variances = std::move(variances);
        return explained;
    }
    return explained;
}

/// Leaves out the peaks that hold less than a tenth of what the other peaks foretell there: no preferred orientation
/// weakens a line so far, so the card does not describe the specimen at that line, and the line is no evidence of how
/// much of the phase there is. Each peak is judged against the others all at once, as a share of what they foretell,
/// and so alike however long the powder was counted.
void LeaveOutMissingLines(std::vector<Peak>& peaks, int phases)
{
    constexpr double LeastShare = 0.1;
    std::vector<bool> missing(peaks.size());
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const std::optional<Explanation> explained = Explain(peaks, phases, k);
        const double foretold = explained ? explained->Predicted(peaks[k]) : 0;
        missing[k] = foretold > 0 && peaks[k].Measure < LeastShare * foretold;
    }
    std::vector<Peak> kept;
    for (std::size_t k = 0; k < peaks.size(); ++k)
        if (!missing[k])
            kept.push_back(std::move(peaks[k]));
    peaks = std::move(kept);
}

/// How much farther the peaks lie from what the phases' intensities foretell than their counting statistics allow: the
/// sum of the squared residuals, each over its peak's variance, per peak that the intensities leave free, and no less
/// than one: nothing is known better than it was counted. The peaks are taken `sets` times, at several spacings, each
/// set with its share of the weight. Where the cards describe the specimen, this is near one; where they do not, the
/// intensities are that much less certain than the counts alone would make them, as a profile's deviations are scaled
/// after its fit, and the same powder counted longer is no more certain of its weights.
double Misfit(const std::vector<Peak>& peaks, const Explanation& explained, double sets)
{
    double squares = 0;
    for (const Peak& peak : peaks) {
        const double residual = peak.Measure - explained.Predicted(peak);
        squares += residual * residual / peak.Variance;
    }
    const double free = double(peaks.size()) / sets - double(explained.Phases.size());
    return free > 0 ? std::max(squares / free, 1.0) : 1;
}

/// How far the peaks that phase `i` of the explanation carries, more than half of what is foretold there, miss it.
double LineMiss(const std::vector<Peak>& peaks, const Explanation& explained, std::size_t i)
{
    double missed = 0, foretold = 0;
    for (const Peak& peak : peaks) {
        const double all = explained.Predicted(peak);
        const double own = explained.Intensities[i] * peak.Reference[std::size_t(explained.Phases[i])];
        if (all <= 0 || own <= all / 2)
            continue;
        missed += (peak.Measure - all) * (peak.Measure - all) / peak.Variance;
        foretold += all * all / peak.Variance;
    }
    return foretold > 0 ? std::sqrt(missed / foretold) : 0;
}

} // namespace

bool FitMeasured(const FitProfileRec& profile)
{
    const bool height = profile.Esd[EsdHeight] > 0;
    return QuantSetup.PeakMeasure == QuantMeasure::Height ? height : height || profile.Esd[EsdFwhm] > 0;
}

std::vector<std::optional<MeasuredIntensity>> PhaseIntensities()
{
    const int n = QuantPhaseCount();
    std::vector<std::optional<MeasuredIntensity>> result(std::size_t(n) + 1);
    std::vector<PhaseOrientation> marches(std::size_t(n) + 1);
    for (int p = 1; p <= n; ++p)
        marches[std::size_t(p)] = PhaseMarch(p);
    std::vector<Peak> peaks;
    for (const float onePeak : OnePeak) {
        std::vector<Peak> spaced = MeasuredPeaks(n, marches, onePeak);
        LeaveOutMissingLines(spaced, n);
        for (Peak& peak : spaced) {
            peak.Variance *= double(OnePeak.size());
            peaks.push_back(std::move(peak));
        }
    }
    const std::optional<Explanation> explained = Explain(peaks, n);
    if (!explained)
        return result;
    const double misfit = Misfit(peaks, *explained, double(OnePeak.size()));
    for (std::size_t i = 0; i < explained->Phases.size(); ++i) {
        const int p = explained->Phases[i];
        const double norm = marches[std::size_t(p)].Norm; // what RefIntensity applied, taken out again
        result[std::size_t(p)] =
            MeasuredIntensity{explained->Intensities[i] * norm, misfit * explained->Variances[i] * norm * norm,
                              LineMiss(peaks, *explained, i), explained->Variances[i] * norm * norm};
    }
    return result;
}

} // namespace kelo
