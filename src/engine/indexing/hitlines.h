#pragma once

// The evidence of the lines that the order of the indexing hits asks of each hit: which lines it explains and
// leaves, how far it lies from them, and what a multiple's extra reflections meet, found where it is asked for and kept
// in the hits' order as they move.

#include "engine/indexing/indexingrun.h"
#include "engine/indexing/runlines.h"
#include "engine/model/reflections.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelo::indexingrun {

/// How far the edges of two cells that index the same lines, refined apart, may lie from a lattice and its multiple:
/// a cell with few reflections at high angles is refined less closely than the error window's share.
inline constexpr double SupercellTolerance = 0.005;
inline constexpr int LargestSupercell = 8;
/// A multiple's spare reflections explain a line of something else now and then: it must explain lines that its cell
/// leaves, as many as would fall as near to its extra reflections by chance only this seldom. One line is enough where
/// the multiple has few extra reflections, for a superstructure often shows in a single faint line. On the open lists
/// and patterns and their variations, taken together, four patterns so put their cell above a cell of half its volume
/// (hematite's above the cell of half its c axis, cassiterite's above the centred cell of its edges), and none lost.
inline constexpr int FewestLinesExplained = 1;
inline constexpr double ChanceOfTheLinesExplained = 0.01;

/// Which lines of the run are the K-alpha-2 twins of earlier lines, as TwinsAmong finds them.
std::vector<bool> TwinLines(const IndexingState& state);

/// What the order of the hits has found of one hit: its lattice, the lines it leaves, the angles of its reflections and
/// how far each line lies from them, each once asked for.
struct HitFindings {
    /// Tells this hit from the others of the orders that keep it, in the answers of HitPairAnswers; 0 for none.
    std::uint64_t Id = 0;
    bool LatticeFound = false;
    std::optional<CellConstants> Lattice;
    std::optional<std::vector<bool>> Left;
    std::optional<std::vector<double>> Offsets;
    std::optional<std::vector<double>> Angles;
};

/// What the checks of two hits' lattices answered, by the ids of the two hits (HitFindings::Id) and what was asked: an
/// order weighs each pair of its few dozen hits, and the next order, after a new hit, the same pairs again.
class HitPairAnswers {
public:
    enum class Asked : std::uint8_t {
        SameReducedCell, // SameReducedCell of the two lattices, at the tolerance for the edges and the cosines
        Multiple,        // whether the first lattice is a multiple of the second up to LargestSupercell
        RisesShown,      // whether the counts at the first hit's extra reflections confirm it above the second
    };

    /// The answer kept for the two hits, or `find`'s, kept.
    template <class Find>
    bool Answer(std::uint64_t a, std::uint64_t b, Asked asked, double tolerance, Find&& find)
    {
        const Key key{a, b, std::bit_cast<std::uint64_t>(tolerance), asked};
        if (const auto at = m_answers.find(key); at != m_answers.end())
            return at->second;
        const bool answer = find();
        m_answers.emplace(key, answer);
        return answer;
    }
    /// Forgets every answer.
    void Forget()
    {
        m_answers.clear();
        m_kept = 0;
    }
    /// Forgets the answers of pairs with a hit whose id is not among `ids`, in ascending order, once there are twice as
    /// many answers as there were after the last time: an id is never given again, so the others are only kept longer.
    void KeepOnly(const std::vector<std::uint64_t>& ids);

private:
    struct Key {
        std::uint64_t A = 0;
        std::uint64_t B = 0;
        std::uint64_t Tolerance = 0;
        Asked What = Asked::SameReducedCell;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            std::uint64_t hash = key.A * 0x9e3779b97f4a7c15U;
            hash = (hash ^ (hash >> 31U) ^ key.B) * 0xbf58476d1ce4e5b9U;
            hash = (hash ^ (hash >> 29U) ^ key.Tolerance ^ std::uint64_t(key.What)) * 0x94d049bb133111ebU;
            return std::size_t(hash ^ (hash >> 32U));
        }
    };
    std::unordered_map<Key, bool, KeyHash> m_answers;
    std::size_t m_kept = 0; // answers left after the last time that those of other hits were forgotten
};

/// What the orders of a run's hits found of each hit, kept from one order for the next: a new hit reorders them all,
/// and each hit that stays as it was explains the same lines as before. What is kept of a hit goes with the hit bit for
/// bit, and all of it is forgotten when the lines of the run, the counts that it was given or the wavelength change.
class KeptHitFindings {
public:
    /// Forgets what was kept where it was found over other lines or counts than those of `state`.
    void Over(const IndexingState& state);
    /// What is kept of `hit`, taken out; nothing where none is.
    HitFindings Take(const CellRec& hit);
    /// Keeps what was found of each of `hits`, beside what is kept of others, and the answers of their pairs.
    void Keep(std::span<const CellRec> hits, std::vector<HitFindings>& found);
    /// An id for a hit that none of those kept has.
    std::uint64_t NewId() { return ++m_lastId; }
    /// The answers of the checks of pairs of the hits kept.
    HitPairAnswers& PairAnswers() { return m_pairs; }

private:
    struct Lines {
        std::vector<ObsLine> Observed;
        float InvDMin = 0;
        float InvDMax = 0;
        float Lambda = 0;
        float HalfLambda = 0;
        bool ForeignShare = false;
        IndexedCounts Counts;
    };
    std::optional<Lines> m_lines;
    std::vector<std::pair<CellRec, HitFindings>> m_kept;
    HitPairAnswers m_pairs;
    std::uint64_t m_lastId = 0;
};

/// What the order of a cell and its multiples asks of each hit, found where it is asked for and kept in the hits'
/// order as they move.
class HitLines {
public:
    HitLines(const IndexingState& state, std::span<CellRec> hits) : m_state(state), m_hits(hits), m_items(hits.size())
    {
    }
    /// Begins with what an earlier order of hits over the same lines found of each of these hits and kept in `kept`.
    HitLines(const IndexingState& state, std::span<CellRec> hits, KeptHitFindings& kept);

    /// Keeps in `kept` what was found of each hit, for a later order of hits over the same lines.
    void KeepIn(KeptHitFindings& kept);

    const IndexingState& State() const { return m_state; }
    const CellRec& Hit(std::size_t k) const { return m_hits[k]; }

    const std::optional<CellConstants>& Lattice(std::size_t k)
    {
        if (!m_items[k].LatticeFound) {
            m_items[k].Lattice = LatticeOf(m_hits[k]);
            m_items[k].LatticeFound = true;
        }
        return m_items[k].Lattice;
    }

    const std::vector<bool>& Left(std::size_t k)
    {
        if (!m_items[k].Left) {
            m_items[k].Left = LinesLeft(m_state, m_hits[k]);
            // Nearly every hit whose lines are weighed is measured too, and listing the reflections of a cell just
            // listed is quick.
            Angles(k);
        }
        return *m_items[k].Left;
    }

    const std::vector<double>& Offsets(std::size_t k)
    {
        if (!m_items[k].Offsets)
            m_items[k].Offsets = LineOffsets(m_state, Angles(k));
        return *m_items[k].Offsets;
    }

    const std::vector<double>& Angles(std::size_t k)
    {
        if (!m_items[k].Angles)
            m_items[k].Angles = ReflectionAngles(m_state, m_hits[k]);
        return *m_items[k].Angles;
    }

    /// The K-alpha-2 twins among the lines of the run, as TwinLines finds them.
    const std::vector<bool>& Twins()
    {
        if (!m_twins)
            m_twins = TwinLines(m_state);
        return *m_twins;
    }

    /// Of the lines that hit `other` leaves unindexed and hit `k` explains, how many are the K-alpha-2 twin of a line
    /// that `other` explains: they tell nothing of the lattice.
    int TwinsExplainedBeyond(std::size_t k, std::size_t other)
    {
        const std::vector<bool>& leftByK = Left(k);
        const std::vector<bool>& leftByOther = Left(other);
        int count = 0;
        for (std::size_t line = 0; line < leftByK.size() && line < leftByOther.size(); ++line)
            count += leftByOther[line] && !leftByK[line] && IsTwinOfALineOf(other, line) ? 1 : 0;
        return count;
    }

    /// Whether line `line` of the run is the K-alpha-2 twin of a line that hit `k` explains: of the nearest stronger
    /// line below it.
    bool IsTwinOfALineOf(std::size_t k, std::size_t line)
    {
        const std::vector<bool>& twins = Twins();
        if (line >= twins.size() || !twins[line])
            return false;
        const std::vector<bool>& left = Left(k);
        for (std::size_t parent = line; parent-- > 0;)
            if (m_state.Observed[parent].Intensity > m_state.Observed[line].Intensity)
                return parent < left.size() && !left[parent];
        return false;
    }

    /// Whether hit `k` explains every line that hit `other` explains.
    bool ExplainsEveryLineOf(std::size_t k, std::size_t other)
    {
        const std::vector<bool>& leftByK = Left(k);
        const std::vector<bool>& leftByOther = Left(other);
        for (std::size_t line = 0; line < leftByK.size() && line < leftByOther.size(); ++line)
            if (leftByK[line] && !leftByOther[line])
                return false;
        return true;
    }

    /// How far hit `k` lies from the lines that both it and hit `other` explain, on average, in degrees 2-theta; 0
    /// where they share none.
    double MeanOffsetOfTheLinesBothExplain(std::size_t k, std::size_t other)
    {
        const std::vector<bool>& leftByK = Left(k);
        const std::vector<bool>& leftByOther = Left(other);
        const std::vector<double>& offsets = Offsets(k);
        double sum = 0;
        int count = 0;
        for (std::size_t line = 0; line < offsets.size() && line < leftByK.size() && line < leftByOther.size(); ++line)
            if (!leftByK[line] && !leftByOther[line]) {
                sum += offsets[line];
                ++count;
            }
        return count > 0 ? sum / count : 0;
    }

    /// How near to the extra reflections of hit `super`, a multiple of hit `cell`, a line must lie to be one of its
    /// lattice, in degrees 2-theta. A line of something else lies anywhere within the error window of the reflection
    /// that meets it; a line of the lattice as near to it as the lattice's other lines lie to theirs, and no farther
    /// than the farthest of them: the farthest of the lines that the multiple explains beyond the cell, or its other
    /// lines on average where they lie farther. None where a line that it explains beyond the cell lies farther from
    /// its reflection than every other line from its own: that line is one of something else. The whole window where
    /// the lines that the two leave do not bear out their counts, as in hits refined since they were judged.
    std::optional<double> NearnessOfTheLinesExplainedBeyond(std::size_t super, std::size_t cell, int twins)
    {
        const int explained = m_hits[cell].Unindexed - m_hits[super].Unindexed - twins;
        const std::vector<bool>& leftBySuper = Left(super);
        const std::vector<bool>& leftByCell = Left(cell);
        const std::vector<double>& offsets = Offsets(super);
        double farthest = 0;
        int newly = 0;
        double others = 0;
        double farthestOther = 0;
        int otherCount = 0;
        for (std::size_t k = 0; k < offsets.size() && k < leftBySuper.size() && k < leftByCell.size(); ++k) {
            if (leftBySuper[k])
                continue;
            if (leftByCell[k] && twins > 0 && IsTwinOfALineOf(cell, k))
                continue;
            if (leftByCell[k]) {
                farthest = std::max(farthest, offsets[k]);
                ++newly;
            } else {
                others += offsets[k];
                farthestOther = std::max(farthestOther, offsets[k]);
                ++otherCount;
            }
        }
        const double window = m_hits[super].ErrWindow;
        if (newly < explained)
            return window;
        if (farthest > farthestOther)
            return std::nullopt;
        return std::min(window, std::max(farthest, otherCount > 0 ? others / otherCount : 0.0));
    }

    /// Whether the lines that hit `super`, a multiple of hit `cell`, explains beyond it lie from its extra reflections
    /// as lines of something else would rather than as its lattice's own. A line of something else falls anywhere: at
    /// a small distance from one of the extra reflections as often as their count over the span of the lines says. A
    /// line of the lattice lies from its reflection as its other lines lie from theirs, scattered as a normal error is
    /// whose mean distance is theirs. Whichever puts the lines where they lie the more often tells which they are.
    bool ExplainedBeyondAsLinesOfSomethingElse(std::size_t super, std::size_t cell, int twins, double span)
    {
        const int extra = std::max(0, m_hits[super].LineCount - m_hits[cell].LineCount);
        if (extra == 0 || span <= 0)
            return false;
        const std::vector<bool>& leftBySuper = Left(super);
        const std::vector<bool>& leftByCell = Left(cell);
        const std::vector<double>& offsets = Offsets(super);
        const std::size_t lines = std::min({offsets.size(), leftBySuper.size(), leftByCell.size()});
        const auto beyond = [&](std::size_t k) { return !(twins > 0 && IsTwinOfALineOf(cell, k)); };
        double others = 0;
        double otherStrength = 0;
        int otherCount = 0;
        for (std::size_t k = 0; k < lines; ++k)
            if (!leftBySuper[k] && !leftByCell[k]) {
                others += offsets[k];
                otherStrength += m_state.Observed[k].Intensity;
                ++otherCount;
            }
        if (otherCount == 0 || others <= 0)
            return false;
        // The mean distance of a normal error from its place is sigma times the root of two over pi.
        const double sigma = std::sqrt(std::numbers::pi / 2) * others / otherCount;
        const double byChance = std::log(2.0 * extra / span);
        // In a pattern a peak's top wanders with the noise of its counts, the farther the fainter the peak: a line
        // weaker than the lines that both explain on average lies from its place as they do, widened by the root of
        // how much weaker it is. A list read without its pattern says nothing of how its lines were placed.
        const bool fromAPattern = !m_state.Faint.empty();
        int count = 0;
        double odds = 0;
        for (std::size_t k = 0; k < lines; ++k) {
            if (leftBySuper[k] || !leftByCell[k] || !beyond(k))
                continue;
            const double weaker =
                fromAPattern ? std::max(1.0, otherStrength / otherCount / std::max(1, m_state.Observed[k].Intensity))
                             : 1.0;
            const double spread = sigma * std::sqrt(weaker);
            odds += byChance - std::log(2 / (spread * std::sqrt(2 * std::numbers::pi))) +
                    offsets[k] * offsets[k] / (2 * spread * spread);
            ++count;
        }
        return count > 0 && odds > 0;
    }

    /// Whether the lines that hit `super`, a multiple of hit `cell`, explains beyond the cell are likelier a few of the
    /// weak lines of its superstructure than lines of something else, over lines of the search that span `span`
    /// degrees. A line of something else lies anywhere on the span. A line of the superstructure lies from its extra
    /// reflection as the multiple's other lines lie from theirs, scattered as a normal error is whose mean distance is
    /// theirs; and of its extra reflections any number may show, as likely few as many, so that just these show with
    /// the chance of one choice of so many among them. The more extra reflections a multiple has, the less a line or
    /// two that they meet tell of its lattice.
    double OddsOfTheSuperstructure(std::size_t super, std::size_t cell, int twins, double span)
    {
        const std::vector<bool>& leftBySuper = Left(super);
        const std::vector<bool>& leftByCell = Left(cell);
        const std::vector<double>& offsets = Offsets(super);
        std::vector<double> beyond;
        double others = 0;
        int otherCount = 0;
        for (std::size_t k = 0; k < offsets.size() && k < leftBySuper.size() && k < leftByCell.size(); ++k) {
            if (leftBySuper[k] || (leftByCell[k] && twins > 0 && IsTwinOfALineOf(cell, k)))
                continue;
            if (leftByCell[k]) {
                beyond.push_back(offsets[k]);
            } else {
                others += offsets[k];
                ++otherCount;
            }
        }
        if (beyond.empty() || otherCount == 0 || others <= 0 || span <= 0)
            return 1;
        // The mean distance of a normal error from its place is sigma times the root of two over pi.
        const double sigma = std::sqrt(std::numbers::pi / 2) * others / otherCount;
        const auto shown = double(beyond.size());
        const double extra = std::max(shown, double(std::max(0, m_hits[super].LineCount - m_hits[cell].LineCount)));
        double odds = Scalar::LogGamma(shown + 1) + Scalar::LogGamma(extra - shown + 1) - Scalar::LogGamma(extra + 2);
        for (const double offset : beyond)
            odds += std::log(span / (sigma * std::sqrt(2 * std::numbers::pi))) - offset * offset / (2 * sigma * sigma);
        return std::exp(odds);
    }

    /// Whether hit `super`, a multiple of hit `cell`, explains lines that the cell leaves unindexed as its lattice's
    /// own: more of them, as near to its extra reflections as NearnessOfTheLinesExplainedBeyond asks, than those
    /// reflections would meet by chance, over lines of the search that span `span` degrees.
    bool ExplainsItsOwnLinesBeyond(std::size_t super, std::size_t cell, double span)
    {
        return ChanceOfItsOwnLinesBeyond(super, cell, span) < ChanceOfTheLinesExplained;
    }

    /// How often the extra reflections of hit `super`, a multiple of hit `cell`, would meet by chance as many of the
    /// lines that the cell leaves as they do, as ExplainsItsOwnLinesBeyond weighs them; 1 where they meet none as
    /// the lattice's own lines.
    double ChanceOfItsOwnLinesBeyond(std::size_t super, std::size_t cell, double span)
    {
        // The K-alpha-2 twins of the cell's lines are no lines that the multiple explains beyond it.
        const int twins = TwinsExplainedBeyond(super, cell);
        const int explained = m_hits[cell].Unindexed - m_hits[super].Unindexed - twins;
        if (explained < FewestLinesExplained)
            return 1;
        const std::optional<double> near = NearnessOfTheLinesExplainedBeyond(super, cell, twins);
        if (!near)
            return 1;
        const int extra = std::max(0, m_hits[super].LineCount - m_hits[cell].LineCount);
        const double covered = std::min(1.0, extra * 2 * *near / span);
        return covered < 1 ? ChanceOfExplaining(explained, m_hits[cell].Unindexed - twins, covered) : 1;
    }

    /// Whether hit `super` is a multiple of hit `cell`.
    bool IsMultiple(std::size_t super, std::size_t cell) { return IsMultiple(super, cell, SupercellTolerance); }

    /// Whether the lattice of hit `super` is a multiple of that of hit `cell` up to LargestSupercell, within a
    /// relative `tolerance`, as SupercellMultiple says; false where either has no lattice.
    bool IsMultiple(std::size_t super, std::size_t cell, double tolerance)
    {
        if (!Lattice(super) || !Lattice(cell))
            return false;
        return Answer(super, cell, HitPairAnswers::Asked::Multiple, tolerance, [&] {
            return SupercellMultiple(*Lattice(super), *Lattice(cell), tolerance, LargestSupercell) > 0;
        });
    }

    /// Whether the lattices of hits `a` and `b` have one reduced cell, as SameReducedCell says at `tolerance` for the
    /// edges and for the cosines; false where either has no lattice.
    bool SameReducedCells(std::size_t a, std::size_t b, double tolerance)
    {
        if (!Lattice(a) || !Lattice(b))
            return false;
        return Answer(a, b, HitPairAnswers::Asked::SameReducedCell, tolerance,
                      [&] { return SameReducedCell(*Lattice(a), *Lattice(b), tolerance, tolerance); });
    }

    /// Whether the counts confirm hit `super` as the lattice above hit `cell`, as `find` says, kept for the next order
    /// of the same lines and counts.
    template <class Find>
    bool RisesShown(std::size_t super, std::size_t cell, Find&& find)
    {
        return Answer(super, cell, HitPairAnswers::Asked::RisesShown, 0, std::forward<Find>(find));
    }

    /// Puts hit `from` at the place `at` above it; the hits between go one place down.
    void MoveUp(std::size_t from, std::size_t at)
    {
        const auto first = std::ptrdiff_t(at);
        const auto last = std::ptrdiff_t(from);
        std::rotate(m_hits.begin() + first, m_hits.begin() + last, m_hits.begin() + last + 1);
        std::rotate(m_items.begin() + first, m_items.begin() + last, m_items.begin() + last + 1);
    }

    /// Puts hit `from` at the place `at` below it; the hits between go one place up.
    void MoveDown(std::size_t from, std::size_t at)
    {
        const auto first = std::ptrdiff_t(from);
        const auto last = std::ptrdiff_t(at);
        std::rotate(m_hits.begin() + first, m_hits.begin() + first + 1, m_hits.begin() + last + 1);
        std::rotate(m_items.begin() + first, m_items.begin() + first + 1, m_items.begin() + last + 1);
    }

private:
    template <class Find>
    bool Answer(std::size_t a, std::size_t b, HitPairAnswers::Asked asked, double tolerance, Find&& find)
    {
        if (!m_pairs)
            return find();
        return m_pairs->Answer(m_items[a].Id, m_items[b].Id, asked, tolerance, std::forward<Find>(find));
    }

    using Item = HitFindings;
    const IndexingState& m_state;
    std::span<CellRec> m_hits;
    std::vector<Item> m_items;
    std::optional<std::vector<bool>> m_twins;
    HitPairAnswers* m_pairs = nullptr; // those kept for later orders, where the hits' findings are kept
};

/// The faint peaks among the lines of the search, from the first line to the reach of the search.
struct SearchFaintPeaks {
    std::vector<FaintPeak> Peaks;
    double From = 0;
    double Reach = 0;
    double Span() const { return Reach - From; }
};

/// The faint peaks of the run among the lines of the search.
SearchFaintPeaks FaintLinesOf(const IndexingState& state);

} // namespace kelo::indexingrun
