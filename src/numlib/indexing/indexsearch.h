#pragma once

// What the searches for a cell share: the lines that they take, the forms that they tried and the lattices that they
// found.

#include "numlib/cell/cellrec.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/quadraticform.h"
#include "numlib/indexing/reducedcell.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelo::Ix {

constexpr double ShortestEdge = 2.0; // angstrom
constexpr double LargestZero = 0.5;  // degrees 2-theta
constexpr double SameCell = 0.003;   // relative, between reduced cells

/// The depth of the control record as an index into the tables of breadth by depth.
inline std::size_t DepthIndex(const CellRec& control)
{
    return std::size_t(std::clamp(int(control.Depth), 0, 3));
}

/// Changes of axes that keep the system's form: the same lattice solved from other trial indices. Each maps every trial
/// to the trial of its image, or -1 where the image is not among them; `Whole` tells those that map the trials onto
/// themselves.
struct AxisChanges {
    std::vector<std::vector<int>> Images;
    std::vector<bool> Whole;
};

/// The reduced cells of the lattices that the earlier parts of a search developed. A later part leaves a solution alone
/// whose reduced cell lies within `Near` of one of them: it would be refined to that lattice again. The parts that run
/// at once share none of their lattices, so that what each part does depends on the order of the parts alone and not
/// on the threads that run them.
class KnownLattices {
public:
    static constexpr double Near = 0.02; // relative, of the edges and the volume; and of the angles' cosines

    /// Whether a lattice of about this reduced cell was developed.
    bool Known(const CellConstants& reduced) const;

    void Add(const CellConstants& reduced);

    /// Adds the lattices of these reduced cells as Add of each in turn would, each unless one before it is of its
    /// lattice; the comparisons are shared out among `threads` (0 for every core).
    void AddAll(std::span<const CellConstants> cells, unsigned threads);

private:
    /// The edges on a logarithmic grid whose steps are a little longer than twice `Near`, so that a cell within `Near`
    /// of this one lies in the same place of the grid or in the next on `side` (-1 or 1 for each edge).
    using Cell = std::array<long long, 3>;
    static Cell CellOf(const CellConstants& reduced, Cell* side = nullptr);

    /// A known lattice as its comparisons take it: its reduced cell and volume, whether it makes a cell, its axes but
    /// the first, which lies along x with the first edge's length, and the translations that PrepareCell listed.
    struct Lattice {
        CellConstants Reduced{};
        double Volume = 0;
        std::array<double, 5> Axes{}; // x and y of the second, x, y and z of the third
        std::array<std::array<std::int8_t, 3>, PreparedCell::MostTranslations> Translations{};
        std::uint8_t TranslationCount = 0;
        bool Listed = false;
        bool Valid = false;
    };
    static Lattice Kept(const PreparedCell& cell);
    /// The prepared cell again, as much of it as the comparison with another takes of it.
    static PreparedCell Prepared(const Lattice& lattice);

    /// Cells by their places on the grid, and in each place by their volumes, each in the same place of every column:
    /// the volumes and edges in single precision, which tell most of them from another cell at a glance; the angles
    /// between their lone axes; their shapes, by the number of translations of each (3 for the axes alone, 0 for none)
    /// and where its values begin; and the number by which the rest of the cell is found. The places lie one after
    /// another in the order of their cells, and are found by open addressing.
    class Index {
    public:
        /// A cell to be added, and its place.
        struct Entry {
            Cell Place{};
            float Volume = 0;
            std::array<float, 3> Edges{};
            LoneAxisPairs Pairs;
            CellShape Shape;
            std::uint32_t Number = 0;
        };
        static Entry EntryOf(const PreparedCell& cell, std::uint32_t number);

        /// Adds cells.
        void Merge(std::vector<Entry> entries);
        std::vector<Entry> Entries() const;

        /// Whether `same` says true of the number of one of the cells of the places where one of the lattice of
        /// `query` may lie, among those of about its volume and edges whose lone axes and shape it may have.
        template <class Same>
        bool AnyNear(const PreparedCell& query, const Same& same) const;

    private:
        struct Key {
            float Volume = 0;
            std::array<float, 3> Edges{};
        };
        struct Range {
            Cell Of{};
            std::uint32_t Begin = 0;
            std::uint32_t End = 0;
            std::uint32_t Marks = 0; // where its marks begin
        };
        /// Of every Stride-th cell of a place, its volume: the marks of a place are few enough to be searched for the
        /// least volume of a comparison at once.
        static constexpr std::size_t Stride = 16;
        const Range* Find(const Cell& cell) const;
        std::size_t SlotOf(const Cell& cell) const;

        std::vector<Key> m_keys;
        std::vector<LoneAxisPairs> m_pairs;
        std::vector<std::uint8_t> m_shapeCounts;
        std::vector<std::uint32_t> m_shapeAt;
        std::vector<std::uint32_t> m_numbers;
        std::vector<float> m_shapeValues;
        std::vector<float> m_marks;
        std::vector<Range> m_ranges;        // of the places, in the order of their cells
        std::vector<std::uint32_t> m_slots; // one more than the number of the range, 0 where free
    };
    /// The lattices known before the cells now added, and those of them added so far, which join the others once
    /// all are added.
    Index m_index;
    Index m_recent;
    std::deque<Lattice> m_lattices;
};

/// One search of one call: the control record, the lines that it takes with their windows, and its breadth.
struct Search {
    const CellRec& Control;
    const IndexRequest& Request;
    CrystalSystem System;
    int Unknowns = 0;
    int Width = 1;
    std::vector<Miller> Trials;
    std::vector<std::vector<int>> Bases; // the observed lines that take trial indices
    std::vector<std::size_t> Used;       // the observed lines that the search takes
    std::vector<double> Q;               // of those lines
    std::vector<double> Tolerance;       // of Q: the error window at each line
    std::vector<double> ZeroSlopes;      // of Q: dQ / d(2-theta in degrees) at each line, where the wavelength is known
    int AllowedMisses = 1;
    /// Where set, lines of something else may make up to a third of the lines, however few the search allows else.
    bool ForeignShare = false;
    int Cutoff = 0;                          // of fm: a candidate lies below it
    AxisChanges Changes;                     // of Trials
    const KnownLattices* Known = nullptr;    // where set, the lattices of the earlier parts of the search
    DevelopedForms* Developed = nullptr;     // where set, the solutions that searches of the same lines refined
    const std::atomic<bool>* Stop = nullptr; // where set and raised, the search is to end at once
    /// The orders in which an orthorhombic lattice's edges are given to the axes of the space group, one of each that
    /// its conditions tell apart: order[i] is the lattice's edge of axis i.
    std::vector<std::array<int, 3>> Orders{{0, 1, 2}};

    const ObsLine& Line(std::size_t i) const { return Request.Observed[Used[i]]; }
    bool Stopping() const { return Stop && Stop->load(std::memory_order_relaxed); }
};

/// How many of `count` lines of the search a lattice may leave unindexed where lines of something else are few.
inline int FewMisses(const Search& s, std::size_t count)
{
    return s.AllowedMisses + int(count) / LinesPerUnindexed(s.System);
}

/// How many of `count` lines of the search a lattice may leave unindexed.
inline int SearchMisses(const Search& s, std::size_t count)
{
    return s.ForeignShare ? std::max(FewMisses(s, count), ForeignShareOf(count)) : FewMisses(s, count);
}

/// A quadratic form with the zero offset that goes with it.
struct Fit {
    QuadraticForm Form;
    double Zero = 0;
};

/// The longest edge of a lattice of the search. MaxCell bounds the d-spacings of the reflections that a cell's space
/// group allows, and of a lattice whose reflection of index 1 along an axis the group forbids, that of index 2 lies
/// within it: the edges reach twice as far, and each space group keeps the cells that it holds within the bound.
inline double LongestEdge(const Search& s)
{
    return 2.0 * s.Control.MaxCell;
}

/// The orders of the axes of an orthorhombic cell of the control record's space group whose reflections its
/// conditions tell apart.
std::vector<std::array<int, 3>> DistinctOrders(const CellRec& control);

/// dQ / d(2-theta in degrees) of an observed line.
double ZeroSlope(const Search& s, const ObsLine& line);

/// Q of an observed line when the pattern's zero lies `zero` degrees off.
double CorrectedQ(const Search& s, const ObsLine& line, double zero);

/// The same of a line of the search.
double CorrectedQ(const Search& s, std::size_t i, double zero);

/// Solves a small system in place by Gaussian elimination with partial pivoting. False when it is singular.
bool SolveSmall(int n, double* m, double* x);

/// Whether a solution of the base lines lies near a lattice that was developed already.
bool Seen(const std::vector<LatticeFit>& found, const QuadraticForm& form);

/// The solutions of base lines that were tried already. One whose square terms lie in the same cells of a grid of a
/// percent as those of an earlier one, and whose terms all agree with its terms within a percent of the largest, would
/// be refined to the same lattice, and is not tried again.
class TriedForms {
public:
    /// Whether a form like this one was tried; if not, it is now.
    bool Repeat(const QuadraticForm& form);

private:
    using Key = std::array<long long, 3>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<long long>()(k[0] * 1000003LL ^ k[1] * 7919LL ^ k[2]);
        }
    };
    std::unordered_map<Key, std::vector<FormTerms>, KeyHash> m_cells;
};

/// Adds a lattice or a candidate unless a better one of the same reduced cell is there; replaces a worse one.
template <class Found>
void KeepBest(std::vector<Found>& kept, const Found& found)
{
    for (Found& other : kept) {
        // The first edges apart, as SameReducedCell tells first, without a call for each of the many that differ.
        if (std::abs(other.Reduced[0] - found.Reduced[0]) > SameCell * found.Reduced[0])
            continue;
        if (SameReducedCell(other.Reduced, found.Reduced, SameCell)) {
            if (found.Score > other.Score)
                other = found;
            return;
        }
    }
    kept.push_back(found);
}

/// The lattices of many searches, each the best of those of its reduced cell, in the order in which they were first
/// found: as KeepBest keeps them, but each new one is compared only with those of about its three edges, so that
/// joining the lattices of a large search takes no longer than the search.
class DistinctLattices {
public:
    /// Keeps the lattice unless one of the same reduced cell is kept; where `better`, in its place if it scores higher.
    void Keep(const LatticeFit& fit, bool better = true);

    /// As Seen of Fits(), asked only of the lattices whose largest square term lies near that of the form.
    bool Seen(const QuadraticForm& form) const;

    const std::vector<LatticeFit>& Fits() const { return m_fits; }
    std::vector<LatticeFit> Take() { return std::move(m_fits); }

private:
    /// The edges on a logarithmic grid whose steps are a little longer than twice the tolerance of SameReducedCell,
    /// so that a cell that it takes for this one lies in the same place of the grid or in the next on `side` (-1 or 1
    /// for each edge), where one is asked for.
    using Cell = std::array<long long, 3>;
    static Cell CellOf(const LatticeFit& fit, Cell* side = nullptr);
    /// A form's largest square term on a logarithmic grid of a percent.
    static long long StepOf(double largest);
    void Place(std::size_t at);
    void Unplace(std::size_t at);

    std::vector<LatticeFit> m_fits;
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<long long>()(c[0] * 1000003LL ^ c[1] * 7919LL ^ c[2]);
        }
    };
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_cells;
    /// The terms of the lattices' forms by the step of their largest square term, beside the number of each.
    struct Stepped {
        FormTerms Terms{};
        std::size_t At = 0;
    };
    std::unordered_map<long long, std::vector<Stepped>> m_steps;
};

/// A new solution of the base lines, when no such form was tried and no such lattice found: refined, and kept when it
/// indexes enough lines.
void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             std::vector<LatticeFit>& found);

/// The same, for the many lattices of a search of many solutions.
void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             DistinctLattices& found);

} // namespace kelo::Ix
