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
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<long long>()(c[0] * 1000003LL ^ c[1] * 7919LL ^ c[2]);
        }
    };
    static Cell CellOf(const CellConstants& reduced, Cell* side = nullptr);

    /// The edges, the volume and the angles between lone axes of a cell of a place, and where the place keeps the
    /// rest of it.
    struct Size {
        std::array<double, 3> Edges{};
        double Volume = 0;
        std::uint32_t At = 0;
        LoneAxisPairs Pairs;
    };
    /// The cells of a place of the grid, and apart from them their sizes by volume, then their shapes in the same
    /// order, which tell most of them from another cell without a look at the rest.
    struct Place {
        std::vector<Size> Sizes;
        std::vector<CellShape> Shapes;
        std::vector<PreparedCell> Cells;
    };
    using Places = std::unordered_map<Cell, Place, CellHash>;
    /// Whether `each` says true of one of the cells, by its place, size and the number of its size there, of the
    /// places where one of the lattice of `query` may lie, of about its volume.
    template <class Each>
    static bool AnyNear(const Places& places, const PreparedCell& query, const Each& each);
    /// Whether a cell of this size and shape is of the lattice of `query`.
    static bool SameAs(const Size& size, const CellShape& shape, const PreparedCell& cell, const PreparedCell& query);
    /// Adds a cell to a place, whose sizes are then to be put in order; or only its size and shape, with the number
    /// of the cell kept elsewhere.
    static void Put(Place& place, PreparedCell cell);
    static void PutSize(Place& place, const PreparedCell& cell, std::size_t at);
    static void Order(Place& place);
    Places m_cells;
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
    return s.ForeignShare ? std::max(FewMisses(s, count), int(count) / 3) : FewMisses(s, count);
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
    void Keep(const LatticeFit& fit);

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
    std::unordered_map<long long, std::vector<std::size_t>> m_steps;
};

/// A new solution of the base lines, when no such form was tried and no such lattice found: refined, and kept when it
/// indexes enough lines.
void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             std::vector<LatticeFit>& found);

/// The same, for the many lattices of a search of many solutions.
void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             DistinctLattices& found);

} // namespace kelo::Ix
