/*
 * Searches distances by symmetry expansion. CalcBonds takes each centre atom, generates the images
 * of each candidate neighbour, wraps them into the cell and steps them through the translations
 * that the distance window can reach. ListBonds sorts its result and derives group means,
 * short-bond colours and angles; NearestDistanceTexts reduces a one-atom search to one minimum per
 * atom. Atom numbers start from 1, and atom 0 asks for all centres.
 */
#include "engine/structures/geometry/bonds.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/colortables.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/scattering.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/positions.h"
#include "numlib/cell/axisswap.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kelo {

namespace {

constexpr float Nearest = 0.01F;     // angstrom: closer images are the atom itself
constexpr float OneAtomReach = 4.0F; // angstrom
// Applied to each coordinate by itself; along a 10 angstrom axis it amounts to 0.002 angstrom.
constexpr float SameImage = 0.0002F; // fractional
// Angstrom; the floor of the radius sum in IsShortBond.
constexpr float SmallestRadiusSum = 0.7F;
constexpr int MostAnglesPerAtom = 32;
// Degrees; an angle must be larger than this to be listed, so exactly 90 is left out.
constexpr float SmallestListedAngle = 90;
constexpr float ReachMargin = 0.001F; // fractional, for the rounding of the coordinates
// The longest window that the bond page takes, 10 angstrom, over lattice planes 1 angstrom apart: no real cell needs
// more, and a mistyped cell of a fraction of an angstrom ends its search at once.
constexpr int MostCellsInReach = 10;

/// The images of atom j under one operator: T, -T when centric, and each centring translation of both.
std::vector<FracXyz> Images(const SymmetryOps& ops, const SymOpRec& op, bool identity, const FracXyz& position)
{
    // Operator 0 is taken as the identity, so the position passes through unchanged.
    const FracXyz t = identity ? position : ApplySymOp(op, position);
    const auto inverse = [](const FracXyz& p) { return FracXyz{-p[0], -p[1], -p[2]}; };
    std::vector<FracXyz> images{t};
    if (ops.Centric)
        images.push_back(inverse(t));
    // A centric group with one centring translation gives four images: T, -T, T+c and -(T+c).
    // Coinciding images are not removed here; CalcBonds drops them.
    for (const FracXyz& c : ops.Centring) {
        const FracXyz u{t[0] + c[0], t[1] + c[1], t[2] + c[2]};
        images.push_back(u);
        if (ops.Centric)
            images.push_back(inverse(u));
    }
    return images;
}

double Dot(const Cartesian& a, const Cartesian& b)
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

/// The species key of an atom: symbol, then sign and digit of its charge, or two blanks.
QString SpeciesKey(const AtomRec& atom)
{
    // Symbol "Ti" with charge 4 gives "Ti+4", and symbol "O" without charge gives "O" and three
    // blanks. Only the last digit of the charge is kept, which holds the key to four characters.
    QString symbol = ScatFactorTable.Has(atom.ScatIndex) ? ScatFactorTable[atom.ScatIndex].Species.left(2) : "";
    symbol = symbol.leftJustified(2, ' ');
    if (atom.Charge == 0)
        return symbol + "  ";
    return symbol + (atom.Charge > 0 ? "+" : "-") + QString::number(std::abs(atom.Charge) % 10);
}

/// How far along each axis, in fractions of the cell, a distance can take a point: a vector of length d changes the
/// fractional coordinate along a by d |a*| at most, whatever the angles of the cell. A cell without a metric keeps to
/// the neighbouring cells.
FracXyz FractionalReach(const CellRec& cell, float distance)
{
    FracXyz reach{};
    const std::array<float, 3> recip = ReciprocalLengths(cell);
    for (int axis = 0; axis < 3; ++axis) {
        // With a* = 0.1 and a distance of 4 angstrom the reach is 0.4 of the cell, plus the
        // margin.
        const float r = distance * recip[axis] + ReachMargin;
        reach[axis] = recip[axis] > 0 && std::isfinite(r) ? std::min(r, float(MostCellsInReach)) : 1;
    }
    return reach;
}

/// The cell translations that can bring an image within reach of a centre, which may itself lie outside the cell.
struct CellSpan {
    std::array<int, 3> From{};
    std::array<int, 3> To{};
};

// Solves |image + t - centre| <= reach for whole t on each axis. Centre 0.1, image 0.9 and reach
// 0.4 give -1.2 to -0.4, so only t = -1. When no whole number fits, From exceeds To and the
// caller's loop does not run.
CellSpan CellsInReach(const FracXyz& reach, const FracXyz& centre, const FracXyz& image)
{
    CellSpan span;
    for (int axis = 0; axis < 3; ++axis) {
        const float offset = centre[axis] - image[axis];
        span.From[axis] = int(std::ceil(offset - reach[axis]));
        span.To[axis] = int(std::floor(offset + reach[axis]));
    }
    return span;
}

} // namespace

// The translation span only bounds the search; the Cartesian distance decides. Results come out
// ordered by centre atom, then by neighbour atom, and this order settles which of two coinciding
// neighbours is kept.
std::vector<BondRec> CalcBonds(const Structure& structure, const SymmetryOps& ops, int atom,
                               const std::function<bool()>& proceed)
{
    const CellMatrix m = CalcCellMatrix(structure.Cell);
    // A one-atom search ignores the header's window, so it works whatever limits are set there.
    float low = atom > 0 ? 0 : structure.Header.BondLimits[0];
    float high = atom > 0 ? OneAtomReach : structure.Header.BondLimits[1];
    if (low > high)
        std::swap(low, high);
    const bool ionic = atom == 0 && structure.Header.IonicBondsOnly;
    // Pairing starts the neighbours at i + 1: each pair of atoms appears under its lower number
    // only, and an atom is not paired with its own images.
    const bool unique = atom == 0 && structure.Header.PyramidPairing;
    const FracXyz reach = FractionalReach(structure.Cell, high);

    std::vector<BondRec> bonds;
    const int first = atom > 0 ? atom : 1;
    const int last = atom > 0 ? atom : structure.AtomCount();
    for (int i = first; i <= last; ++i) {
        const AtomRec& centre = structure.Atoms[i];
        const Cartesian q = FracToCart(m, centre.Xyz);
        // A neutral centre gets 0, which switches the charge filter off for it.
        const int ci = ionic ? centre.Charge : 0;
        for (int j = unique ? i + 1 : 1; j <= structure.AtomCount(); ++j) {
            // The product is negative only for opposite charges, so a charged centre skips neutral
            // neighbours as well as those of its own sign.
            if (ci != 0 && ci * structure.Atoms[j].Charge >= 0)
                continue;
            FracXyz position = structure.Atoms[j].Xyz;
            // The operators apply in their own axis setting. The position is swapped into it once,
            // and each image is swapped back with the negated setting before it is compared with
            // the centre, which was never swapped.
            SwapXYZ(ops.AxisSetting, position);
            for (int s = 0; s <= ops.LastOpIndex(); ++s) {
                for (FracXyz v0 : Images(ops, ops.Ops[s], s == 0, position)) {
                    SwapXYZ(-ops.AxisSetting, v0);
                    WrapToCell(v0);
                    // The span is worked out anew for each image, because it depends on where the
                    // wrapped image lies relative to the centre.
                    const CellSpan span = CellsInReach(reach, centre.Xyz, v0);
                    for (int tx = span.From[0]; tx <= span.To[0]; ++tx)
                        for (int ty = span.From[1]; ty <= span.To[1]; ++ty)
                            for (int tz = span.From[2]; tz <= span.To[2]; ++tz) {
                                const FracXyz v{v0[0] + float(tx), v0[1] + float(ty), v0[2] + float(tz)};
                                const float d = PointDistance(FracToCart(m, v), q);
                                // Nearest applies even when the lower limit is 0; otherwise the
                                // centre would be listed as its own neighbour at distance 0.
                                if (d < Nearest || d < low || d > high)
                                    continue;
                                // An atom on a special position is reached by several operators,
                                // and each image must count once. The neighbour's number is not
                                // compared, so of two atoms sharing a site only the lower-numbered
                                // one is listed.
                                const bool known = std::ranges::any_of(bonds, [&](const BondRec& b) {
                                    return b.CentreAtom == i && std::abs(b.NeighbourPos[0] - v[0]) <= SameImage &&
                                           std::abs(b.NeighbourPos[1] - v[1]) <= SameImage &&
                                           std::abs(b.NeighbourPos[2] - v[2]) <= SameImage;
                                });
                                if (!known)
                                    bonds.push_back({i, j, d, centre.Xyz, v});
                            }
                }
                // Asked once per operator rather than per translation, after all images of that
                // operator are done.
                if (proceed && !proceed())
                    return bonds;
            }
        }
    }
    return bonds;
}

// Needs an atom number above 0: with 0, CalcBonds would search all centres within the header's
// window instead.
QStringList NearestDistanceTexts(const Structure& structure, const SymmetryOps& ops, int atom)
{
    const std::vector<BondRec> bonds = CalcBonds(structure, ops, atom);
    if (bonds.empty())
        return {};
    // Indexed by atom number, with slot 0 unused. Infinity marks an atom without an image in reach
    // and becomes the ">" text below.
    std::vector<float> nearest(std::size_t(structure.AtomCount()) + 1, std::numeric_limits<float>::infinity());
    for (const BondRec& bond : bonds)
        nearest[std::size_t(bond.NeighbourAtom)] = std::min(nearest[std::size_t(bond.NeighbourAtom)], bond.Distance);
    QStringList texts;
    for (int k = 1; k <= structure.AtomCount(); ++k)
        texts << (std::isfinite(nearest[std::size_t(k)]) ? FormatNum(nearest[std::size_t(k)], 3)
                                                         : ">" + FormatNum(OneAtomReach, 3));
    return texts;
}

// Both vectors start from the centre of a, and the centre of b is never read, so the two bonds
// must share their centre.
float BondAngle(const CellRec& cell, const BondRec& a, const BondRec& b)
{
    const CellMatrix m = CalcCellMatrix(cell);
    const auto difference = [](const FracXyz& p, const FracXyz& q) {
        return FracXyz{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    };
    const Cartesian u = FracToCart(m, difference(a.NeighbourPos, a.CentrePos));
    const Cartesian w = FracToCart(m, difference(b.NeighbourPos, a.CentrePos));
    const double norms = Dot(u, u) * Dot(w, w);
    // A neighbour lying on the centre has no direction; 0 is returned instead of dividing by zero.
    if (norms == 0)
        return 0;
    // Rounding can carry the cosine of a straight angle just past -1, where acos would give NaN.
    const double c = std::clamp(Dot(u, w) / std::sqrt(norms), -1.0, 1.0);
    return float(std::acos(c) * 180 / std::numbers::pi);
}

// Radii 0.6 and 1.4 with 10 percent make bonds below 1.8 angstrom short. The radii table must be
// loaded first, or both radii count as 1.0.
bool IsShortBond(const Structure& structure, const BondRec& bond)
{
    float sum = SpeciesRadius(SpeciesKey(structure.Atoms[bond.CentreAtom])) +
                SpeciesRadius(SpeciesKey(structure.Atoms[bond.NeighbourAtom]));
    // User radii may be negative, so the sum needs a floor.
    sum = std::max(sum, SmallestRadiusSum);
    return bond.Distance < (1 - structure.Header.BondLimits[3] / 100) * sum;
}

QString BondSiteText(const AtomRec& atom, const FracXyz& position)
{
    // The label is padded or cut to exactly four characters, which keeps the coordinates aligned.
    return atom.Label.leftJustified(4, ' ', true) + " (" + FormatNum(position[0], 3) + "," + FormatNum(position[1], 3) +
           "," + FormatNum(position[2], 3) + ")";
}

// ListBonds addresses the distance columns by position: 3 is the distance, which it colours, and 4
// the group mean.
BondTables BondColumns()
{
    BondTables t;
    t.Distances.Columns = {{" #", Align::Left},
                           {Str::From, Align::Left},
                           {Str::To, Align::Left},
                           {DUnitLabel(true) + " ", Align::Right},
                           {InAngles(DUnitLabel(true)), Align::Right}};
    t.Angles.Columns = {{" #", Align::Left},
                        {Str::From, Align::Left},
                        {Str::To, Align::Left},
                        {Str::To, Align::Left},
                        {Str::AlphaColumn, Align::Right}};
    return t;
}

// Walks the sorted bonds once per centre atom, so rows are grouped by atom and ascend in distance
// within it.
BondTables ListBonds(const Structure& structure, std::vector<BondRec> bonds, bool withAngles)
{
    // IsShortBond looks radii up without loading them.
    ReadRadiiBin();
    std::ranges::stable_sort(bonds, {}, &BondRec::Distance);
    BondTables t = BondColumns();
    const QColor shortColor = ToQColor(WindowColors.ListLineColor);
    const float delta = structure.Header.BondLimits[2];
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        int n = 0;
        double sum = 0;
        float limit = 0;
        int angles = 0;
        // Writes into the last row added, so it must run before the next group's first row is
        // added. A group of one gets no mean, and the test also keeps an atom without bonds from
        // touching the previous atom's row.
        const auto closeGroup = [&] {
            if (n > 1)
                t.Distances.Rows.back().Cells[4] = FormatDSpacing(float(sum / n));
        };
        for (std::size_t b = 0; b < bonds.size(); ++b) {
            const BondRec& bond = bonds[b];
            if (bond.CentreAtom != i)
                continue;
            // The limit stays fixed at the group's first distance plus delta and does not creep
            // along. With delta 0.05, distances 1.90, 1.93 and 1.96 give a group of two with mean
            // 1.915, and 1.96 opens a new one.
            if (n != 0 && bond.Distance <= limit) {
                ++n;
                sum += bond.Distance;
            } else {
                closeGroup();
                n = 1;
                sum = bond.Distance;
                limit = bond.Distance + delta;
            }
            TableRow& row = t.Distances.AddRow({QString::number(n).leftJustified(2),
                                                BondSiteText(structure.Atoms[bond.CentreAtom], bond.CentrePos),
                                                BondSiteText(structure.Atoms[bond.NeighbourAtom], bond.NeighbourPos),
                                                FormatDSpacing(bond.Distance), " "});
            if (IsShortBond(structure, bond)) {
                t.AnyShort = true;
                row.CellColors[3] = shortColor;
            }
            if (!withAngles || angles >= MostAnglesPerAtom)
                continue;
            // Starting after b takes each pair of neighbours once. As bonds are sorted, the angles
            // of the shortest bonds are listed first when the cap cuts the list.
            for (std::size_t b2 = b + 1; b2 < bonds.size() && angles < MostAnglesPerAtom; ++b2) {
                if (bonds[b2].CentreAtom != i)
                    continue;
                const float angle = BondAngle(structure.Cell, bond, bonds[b2]);
                if (angle <= SmallestListedAngle)
                    continue;
                ++angles;
                t.Angles.AddRow({QString::number(angles).leftJustified(2),
                                 BondSiteText(structure.Atoms[bond.NeighbourAtom], bond.NeighbourPos),
                                 structure.Atoms[i].Label.trimmed(),
                                 BondSiteText(structure.Atoms[bonds[b2].NeighbourAtom], bonds[b2].NeighbourPos),
                                 Format(angle, "#0.00")});
            }
        }
        // The atom's last group has no following row to close it.
        closeGroup();
    }
    return t;
}

} // namespace kelo
