// The structure factors of the shared CIFs against those of python3-gemmi, a general crystallography library that
// reads the same files on its own: the file's own operators, its own expansion of the sites, its own IT92 scattering
// factors and its own displacement factors. Neutral atoms on both sides, no anomalous terms.

#include "engine/structures/calculation/powder.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "support/shareddata.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

constexpr double CuKAlpha1 = 1.5405929;
constexpr double DMin = 1.0; // angstrom

/// Reads "h k l" lines; prints "-" and the labels of the sites whose U(i,j) are not positive definite, |F| and the
/// multiplicity (with the Friedel mates) of each line, and the number of reflections within the sphere of 1/d of the
/// second argument that the group allows and that scatter but that no line stands for. Each site goes under each
/// operator that the file lists, once for each place it lands on; an image's temperature factor takes the indices
/// turned by the operator that made it. A label without an element ("KM") is read by its leading letters.
constexpr const char* PeerScript = R"(
import sys, math, cmath, gemmi
st = gemmi.read_small_structure(sys.argv[1])
block = gemmi.cif.read(sys.argv[1]).sole_block()
triplets = block.find_values('_space_group_symop_operation_xyz') or block.find_values('_symmetry_equiv_pos_as_xyz')
ops = [gemmi.Op(gemmi.cif.as_string(t)) for t in triplets] or list(st.find_spacegroup().operations())
rc = st.cell.reciprocal()
ra = (rc.a, rc.b, rc.c)
def element(site):
    if site.element.name != 'X':
        return site.element
    letters = ''.join(c for c in site.label if c.isalpha())
    for n in (2, 1):
        e = gemmi.Element(letters[:n].capitalize())
        if e.name != 'X':
            return e
    return site.element
def f0(el, s2):
    c = el.it92.get_coefs()
    return sum(c[i] * math.exp(-c[4 + i] * s2) for i in range(4)) + c[8]
def positive(u):
    m = [[u.u11, u.u12, u.u13], [u.u12, u.u22, u.u23], [u.u13, u.u23, u.u33]]
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] ** 2) - m[0][1] * (m[0][1] * m[2][2] - m[1][2] * m[0][2]) +
           m[0][2] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]))
    return m[0][0] > 0 and m[0][0] * m[1][1] - m[0][1] ** 2 > 0 and det > 0
def same(x, y):
    return all(min(abs(a - b), 1 - abs(a - b)) < 1e-4 for a, b in zip(x, y))
images = []
for site in st.sites:
    seen = []
    for op in ops:
        x = [v % 1.0 for v in op.apply_to_xyz([site.fract.x, site.fract.y, site.fract.z])]
        if not any(same(x, y) for y in seen):
            seen.append(x)
            images.append((site, element(site), op, x))
def structure_factor(h):
    s2 = st.cell.calculate_1_d2(h) / 4
    f = 0
    for site, el, op, x in images:
        if site.aniso.nonzero():
            r = [v * a for v, a in zip(op.apply_to_hkl(h), ra)]
            u = site.aniso
            q = (u.u11 * r[0] ** 2 + u.u22 * r[1] ** 2 + u.u33 * r[2] ** 2 + 2 * u.u12 * r[0] * r[1] +
                 2 * u.u13 * r[0] * r[2] + 2 * u.u23 * r[1] * r[2])
            t = math.exp(-2 * math.pi ** 2 * q)
        else:
            t = math.exp(-8 * math.pi ** 2 * site.u_iso * s2)
        phase = 2 * math.pi * sum(a * b for a, b in zip(h, x))
        f += site.occ * f0(el, s2) * t * cmath.exp(1j * phase)
    return abs(f)
def equivalents(h):
    turned = [tuple(v for v in op.apply_to_hkl(list(h))) for op in ops]
    return set(turned) | {tuple(-v for v in t) for t in turned}
print(' '.join(['-'] + [site.label for site in st.sites if site.aniso.nonzero() and not positive(site.aniso)]))
listed = [tuple(int(v) for v in line.split()) for line in sys.stdin if line.strip()]
for h in listed:
    print(structure_factor(h), len(equivalents(h)))
# The reflections of the sphere that the group allows and that scatter, but are not listed; those on its surface,
# which rounding may put either side, are left out.
group = gemmi.GroupOps(ops)
limit = 1 / float(sys.argv[2]) ** 2
reach = [int(a / float(sys.argv[2])) + 1 for a in (st.cell.a, st.cell.b, st.cell.c)]
known = {e for h in listed for e in equivalents(h)}
missing = 0
for h in range(-reach[0], reach[0] + 1):
    for k in range(-reach[1], reach[1] + 1):
        for l in range(-reach[2], reach[2] + 1):
            q = st.cell.calculate_1_d2([h, k, l]) / limit
            if (h, k, l) in known or (h, k, l) == (0, 0, 0) or q > 1 - 1e-4 or group.is_systematically_absent([h, k, l]):
                continue
            known |= equivalents((h, k, l))
            if structure_factor([h, k, l]) > 1e-3:
                missing += 1
print(missing)
)";

const QString SystemPython = QStringLiteral("/usr/bin/python3");

bool PeerInstalled()
{
    QProcess python;
    python.start(SystemPython, {"-c", "import gemmi"});
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

struct PeerResult {
    QStringList InvalidSites; // their labels
    int Missing = 0;
    std::vector<double> F;
    std::vector<int> Multiplicity;
};

PeerResult PeerStructureFactors(const QString& path, const QByteArray& hkl)
{
    QProcess python;
    python.start(SystemPython, {"-c", PeerScript, path, QString::number(DMin)});
    python.write(hkl);
    python.closeWriteChannel();
    PeerResult result;
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return result;
    }
    QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    result.InvalidSites = QString::fromUtf8(lines.takeFirst()).split(' ').mid(1);
    result.Missing = lines.takeLast().toInt();
    for (const QByteArray& line : lines) {
        result.F.push_back(line.split(' ').value(0).toDouble());
        result.Multiplicity.push_back(line.split(' ').value(1).toInt());
    }
    return result;
}

TEST(PeerFactors, TheStructureFactorsOfTheSharedCifsAreThoseOfAnIndependentLibrary)
{
    SKIP_WITHOUT_SHARED_DATA();
    if (!PeerInstalled())
        GTEST_SKIP() << "python3-gemmi, which calculates the structure factors to compare, is not installed";
    ASSERT_FALSE(LoadSGTables(true));
    int compared = 0;
    for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = SharedData("structures/" + name);
        Structure s = ReadCif(path, StructRec{}).Value;
        for (AtomRec& atom : s.Atoms) {
            // A B that the file does not give is 0 to the peer.
            if (!atom.BisoGiven && atom.IsIsotropic())
                atom.Biso = 0;
            atom.Charge = 0;
            AssignScatFactors(atom);
        }
        s.Header.AnomalousCorr = false;
        s.Header.GeometryKind = 0;
        s.Header.TwoThetaFrom = 0;
        s.Header.TwoThetaTo = float(2 * std::asin(CuKAlpha1 / (2 * DMin)) * 180 / std::numbers::pi);
        s.Header.MinIntensity = 1e-9F; // percent: every reflection that scatters at all
        s.Header.ThermalMode = ThermalMode::AsRead;
        const CalcResult result =
            CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), {CuKAlpha1, 0}, {.Purpose = CalcPurpose::Quiet});
        ASSERT_FALSE(result.NoReflections);
        QByteArray hkl;
        for (const CalcReflRec& r : result.Reflections)
            hkl += QByteArray::number(r.H) + ' ' + QByteArray::number(r.K) + ' ' + QByteArray::number(r.L) + '\n';
        const PeerResult peer = PeerStructureFactors(path, hkl);
        // A file whose displacement tensors cannot be is said to be so; its atoms are then calculated with their B.
        QStringList invalid;
        for (const int atom : result.InvalidAtoms)
            invalid << s.Atoms[atom].Label.trimmed();
        EXPECT_EQ(invalid, peer.InvalidSites);
        if (!peer.InvalidSites.isEmpty())
            continue;
        ASSERT_EQ(peer.F.size(), std::size_t(result.Reflections.Count()));
        // Every reflection of the sphere that the group allows and that scatters is listed, with its multiplicity.
        EXPECT_EQ(peer.Missing, 0);
        double largest = 0;
        for (const double f : peer.F)
            largest = std::max(largest, f);
        // The tables differ by their fits and by the linear interpolation of a grid 0.05 wide: a few tenths of an
        // electron in a weak reflection, about a percent in a strong one.
        for (int i = 1; i <= result.Reflections.Count(); ++i) {
            const CalcReflRec& r = result.Reflections[i];
            const double theirs = peer.F[std::size_t(i - 1)];
            EXPECT_NEAR(r.F, theirs, 0.4 + 0.015 * theirs + 0.002 * largest) << r.H << ' ' << r.K << ' ' << r.L;
            EXPECT_EQ(r.Multiplicity, peer.Multiplicity[std::size_t(i - 1)]) << r.H << ' ' << r.K << ' ' << r.L;
        }
        ++compared;
    }
    EXPECT_GE(compared, 25);
}

} // namespace
} // namespace kelo
