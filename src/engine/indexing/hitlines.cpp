/*
 * Carries what was worked out about the indexing hits from one ordering of them to the next, so
 * that a reordering after a new hit repeats little work. A HitLines built on a KeptHitFindings
 * first has stale findings dropped, then takes out those of its own hits, and KeepIn hands them
 * back at the end. Findings are matched by the exact bits of a hit, and answers about pairs of
 * hits by their ids. The file also picks out the faint peaks within the range of the search.
 */
#include "engine/indexing/hitlines.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kelo::indexingrun {

namespace {

/// What is kept of one order's hits and of as many others, at most.
constexpr std::size_t KeptHits = 4 * std::size_t(MaxIndexHits);

// Unlike ==, this tells 0.0 from -0.0 and takes a NaN as equal to itself when the bits agree.
bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <std::size_t N>
bool SameBits(const std::array<float, N>& a, const std::array<float, N>& b)
{
    return std::ranges::equal(a, b, [](float x, float y) { return SameBits(x, y); });
}

/// Whether two hits are one bit for bit: cells that compare equal may still differ in the sign of a zero.
bool BitForBit(const CellRec& a, const CellRec& b)
{
    return a == b && SameBits(a.Lengths, b.Lengths) && SameBits(a.Angles, b.Angles) && SameBits(a.RecipSq, b.RecipSq) &&
           SameBits(a.RecipCross, b.RecipCross) && SameBits(a.Volume, b.Volume) &&
           SameBits(a.TwoThetaLo, b.TwoThetaLo) && SameBits(a.TwoThetaHi, b.TwoThetaHi) &&
           SameBits(a.ZeroOffset, b.ZeroOffset) && SameBits(a.Displacement, b.Displacement) &&
           SameBits(a.EsdFactor, b.EsdFactor) && SameBits(a.Esd, b.Esd) && SameBits(a.ErrWindow, b.ErrWindow);
}

bool BitForBit(const IndexedCounts& a, const IndexedCounts& b)
{
    return SameBits(a.StartAngle, b.StartAngle) && SameBits(a.StepSize, b.StepSize) && a.Counts == b.Counts &&
           std::ranges::equal(a.Peaks, b.Peaks, [](float x, float y) { return SameBits(x, y); }) &&
           SameBits(a.Width, b.Width) && SameBits(a.Wavelength, b.Wavelength) && SameBits(a.KAlpha2, b.KAlpha2) &&
           SameBits(a.KBeta, b.KBeta);
}

bool BitForBit(const ObsLine& a, const ObsLine& b)
{
    return a.Fixed == b.Fixed && a.FixedHkl == b.FixedHkl && a.Intensity == b.Intensity && SameBits(a.DStar, b.DStar) &&
           SameBits(a.DStarSq, b.DStarSq) && SameBits(a.TwoTheta, b.TwoTheta) && a.Twin == b.Twin;
}

} // namespace

void KeptHitFindings::Over(const IndexingState& state)
{
    // On the first call m_lines is empty, so nothing counts as the same. The wavelength is
    // compared on its own because Lambda() and HalfLambda() are not read from `state`.
    const bool same = m_lines &&
                      std::ranges::equal(m_lines->Observed, state.Observed,
                                         [](const ObsLine& a, const ObsLine& b) { return BitForBit(a, b); }) &&
                      SameBits(m_lines->InvDMin, state.InvDMin) && SameBits(m_lines->InvDMax, state.InvDMax) &&
                      SameBits(m_lines->Lambda, Lambda()) && SameBits(m_lines->HalfLambda, HalfLambda()) &&
                      m_lines->ForeignShare == state.ForeignShare && BitForBit(m_lines->Counts, state.Counts);
    if (same)
        return;
    // m_lastId is not reset here, so ids given out later still differ from all earlier ones.
    m_kept.clear();
    m_pairs.Forget();
    m_lines = Lines{.Observed = state.Observed,
                    .InvDMin = state.InvDMin,
                    .InvDMax = state.InvDMax,
                    .Lambda = Lambda(),
                    .HalfLambda = HalfLambda(),
                    .ForeignShare = state.ForeignShare,
                    .Counts = state.Counts};
}

// The entry stays in the list with empty findings. A second, identical hit in the same order
// therefore gets nothing and is given an id of its own.
HitFindings KeptHitFindings::Take(const CellRec& hit)
{
    for (auto& [cell, found] : m_kept)
        if (BitForBit(cell, hit))
            return std::exchange(found, {});
    return {};
}

// The findings are moved out of `found`, so the HitLines that passed them must not be asked about
// its hits afterwards.
void KeptHitFindings::Keep(std::span<const CellRec> hits, std::vector<HitFindings>& found)
{
    std::vector<std::pair<CellRec, HitFindings>> kept;
    kept.reserve(std::min(KeptHits, hits.size() + m_kept.size()));
    for (std::size_t k = 0; k < hits.size() && k < found.size() && kept.size() < KeptHits; ++k)
        kept.emplace_back(hits[k], std::move(found[k]));
    // Older entries only fill the room that the current hits leave. Those emptied by Take fail
    // this test and drop out; Offsets needs no test, as finding them also fills Angles.
    for (auto& entry : m_kept)
        if (kept.size() < KeptHits && (entry.second.LatticeFound || entry.second.Left || entry.second.Angles))
            kept.push_back(std::move(entry));
    m_kept = std::move(kept);
    std::vector<std::uint64_t> ids;
    ids.reserve(m_kept.size());
    for (const auto& entry : m_kept)
        if (entry.second.Id != 0)
            ids.push_back(entry.second.Id);
    // KeepOnly looks ids up by binary search, which needs them ascending.
    std::ranges::sort(ids);
    m_pairs.KeepOnly(ids);
}

void HitPairAnswers::KeepOnly(const std::vector<std::uint64_t>& ids)
{
    constexpr std::size_t FewestForgotten = 4096;
    // With 5000 answers left after the last sweep, the next waits until there are 2 * 5000 + 4096
    // = 14096.
    if (m_answers.size() < 2 * m_kept + FewestForgotten)
        return;
    std::erase_if(m_answers, [&](const auto& answer) {
        return !std::ranges::binary_search(ids, answer.first.A) || !std::ranges::binary_search(ids, answer.first.B);
    });
    m_kept = m_answers.size();
}

HitLines::HitLines(const IndexingState& state, std::span<CellRec> hits, KeptHitFindings& kept) : HitLines(state, hits)
{
    // This must come before Take, or findings made over other lines would be handed out. `kept`
    // must outlive this object, which holds a pointer to its pair answers.
    kept.Over(state);
    m_pairs = &kept.PairAnswers();
    for (std::size_t k = 0; k < hits.size(); ++k) {
        m_items[k] = kept.Take(hits[k]);
        // Hits sharing the id 0 would share one key in the pair answers, and one would get the
        // answers of another.
        if (m_items[k].Id == 0)
            m_items[k].Id = kept.NewId();
    }
}

void HitLines::KeepIn(KeptHitFindings& kept)
{
    kept.Keep(m_hits, m_items);
}

/// Which lines of the run are the K-alpha-2 twins of earlier lines, as TwinsAmong finds them.
std::vector<bool> TwinLines(const IndexingState& state)
{
    return TwinsAmong(state.Observed);
}

SearchFaintPeaks FaintLinesOf(const IndexingState& state)
{
    SearchFaintPeaks faint;
    if (state.Faint.empty() || state.Observed.empty())
        return faint;
    faint.From = state.Observed.front().TwoTheta;
    // By Bragg's law the sine of theta is half the wavelength times 1/d: 0.77 * 0.5 = 0.385 puts
    // the reach near 45.3 degrees 2-theta.
    faint.Reach = SinToTwoTheta(HalfLambda() * double(SearchDMax(state, 0)));
    for (const FaintPeak& peak : state.Faint)
        if (peak.TwoTheta >= faint.From && peak.TwoTheta <= faint.Reach)
            faint.Peaks.push_back(peak);
    return faint;
}

} // namespace kelo::indexingrun
