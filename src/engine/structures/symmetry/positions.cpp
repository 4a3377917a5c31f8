/*
 * Builds the orbit of a point under a group's operators and answers questions from it:
 * multiplicities, shared sites, cell listings, special-position ties and supercells. Generate does
 * the central work in the standard axes and records which rotation made each position;
 * EquivPositions turns the result back into the entry's own axes, and CountEquivPositions needs
 * only its size. Points are wrapped before they are compared, because the comparison takes plain
 * differences. Atom numbers start at 1 throughout. SiteConstraints relies on the stored
 * multiplicity being current, as ScaleCoordinates keeps it when there are operators.
 */
#include "engine/structures/symmetry/positions.h"

#include "engine/structures/coordtext.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "numlib/cell/axisswap.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// Smaller than SamePosition, so that two values wrapped to either side of 0, such as -0.00005 and
// 0.00003, still compare as equal.
constexpr float WrapMargin = 0.0001F;
constexpr float SamePosition = 0.0005F;
// An uneven step: a rounder one such as 0.125 could carry a trial point from one special position
// onto another and give a misleading count.
constexpr float TrialStep = 0.12345F;

/// A position, and the rotation that made it: Sign times that of operator Op.
struct Generated {
    FracXyz Xyz{};
    int Op = 0;
    int Sign = 1;
};

bool Listed(const std::vector<Generated>& list, const FracXyz& p)
{
    // All three axes must agree; a point that differs by more than the tolerance on one axis alone
    // is a new position.
    return std::ranges::any_of(list, [&p](const Generated& g) {
        return std::abs(g.Xyz[0] - p[0]) <= SamePosition && std::abs(g.Xyz[1] - p[1]) <= SamePosition &&
               std::abs(g.Xyz[2] - p[2]) <= SamePosition;
    });
}

/// Wraps p and lists it unless it is there, then the same with its inverse when centric. Leaves p (and sign) as
/// last tested.
void AddNewPosition(bool centric, FracXyz& p, int op, int& sign, std::vector<Generated>& list)
{
    for (int pass = 0; pass < (centric ? 2 : 1); ++pass) {
        if (pass == 1) {
            // Both p and sign change in the caller too, so after a centric call they describe the
            // inverse of what was passed in. Generate builds on this.
            p = {-p[0], -p[1], -p[2]};
            sign = -sign;
        }
        WrapToCell(p);
        if (!Listed(list, p)) {
            // Tested only for a position that is really new, so exactly MostPositions entries fit
            // and the next distinct one throws.
            if (CountOf(list) == MostPositions)
                throw Error(ErrorNumber::Overflow, ResTextSub(Str::TooManyPositions, QString::number(MostPositions)));
            list.push_back({p, op, sign});
        }
    }
}

/// In the standard axes.
std::vector<Generated> Generate(const SymmetryOps& ops, FracXyz p)
{
    // The list is never empty on return, since the starting point itself is always added first.
    std::vector<Generated> list;
    list.reserve(MostPositions);
    SwapXYZ(ops.AxisSetting, p);
    int sign = 1;
    AddNewPosition(ops.Centric, p, 0, sign, list);
    // For a centric group p is now the inverse of the starting point and sign is -1. The operators
    // below act on that p, so each must start from this sign, or the recorded Sign would not
    // belong to its position.
    const int pSign = sign;
    for (int i = 0; i <= ops.LastOpIndex(); ++i) {
        // Operator 0 is taken as the identity and not applied; this pass serves to add the
        // centring translations of the starting point.
        FracXyz q = i == 0 ? p : ApplySymOp(ops.Ops[i], p);
        int qSign = pSign;
        AddNewPosition(ops.Centric, q, i, qSign, list);
        for (const FracXyz& t : ops.Centring) {
            // Starts from q as the call above left it, hence from qSign as well. A translation
            // does not alter the rotation, so Op stays i.
            FracXyz r{q[0] + t[0], q[1] + t[1], q[2] + t[2]};
            int rSign = qSign;
            AddNewPosition(ops.Centric, r, i, rSign, list);
        }
    }
    return list;
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Only the coefficients of x, y and z are taken: a translation moves an atom but does not turn its
// tensor.
Matrix3 Rotation(const SymOpRec& op, int sign)
{
    Matrix3 m{};
    for (int r = 0; r < 3; ++r)
        m[r] = {double(sign * op[r].Cx), double(sign * op[r].Cy), double(sign * op[r].Cz)};
    return m;
}

/// The six values 11, 22, 33, 12, 13, 23 as a symmetric matrix and back.
Matrix3 Tensor(const std::array<float, 6>& v)
{
    return {{{v[0], v[3], v[4]}, {v[3], v[1], v[5]}, {v[4], v[5], v[2]}}};
}

// Reads the upper triangle only, which is enough because R T R^t of a symmetric T is symmetric
// again.
std::array<float, 6> Components(const Matrix3& t)
{
    return {float(t[0][0]), float(t[1][1]), float(t[2][2]), float(t[0][1]), float(t[0][2]), float(t[1][2])};
}

/// R T R^t, with T in units in which it turns as fractional displacements do: `scale` per axis.
std::array<float, 6> Rotated(const std::array<float, 6>& values, const Matrix3& r, const FracXyz& scale)
{
    Matrix3 t = Tensor(values);
    // An off-diagonal value takes the scales of both its axes: with scales 2 and 3, component 12
    // is multiplied by 6 here and divided by 6 at the end. Scales of 1 leave the values as they
    // are, and none may be 0.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] *= scale[i] * scale[j];
    Matrix3 out{};
    // R enters twice, so a Sign of -1 cancels out: an inversion leaves the tensor unchanged.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    out[i][j] += r[i][k] * t[k][l] * r[j][l];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] /= scale[i] * scale[j];
    return Components(out);
}

/// The leading number of a text, rounded: leading blanks skipped, 0 when there is none.
int LeadingInteger(QStringView text)
{
    int i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    while (end < text.size() && (text[end].isDigit() || text[end] == '.'))
        ++end;
    bool ok = false;
    const double value = text.mid(i, end - i).toDouble(&ok);
    // The bound keeps the conversion to int in range. A lone sign or a text like "1.2.3" fails to
    // parse and gives 0, which ParseSupercellSize then rejects.
    return ok && std::abs(value) < 1e6 ? Scalar::Nearest(value) : 0;
}

/// The position of the next "x", else ",", else " " at or after `start` (0-based); -1 for none.
qsizetype NextSeparator(qsizetype start, const QString& text)
{
    // The kind of separator counts before its place: in "2,2x3" the "x" is found first, although
    // the comma stands earlier.
    for (QChar separator : {QChar('x'), QChar(','), QChar(' ')})
        if (const qsizetype at = text.indexOf(separator, start); at >= 0)
            return at;
    return -1;
}

} // namespace

void WrapToCell(FracXyz& p)
{
    for (float& v : p) {
        // -0.25 becomes 0.75, while -0.00005 is left alone.
        if (v < -WrapMargin)
            v = v - std::floor(v);
        else if (v > 1 - WrapMargin)
            v = v - std::floor(v + WrapMargin);
    }
}

std::vector<FracXyz> EquivPositions(const SymmetryOps& ops, const FracXyz& xyz)
{
    std::vector<FracXyz> positions;
    for (Generated& g : Generate(ops, xyz)) {
        // The negative setting undoes the exchange of axes made at the start of Generate.
        SwapXYZ(-ops.AxisSetting, g.Xyz);
        positions.push_back(g.Xyz);
    }
    return positions;
}

int CountEquivPositions(const SymmetryOps& ops, const FracXyz& xyz)
{
    return CountOf(Generate(ops, xyz));
}

Table PositionTable(const SymmetryOps& ops, const FracXyz& xyz, bool fractions)
{
    Table t;
    t.Columns = {{"#", Align::Left},   {"ns", Align::Right}, {"xc", Align::Right}, {"xs", Align::Right},
                 {"yc", Align::Right}, {"ys", Align::Right}, {"zc", Align::Right}, {"zs", Align::Right}};
    int number = 0;
    for (const FracXyz& p : EquivPositions(ops, xyz)) {
        ++number;
        QStringList cells{QString::number(number), QString::number(number).rightJustified(3, '0')};
        for (float v : p)
            cells << CoordText(v, fractions).left(5) << Format(v, "#0.0000");
        t.AddRow(cells);
    }
    return t;
}

namespace {

/// How often a point, brought into the cell, lies on one of the positions.
int TimesOnPositions(const std::vector<FracXyz>& positions, FracXyz xyz)
{
    // The positions are already wrapped, so the point must be too; xyz is a copy and the atom
    // keeps its own coordinates.
    WrapToCell(xyz);
    return int(std::ranges::count_if(positions, [&xyz](const FracXyz& p) {
        return std::abs(p[0] - xyz[0]) <= SamePosition && std::abs(p[1] - xyz[1]) <= SamePosition &&
               std::abs(p[2] - xyz[2]) <= SamePosition;
    }));
}

} // namespace

std::vector<SymmetryCopy> DetectSymmetryAtoms(const Structure& structure, const SymmetryOps& ops)
{
    std::vector<SymmetryCopy> copies;
    const int count = structure.AtomCount();
    for (int i = 1; i < count; ++i) {
        const AtomRec& first = structure.Atoms[i];
        std::vector<FracXyz> positions;
        for (int j = i + 1; j <= count; ++j) {
            const AtomRec& second = structure.Atoms[j];
            if (second.AtomicNumber != first.AtomicNumber || second.Xyz == first.Xyz)
                continue;
            // Generated only once a later atom of the same element turns up, then kept for the
            // rest of the inner loop, as it depends on the first atom alone.
            if (positions.empty())
                positions = EquivPositions(ops, first.Xyz);
            for (int k = TimesOnPositions(positions, second.Xyz); k > 0; --k)
                copies.push_back({i, j});
        }
    }
    return copies;
}

std::vector<std::vector<int>> AtomsSharingSites(const Structure& structure, const SymmetryOps& ops)
{
    std::vector<std::vector<int>> sites;
    const int count = structure.AtomCount();
    // One element more than there are atoms, so that atom numbers from 1 index it directly.
    std::vector<bool> placed(std::size_t(count) + 1, false);
    for (int i = 1; i < count; ++i) {
        const AtomRec& first = structure.Atoms[i];
        if (placed[std::size_t(i)] || first.Multiplicity <= 0 || first.Excluded)
            continue;
        const std::vector<FracXyz> positions = EquivPositions(ops, first.Xyz);
        std::vector<int> site{i};
        for (int j = i + 1; j <= count; ++j) {
            const AtomRec& other = structure.Atoms[j];
            if (placed[std::size_t(j)] || other.Multiplicity <= 0 || other.Excluded)
                continue;
            // Each candidate is compared with the first atom of the set, not with the other
            // members, so two members may lie further apart than the tolerance.
            if (other.Xyz == first.Xyz || TimesOnPositions(positions, other.Xyz) > 0) {
                site.push_back(j);
                placed[std::size_t(j)] = true;
            }
        }
        if (site.size() > 1)
            sites.push_back(std::move(site));
    }
    return sites;
}

std::vector<CellSite> CellSites(const Structure& structure, const SymmetryOps& ops)
{
    std::vector<CellSite> sites;
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        if (atom.Multiplicity <= 0 || atom.Excluded)
            continue;
        for (const FracXyz& p : EquivPositions(ops, atom.Xyz)) {
            // At the limit the listing ends at once, possibly partway through the positions of one
            // atom.
            if (CountOf(sites) == MostCellSites)
                return sites;
            sites.push_back({p, i});
        }
    }
    return sites;
}

SiteTies SiteConstraints(const SymmetryOps& ops, CrystalSystem system, const AtomRec& atom)
{
    const float x = atom.Xyz[0];
    const float y = atom.Xyz[1];
    const float z = atom.Xyz[2];
    const float d = TrialStep;
    const auto keeps = [&](float px, float py, float pz) {
        // A trial move stays on the site when the moved point has as many equivalent positions as
        // the atom's stored multiplicity; leaving a special position raises the count.
        return CountEquivPositions(ops, {px, py, pz}) == atom.Multiplicity;
    };
    SiteTies t;
    // Each axis is tried alone. With a mirror that maps y to -y, an atom at (0.1, 0.5, 0.2) keeps
    // its count when x or z moves but not when y does, giving X 1, Y 0, Z 3. A coordinate of
    // exactly 0 is not tried and stays fixed.
    if (x != 0 && keeps(x + d, y, z))
        t.X = 1;
    if (y != 0 && keeps(x, y + d, z))
        t.Y = 2;
    if (z != 0 && keeps(x, y, z + d))
        t.Z = 3;

    // Looks for coordinates that can move only together, among axes found fixed alone. The first
    // tie that holds ends the search, so the order of the trials decides.
    const auto tryTies = [&] {
        // Compares enumerator values, so the order in which CrystalSystem is declared matters
        // here.
        if (int(system) > int(CrystalSystem::Tetragonal))
            return;
        if (t.X == 0 && t.Y == 0 && t.Z == 0 && x != 0 && x == y && y == z && keeps(x + d, x + d, x + d)) {
            t = {1, 1, 1};
            return;
        }
        if (t.X == 0 && t.Y == 0 && x != 0) {
            // Each pair is the step in y that goes with a step d in x, and the code for it. Code
            // -2 means y = 2x here, while for Z it means z = -y.
            for (auto [dy, code] : {std::pair(d, 1), std::pair(-d, -1), std::pair(2 * d, -2)})
                if (keeps(x + d, y + dy, z)) {
                    t.X = 1;
                    t.Y = code;
                    return;
                }
        }
        if (t.Y == 0 && t.Z == 0 && y != 0) {
            for (auto [dz, code] : {std::pair(d, 2), std::pair(-d, -2)})
                if (keeps(x, y + d, z + dz)) {
                    t.Y = 2;
                    t.Z = code;
                    return;
                }
        }
        if (t.X == 0 && t.Z == 0 && x != 0) {
            for (auto [dz, code] : {std::pair(d, 1), std::pair(-d, -1)})
                if (keeps(x + d, y, z + dz)) {
                    t.X = 1;
                    t.Z = code;
                    return;
                }
        }
    };
    tryTies();

    // The offsets are worked out after the search because it returns from several places. For x =
    // 0.2 and y = 0.7 with code 1, OffY is 0.5; with code -1 it is 0.9. Fixed and free coordinates
    // keep 0.
    switch (t.Y) {
    case 1:
        t.OffY = y - x;
        break;
    case -1:
        t.OffY = y + x;
        break;
    case -2:
        t.OffY = y - 2 * x;
        break;
    default:
        break;
    }
    switch (t.Z) {
    case 1:
        t.OffZ = z - x;
        break;
    case 2:
        t.OffZ = z - y;
        break;
    case -1:
        t.OffZ = z + x;
        break;
    case -2:
        t.OffZ = z + y;
        break;
    default:
        break;
    }
    return t;
}

namespace {

/// Whether v times 10^power stays within what the fields can hold.
bool Scalable(float v, int power)
{
    const float scaled = std::abs(v * (power < 0 ? 0.1F : 10.0F));
    // Zero passes either way. Scaling up refuses 1.2, which would become 12; scaling down refuses
    // 0.00005, which would become 0.000005.
    return v == 0 || (power < 0 ? scaled >= 0.00001F : scaled < 10);
}

} // namespace

bool ScaleCoordinates(Structure& structure, const SymmetryOps& ops, int power)
{
    const float f = power < 0 ? 0.1F : 10.0F;
    // All atoms are checked before the first is changed, so a refusal leaves no half-scaled
    // structure.
    for (const AtomRec& atom : structure.Atoms)
        if (!std::ranges::all_of(atom.Xyz, [power](float v) { return Scalable(v, power); }))
            return false;
    for (AtomRec& atom : structure.Atoms) {
        for (float& v : atom.Xyz)
            v *= f;
        // Scaling can move an atom onto or off a special position, for example from 0.05 to 0.5,
        // so the old count may no longer hold.
        if (!ops.Ops.empty())
            atom.Multiplicity = CountEquivPositions(ops, atom.Xyz);
    }
    return true;
}

bool ScaleAnisoParams(Structure& structure, int power)
{
    const float f = power < 0 ? 0.1F : 10.0F;
    // A first component of 0 marks an atom as having no anisotropic values; the other components
    // may be 0 and still take part.
    const auto takesPart = [](const AtomRec& atom) { return atom.Aniso[0] != 0; };
    for (const AtomRec& atom : structure.Atoms)
        if (takesPart(atom) && !std::ranges::all_of(atom.Aniso, [power](float v) { return Scalable(v, power); }))
            return false;
    for (AtomRec& atom : structure.Atoms) {
        if (!takesPart(atom))
            continue;
        for (float& v : atom.Aniso)
            v *= f;
        atom.Biso = EquivalentBiso(structure.Cell, structure.Header, atom.Aniso);
        atom.BisoGiven = true;
    }
    return true;
}

std::optional<SupercellSize> ParseSupercellSize(const QString& text, bool& invalid)
{
    invalid = false;
    SupercellSize size;
    const qsizetype k = NextSeparator(0, text);
    // "2x2x1" is cut at both separators. In "2 x 2" the search after the "x" finds the blank right
    // behind it, so k2 equals p and the whole rest is read as Nb. Parts that are absent keep 1.
    if (k > 0) {
        size.Na = LeadingInteger(QStringView(text).left(k));
        const qsizetype p = k + 1;
        const qsizetype k2 = NextSeparator(p, text);
        if (k2 > p) {
            size.Nb = LeadingInteger(QStringView(text).mid(p, k2 - p));
            if (k2 + 1 < text.size())
                size.Nc = LeadingInteger(QStringView(text).mid(k2 + 1));
        } else if (p < text.size()) {
            size.Nb = LeadingInteger(QStringView(text).mid(p));
        }
    } else {
        size.Na = LeadingInteger(text);
    }
    for (int n : {size.Na, size.Nb, size.Nc})
        if (n < 1 || n > 99) {
            invalid = true;
            return std::nullopt;
        }
    // Nothing to build, but not an error: invalid stays false, which tells this nullopt from the
    // one above.
    if (size.Na == 1 && size.Nb == 1 && size.Nc == 1)
        return std::nullopt;
    return size;
}

bool BuildSupercell(Structure& structure, const SymmetryOps& ops, const SupercellSize& size, QString& note,
                    const QString& typed)
{
    const FracXyz n{float(size.Na), float(size.Nb), float(size.Nc)};
    // Anisotropic values turn with the atom; b(i,j) also shrink with the cell, while B(i,j) and U(i,j), being
    // relative to the reciprocal axes, stay.
    FracXyz recip = ReciprocalLengths(structure.Cell);
    // The tensors are turned in the standard axes, so the reciprocal lengths must be in the same
    // order.
    SwapXYZ(ops.AxisSetting, recip);
    const bool beta = structure.Header.ThermalKind == ThermalKind::Beta;
    const FracXyz scale = beta ? FracXyz{1, 1, 1} : recip;

    NumberedList<AtomRec> atoms;
    bool complete = true;
    for (const AtomRec& source : structure.Atoms) {
        if (source.Multiplicity <= 0 || source.Excluded)
            continue;
        for (Generated& g : Generate(ops, source.Xyz)) {
            AtomRec turned = source;
            if (!source.IsIsotropic()) {
                std::array<float, 6> values = source.Aniso;
                // Into the standard axes, turned there by the rotation that made this position,
                // and back. The division by the cell multiples comes after that, since n is in the
                // entry's own axes.
                SwapBIJ(ops.AxisSetting, values);
                values = Rotated(values, Rotation(ops.Ops[g.Op], g.Sign), scale);
                SwapBIJ(-ops.AxisSetting, values);
                if (beta) {
                    const std::array<float, 6> cellScale{n[0] * n[0], n[1] * n[1], n[2] * n[2],
                                                         n[0] * n[1], n[0] * n[2], n[1] * n[2]};
                    // For a 2x1x1 cell, b11 is divided by 4 and b12 and b13 by 2.
                    for (int j = 0; j < 6; ++j)
                        values[j] /= cellScale[j];
                }
                turned.Aniso = values;
            }
            SwapXYZ(-ops.AxisSetting, g.Xyz);
            // Incomplete only where an atom is left out: a supercell of just MaxAtoms atoms is whole.
            for (int ia = 0; ia < size.Na && complete; ++ia)
                for (int ib = 0; ib < size.Nb && complete; ++ib)
                    for (int ic = 0; ic < size.Nc && complete; ++ic) {
                        // Tested before adding, so complete turns false only when a further atom
                        // is waiting; the loop conditions then end all levels.
                        complete = atoms.Count() < MaxAtoms;
                        if (!complete)
                            break;
                        AtomRec& atom = atoms.Add(turned);
                        // With Na = 2, x = 0.25 gives 0.125 in the first cell and 0.625 in the
                        // second.
                        atom.Xyz = {(g.Xyz[0] + float(ia)) / n[0], (g.Xyz[1] + float(ib)) / n[1],
                                    (g.Xyz[2] + float(ic)) / n[2]};
                        atom.Multiplicity = 1;
                    }
            if (!complete)
                break;
        }
        if (!complete)
            break;
    }

    const auto& lengths = structure.Cell.Lengths;
    // Must be read before the lengths are multiplied below, since the note names the original
    // cell.
    const QString cellText = FormatNum(lengths[0], 3) + "x" + FormatNum(lengths[1], 3) + "x" + FormatNum(lengths[2], 3);
    note = ResTextSub(Str::SupercellOf, typed, cellText);

    // The list replaces the old one even when it was cut off at MaxAtoms. From here on the
    // structure is P1, while ops still describes the former group.
    structure.Atoms = std::move(atoms);
    if (SpaceGroupTable.Has(1))
        SetSpaceGroup(structure.Cell, 1);
    else
        structure.Cell.SpaceGroup = 1;
    structure.Cell.CrystalSystem = CrystalSystem::Triclinic;
    for (int axis = 0; axis < 3; ++axis)
        structure.Cell.Lengths[axis] *= n[axis];
    structure.Header.FormulaUnits *= n[0] * n[1] * n[2];
    return complete;
}

} // namespace kelo
