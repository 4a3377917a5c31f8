#include "numlib/searchmatch/phasefit.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr int Cycles = 6;
constexpr int LooseCycles = 2;
constexpr double Hopeless = -5;        // evidence at which a fit is not worth finishing
constexpr double NearScatter = 0.0012; // in ln d: wide, so that the first cycles catch lines that are off
constexpr double FarScatter = 0.004;
constexpr double StartMisfit = 0.5;     // in ln area
constexpr double PriorLines = 3;        // the usual scatter or misfit counts as much as so many observed lines
constexpr double SpreadOfScatter = 0.8; // of its logarithm between specimens
constexpr double SpreadOfMisfit = 0.6;
constexpr double WeakLine = 0.02;   // the intensity at which a card's own error is as large as the misfit
constexpr double WidthMisfit = 0.2; // in ln height: a line's width is uncertain too
constexpr double ReachInWidths = 0.6;
constexpr double ReachInSigmas = 3;
constexpr double Bystander = 0.2; // the chance that a line on a peak has no part in it

constexpr double IndependentEvidence = 15;

// ln of the prior of a spread, relative to one that is no larger than usual.
double LogPlausibility(double spread, double usual, double sigmaOfLog)
{
    return -Square(std::max(std::log(spread / usual), 0.0) / sigmaOfLog) / 2;
}

// A line as the model has it at present.
struct Line {
    const ModelLine* Model = nullptr;
    double Angle = 0;
    double Area = 0;
    double PositionVariance = 0;
    double AreaVariance = 0;
    int Peak = -1;
    int OtherPeak = -1;    // on the other side, that could hold it too
    double OtherShare = 0; // of the two peaks' nearness to it, in its terms, that of the other
    double Excess = 0;     // ln of its height over the ceiling
    double Hidden = 1;

    double ExcessVariance() const { return AreaVariance + Square(WidthMisfit); }
};

// Re-estimates a standard deviation that is one of several parts of each error.
class Spread {
public:
    // `part` is the share of `variance` that is due to it.
    void Add(double error, double variance, double part, double weight)
    {
        m_squares += weight * part / variance * Student::Weight(error, variance) * Square(error);
        m_count += weight * part / variance;
    }
    double Estimate(double present, double usual) const
    {
        return std::sqrt((m_squares * Square(present) + PriorLines * Square(usual)) / (m_count + PriorLines));
    }

private:
    double m_squares = 0;
    double m_count = 0;
};

// What one pass over the lines finds.
struct Tally {
    PhaseModel::Equations Equations;
    PhaseFit Fit{};
    Spread Scatter{};
    Spread Misfit{};
    double LogBroadening = 0;      // a weighted sum
    double BroadeningWeight = 0.5; // begins as that of the usual width

    // Plates and needles lie down on one face, and that face then gives the phase's greatest peak.
    const ModelLine* Face = nullptr;
    double FaceArea = 0;
    double FaceSurplus = 0;
};

// Expectation-maximisation: lines are shared out to the peaks, and the model is fitted to the peaks that took them.
class Fitter {
public:
    Fitter(const Reflections& card, const Placement& start, Capture capture, const Evidence& evidence,
           const Explanation& others, const Options& options)
        : m_evidence(evidence), m_others(others), m_options(options),
          m_model(card, start, evidence, others.Offset(), others.Zero(), options),
          m_scatter(std::max(capture == Capture::Far ? FarScatter : NearScatter, m_model.Tolerated().Scatter)),
          m_misfit(std::max(StartMisfit, m_model.Tolerated().Misfit))
    {
    }

    PhaseFit Run()
    {
        if (m_model.Lines().empty())
            return {};
        for (int cycle = 0;; ++cycle) {
            Predict();
            Tally tally = Weigh();
            if (cycle == Cycles || (cycle >= LooseCycles && tally.Fit.Evidence < Hopeless))
                return Concluded(std::move(tally));
            Improve(tally, cycle < LooseCycles ? PhaseModel::Grip::Loose : PhaseModel::Grip::Firm);
        }
    }

private:
    // Of the peaks on either side, those that could hold the line, the nearer in its terms first; -1 for none.
    struct Candidates {
        int First = -1;
        int Second = -1;
        double SecondShare = 0;
    };
    Candidates PeaksFor(const Line& line, int firstAbove) const
    {
        const std::vector<Peak>& peaks = m_evidence.Peaks;
        const double reach = ReachInSigmas * std::sqrt(line.PositionVariance);
        Candidates best;
        double bestFitness = 0;
        double otherFitness = 0;
        for (int i = std::max(firstAbove - 1, 0); i <= firstAbove && i < std::ssize(peaks); ++i) {
            const double distance = line.Angle - peaks[i].TwoTheta;
            if (std::abs(distance) > ReachInWidths * peaks[i].Width + reach)
                continue;
            const double fitness = Student::Density(distance, line.PositionVariance + Square(peaks[i].Width / 3)) *
                                   std::min(peaks[i].Area(), line.Area);
            if (fitness > bestFitness) {
                best.Second = best.First;
                otherFitness = bestFitness;
                best.First = i;
                bestFitness = fitness;
            } else if (fitness > 0) {
                best.Second = i;
                otherFitness = fitness;
            }
        }
        if (best.Second >= 0)
            best.SecondShare = otherFitness / (bestFitness + otherFitness);
        return best;
    }

    void Predict()
    {
        const std::vector<Peak>& peaks = m_evidence.Peaks;
        m_lines.clear();
        int above = 0;
        for (const ModelLine& model : m_model.Lines()) {
            Line line{&model, m_model.Angle(model), m_model.Area(model), Square(m_scatter) * model.Sensitivity,
                      Square(m_misfit) * (1 + WeakLine / (model.Source->Intensity + WeakLine / 4))};
            if (IsCutByEnd(line)) {
                line.Hidden = 1;
                m_lines.push_back(line);
                continue;
            }
            while (above > 0 && peaks[above - 1].TwoTheta > line.Angle)
                --above;
            while (above < std::ssize(peaks) && peaks[above].TwoTheta <= line.Angle)
                ++above;
            const Candidates candidates = PeaksFor(line, above);
            line.Peak = candidates.First;
            line.OtherPeak = candidates.Second;
            line.OtherShare = candidates.SecondShare;
            line.Excess = std::log(HeightOf(line) / m_evidence.Ceiling.Nearest(line.Angle));
            line.Hidden = Student::Tail(line.Excess, line.ExcessVariance());
            m_lines.push_back(line);
        }
        Settle();
    }

    // Either end of the measured range cuts the peak of a line that lies within its width of it, and no peak is found
    // there whole: whether the line is there cannot be seen, and it counts neither for the card nor against it. Judged
    // as missing, a line a hundredth of a degree inside the end cost a card about as much as a phase taken as certain
    // is worth, and one as far outside nothing.
    bool IsCutByEnd(const Line& line) const
    {
        const double width = WidthOf(line);
        return m_evidence.CutsPeaksAtEnds &&
               (line.Angle < m_evidence.Ceiling.Start + width || line.Angle > m_evidence.Ceiling.End() - width);
    }

    // Which of two peaks a line between them made is not known: each is taken with the chance that its nearness
    // gives, and the line goes to the likelier, so that what it is worth does not jump when it or the peaks move a
    // little.
    void Settle()
    {
        m_sharing = 0;
        for (Line& line : m_lines) {
            if (line.OtherPeak < 0)
                continue;
            const int first = line.Peak;
            const int second = line.OtherPeak;
            const double onFirst = GainAt(first) + GainAt(second);
            line.Peak = second;
            const double onSecond = GainAt(first) + GainAt(second);
            const double firstOdds = std::log(1 - line.OtherShare) + onFirst;
            const double secondOdds = std::log(line.OtherShare) + onSecond;
            const double most = std::max(firstOdds, secondOdds);
            m_sharing += most + std::log(std::exp(firstOdds - most) + std::exp(secondOdds - most)) -
                         (secondOdds > firstOdds ? onSecond : onFirst);
            if (secondOdds > firstOdds) {
                line.OtherPeak = first;
                line.OtherShare = 1 - line.OtherShare;
            } else {
                line.Peak = first;
            }
        }
    }

    // ln of how much likelier the peak is with this phase's lines on it than without them.
    double GainAt(int peak) const
    {
        m_scratch.clear();
        for (const Line& line : m_lines) {
            if (line.Peak == peak)
                m_scratch.push_back(&line);
        }
        return m_scratch.empty() ? 0 : Weighed(m_scratch).Gain;
    }

    struct PeakWeight {
        Claim Own;
        Agreement Match;
        double Made = 0;
        double Hidden = 0;
        double Gain = 0;
    };

    PeakWeight Weighed(std::span<const Line* const> lines) const
    {
        PeakWeight weight{ClaimOf(lines)};
        const Peak& peak = m_evidence.Peaks[weight.Own.Peak];
        const Explanation::PeakState& before = m_others[weight.Own.Peak];
        Claim joint = before.Claimed;
        joint += weight.Own;
        weight.Match = Compare(peak, before.WidthChance, joint);
        weight.Made = (1 - Bystander) * weight.Match.Density;
        weight.Hidden =
            weight.Own.Hidden * std::lerp(before.Chance * before.Claimed.Hidden, before.Likelihood, Bystander);
        weight.Gain = std::log((weight.Made + weight.Hidden) / before.Likelihood);
        return weight;
    }

    double WidthOf(const Line& line) const { return line.Model->UsualWidth * m_broadening; }
    double HeightOf(const Line& line) const { return line.Area / WidthOf(line); }

    Tally Weigh()
    {
        Tally tally{m_model.NoEquations()};
        tally.Fit.Evidence = m_sharing;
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
        tally.Fit.Claims.reserve(m_onPeaks.size());
        for (auto first = m_onPeaks.begin(); first != m_onPeaks.end();) {
            const auto last =
                std::find_if(first, m_onPeaks.end(), [&](const Line* line) { return line->Peak != (*first)->Peak; });
            WeighPeak({first, last}, tally);
            first = last;
        }
        return tally;
    }

    // A line that makes no peak pulls the model down as far as it should have been seen.
    static void WeighAbsence(const Line& line, double probability, Tally& tally)
    {
        if (line.Hidden > 0.9 || probability < 0.05)
            return;
        const double pull = Student::Density(line.Excess, line.ExcessVariance()) / line.Hidden;
        const double distance = std::max(line.Excess, 0.0) + std::sqrt(line.ExcessVariance());
        tally.Equations.Areas.Observe(line.Model->AreaSlopes, -distance, probability * pull / distance);
        if (line.Excess > 0)
            tally.Misfit.Add(distance, line.ExcessVariance(), line.AreaVariance, probability);
        if (line.Hidden < 0.1 && probability > 0.5)
            ++tally.Fit.MissingLines;
    }

    Claim ClaimOf(std::span<const Line* const> lines) const
    {
        Claim claim{lines.front()->Peak};
        for (const Line* line : lines) {
            const double distance = line->Angle - m_evidence.Peaks[claim.Peak].TwoTheta;
            claim += {.Area = line->Area,
                      .Distance = line->Area * distance,
                      .SquaredDistance = line->Area * distance * distance,
                      .PositionVariance = line->Area * line->PositionVariance,
                      .AreaVariance = line->Area * line->AreaVariance,
                      .Width = line->Area * line->Model->UsualWidth * m_broadening,
                      .Hidden = line->Hidden};
        }
        claim.Hidden = std::max(claim.Hidden, 1e-12);
        return claim;
    }

    void WeighPeak(std::span<const Line* const> lines, Tally& tally) const
    {
        const auto [own, agreement, made, hidden, gain] = Weighed(lines);
        const Peak& peak = m_evidence.Peaks[own.Peak];
        const Explanation::PeakState& before = m_others[own.Peak];
        Claim joint = before.Claimed;
        joint += own;
        const double probability = made / (made + hidden);
        const double share = own.Area / joint.Area;

        PhaseFit& fit = tally.Fit;
        fit.Claims.push_back(own);
        fit.Evidence += gain;
        fit.Area += probability * share * peak.Area();
        fit.NewArea += probability * before.Openness * std::min(peak.Area(), 2 * own.Area);
        if (probability > 0.5 && share > 0.25) {
            ++fit.MatchedLines;
            fit.MatchesFocus |= m_options.InFocus(peak.TwoTheta);
        }

        Observe(lines, joint.Area, agreement, probability, tally);
        tally.Scatter.Add(agreement.PositionError, agreement.PositionVariance, own.PositionVariance / joint.Area,
                          probability);
        tally.Misfit.Add(agreement.AreaError, agreement.AreaVariance, own.AreaVariance / joint.Area, probability);

        const double widthWeight = probability * share * std::min(peak.Significance / 10, 2.0);
        tally.LogBroadening += widthWeight * (agreement.WidthError + std::log(m_broadening));
        tally.BroadeningWeight += widthWeight;

        constexpr double MostGain = 100;
        const double open = before.Openness * std::min(peak.Area() - before.Claimed.Area, MostGain * own.Area);
        if (open > tally.FaceArea) {
            tally.Face = (*std::ranges::max_element(lines, {}, &Line::Area))->Model;
            tally.FaceArea = open;
            tally.FaceSurplus = agreement.AreaError;
        }
    }

    // Each line moves the peak's centre and area by its share of the `jointArea` of all lines on the peak.
    static void Observe(std::span<const Line* const> lines, double jointArea, const Agreement& agreement,
                        double probability, Tally& tally)
    {
        Regression::Vector positionSlopes{};
        Regression::Vector areaSlopes{};
        for (const Line* line : lines) {
            const double share = line->Area / jointArea;
            for (int i = 0; i < Regression::Capacity; ++i) {
                positionSlopes[i] += share * line->Model->PositionSlopes[i];
                areaSlopes[i] += share * line->Model->AreaSlopes[i];
            }
            WeighAbsence(*line, 1 - probability, tally);
        }
        tally.Equations.Positions.Observe(positionSlopes, agreement.PositionError,
                                          probability *
                                              Student::Weight(agreement.PositionError, agreement.PositionVariance));
        tally.Equations.Areas.Observe(areaSlopes, agreement.AreaError,
                                      probability * Student::Weight(agreement.AreaError, agreement.AreaVariance));
    }

    void Improve(const Tally& tally, PhaseModel::Grip grip)
    {
        const Tolerances& usual = m_model.Tolerated();
        m_model.Step(tally.Equations, grip);
        if (!m_model.HasFace() && tally.Face)
            m_model.SetFace(*tally.Face, tally.FaceSurplus);
        m_scatter = tally.Scatter.Estimate(m_scatter, usual.Scatter);
        m_misfit = std::max(tally.Misfit.Estimate(m_misfit, usual.Misfit), usual.LeastMisfit);
        m_broadening = std::exp(tally.LogBroadening / tally.BroadeningWeight);
    }

    PhaseFit Concluded(Tally tally) const
    {
        const Tolerances& usual = m_model.Tolerated();
        PhaseFit fit = std::move(tally.Fit);
        fit.Agreement = fit.Evidence;
        fit.Evidence = Tempered(fit.Evidence) + m_model.LogOccamFactor(tally.Equations) +
                       LogPlausibility(m_scatter, usual.Scatter, SpreadOfScatter) +
                       LogPlausibility(m_misfit, usual.Misfit, SpreadOfMisfit);
        fit.Place = m_model.Place();
        fit.OffsetVariance = m_model.OffsetVariance(tally.Equations);
        fit.ZeroVariance = m_model.ZeroVariance(tally.Equations);
        fit.Shift = m_model.PlainShift(m_options.RatioRange > 0);

        const Line& strongest =
            *std::ranges::max_element(m_lines, {}, [](const Line& line) { return line.Model->Source->Intensity; });
        fit.StrongestAngle = m_model.StrongestAngle();
        fit.Height = HeightOf(strongest) / strongest.Model->Source->Intensity;
        return fit;
    }

    const Evidence& m_evidence;
    const Explanation& m_others;
    const Options& m_options;
    PhaseModel m_model;
    double m_scatter;
    double m_misfit;
    double m_broadening = 1; // the phase's widths over the pattern's usual ones
    std::vector<Line> m_lines;
    std::vector<const Line*> m_onPeaks;
    mutable std::vector<const Line*> m_scratch;
    double m_sharing = 0; // ln of the chance of all the ways of sharing the lines out over that of the one taken
};

} // namespace

double Tempered(double evidence)
{
    return evidence > IndependentEvidence ? 2 * std::sqrt(evidence * IndependentEvidence) - IndependentEvidence
                                          : evidence;
}

PhaseFit MatchHit(const Reflections& card, const Placement& start, Capture capture, const Evidence& evidence,
                  const Explanation& others, const Options& options)
{
    return start.Area > 0 ? Fitter(card, start, capture, evidence, others, options).Run() : PhaseFit{};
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
