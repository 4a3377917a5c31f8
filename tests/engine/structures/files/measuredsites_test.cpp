// The measured structures against a computation of their own: each site's multiplicity counted under the operators
// that the file lists, its nearest neighbour in the file's own cell, and the powder reflections found by summing the
// structure factor of every index triple.
#include "engine/structures/calculation/powder.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/cif.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/shareddata.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <numbers>

namespace kelo {
namespace {

/// x' = M x + t, read from a text such as "1/2+x,-y,z-x".
struct Op {
    std::array<std::array<int, 3>, 3> M{};
    std::array<double, 3> T{};
};

std::optional<Op> ParseOp(QString text)
{
    text = text.remove(u'\'').remove(u' ').toLower();
    const QStringList parts = text.split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    Op op;
    for (int r = 0; r < 3; ++r) {
        const QString& p = parts[r];
        int sign = 1;
        for (qsizetype i = 0; i < p.size(); ++i) {
            const QChar c = p[i];
            if (c == u'+' || c == u'-') {
                sign = c == u'-' ? -1 : 1;
            } else if (c >= u'x' && c <= u'z') {
                op.M[std::size_t(r)][std::size_t(c.unicode() - u'x')] = sign;
                sign = 1;
            } else if (c.isDigit() || c == u'.') {
                qsizetype j = i;
                while (j < p.size() && (p[j].isDigit() || p[j] == u'.' || p[j] == u'/'))
                    ++j;
                const QString number = p.mid(i, j - i);
                const double value = number.contains(u'/')
                                         ? number.section(u'/', 0, 0).toDouble() / number.section(u'/', 1, 1).toDouble()
                                         : number.toDouble();
                op.T[std::size_t(r)] += sign * value;
                sign = 1;
                i = j - 1;
            }
        }
    }
    return op;
}

double Frac(double v)
{
    return v - std::floor(v);
}

bool SamePoint(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    for (std::size_t i = 0; i < 3; ++i) {
        const double d = std::abs(Frac(a[i] - b[i] + 0.5) - 0.5);
        if (d > 0.001)
            return false;
    }
    return true;
}

std::vector<std::array<double, 3>> Orbit(const std::vector<Op>& ops, const std::array<double, 3>& x)
{
    std::vector<std::array<double, 3>> points;
    for (const Op& op : ops) {
        std::array<double, 3> y{};
        for (std::size_t r = 0; r < 3; ++r)
            y[r] = Frac(op.M[r][0] * x[0] + op.M[r][1] * x[1] + op.M[r][2] * x[2] + op.T[r]);
        if (std::ranges::none_of(points, [&](const auto& p) { return SamePoint(p, y); }))
            points.push_back(y);
    }
    return points;
}

double Number(const QString& text)
{
    return text.section(u'(', 0, 0).toDouble();
}

struct FileSite {
    QString Label;
    QString Element;
    std::array<double, 3> Xyz{};
    double Occupancy = 1;
};

struct FileStructure {
    std::vector<Op> Ops;
    std::vector<FileSite> Sites;
    std::array<double, 6> Cell{};
};

FileStructure ReadOwn(const QString& path)
{
    const CifDataBlock block = ParseCifFile(DecodeText(ReadBytes(path))).front();
    FileStructure f;
    const char* cellItems[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (std::size_t i = 0; i < 6; ++i)
        if (const auto v = block.Item(cellItems[i]))
            f.Cell[i] = Number(v->Text);
    for (const CifLoopTable& loop : block.Loops) {
        for (const char* name : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"})
            if (const int c = loop.Column(name); c >= 0)
                for (const auto& row : loop.Rows)
                    if (const auto op = ParseOp(row[c].Text))
                        f.Ops.push_back(*op);
        const int x = loop.Column("_atom_site_fract_x");
        if (x < 0)
            continue;
        const int label = loop.Column("_atom_site_label");
        const int type = loop.Column("_atom_site_type_symbol");
        const int occ = loop.Column("_atom_site_occupancy");
        for (const auto& row : loop.Rows) {
            FileSite s;
            s.Label = row[label].Text;
            QString element = type >= 0 ? row[type].Text : s.Label;
            s.Element = element.left(element.size() > 1 && element[1].isLower() ? 2 : 1);
            for (int i = 0; i < 3; ++i)
                s.Xyz[std::size_t(i)] = Number(row[loop.Column(QString("_atom_site_fract_") + char('x' + i))].Text);
            if (occ >= 0 && row[occ].Text != "?" && row[occ].Text != ".")
                s.Occupancy = Number(row[occ].Text);
            f.Sites.push_back(s);
        }
    }
    return f;
}

/// 1/d^2 of a triple in the cell.
double InverseDSq(const std::array<double, 6>& cell, const std::array<int, 3>& hkl)
{
    constexpr double Rad = std::numbers::pi / 180;
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = std::cos(cell[3] * Rad), cb = std::cos(cell[4] * Rad), cg = std::cos(cell[5] * Rad);
    // The direct metric, inverted.
    const double g[3][3] = {
        {a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            inv[j][i] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += hkl[std::size_t(i)] * hkl[std::size_t(j)] * inv[i][j];
    return s;
}

/// The distance between two fractional positions of the cell, in angstrom.
double Distance(const std::array<double, 6>& cell, const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    constexpr double Rad = std::numbers::pi / 180;
    const double ca = std::cos(cell[3] * Rad), cb = std::cos(cell[4] * Rad), cg = std::cos(cell[5] * Rad);
    const std::array<double, 3> d{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double l[3] = {cell[0], cell[1], cell[2]};
    const double g[3][3] = {{1, cg, cb}, {cg, 1, ca}, {cb, ca, 1}};
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += d[std::size_t(i)] * l[i] * d[std::size_t(j)] * l[j] * g[i][j];
    return std::sqrt(s);
}

TEST(MeasuredSites, MultiplicitiesNeighboursAndReflectionsAreThoseOfTheFilesOwnOperators)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_FALSE(LoadSGTables(true));
    const QStringList files = QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = SharedData("structures/" + name);
        const FileStructure own = ReadOwn(path);
        const StructureRead read = ReadCif(path, {});
        const Structure& s = read.Value;
        ASSERT_FALSE(own.Ops.empty()) << "each file lists its operators";
        // A centred group that the table lacks holds each site again at the centring translations, under its label:
        // together they fill the site's positions.
        std::map<QString, int> multiplicities;
        std::map<QString, int> elements;
        for (int i = 1; i <= s.AtomCount(); ++i) {
            multiplicities[s.Atoms[i].Label] += s.Atoms[i].Multiplicity;
            elements[s.Atoms[i].Label] = s.Atoms[i].AtomicNumber;
        }
        EXPECT_EQ(multiplicities.size(), own.Sites.size());
        for (std::size_t i = 0; i < own.Sites.size(); ++i) {
            const FileSite& site = own.Sites[i];
            EXPECT_EQ(multiplicities[site.Label], int(Orbit(own.Ops, site.Xyz).size())) << site.Label.toStdString();
            if (s.AtomCount() == int(own.Sites.size())) {
                EXPECT_NEAR(s.Atoms[int(i) + 1].Occupancy, site.Occupancy, 1e-5) << site.Label.toStdString();
            }
        }
        // The nearest neighbour of each site, over every position of every site in this and the next cells, is the
        // one that the bond search finds from the atom of its label.
        Structure near = s;
        near.Header.BondLimits = {0, 4, 0.25F, 10};
        near.Header.IonicBondsOnly = false;
        near.Header.PyramidPairing = false;
        std::map<QString, float> nearest;
        for (const BondRec& bond : CalcBonds(near, ReadSymmetryOps(near.Cell.SpaceGroup))) {
            const QString& label = near.Atoms[bond.CentreAtom].Label;
            if (!nearest.contains(label) || bond.Distance < nearest[label])
                nearest[label] = bond.Distance;
        }
        std::vector<std::array<double, 3>> cellPositions;
        for (const FileSite& site : own.Sites)
            for (const auto& p : Orbit(own.Ops, site.Xyz))
                cellPositions.push_back(p);
        for (const FileSite& site : own.Sites) {
            const std::array<double, 3> x{Frac(site.Xyz[0]), Frac(site.Xyz[1]), Frac(site.Xyz[2])};
            double shortest = 4;
            for (const auto& p : cellPositions)
                for (int tx = -1; tx <= 1; ++tx)
                    for (int ty = -1; ty <= 1; ++ty)
                        for (int tz = -1; tz <= 1; ++tz)
                            if (const double d = Distance(own.Cell, x, {p[0] + tx, p[1] + ty, p[2] + tz}); d >= 0.01)
                                shortest = std::min(shortest, d);
            if (shortest < 4) {
                EXPECT_NEAR(nearest[site.Label], shortest, 1e-3) << site.Label.toStdString();
            }
        }
        // Reflections: every triple whose structure factor, with each element scattering as its atomic number, is not
        // zero; grouped by d, their counts are the multiplicities that the calculation lists at that d.
        Structure calc = s;
        calc.Header.MinIntensity = 1e-6F;
        calc.Header.TwoThetaFrom = 5;
        calc.Header.TwoThetaTo = 70;
        const CalcResult result = CalcPowderPattern(calc, ReadSymmetryOps(calc.Cell.SpaceGroup), {1.5405929, 0},
                                                    {.Purpose = CalcPurpose::Quiet});
        std::vector<std::pair<double, int>> listed; // d and multiplicity
        for (int i = 1; i <= result.Reflections.Count(); ++i)
            listed.emplace_back(result.Reflections[i].D, result.Reflections[i].Multiplicity);
        const double dMin = 1.5405929 / (2 * std::sin(35 * std::numbers::pi / 180));
        const double dMax = 1.5405929 / (2 * std::sin(2.5 * std::numbers::pi / 180));
        std::vector<std::pair<double, double>> found; // d and |F| / F(000)
        std::vector<std::array<double, 3>> atoms;     // every position in the cell
        std::vector<double> weights;
        for (std::size_t i = 0; i < own.Sites.size(); ++i)
            for (const auto& p : Orbit(own.Ops, own.Sites[i].Xyz)) {
                atoms.push_back(p);
                weights.push_back(elements[own.Sites[i].Label] * own.Sites[i].Occupancy);
            }
        double f000 = 0;
        for (double w : weights)
            f000 += w;
        const int n = int(std::ceil(std::max({own.Cell[0], own.Cell[1], own.Cell[2]}) / dMin)) + 1;
        for (int h = -n; h <= n; ++h)
            for (int k = -n; k <= n; ++k)
                for (int l = -n; l <= n; ++l) {
                    const double q = InverseDSq(own.Cell, {h, k, l});
                    if (q <= 0)
                        continue;
                    const double d = 1 / std::sqrt(q);
                    if (d < dMin || d > dMax)
                        continue;
                    std::complex<double> f;
                    for (std::size_t j = 0; j < atoms.size(); ++j)
                        f += weights[j] * std::polar(1.0, 2 * std::numbers::pi *
                                                              (h * atoms[j][0] + k * atoms[j][1] + l * atoms[j][2]));
                    found.emplace_back(d, std::abs(f) / f000);
                }
        // Every d, of the list and of the triples found, in one row; runs of d within the precision of a Single are
        // one d, whose triples the list must hold as often as they are found there with a structure factor.
        struct AtD {
            double D;
            int Listed;  // triples that the list stands for
            int Present; // triples found with a structure factor
            double F;    // |F| / F(000) of one found
        };
        std::vector<AtD> all;
        for (const auto& [d, m] : listed)
            all.push_back({d, m, 0, 0});
        for (const auto& [d, f] : found)
            all.push_back({d, 0, f > 1e-5, f});
        std::ranges::sort(all, {}, &AtD::D);
        int reported = 0;
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i;
            int listedHere = 0, present = 0;
            double strongest = 0;
            for (; j < all.size() && (j == i || all[j].D - all[j - 1].D < 3e-6 * all[j].D); ++j) {
                listedHere += all[j].Listed;
                present += all[j].Present;
                strongest = std::max(strongest, all[j].F);
            }
            // A weak one may fall below the list's cut; at the ends of the range a Single may lie on either side.
            const bool atEnd = all[i].D < dMin * 1.0001 || all[j - 1].D > dMax * 0.9999;
            if (!atEnd && (listedHere != 0 || strongest > 1e-2) && listedHere != present && reported++ < 5) {
                ADD_FAILURE() << "d " << all[i].D << ": " << present << " triples, strongest " << strongest
                              << ", listed " << listedHere;
            }
            i = j;
        }
    }
}

} // namespace
} // namespace kelo
