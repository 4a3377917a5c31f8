#pragma once

// The search for unit cells that explain the positions of a pattern's low-angle lines.

#include "numlib/cell/cellrec.h"
#include "numlib/indexing/quadraticform.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/lines/linerec.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kelo {

/// One observed line, by rising 1/d.
struct ObsLine {
    bool Fixed = false; // the user has given its Miller indices
    Miller FixedHkl{};
    int Intensity = 1;  // 1 to 100
    float DStar = 0;    // 1/d, in 1/angstrom
    float DStarSq = 0;  // (1/d)^2
    float TwoTheta = 0; // degrees; with the wavelength, lets the search correct a zero offset
    /// It lies where the K-alpha-2 of a stronger line falls, with about half its height or the share of K-alpha-2
    /// that the pattern's counts show: a cell that leaves it is not charged for it, and it counts as unindexed only.
    bool Twin = false;
};

/// What IndexCell writes into Fom of the control record before it calls back without a candidate.
constexpr int IndexStageBegin = 999; // a new stage
constexpr int IndexStageBusy = 100;  // a share of the search is done

/// A lattice that explains the lines, before the reflection conditions of a space group are applied.
struct LatticeFit {
    QuadraticForm Form;
    double Zero = 0;  // degrees 2-theta
    double Score = 0; // the higher the better
    CellConstants Reduced{};
    /// Found by the zone search on the shortest axes of a solution whose own cell lies beyond the angles of a cell.
    bool OnShortestAxes = false;
};

/// What refining each solution of base lines gave, by its exact terms and the lines it was solved from: the space
/// groups of a system give many of the same trial indices to the same lines, and the later ones take the outcome of
/// the first instead of refining the solution again. Many threads may use it at once; as a solution develops alike
/// wherever it is met, what a search finds does not depend on which of them refined it first.
class DevelopedForms {
public:
    struct Key {
        FormTerms Terms{};
        std::array<int, 6> Base{}; // -1 past the base lines
        int Allowed = 0;           // lines that the search may leave unindexed
        bool operator==(const Key&) const = default;
    };

    /// Whether the solution was refined before; if so, `fit` takes what it gave.
    bool Find(const Key& key, std::optional<LatticeFit>& fit) const;
    /// Keeps what a solution gave, while the record holds fewer than MostSolutions: a deep search meets many millions,
    /// and one that is not kept is only refined again, to the same end.
    void Store(const Key& key, const std::optional<LatticeFit>& fit);

    static constexpr std::size_t MostSolutions = std::size_t(1) << 18;

private:
    static std::uint64_t HashOf(const Key& key);
    // Enough parts that threads seldom wait for one another, each on its own cache line.
    static constexpr std::size_t Shards = 1024;
    static constexpr std::size_t FirstSlots = 2 * MostSolutions / Shards; // of a part, twice its share
    static constexpr int SlotShift = 32;                                  // where the hash begins in a slot
    struct Solution {
        Key Of;
        std::optional<LatticeFit> Fit; // none for a solution that gave no lattice
    };
    /// The solutions of one part, by open addressing: each slot holds the upper half of a key's hash and one more
    /// than the place of its solution, 0 where it is free. At most half the slots are taken, so that a search for a
    /// key that is not there ends within a slot or two, and reads no solution whose hash differs.
    struct alignas(64) Shard {
        mutable std::mutex Lock;
        std::vector<std::uint64_t> Slots;
        std::vector<Solution> Solutions;

        /// The slot of the key, or the free one where it would go.
        std::size_t SlotOf(const Key& key, std::uint64_t hash) const;
        void Grow();
    };
    std::vector<Shard> m_shards = std::vector<Shard>(Shards);
    std::atomic<std::size_t> m_kept = 0;
};

/// The lattices of the searches of one run that share a crystal system, a prototype, its trial reflections and the
/// lines, so that a space group whose conditions leave the same trials as an earlier one only applies its conditions;
/// and the refined solutions and the lattices of the zones of the searches that share the lines.
/// The caller owns it, for one run.
class IndexCache {
public:
    struct Key {
        CrystalSystem System = CrystalSystem::Cubic;
        std::array<float, 3> Lengths{};
        std::array<float, 3> Angles{};
        IndexingDepth Depth = IndexingDepth::Rapid;
        int MaxCell = 0;
        float ErrWindow = 0;
        std::size_t Lines = 0;
        float FirstDStar = 0;
        float LastDStar = 0;
        double Wavelength = 0;
        std::vector<Miller> Trials; // those that the search gives the lines
        int ExtraMisses = 0;
        std::vector<std::size_t> Left; // lines that the search also solves without
        bool DevelopWithoutLeft = false;
        bool operator==(const Key&) const = default;
    };

    const std::vector<LatticeFit>* Find(const Key& key) const
    {
        for (const auto& [k, fits] : m_entries)
            if (k == key)
                return &fits;
        return nullptr;
    }
    void Store(const Key& key, std::vector<LatticeFit> fits) { m_entries.emplace_back(key, std::move(fits)); }

    /// The refined solutions of the searches whose key, but for its prototype and trials, is this one.
    DevelopedForms& Developed(const Key& key);

    /// What the parts of a search that solve cells from the zones of the lines found, part by part: they take no
    /// trial indices, so that the searches whose key, but for its prototype and trials, is the same, and whose parts of
    /// the zones come at the same place among all parts, find the same.
    struct ZoneFinds {
        bool Done = false;
        std::size_t Planes = 0;                     // plane lattices of a zone that were searched across
        std::vector<std::vector<LatticeFit>> Found; // of each part
    };
    /// Those of the searches with this key whose parts of the zones begin at part `first`.
    ZoneFinds& Zones(const Key& key, std::size_t first);

private:
    /// The key without the prototype and the trials.
    static Key Common(const Key& key);

    std::vector<std::pair<Key, std::vector<LatticeFit>>> m_entries;
    std::vector<std::pair<Key, std::unique_ptr<DevelopedForms>>> m_developed;
    std::vector<std::pair<std::pair<Key, std::size_t>, ZoneFinds>> m_zones;
};

/// The candidates that a call with a choice offers first, by rising fm. A triclinic search may offer some more after
/// them, past the fm: cells of a better figure of the search, and multiples of those offered that leave fewer lines.
inline constexpr int MostReportedByFm = 20;

struct IndexRequest {
    /// Non-zero: a call back for every candidate under the cutoff. Zero: the best one stays in the control record.
    int Choice = 0;
    std::span<const Miller> Trials;    // indices of the prototype's reflections, by falling d
    std::span<const ObsLine> Observed; // at least one
    double Wavelength = 0;             // angstrom; 0 where the angles are unknown and no zero offset is to be sought
    unsigned Threads = 0;              // 0 for every core
    IndexCache* Cache = nullptr;       // none: every call searches afresh
    double* Share = nullptr;           // where set, the share of the call's work done, before each call back
    /// The first observed lines, up to whose last a cell's every reflection counts in fm; 0 for all. Further up only
    /// those that explain a line count, and every line without one.
    std::size_t Judged = 0;
    /// Lines of something else that the search allows beyond those of its depth. Where any, a search of any system but
    /// the cubic is one for a list of which lines of something else may make up a third: a lattice may leave as many
    /// unindexed, its base lines reach further, a lattice of one or two constants is developed from as many of its own
    /// first lines as any, and a cell may not leave lines that its lattice explains but its group's conditions do not.
    int ExtraMisses = 0;
    /// Where set with ExtraMisses, the lines of something else may be many and as strong as the cell's own: fm lets a
    /// cell that puts its own lines close leave up to a third of the lines, whatever their strength, as the search
    /// lets a lattice leave them.
    bool ManyForeign = false;
    /// The first observed lines on which the search solves and develops its lattices; 0 for all. The lattices that it
    /// keeps are developed again on every line, which judge them.
    std::size_t Searched = 0;
    /// Where set with ExtraMisses, the observed lines that the best cell of an earlier search left unindexed. A search
    /// of two or three constants then solves lattices from the lines without them as well, and develops those on every
    /// line: where lines of something else lie among the first lines, the sets of base lines that leave them out are
    /// few, and the cell built from the others may not come from any of them.
    std::span<const std::size_t> Left;
    /// Where set with Left, a search of up to four constants solves lattices without those lines, and it keeps them as
    /// they were developed on the other lines, not developed again on every line: the lines of something else within
    /// the windows of the cell's reflections draw a fit on every line off, so that it meets the cell's own lines
    /// loosely. Fm still judges them on every line, and only those that the search on every line did not hold.
    bool DevelopWithoutLeft = false;
};

/// Searches cells of the control record's CrystalSystem (not Rhombohedral), with its LaueCode, ReflConditions and
/// AxisSetting, edges up to MaxCell and the breadth of its Depth. Fom holds the cutoff on the way in. Each candidate
/// is refined by least squares, with a zero offset where the wavelength is given, and reduced. The calling thread
/// alone calls `callback`, with the candidate or a stage code in the control record; a negative Fom written by the
/// callback stops the search. Returns 0 after a normal end and 1 after a stop.
int IndexCell(const std::function<void()>& callback, CellRec& control, const IndexRequest& request);

/// The reach in 1/d of a line that may lie `errWindow` degrees 2-theta off, at `dStar`: the window in radians times
/// cos(theta) / lambda. Without a wavelength, half the window in radians.
double DStarWindow(double errWindow, double dStar, double wavelength);

/// How many observed lines of a search of that depth a cell of that system may leave unindexed, as lines of something
/// else: one, two from Extensive on, and one more for every LinesPerUnindexed lines.
int AllowedUnindexed(IndexingDepth depth, std::size_t lines, CrystalSystem system);

/// The part of its error window within which a cell that puts its lines within their errors meets them: the window
/// is wide beside the errors of a measured list, and a cell of chance meets its lines anywhere within it.
inline constexpr double CloseShareOfWindow = 1.0 / 6;

/// How far `value` lies from the nearest of rising `values`; infinity where there are none.
double DistanceToNearest(const std::vector<double>& values, double value);

/// The chance that at least `explained` of `left` lines fall within windows that cover the share `covered` of the
/// span of the lines, as lines of something else fall anywhere.
double ChanceOfExplaining(int explained, int left, double covered);

/// How many of `lines` lines may be lines of something else in a list that holds many of them: a third.
int ForeignShareOf(std::size_t lines);

/// The same where the search takes the list as one of which lines of something else may make up a third, as
/// `foreignShare` says: a third of the lines where that is more.
int AllowedUnindexed(IndexingDepth depth, std::size_t lines, CrystalSystem system, bool foreignShare);

/// Of how many lines one may be left unindexed besides the few that every cell may leave. A lattice of one constant
/// that explains three lines of four is seldom one by chance, and a short cubic list that holds a few lines of another
/// phase keeps its cell; a lattice of more constants explains many lines that are not its own, and may leave one of
/// ten.
int LinesPerUnindexed(CrystalSystem system);

/// The figure by which an indexing run keeps and orders its cells: fm less HitFigureFN times the Smith-Snyder figure
/// F(N) (FN), lower is better. fm charges every reflection without a line alike, so a cell whose lines a laboratory
/// measured only down to a few percent, a large cell above all, leaves most of its reflections without one and has a
/// high fm however well it explains its lines; F(N) weighs the share of its reflections that the lines show with the
/// precision of their positions, and a larger cell that explains the lines by chance, with many spare reflections and
/// loose positions, has a low one.
constexpr int HitFigureFN = 4;
int HitFigure(const CellRec& cell);

/// The cutoff of fm that the search is given: any cell whose fm leaves room for an F(N) that brings its HitFigure to
/// the user's cutoff; only a cell with fewer reflections than half the lines (fm 100) is never one.
constexpr int SearchFomCutoff = 100;

/// The figure of merit fm of a cell whose `lines` (by falling d, as CalcHKL gives them) are compared with the
/// observed ones within the DStarWindow of ErrWindow: a penalty for every line that does not match and for every
/// observed line without a reflection, per calculated line. The faintest `allowedUnindexed` lines without a
/// reflection are counted in Unindexed but cost nothing, but for a line strong enough to be the cell's own, unless
/// `anyStrength`: then lines of something else may be many and as strong as the cell's own, but only for a cell that
/// meets at least half of its lines within CloseShareOfWindow of their windows; one that meets them more loosely is
/// allowed no more than AllowedUnindexed of its Depth and CrystalSystem, and a strong line costs. A Twin line without
/// a reflection counts in Unindexed but costs nothing and takes no place of the allowance. A reflection past `limit`
/// (1/d), the angle limit of the lines, counts only where it explains one of them. Sets Fom, Unmatched and Unindexed;
/// `explained`, where given, receives for each observed line whether a reflection explains it.
void CalcFMM(CellRec& cell, std::span<const LineRec> lines, std::span<const ObsLine> observed, double wavelength,
             int allowedUnindexed = 0, double limit = std::numeric_limits<double>::infinity(),
             std::vector<bool>* explained = nullptr, bool anyStrength = false);

/// How far past an angle limit of `dStar` (1/d) the reflections of a cell reach that may still explain a line below
/// it, one error window away: a line at the limit whose reflection lies just beyond it is the cell's own.
double ReflectionReach(double errWindow, double dStar, double wavelength);

/// The number of unknowns of the quadratic form of a crystal system: 1 cubic to 6 triclinic.
int UnknownsOf(CrystalSystem system);

} // namespace kelo
