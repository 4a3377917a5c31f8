// Every other description of a measured structure (permuted axes in the group's matching setting, the other cells of
// a rhombohedral lattice, the other origin) gives the same powder lines: the same reflections at the same d and
// intensity.

#include "engine/structures/anomalous.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/axisswap.h"
#include "support/shareddata.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

// The scattering factors and the pattern must be calculated for the same wavelength, so both take
// it from here.
constexpr double CuKAlpha1 = 1.5405929;

// A line in a form that two descriptions of one structure can share: intensities are relative,
// because a cell of another volume may scale the absolute ones.
struct Line {
    float D;
    double Intensity; // of the strongest 100
};

std::vector<Line> LinesOf(const Structure& structure)
{
    CalcOptions options;
    options.Purpose = CalcPurpose::Quiet;
    const CalcResult result =
        CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup), {CuKAlpha1, 0}, options);
    // Starting at 1 avoids a division by zero when there are no lines or they have no intensity.
    // The strongest line becomes 100 provided that its raw intensity is at least 1.
    double strongest = 1;
    for (const LineRec& line : result.Lines)
        strongest = std::max(strongest, double(line.Intensity));
    std::vector<Line> lines;
    for (const LineRec& line : result.Lines)
        lines.push_back({line.D, line.Intensity * 100 / strongest});
    return lines;
}

// Compares the lists pair by pair, so both must come in the same order. A line may differ by 2e-4
// in d and by 0.05 on the scale of 100; after three wrong lines the loop ends, which keeps a
// failed structure from flooding the output.
void ExpectSameLines(const std::vector<Line>& actual, const std::vector<Line>& expected, const std::string& what)
{
    // Equal lengths make the indexing below valid, and an empty list is refused because it would
    // match without comparing anything.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    ASSERT_FALSE(expected.empty()) << what;
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size() && wrong < 3; ++i)
        if (std::abs(actual[i].D - expected[i].D) > 2e-4 ||
            std::abs(actual[i].Intensity - expected[i].Intensity) > 0.05) {
            ++wrong;
            ADD_FAILURE() << what << ": line " << i << " d " << actual[i].D << " I " << actual[i].Intensity
                          << ", expected d " << expected[i].D << " I " << expected[i].Intensity;
        }
}

/// The entry of the same group whose setting brings the structure back to the standard axes after `code`.
int PermutedEntry(int entry, int code)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    // Three different values mark the axes, so the order they end in identifies the permutation.
    const std::array<float, 3> probe{1, 2, 3};
    std::array<float, 3> standard = probe;
    SwapXYZ(group.AxisSetting, standard);
    for (int other = 1; other <= SpaceGroupCount(); ++other) {
        const SpaceGroupRec& candidate = SpaceGroupTable[other];
        // A group can have several entries for its origins or cell choices. The entry code must
        // match too, or the atoms would be read against another origin or cell.
        if (candidate.GroupNumber != group.GroupNumber || candidate.EntryCode != group.EntryCode ||
            std::abs(candidate.AxisSetting) > 5)
            continue;
        // The probe goes through the permutation and then through the candidate's own setting. If
        // it ends as the original entry's setting leaves it, the two steps together undo the
        // permutation.
        std::array<float, 3> back = probe;
        SwapXYZ(code, back);
        SwapXYZ(candidate.AxisSetting, back);
        if (back == standard)
            return other;
    }
    // No entry has the matching setting; the caller skips this code.
    return 0;
}

// Reads the shared structures anew for each test and keeps them with their file names, which label
// the failures.
class SettingChanges : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        const QDir folder(SharedData("structures"));
        for (const QString& name : folder.entryList({"*.cif"}, QDir::Files, QDir::Name)) {
            StructRec settings;
            settings.AnomalousCorr = true;
            Structure s = ReadCif(folder.filePath(name), settings).Value;
            // The factors belong to one wavelength and are stored in the structure, so the copies
            // that the tests change carry them along.
            ReadScatFactors(s, float(CuKAlpha1));
            s.Header.TwoThetaFrom = 5;
            s.Header.TwoThetaTo = 100;
            // With no lower limit a weak line cannot drop out of one description and stay in the
            // other through rounding.
            s.Header.MinIntensity = 0;
            if (SpaceGroupTable.Has(s.Cell.SpaceGroup) && s.AtomCount() > 0)
                Structures.emplace_back(name.toStdString(), s);
        }
        // Files without a known space group or without atoms are passed over above; this keeps the
        // tests from passing on a nearly empty set.
        ASSERT_GT(Structures.size(), 20U);
    }

    std::vector<std::pair<std::string, Structure>> Structures;
};

TEST_F(SettingChanges, PermutedAxesInTheMatchingSettingGiveTheSameLines)
{
    int compared = 0;
    for (const auto& [name, original] : Structures) {
        const std::vector<Line> expected = LinesOf(original);
        // Three axes have six orders, which leaves five besides the present one.
        for (int code = 1; code <= 5; ++code) {
            const int entry = PermutedEntry(original.Cell.SpaceGroup, code);
            if (entry == 0)
                continue;
            Structure permuted = original;
            // The axes and the group's setting have to change together: either one alone would
            // describe a different structure.
            PermuteAxes(permuted, code);
            ChooseSpaceGroup(permuted, entry);
            ExpectSameLines(LinesOf(permuted), expected, name + " " + AxisOrderText(code).toStdString());
            ++compared;
        }
    }
    // Codes without a matching entry are skipped, so a minimum number of comparisons is required.
    EXPECT_GE(compared, 20);
}

TEST_F(SettingChanges, TheOtherCellsOfARhombohedralLatticeGiveTheSameLines)
{
    int compared = 0;
    for (const auto& [name, original] : Structures) {
        if (!HasRhombohedralCells(original))
            continue;
        // Across a rhombohedral cell the anisotropic values become B, which changes the pattern by itself.
        Structure isotropic = original;
        isotropic.Header.ThermalKind = ThermalKind::Biso;
        for (AtomRec& atom : isotropic.Atoms)
            atom.Aniso = {};
        // Two references are needed: a conversion that drops the anisotropic values can match only
        // the pattern calculated without them, the others must match the full one.
        const std::vector<Line> expected = LinesOf(original);
        const std::vector<Line> expectedIsotropic = LinesOf(isotropic);
        for (const RhombohedralCell to :
             {RhombohedralCell::Rhombohedral, RhombohedralCell::Obverse, RhombohedralCell::Reverse}) {
            if (to == CellDescriptionOf(original.Cell.SpaceGroup))
                continue;
            Structure changed = original;
            // Asked of the original's cell, before the copy is converted and its entry changes.
            const bool drops = ConversionDropsAniso(CellDescriptionOf(original.Cell.SpaceGroup), to);
            ChangeRhombohedralCell(changed, to);
            ExpectSameLines(LinesOf(changed), drops ? expectedIsotropic : expected,
                            name + " to cell " + std::to_string(int(to)));
            ++compared;
        }
    }
    // One structure gives at most three comparisons, so this needs at least two rhombohedral
    // structures.
    EXPECT_GE(compared, 4);
}

TEST_F(SettingChanges, TheOtherOriginWithTheAtomsMovedGivesTheSameLines)
{
    int compared = 0;
    for (const auto& [name, original] : Structures) {
        if (!HasSecondOrigin(original.Cell.SpaceGroup))
            continue;
        Structure flipped = original;
        ASSERT_TRUE(FlipOrigin(flipped, true)) << name;
        EXPECT_NE(flipped.Cell.SpaceGroup, original.Cell.SpaceGroup) << name;
        ExpectSameLines(LinesOf(flipped), LinesOf(original), name + " other origin");
        // A second flip must lead back to the entry it started from, which shows that the two
        // origins are paired both ways.
        Structure back = flipped;
        ASSERT_TRUE(FlipOrigin(back, true)) << name;
        EXPECT_EQ(back.Cell.SpaceGroup, original.Cell.SpaceGroup) << name;
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

} // namespace
} // namespace kelo
