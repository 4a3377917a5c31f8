#include "numlib/searchmatch/phasefit.h"

#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/tolerances.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr int Cycles = 6;
constexpr int CyclesBeforeVerdict = 2;
constexpr double Hopeless = -5;         // evidence at which a fit is not worth finishing
constexpr double StartScatter = 0.0012; // in ln d: wide, so that the first cycles catch lines that are off
constexpr double StartMisfit = 0.5;
constexpr double LeastDispersion = 25;  // degrees per unit of ln d: low angles have errors of their own
constexpr double PriorLines = 3;        // the usual scatter counts as much as so many observed lines
constexpr double SpreadOfScatter = 0.8; // of its logarithm between specimens
constexpr double SpreadOfMisfit = 0.6;
constexpr double WeakLine = 0.02; // the intensity at which a card's own error is as large as the misfit
constexpr double ReachInWidths = 0.6;
constexpr double ReachInSigmas = 3;
constexpr double Bystander = 0.2;     // the chance that a line on a peak has no part in it
constexpr double CleavageCone = 0.04; // sin² of the angle within which directions share the gain
constexpr double HiddenMisfit = 0.2;  // in ln height: the phase's widths are uncertain too

// The terms of the position model and of the intensity model; the anisotropic ones follow.
enum PositionTerm { OffsetTerm, StrainTerm, FirstDistortionTerm };
enum IntensityTerm { ScaleTerm, FalloffTerm, CleavageTerm, FirstTextureTerm };

struct Line {
    const Reflection* Source = nullptr;
    double CardAngle = 0; // at the starting strain
    double UsualWidth = 0;
    double Sensitivity = 0; // degrees² per (unit of ln d)²
    Regression::Vector PositionSlopes{};
    Regression::Vector IntensitySlopes{};

    double Angle = 0;
    double Area = 0;
    int Peak = -1;
    double Excess = 0; // ln of its height over the ceiling
    double ExcessVariance = 0;
    double Hidden = 1;
};

// Weighted sums from which a standard deviation is estimated.
struct Spread {
    double Squares = 0;
    double Count = 0;

    // `own` is the part of the error's variance that goes with the square of `sigma`.
    void Add(double error, double variance, double own, double sigma, double weight)
    {
        const double share = own / variance;
        Squares += weight * share * Student::Weight(error, variance) * Square(error * sigma);
        Count += weight * share;
    }
    double Estimate(double usual) const
    {
        return std::sqrt((Squares + PriorLines * Square(usual)) / (Count + PriorLines));
    }
};

// Expectation-maximisation: lines are shared out to the peaks, and the model is fitted to the peaks that took them.
class Fitter {
public:
    Fitter(const Reflections& card, Placement start, const Evidence& evidence, const Explanation& others,
           const Options& options)
        : m_evidence(evidence), m_others(others), m_options(options), m_tolerances(options), m_start(start),
          m_positionTerms(FirstDistortionTerm + card.AnisotropyTerms),
          m_intensityTerms(FirstTextureTerm + card.AnisotropyTerms),
          m_scatter(std::max(StartScatter, m_tolerances.Scatter)), m_misfit(std::max(StartMisfit, m_tolerances.Misfit))
    {
        PlaceLines(card);
        m_position[OffsetTerm] = start.Offset;
        m_positionPriors.fill(m_tolerances.Distortion);
        m_positionPriors[OffsetTerm] = others.Offset().value_or(m_tolerances.Offset);
        m_positionPriors[StrainTerm] = {-start.Strain, m_tolerances.Strain.Scale};
        m_intensity[ScaleTerm] = std::log(start.Area);
        m_intensityPriors.fill(m_tolerances.Texture);
        m_intensityPriors[ScaleTerm] = {m_intensity[ScaleTerm], 3};
        m_intensityPriors[FalloffTerm] = m_tolerances.Falloff;
        m_intensityPriors[CleavageTerm] = m_tolerances.Cleavage;
    }

    PhaseFit Run()
    {
        if (m_lines.empty())
            return {};
        for (int cycle = 0;; ++cycle) {
            Tally tally = Weigh();
            if (cycle == Cycles || (cycle >= CyclesBeforeVerdict && tally.Fit.Evidence < Hopeless))
                return Concluded(std::move(tally));
            Improve(tally);
            if (cycle == 0)
                ChooseCleavage(tally.MostEnhanced);
        }
    }

private:
    struct Tally {
        Regression Positions;
        Regression Intensities;
        Spread Scatter{};
        Spread Misfit{};
        double LogWidths = 0;
        double WidthWeight = 1;
        const Line* MostEnhanced = nullptr;
        double GreatestSurplus = 0;
        PhaseFit Fit{};
    };

    void PlaceLines(const Reflections& card)
    {
        const double ratio = std::exp(m_start.Strain);
        const double pivot = std::ranges::max(card.Lines, {}, &Reflection::Intensity).D;
        m_lines.reserve(card.Lines.size());
        for (const Reflection& source : card.Lines) {
            const double angle = BraggAngle(source.D * ratio, m_evidence.Wavelength);
            // A displaced specimen, the usual cause of an offset, shifts lines by the cosine of theta.
            const double sine = m_evidence.Wavelength / (2 * source.D * ratio);
            const double cosine = std::sqrt(std::max(1 - sine * sine, 1e-4));
            const double shifted = angle + m_start.Offset * cosine;
            if (shifted >= m_evidence.Ceiling.End())
                break;
            if (shifted <= m_evidence.Ceiling.Start || m_options.Ignores(shifted))
                continue;

            const double dispersion = -sine / cosine / ThetaPerDegree;
            Line line{&source, angle, m_evidence.Widths.At(angle), Square(dispersion) + Square(LeastDispersion)};
            line.PositionSlopes = {cosine, dispersion};
            line.IntensitySlopes = {1, std::log(pivot / source.D)};
            for (int i = 0; i < card.AnisotropyTerms; ++i) {
                line.PositionSlopes[FirstDistortionTerm + i] = dispersion * source.Anisotropy[i];
                line.IntensitySlopes[FirstTextureTerm + i] = source.Anisotropy[i];
            }
            m_lines.push_back(line);
        }
    }

    double PositionVariance(const Line& line) const { return Square(m_scatter) * line.Sensitivity; }
    double AreaVariance(const Line& line) const
    {
        return Square(m_misfit) * (1 + WeakLine / (line.Source->Intensity + WeakLine / 4));
    }

    // Of the peaks on either side, the one that could best hold the line; -1 when both are out of reach.
    int PeakFor(const Line& line, int firstAbove) const
    {
        const std::vector<Peak>& peaks = m_evidence.Peaks;
        const double sigma = std::sqrt(PositionVariance(line));
        int best = -1;
        double bestFitness = 0;
        for (int i = std::max(firstAbove - 1, 0); i <= firstAbove && i < std::ssize(peaks); ++i) {
            const double distance = line.Angle - peaks[i].TwoTheta;
            if (std::abs(distance) > ReachInWidths * peaks[i].Width + ReachInSigmas * sigma)
                continue;
            const double fitness = Student::Density(distance, Square(sigma) + Square(peaks[i].Width / 3)) *
                                   std::min(peaks[i].Area(), line.Area);
            if (fitness > bestFitness) {
                best = i;
                bestFitness = fitness;
            }
        }
        return best;
    }

    void Predict()
    {
        const std::vector<Peak>& peaks = m_evidence.Peaks;
        int above = 0;
        for (Line& line : m_lines) {
            line.Angle = line.CardAngle + Dot(line.PositionSlopes, m_position);
            line.Area =
                line.Source->Intensity * std::exp(std::clamp(Dot(line.IntensitySlopes, m_intensity), -60.0, 60.0));
            while (above > 0 && peaks[above - 1].TwoTheta > line.Angle)
                --above;
            while (above < std::ssize(peaks) && peaks[above].TwoTheta <= line.Angle)
                ++above;
            line.Peak = PeakFor(line, above);
            line.Excess =
                std::log(line.Area / (line.UsualWidth * m_broadening * m_evidence.Ceiling.Nearest(line.Angle)));
            line.ExcessVariance = AreaVariance(line) + Square(HiddenMisfit);
            line.Hidden = Student::Tail(line.Excess, line.ExcessVariance);
        }
    }

    Tally Weigh()
    {
        Predict();
        Tally tally{Regression(m_positionTerms), Regression(m_intensityTerms)};
        tally.Fit.Evidence = 0;
        m_onPeaks.clear();
        for (const Line& line : m_lines) {
            if (line.Peak >= 0) {
                m_onPeaks.push_back(&line);
            } else {
                tally.Fit.Evidence += std::log(line.Hidden);
                WeighAbsence(line, 1, tally);
            }
        }
        if (!std::ranges::is_sorted(m_onPeaks, {}, &Line::Peak))
            std::ranges::stable_sort(m_onPeaks, {}, &Line::Peak);
        for (auto first = m_onPeaks.begin(); first != m_onPeaks.end();) {
            const auto last =
                std::find_if(first, m_onPeaks.end(), [&](const Line* line) { return line->Peak != (*first)->Peak; });
            WeighPeak({first, last}, tally);
            first = last;
        }
        return tally;
    }

    // A line that makes no peak pulls the model down as far as it should have been seen.
    void WeighAbsence(const Line& line, double probability, Tally& tally) const
    {
        if (line.Hidden > 0.9 || probability < 0.05)
            return;
        const double pull = Student::Density(line.Excess, line.ExcessVariance) / line.Hidden;
        const double distance = std::max(line.Excess, 0.0) + std::sqrt(line.ExcessVariance);
        tally.Intensities.Observe(line.IntensitySlopes, -distance, probability * pull / distance);
        if (line.Excess > 0)
            tally.Misfit.Add(distance, line.ExcessVariance, AreaVariance(line), m_misfit, probability);
        if (line.Hidden < 0.1 && probability > 0.5)
            ++tally.Fit.MissingLines;
    }

    Claim ClaimOf(std::span<const Line* const> lines) const
    {
        Claim claim{lines.front()->Peak};
        for (const Line* line : lines) {
            const double distance = line->Angle - m_evidence.Peaks[claim.Peak].TwoTheta;
            claim += {claim.Peak,
                      line->Area,
                      line->Area * distance,
                      line->Area * distance * distance,
                      line->Area * PositionVariance(*line),
                      line->Area * AreaVariance(*line),
                      line->Hidden};
        }
        claim.Hidden = std::max(claim.Hidden, 1e-12);
        return claim;
    }

    void WeighPeak(std::span<const Line* const> lines, Tally& tally) const
    {
        const Claim own = ClaimOf(lines);
        const Peak& peak = m_evidence.Peaks[own.Peak];
        const Explanation::PeakState& before = m_others[own.Peak];
        Claim joint = before.Claimed;
        joint += own;
        const Agreement agreement = Compare(peak, joint);

        const double made = (1 - Bystander) * agreement.Density;
        const double hidden =
            ((1 - Bystander) * before.Chance * before.Claimed.Hidden + Bystander * before.Likelihood) * own.Hidden;
        const double probability = made / (made + hidden);
        const double share = own.Area / joint.Area;
        tally.Fit.Evidence += std::log((made + hidden) / before.Likelihood);
        tally.Fit.Claims.push_back(own);
        tally.Fit.NewArea += probability * before.Openness * std::min(peak.Area(), 2 * own.Area);
        tally.Fit.Area += probability * share * peak.Area();
        if (probability > 0.5 && share > 0.25) {
            ++tally.Fit.MatchedLines;
            tally.Fit.MatchesFocus |= m_options.InFocus(peak.TwoTheta);
        }

        Regression::Vector positionSlopes{}, intensitySlopes{};
        for (const Line* line : lines) {
            const double part = line->Area / joint.Area;
            for (int i = 0; i < Regression::Capacity; ++i) {
                positionSlopes[i] += part * line->PositionSlopes[i];
                intensitySlopes[i] += part * line->IntensitySlopes[i];
            }
            WeighAbsence(*line, 1 - probability, tally);
        }
        tally.Positions.Observe(positionSlopes, agreement.PositionError,
                                probability * Student::Weight(agreement.PositionError, agreement.PositionVariance));
        tally.Intensities.Observe(intensitySlopes, agreement.AreaError,
                                  probability * Student::Weight(agreement.AreaError, agreement.AreaVariance));
        tally.Scatter.Add(agreement.PositionError, agreement.PositionVariance, own.PositionVariance / joint.Area,
                          m_scatter, probability);
        tally.Misfit.Add(agreement.AreaError, agreement.AreaVariance, own.AreaVariance / joint.Area, m_misfit,
                         probability);

        const double widthWeight = probability * share * std::min(peak.Significance / 10, 2.0);
        tally.LogWidths += widthWeight * std::log(peak.Width / lines.front()->UsualWidth);
        tally.WidthWeight += widthWeight;

        const Line* strongest = *std::ranges::max_element(lines, {}, &Line::Area);
        const double surplus = probability * share * peak.Area();
        if (surplus > tally.GreatestSurplus) {
            tally.GreatestSurplus = surplus;
            tally.MostEnhanced = strongest;
        }
    }

    void Improve(const Tally& tally)
    {
        tally.Positions.Step(m_position, m_positionPriors);
        tally.Intensities.Step(m_intensity, m_intensityPriors);
        m_position[OffsetTerm] = std::clamp(m_position[OffsetTerm], -m_tolerances.MostOffset, m_tolerances.MostOffset);
        m_position[StrainTerm] =
            std::clamp(Strain(), -m_tolerances.MostStrain, m_tolerances.MostStrain) - m_start.Strain;
        m_scatter = tally.Scatter.Estimate(m_tolerances.Scatter);
        m_misfit = std::max(tally.Misfit.Estimate(m_tolerances.Misfit), m_tolerances.LeastMisfit);
        m_broadening = std::exp(tally.LogWidths / tally.WidthWeight);
    }

    // Plates and needles lie down on one face, and that face then gives the phase's greatest peak.
    void ChooseCleavage(const Line* face)
    {
        if (!face)
            return;
        const auto& pole = face->Source->Direction;
        for (Line& line : m_lines) {
            const auto& direction = line.Source->Direction;
            const double cosine = pole[0] * direction[0] + pole[1] * direction[1] + pole[2] * direction[2];
            line.IntensitySlopes[CleavageTerm] = &line == face ? 1 : std::exp((Square(cosine) - 1) / CleavageCone);
        }
    }

    double Strain() const { return m_start.Strain + m_position[StrainTerm]; }

    PhaseFit Concluded(Tally tally) const
    {
        PhaseFit fit = std::move(tally.Fit);
        fit.Evidence += tally.Positions.LogOccamFactor(m_position, m_positionPriors) +
                        tally.Intensities.LogOccamFactor(m_intensity, m_intensityPriors) -
                        Square(std::max(std::log(m_scatter / m_tolerances.Scatter), 0.0) / SpreadOfScatter) / 2 -
                        Square(std::max(std::log(m_misfit / m_tolerances.Misfit), 0.0) / SpreadOfMisfit) / 2;
        fit.Place = {m_position[OffsetTerm], Strain(), std::exp(std::clamp(m_intensity[ScaleTerm], -60.0, 60.0))};
        fit.OffsetVariance = tally.Positions.Variance(OffsetTerm, m_position, m_positionPriors);

        const Line& strongest =
            *std::ranges::max_element(m_lines, {}, [](const Line& line) { return line.Source->Intensity; });
        fit.StrongestAngle = strongest.Angle;
        fit.Height = strongest.Area / strongest.Source->Intensity / (strongest.UsualWidth * m_broadening);
        Summarise(fit);
        return fit;
    }

    // The constant offset, and the ratio, that put the card's strong lines nearest to where the fit has them.
    void Summarise(PhaseFit& fit) const
    {
        const bool hasRatio = m_options.RatioRange > 0;
        const double strain = hasRatio ? Strain() : 0;
        Regression regression(hasRatio ? 2 : 1);
        for (const Line& line : m_lines) {
            const double dispersion = line.PositionSlopes[StrainTerm];
            const double shift = line.Angle - line.CardAngle - dispersion * (strain - m_start.Strain);
            regression.Observe({1, dispersion}, shift, line.Source->Intensity / Square(0.01));
        }
        Regression::Vector change{};
        regression.Step(change, {{{0, 10}, {0, 0.001}}});
        fit.Offset = change[0];
        fit.Ratio = std::exp(strain + change[1]);
    }

    const Evidence& m_evidence;
    const Explanation& m_others;
    const Options& m_options;
    Tolerances m_tolerances;
    Placement m_start;
    int m_positionTerms;
    int m_intensityTerms;
    Regression::Priors m_positionPriors;
    Regression::Priors m_intensityPriors;

    Regression::Vector m_position{};
    Regression::Vector m_intensity{};
    double m_scatter;
    double m_misfit;
    double m_broadening = 1; // the phase's widths over the pattern's usual ones
    std::vector<Line> m_lines;
    std::vector<const Line*> m_onPeaks;
};

} // namespace

PhaseFit MatchHit(const Reflections& card, Placement start, const Evidence& evidence, const Explanation& others,
                  const Options& options)
{
    if (card.Lines.empty() || !(start.Area > 0))
        return {};
    return Fitter(card, start, evidence, others, options).Run();
}

double Similarity(const PhaseFit& a, const PhaseFit& b, const Evidence& evidence)
{
    const auto borne = [&](const Claim& claim) { return std::min(claim.Area, evidence.Peaks[claim.Peak].Area()); };
    double totalA = 0, totalB = 0, shared = 0;
    for (const Claim& claim : a.Claims)
        totalA += borne(claim);
    for (const Claim& claim : b.Claims)
        totalB += borne(claim);

    // Bhattacharyya's coefficient of the two distributions of area over the peaks.
    auto other = b.Claims.begin();
    for (const Claim& claim : a.Claims) {
        while (other != b.Claims.end() && other->Peak < claim.Peak)
            ++other;
        if (other != b.Claims.end() && other->Peak == claim.Peak)
            shared += std::sqrt(borne(claim) * borne(*other));
    }
    return shared > 0 ? shared / std::sqrt(totalA * totalB) : 0;
}

} // namespace kelo::Sm
