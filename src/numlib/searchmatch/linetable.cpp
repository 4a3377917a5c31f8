/*
 * Fills, once and in the constructor, a grid of angle bins by area levels that is only read
 * afterwards. A bin starts from the chances that a line there is hidden under the ceiling; the
 * peaks then add their densities to the bins within their reach, and last the sums become
 * logarithms. The order matters, as peaks add to plain ratios, not to logarithms.
 */
#include "numlib/searchmatch/linetable.h"

#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/card.h"
#include "numlib/searchmatch/tolerances.h"

#include <cmath>

namespace kelo::Sm {
namespace {

// Nothing has been refined yet, so lines are further off than after a fit.
constexpr double RoughScatter = 0.001; // in ln d
constexpr double RoughMisfit = 0.55;   // in ln area

double BinWidth(const Evidence& evidence)
{
    constexpr double FinestPerWavelength = 0.012; // degrees per Å
    // At 1.54 Å the floor is about 0.018 degrees: a width of 0.05 would ask for 0.01 and gets the
    // floor, one of 0.1 gets 0.02.
    return std::max(evidence.Widths.LowAngleWidth / 5, FinestPerWavelength * evidence.Wavelength);
}

} // namespace

// Needs at least one peak, as the greatest area is taken unchecked, and an explanation with a
// state for each peak, in the same order.
LineTable::LineTable(const Evidence& evidence, const Explanation& explanation, const Options& options)
    : m_start(static_cast<float>(evidence.Ceiling.Start)), m_binsPerDegree(static_cast<float>(1 / BinWidth(evidence))),
      m_bins(static_cast<float>(std::ceil((evidence.Ceiling.End() - m_start) * m_binsPerDegree))),
      m_topLogArea(std::log(std::ranges::max(evidence.Peaks, {}, &Peak::Area).Area()) + 1),
      m_scatterVariance(Square(RoughScatter) + Square(Tolerances(options).Scatter)),
      m_areaVariance(Square(RoughMisfit) + Square(Tolerances(options).Misfit)),
      m_ratios(static_cast<std::size_t>(m_bins) * Levels), m_rows(static_cast<std::size_t>(m_bins))
{
    const Hiding hidden = HidingChances();
    const std::vector<int> firsts = AddHiding(evidence, hidden);
    std::vector<bool> reached(m_rows.size(), false);
    for (std::size_t i = 0; i < evidence.Peaks.size(); ++i)
        AddPeak(evidence.Peaks[i], explanation[i], reached);
    // A bin that no peak reaches holds a slice of the hiding chances alone, whose logarithms are taken once.
    Hiding logHidden{};
    std::ranges::transform(hidden, logHidden.begin(), [](float chance) { return std::log(chance); });
    for (std::size_t bin = 0; bin < m_rows.size(); ++bin) {
        float* const row = &m_ratios[bin * Levels];
        if (reached[bin])
            std::for_each(row, row + Levels, [](float& ratio) { ratio = std::log(ratio); });
        else
            std::copy_n(&logHidden[static_cast<std::size_t>(firsts[bin])], Levels, row);
        // Rows point into m_ratios, which must therefore not be resized from here on.
        m_rows[bin] = options.Ignores(BinAngle(bin)) ? nullptr : row;
    }
}

int LineTable::LevelOf(double area) const
{
    // Rounds to the nearest level. The result can be Levels itself, one past a row's last entry,
    // for areas fainter than the table holds.
    return static_cast<int>(std::clamp((m_topLogArea - std::log(area)) / KeyLines::LevelStep + 0.5, 0.0, 1.0 * Levels));
}

std::size_t LineTable::Bin(double twoTheta) const
{
    // Clamped so that a peak's reach past either end of the pattern stops at the first or last
    // bin.
    return static_cast<std::size_t>(std::clamp((twoTheta - m_start) * m_binsPerDegree, 0.0, m_bins - 1.0));
}

LineTable::Hiding LineTable::HidingChances() const
{
    Hiding hidden{};
    for (int i = 0; i < 2 * Levels; ++i)
        hidden[i] = static_cast<float>(Student::Tail((Levels - i) * KeyLines::LevelStep, m_areaVariance));
    return hidden;
}

std::vector<int> LineTable::AddHiding(const Evidence& evidence, const Hiding& hidden)
{
    std::vector<int> firsts(m_rows.size());
    for (std::size_t bin = 0; bin < m_rows.size(); ++bin) {
        const double angle = BinAngle(bin);
        const double width = evidence.Widths.At(angle);
        const double height =
            std::max(evidence.Ceiling.Nearest(angle - width / 3), evidence.Ceiling.Nearest(angle + width / 3));
        // Puts the ceiling's own level at the middle of the chances: for a ceiling at level 30 the
        // slice starts at 18, so level 30 reads entry 48, the tail from 0. The start lies within 0
        // to Levels, so the slice never overruns.
        firsts[bin] = Levels - LevelOf(height * width);
        std::copy_n(&hidden[static_cast<std::size_t>(firsts[bin])], Levels, &m_ratios[bin * Levels]);
    }
    return firsts;
}

void LineTable::AddPeak(const Peak& peak, const Explanation::PeakState& state, std::vector<bool>& reached)
{
    std::array<float, Levels> byArea{};
    // In ln area despite the name, hence compared with level * LevelStep.
    const double levelsDown = m_topLogArea - std::log(state.OpenArea);
    for (int level = 0; level < Levels; ++level) {
        const double density = Student::Density(level * KeyLines::LevelStep - levelsDown, m_areaVariance);
        // A peak with no openness left adds nothing.
        byArea[level] = static_cast<float>(density * state.Openness / state.Chance);
    }

    const double variance =
        Square(peak.Width / 5) + Square(1 / m_binsPerDegree) + m_scatterVariance * Square(Dispersion(peak.TwoTheta));
    const double reach = 5 * std::sqrt(variance);
    for (std::size_t bin = Bin(peak.TwoTheta - reach); bin <= Bin(peak.TwoTheta + reach); ++bin) {
        reached[bin] = true;
        const auto byAngle = static_cast<float>(Student::Density(BinAngle(bin) - peak.TwoTheta, variance));
        for (int level = 0; level < Levels; ++level)
            m_ratios[bin * Levels + level] += byAngle * byArea[level];
    }
}

} // namespace kelo::Sm
