/*
 * Finds atoms on the same or nearly the same site and merges each group into its member with the
 * most electrons. AtomsNearSites only reports and looks across symmetry and cell borders;
 * MergeSameSites changes the structure and compares coordinates as they stand. RescaleBetaIJ and
 * TransformHKL stand apart: one adapts beta values to a changed cell, the other applies a symmetry
 * operator to a reflection.
 */
#include "engine/structures/geometry/splitatoms.h"

#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/symmetry/positions.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr float NearSplit = 0.5F; // angstrom

// Absorbed and Removed atoms both leave the list; Removed means that their electrons have been
// added to the keeper. A marked atom joins no further group.
enum class Mark { None, Kept, Absorbed, Removed };

// An atom of number 8 with charge -2 and occupancy 0.5 weighs (8 + 2) * 0.5 = 5.
float ElectronWeight(const AtomRec& atom)
{
    return float(atom.AtomicNumber - atom.Charge) * atom.Occupancy;
}

/// The distance of two fractional positions, of the nearest of their images in the neighbouring cells.
float NearestImageDistance(const CellMatrix& m, const std::array<float, 3>& spacings, const FracXyz& p,
                           const FracXyz& q)
{
    FracXyz d{};
    for (int k = 0; k < 3; ++k) {
        d[k] = p[k] - q[k];
        // Brings the difference to between -0.5 and 0.5, so 0.98 against 0.01 becomes -0.03.
        d[k] -= std::nearbyint(d[k]);
        // Planes of an axis lie a spacing apart: a difference across more of it than the distance sought is farther.
        if (std::abs(d[k]) * spacings[k] >= NearSplit)
            return NearSplit;
    }
    // The result is capped here, so NearSplit means "not near" and not a measured distance. In an
    // oblique cell the reduced difference need not be the shortest, hence the neighbouring cells
    // are tried too.
    float nearest = NearSplit;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            for (int c = -1; c <= 1; ++c)
                nearest = std::min(nearest, PointDistance(FracToCart(m, {d[0] + a, d[1] + b, d[2] + c}), {0, 0, 0}));
    return nearest;
}

} // namespace

// The result is indexed by atom number, with slot 0 empty. An atom number is entered once per site
// in reach, so it can occur several times in one list.
std::vector<std::vector<int>> AtomsNearSites(const Structure& structure, const SymmetryOps& ops)
{
    const CellMatrix m = CalcCellMatrix(structure.Cell);
    const std::array<float, 3> recip = ReciprocalLengths(structure.Cell);
    const std::array<float, 3> spacings{1 / recip[0], 1 / recip[1], 1 / recip[2]};
    std::vector<std::vector<int>> near(std::size_t(structure.AtomCount()) + 1);
    // Without a metric no distance can be told, so the lists stay empty.
    if (!std::ranges::all_of(recip, [](float r) { return r > 0; }))
        return near;
    const std::vector<CellSite> sites = CellSites(structure, ops);
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        if (atom.Multiplicity <= 0 || atom.Excluded)
            continue;
        for (const CellSite& site : sites)
            if (NearestImageDistance(m, spacings, atom.Xyz, site.Xyz) < NearSplit)
                near[std::size_t(i)].push_back(site.Atom);
    }
    return near;
}

// Each group forms around its first atom i: the others are compared with i, even after a heavier
// one has become the keeper. Returns whether the list got shorter.
bool MergeSameSites(Structure& structure, const SymmetryOps& ops, bool near)
{
    const CellMatrix m = CalcCellMatrix(structure.Cell);
    const int n = structure.AtomCount();
    std::vector<Mark> marks(std::size_t(n) + 1, Mark::None);
    // Sets middle only in the near mode; exact matches need no new position.
    const auto sameSite = [&](int i, int j, FracXyz& middle) {
        const FracXyz& p = structure.Atoms[i].Xyz;
        const FracXyz& q = structure.Atoms[j].Xyz;
        if (!near)
            return p == q;
        if (PointDistance(FracToCart(m, p), FracToCart(m, q)) >= NearSplit)
            return false;
        middle = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        return true;
    };
    for (int i = 1; i < n; ++i) {
        if (marks[std::size_t(i)] != Mark::None)
            continue;
        int keeper = i;
        float w = ElectronWeight(structure.Atoms[i]);
        bool found = false;
        FracXyz middle{};
        std::vector<int> group;
        for (int j = i + 1; j <= n; ++j) {
            if (marks[std::size_t(j)] != Mark::None || !sameSite(i, j, middle))
                continue;
            found = true;
            // Only a strictly larger weight takes over, so the lower number wins a tie. Weights 5,
            // 8 and 6 make the second atom the keeper and put the first and third into the group.
            if (ElectronWeight(structure.Atoms[j]) > w) {
                group.push_back(keeper);
                keeper = j;
                w = ElectronWeight(structure.Atoms[j]);
            } else {
                group.push_back(j);
            }
        }
        if (!found)
            continue;
        for (int g : group)
            marks[std::size_t(g)] = Mark::Absorbed;
        // Also guards the division by w below. Without electrons the group still goes, and the
        // keeper stays unchanged.
        if (w > 0) {
            // The electrons of the whole cell stay: those of each atom count as often as its site is in the cell,
            // and the site of the midpoint may have another multiplicity than the keeper's had.
            // Atoms without a multiplicity, as before a space group, count once each.
            AtomRec& kept = structure.Atoms[keeper];
            const bool counted = kept.Multiplicity > 0 && std::ranges::all_of(group, [&structure](int g) {
                                     return structure.Atoms[g].Multiplicity > 0;
                                 });
            const auto siteAtoms = [counted](const AtomRec& atom) { return counted ? double(atom.Multiplicity) : 1; };
            // Occupancy per electron of the keeper. Number 26 at occupancy 0.5 has w = 13 and f =
            // 1/26; absorbing 6 electrons at equal multiplicity gives 19/26 = 0.73.
            const double f = kept.Occupancy / w;
            double electrons = w * siteAtoms(kept);
            for (int g : group) {
                electrons += ElectronWeight(structure.Atoms[g]) * siteAtoms(structure.Atoms[g]);
                marks[std::size_t(g)] = Mark::Removed;
            }
            marks[std::size_t(keeper)] = Mark::Kept;
            // The electrons were summed with the old multiplicities, so this must come after the
            // sum and before the division below. A multiplicity going from 4 to 8 halves the
            // occupancy.
            if (near) {
                kept.Xyz = middle;
                if (counted && !ops.Ops.empty())
                    kept.Multiplicity = CountEquivPositions(ops, middle);
            }
            kept.Occupancy = float(electrons / siteAtoms(kept) * f);
        }
    }
    NumberedList<AtomRec> left;
    for (int i = 1; i <= n; ++i)
        if (marks[std::size_t(i)] != Mark::Absorbed && marks[std::size_t(i)] != Mark::Removed)
            left.Add(structure.Atoms[i]);
    // Has to be counted before the list is moved away.
    const bool removed = left.Count() < n;
    structure.Atoms = std::move(left);
    return removed;
}

// Beta values carry the factor a*(i) a*(j), so they change with the cell though the displacements
// do not. The cell must already hold its new reciprocal squares, and the old ones must not be 0.
// Doubling a in a right-angled cell scales b11 by 1/4 and b12 by 1/2.
void RescaleBetaIJ(const std::array<float, 3>& oldRecipSq, const CellRec& cell, std::span<AtomRec> atoms)
{
    const auto& s = cell.RecipSq;
    const auto& a = oldRecipSq;
    const std::array<float, 6> factor{s[0] / a[0],
                                      s[1] / a[1],
                                      s[2] / a[2],
                                      std::sqrt(s[0] * s[1]) / std::sqrt(a[0] * a[1]),
                                      std::sqrt(s[0] * s[2]) / std::sqrt(a[0] * a[2]),
                                      std::sqrt(s[1] * s[2]) / std::sqrt(a[1] * a[2])};
    // A first value of 0 is taken to mean that the atom has no anisotropic values.
    for (AtomRec& atom : atoms)
        if (atom.Aniso[0] != 0)
            for (int k = 0; k < 6; ++k)
                atom.Aniso[k] *= factor[k];
}

// Multiplies the indices as a row vector with the operator's rotation part. The phase is h times
// the translation, in cycles and not reduced: l = 3 with a shift of 1/2 along z gives 1.5.
TransformedHkl TransformHKL(const SymOpRec& op, Miller m)
{
    const int hkl[3] = {m.H, m.K, m.L};
    TransformedHkl t;
    for (int row = 0; row < 3; ++row) {
        t.Hkl.H += hkl[row] * op[row].Cx;
        t.Hkl.K += hkl[row] * op[row].Cy;
        t.Hkl.L += hkl[row] * op[row].Cz;
        // A zero denominator stands for no translation. The product is a double from the start, so
        // a shift of 1/2 is not cut to 0.
        if (op[row].TransDen != 0)
            t.Phase += double(hkl[row]) * op[row].TransNum / op[row].TransDen;
    }
    return t;
}

} // namespace kelo
