/*
 * Checks the path from a crystal structure to what the user sees and saves: a calculated pattern
 * gives reflections and merged lines, which become ordered tables, and the structure and its bonds
 * become XML sections. Some tests calculate from small ready-made structures, while the merging
 * tests build reflection lists by hand so that angles and intensities are exact. Reflection and
 * line lists count their entries from 1, and element 0 holds values about the list as a whole,
 * such as which entry is the strongest. Merging changes the reflection list it is given and
 * refills the line list, so the order of calls within a test matters.
 */
#include "engine/core/quantities/linecells.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/support/teststructures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <tuple>

namespace kelo {
namespace {

// Wavelength of copper K alpha 1 in angstrom, which makes the calculated d values angstroms too.
constexpr double CuKa1 = 1.5405929;

// Loads the space group tables before each test, since the tests look up groups by name and read
// their symmetry operations. LoadSGTables gives a false value on success, hence ASSERT_FALSE.
class Sections : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

// Takes the symmetry operations from the structure's own space group, so changes to the header or
// cell count only from the next call on; a result obtained earlier keeps its old values. The
// wavelength pair has 0 as its second member, leaving K alpha 1 alone.
CalcResult Calculate(const Structure& s)
{
    return CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), {CuKa1, 0}, {});
}

TEST_F(Sections, TheReflectionListHasTheColumnsOfItsCorrections)
{
    Structure s = Silicon();
    CalcResult r = Calculate(s);
    Table t = ReflectionTable(r.Reflections, {});
    QStringList captions;
    for (const TableColumn& c : t.Columns)
        captions << c.Caption;
    // Silicon() is calculated here with no correction switched on by the test, so the absorption
    // and orientation columns must be absent and the multiplicity comes last.
    EXPECT_FALSE(captions.contains("Abs"));
    EXPECT_FALSE(captions.contains("POC"));
    EXPECT_EQ(captions.back(), "m");
    // Table rows count from 0 but reflections from 1, so Rows[0] shows reflection 1. The assertion
    // ends the test before a row is read from a table of the wrong size.
    ASSERT_EQ(t.RowCount(), r.Reflections.Count());
    EXPECT_TRUE(t.Rows[0].Bold); // 111, the strongest
    // The multiplicity of 111 in a cubic crystal of this symmetry: the eight sign combinations of
    // (±1 ±1 ±1).
    EXPECT_EQ(t.Rows[0].Cells.back(), "8");

    s.Header.OrientationCorr = true;
    s.Header.OrientCoeff1 = 0.8F;
    s.Header.OrientVector1 = {1, 1, 1};
    r = Calculate(s);
    t = ReflectionTable(r.Reflections, {.ShowLpColumn = true});
    // With both optional columns on, the orientation correction stands directly before Lp, which
    // takes the last place.
    EXPECT_EQ(t.Columns[t.ColumnCount() - 2].Caption, "POC");
    EXPECT_EQ(t.Columns.back().Caption, "Lp");

    const Table lines = LineTable(r.Lines, false, false);
    EXPECT_EQ(lines.Rows[0].Cells.last(), " ");
    EXPECT_EQ(PhaseColumnMask(5, 1), "#0.00");
    EXPECT_EQ(PhaseColumnMask(1500, 3), "#0.0");
    EXPECT_EQ(PhaseAngleText({}), "0.0");
}

TEST_F(Sections, TheListsAreOrderedByTheirSortKey)
{
    Structure s = Silicon();
    // A wide range gives enough reflections for the three orders to differ.
    s.Header.TwoThetaTo = 140;
    const CalcResult r = Calculate(s);
    const ReflectionList& refl = r.Reflections;
    ASSERT_GT(refl.Count(), 8);
    // Takes the order by value, because sorting it in place would destroy the order that the later
    // checks walk through. Sorted, it must equal 1, 2, ... count, which rules out a 0, a gap and a
    // duplicate at once.
    const auto isPermutation = [](std::vector<int> rows, int count) {
        std::ranges::sort(rows);
        std::vector<int> all(static_cast<std::size_t>(count));
        std::iota(all.begin(), all.end(), 1);
        return rows == all;
    };
    const std::vector<int> byD = ReflectionOrder(refl, int(ReflSort::ByD));
    const std::vector<int> byI = ReflectionOrder(refl, int(ReflSort::ByIntensity));
    const std::vector<int> byF = ReflectionOrder(refl, int(ReflSort::ByF));
    for (const auto* rows : {&byD, &byI, &byF})
        EXPECT_TRUE(isPermutation(*rows, refl.Count()));
    // One index serves the three orders, as they have the same length. Neighbours may be equal,
    // since different reflections can share a d, an intensity or an |F|.
    for (std::size_t i = 1; i < byD.size(); ++i) {
        EXPECT_GE(refl[byD[i - 1]].D, refl[byD[i]].D);
        EXPECT_GE(refl[byI[i - 1]].Intensity, refl[byI[i]].Intensity);
        EXPECT_GE(refl[byF[i - 1]].F, refl[byF[i]].F);
    }
    EXPECT_NE(byI, byD) << "silicon's strongest reflections are not its first ones in d";
    EXPECT_NE(byF, byI) << "|F| falls with the angle, the intensity with Lp and the multiplicity as well";

    // The table lists the rows in that order, numbered as they are listed.
    const Table t = ReflectionTable(refl, {.Order = byI});
    ASSERT_EQ(t.RowCount(), refl.Count());
    EXPECT_EQ(t.Rows[0].Cells[0].trimmed(), "1");
    // Cell 0 is the row number, so the index cells start at 1 and run for as many columns as there
    // are index captions.
    EXPECT_EQ(t.Rows[0].Cells.mid(1, int(HKLCaptions().size())), HKLCells(refl[byI[0]].Hkl()));
    EXPECT_EQ(t.Rows.back().Cells.mid(1, int(HKLCaptions().size())), HKLCells(refl[byI.back()].Hkl()));

    const MergedLineList& lines = r.Lines;
    const std::vector<int> linesByI = LineOrder(lines, int(ReflSort::ByIntensity));
    EXPECT_TRUE(isPermutation(linesByI, lines.Count()));
    for (std::size_t i = 1; i < linesByI.size(); ++i)
        EXPECT_GE(lines[linesByI[i - 1]].Intensity, lines[linesByI[i]].Intensity);
    // A merged line has no |F| to sort by, so this key falls back to rising angle. The comparison
    // is strict because reflections at the same angle have been merged into one line.
    const std::vector<int> linesByAngle = LineOrder(lines, int(ReflSort::ByF));
    for (std::size_t i = 1; i < linesByAngle.size(); ++i)
        EXPECT_LT(lines[linesByAngle[i - 1]].TwoTheta, lines[linesByAngle[i]].TwoTheta);
    const Table lt = LineTable(lines, false, false, linesByI);
    EXPECT_EQ(lt.Rows[0].Cells.mid(1, int(HKLCaptions().size())), HKLCells(lines[linesByI[0]].Hkl()));

    // The headings that sort: 2-theta and d by d, I by intensity, |F| (of the reflections) by |F|.
    const Table columns = ReflectionTable(refl, {});
    for (int c = 0; c < columns.ColumnCount(); ++c) {
        const QString caption = columns.Columns[std::size_t(c)].Caption;
        int expected = -1;
        // The 2-theta heading is found by position: after the row number and the index columns, so
        // column 4 when there are three indices. A heading that matches none of the cases keeps
        // -1, meaning that it does not sort.
        if (caption == columns.Columns[std::size_t(HKLCaptions().size()) + 1].Caption || caption.startsWith("d"))
            expected = int(ReflSort::ByD);
        else if (caption == "I(f)")
            expected = int(ReflSort::ByIntensity);
        else if (caption.startsWith("| F |"))
            expected = int(ReflSort::ByF);
        EXPECT_EQ(SortKeyOfColumn(c, false), expected) << qPrintable(caption);
        // The second argument true asks about the line table, where |F| is not a sort key.
        EXPECT_EQ(SortKeyOfColumn(c, true), expected == int(ReflSort::ByF) ? -1 : expected) << qPrintable(caption);
    }
}

TEST_F(Sections, MergingJoinsWithinAThousandthOfADegreeFromTheFirst)
{
    ReflectionList list;
    // The fourth angle is only 0.0002 degrees from the third but 0.0011 from the first. Measured
    // from the first it opens a new line; measured from its neighbour it would wrongly join the
    // chain.
    for (float angle : {30.0F, 30.0005F, 30.0009F, 30.0011F})
        list.Add({.H = 1, .Multiplicity = 1, .TwoTheta = angle, .F = 1, .Intensity = 10});
    // Makes the second reflection (-1 1 0), which is not the Friedel mate (-1 0 0) of the first,
    // so it counts as a joined reflection.
    list[2].H = -1;
    list[2].K = 1;
    MergedLineList lines;
    MergeReflections({.Kind = 0, .MinIntensityPct = 0}, list, lines);
    ASSERT_EQ(lines.Count(), 2);
    // Tag counts the reflections that joined after the first, here the second and third. Their sum
    // of 30 is the strongest line and becomes 10000; the lone 10 becomes 10 / 30 of that, 3333.
    EXPECT_EQ(lines[1].Tag, 2);
    EXPECT_EQ(lines[1].Intensity, 10000);
    EXPECT_EQ(lines[2].Intensity, 3333);

    // A Friedel mate is summed but not counted, and the user anode's I/Ic is twice the strongest line.
    ReflectionList pair{{.H = 1, .K = 1, .L = 1, .TwoTheta = 20, .F = 1, .Intensity = 3},
                        {.H = -1, .K = -1, .L = -1, .TwoTheta = 20, .F = 1, .Intensity = 3}};
    // The pair sums to 3 + 3 = 6, and twice that is 12.
    EXPECT_FLOAT_EQ(MergeReflections({.Kind = 0, .Anode = 7}, pair, lines), 12);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[1].Tag, 0);
    EXPECT_EQ(lines[1].Hkl(), (Miller{1, 1, 1}));
    EXPECT_FLOAT_EQ(CalcRIR(3.052685F, 0, false), 2);
}

TEST_F(Sections, WeakReflectionsAndLinesAreDroppedAndTheStrongestIsFollowed)
{
    // A reflection below the minimum percentage goes, and the index of the strongest moves with it.
    ReflectionList list;
    for (const auto& [h, angle, intensity] : {std::tuple{1, 20.0F, 0.05F}, {2, 30.0F, 1000.0F}, {3, 40.0F, 500.0F}})
        list.Add({.H = h, .Multiplicity = 1, .TwoTheta = angle, .F = intensity, .Intensity = intensity});
    MergedLineList lines;
    // 0.01 % of the strongest, 1000, is 0.1, so the reflection of 0.05 is removed from the list
    // itself and the other two move up to places 1 and 2.
    MergeReflections({.Kind = 0, .MinIntensityPct = 0.01F}, list, lines);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Multiplicity, 1) << "the strongest, now first";
    EXPECT_FLOAT_EQ(list[0].Intensity, 0.1F);
    EXPECT_FLOAT_EQ(list[0].F, 1000);
    // Of the lines, the one of 0.5 hundredths of a percent rounds to 0, below the threshold of 1.
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[1].Intensity, 10000);
    EXPECT_EQ(lines[2].Intensity, 5000);
    // Element 0 of the lines holds the angle of the strongest line and, in D, the factor from
    // stored intensity to percent: 10000 * 0.01 = 100.
    EXPECT_FLOAT_EQ(lines[0].TwoTheta, 30);
    EXPECT_FLOAT_EQ(lines[0].D, 0.01F);
    // The reflections were added without a d, so merging derives it by Bragg's law from half of
    // 2-theta: 1.5405929 / (2 sin 15°), about 2.976.
    EXPECT_NEAR(lines[1].D, 1.5405929 / 2 / std::sin(15 * std::numbers::pi / 180), 1e-5);

    // The cut is the same on any scale: a structure whose strongest reflection is 0.1 on the calculation's scale, as
    // many of low I/Ic are, drops its weak ones too.
    ReflectionList small;
    for (const auto& [h, intensity] : {std::pair{1, 0.000005F}, {2, 0.1F}, {3, 0.05F}})
        small.Add({.H = h, .Multiplicity = 1, .TwoTheta = 20.0F + h, .F = 1, .Intensity = intensity});
    // The weakest is 0.000005 / 0.1 = 0.005 % of the strongest and goes, although a fixed cut
    // would have to be tiny to keep the other two.
    MergeReflections({.Kind = 0, .MinIntensityPct = 0.01F}, small, lines);
    ASSERT_EQ(small.Count(), 2);
    EXPECT_EQ(small[1].H, 2);

    // Whole pattern fitting keeps every reflection; merging alone keeps the sums.
    ReflectionList fitting = {{.H = 1, .TwoTheta = 20, .F = 1, .Intensity = 0.05F},
                              {.H = 2, .TwoTheta = 30, .F = 1, .Intensity = 1000}};
    // 0.05 is 0.005 % of 1000, below the 0.01 % passed in, and yet both reflections stay.
    ScaleReflections(3, 0.01F, fitting);
    EXPECT_EQ(fitting.Count(), 2);
    ReflectionList merged = fitting;
    MergeReflections({.Kind = -1}, merged, lines);
    ASSERT_EQ(lines.Count(), 2);
    // With Kind -1 the D of a line carries the summed intensity instead of a spacing; an angle of
    // 20 degrees would give a d of about 4.44.
    EXPECT_FLOAT_EQ(lines[1].D, 0.05F);

    // A joining reflection as strong as the line's first does not replace it; an empty list gives no line.
    ReflectionList tie{{.H = 1, .TwoTheta = 25, .F = 1, .Intensity = 5},
                       {.K = 1, .TwoTheta = 25, .F = 1, .Intensity = 5}};
    MergeReflections({}, tie, lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[1].Hkl(), (Miller{1, 0, 0}));
    EXPECT_EQ(lines[1].Tag, 1);
    ReflectionList none;
    // An empty list is rated as if its strongest line were 1, so the result is still defined. The
    // line left over from the tie must be cleared, while the percent factor in element 0 stays
    // usable.
    EXPECT_FLOAT_EQ(MergeReflections({}, none, lines), CalcRIR(1, 0, false));
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_FLOAT_EQ(lines[0].D, 0.01F);

    // Without a minimum, P1 and P-1, whose reflections no symmetry merges, still cut at 0.01 %; the other groups
    // take the 0 as it stands.
    StructRec header;
    header.MinIntensity = 0;
    for (const auto& [group, percent] :
         {std::pair{"P1 (1)", 0.01F}, std::pair{"P-1 (2)", 0.01F}, std::pair{"P21/c (14) <b-unique>", 0.0F},
          std::pair{"Fm-3m (225)", 0.0F}, std::pair{"R-3c (167) <hex. obverse>", 0.0F}}) {
        const int entry = EntryNamed(group);
        ASSERT_GT(entry, 0) << group;
        EXPECT_FLOAT_EQ(MinIntensityPct(header, entry), percent) << group;
    }
    header.MinIntensity = 0.5F;
    // A minimum set in the header takes precedence over the 0.01 % that P1 otherwise gets.
    EXPECT_FLOAT_EQ(MinIntensityPct(header, EntryNamed("P1 (1)")), 0.5F);
}

TEST_F(Sections, TheStructureSectionHoldsSymmetryCellAndAtoms)
{
    Structure s = Silicon();
    s.Cell.Esd[0] = 0.0003F;
    s.Atoms[1].AtomicNumber = 14;
    s.Atoms[1].Charge = 2;
    XmlNode phase;
    // An older section is put in first, so that the count of one below proves that saving replaces
    // it rather than adding a second.
    phase.Add("CrystalStructure", "old");
    XmlSaveStructure(phase, s, ReadSymmetryOps(s.Cell.SpaceGroup), {.Name = "Silicon"}, false);
    ASSERT_EQ(phase.All("CrystalStructure").size(), 1u);
    const XmlNode& root = *phase.Find("CrystalStructure");
    EXPECT_EQ(root.Find("Symmetry")->Attr("id"), "Fd-3m(227)");
    EXPECT_EQ(root.Find("Symmetry")->TextOf("Setting"), "1");
    EXPECT_EQ(root.Find("Symmetry")->TextOf("System"), "Cubic");
    EXPECT_EQ(root.Find("Symmetry")->TextOf("LaueGroup"), "m3m");
    const XmlNode& a = *root.Find("UnitCell")->Find("a");
    EXPECT_EQ(a.Text, "5.4309");
    EXPECT_EQ(a.Attr("esd"), "0.0003");
    // Only a was given a deviation; b is written without the attribute, not with a 0.
    EXPECT_FALSE(root.Find("UnitCell")->Find("b")->Attr("esd"));
    EXPECT_EQ(root.Find("AsymmetryAtoms")->Find("Atom")->TextOf("Charge"), "+2");
    // One atom site in the asymmetric unit expands to the eight atoms of the diamond-type cell.
    EXPECT_EQ(root.Find("UnitCellAtoms")->Attr("N"), "8");
    // A density and absorption that the structure lacks, as at a wavelength without absorption data, are unknown.
    const auto unitCell = [&s](float density, float absorption) {
        s.Header.Density = density;
        s.Header.MassAbsorption = absorption;
        XmlNode saved;
        XmlSaveStructure(saved, s, ReadSymmetryOps(s.Cell.SpaceGroup), {.Name = "Silicon"}, false);
        const XmlNode& cell = *saved.Find("CrystalStructure")->Find("UnitCell");
        return cell.TextOf("Density") + " " + cell.TextOf("LAC");
    };
    // The linear absorption coefficient is density times mass absorption, 2.329 * 60.5 = 140.9.
    // Without the density the product is unknown too, so both turn to a question mark.
    EXPECT_EQ(unitCell(2.329F, 60.5F), "2.329 140.9");
    EXPECT_EQ(unitCell(2.329F, 0), "2.329 ?");
    EXPECT_EQ(unitCell(0, 60.5F), "? ?");
    EXPECT_EQ(SignedNumText(0, 1), "0.0");
    EXPECT_EQ(SignedNumText(0.5, 1), "+0.5");
    EXPECT_EQ(SignedNumText(-1, 0), "-1");
    EXPECT_EQ(AnisoLabel(3, ThermalKind::UAniso), "U12");
}

TEST_F(Sections, BondsReplaceTheirDistancesAndAddAngles)
{
    Structure s = Silicon();
    s.Header.BondAngles = true;
    const BondTables bonds = ListBonds(s, CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)), true);
    XmlNode phase;
    // Saving twice into one node with different units shows which save survives: the 0.3 nanometre
    // below can only come from the second.
    XmlSaveBonds(phase, s.Header, bonds, LengthUnit::Angstrom);
    XmlSaveBonds(phase, s.Header, bonds, LengthUnit::Nanometre);
    EXPECT_EQ(phase.All("BondDistances").size(), 1u);
    EXPECT_EQ(phase.All("BondAngles").size(), 2u);
    const XmlNode& distances = *phase.Find("BondDistances");
    EXPECT_EQ(distances.Find("MaximumDistance")->Text, "0.3");
    EXPECT_EQ(distances.Find("MaximumDistance")->Attr("unit"), "Nanometer");
    // Each silicon atom has four neighbours at about 2.35 angstrom. The next shell, at about 3.84,
    // lies beyond the limit of 3 angstrom.
    EXPECT_EQ(distances.All("Distance").size(), 4u);
    EXPECT_TRUE(distances.Find("Distance")->Attr("From"));
}

TEST_F(Sections, TheStructureSectionIsReadBackWithItsDeviations)
{
    ASSERT_TRUE(LoadAtomData());
    Structure s = Corundum();
    s.Cell.Esd[0] = 0.0003F;
    s.Atoms[1].AtomicNumber = 13;
    s.Atoms[2].AtomicNumber = 8;
    s.Atoms[2].XyzEsd[0] = 0.0002F;
    XmlNode root;
    // Must be a reference: the section is saved into the child inside root, and the reader is
    // handed root.
    XmlNode& phase = root.Add("Phase").SetAttr("id", "Corundum");
    XmlSaveStructure(phase, s, ReadSymmetryOps(s.Cell.SpaceGroup), {.Name = "Corundum", .Formula = "Al2 O3"}, false);
    const std::optional<StructureRead> read = ReadXmlStructure(root, "corundum.xml", {}, "Corundum", true);
    ASSERT_TRUE(read);
    const Structure& back = read->Value;
    // The name must come back whole, although the file splits it into a symmetry id and a setting.
    EXPECT_EQ(back.Cell.SpaceGroup, s.Cell.SpaceGroup);
    EXPECT_FLOAT_EQ(back.Cell.Lengths[2], s.Cell.Lengths[2]);
    EXPECT_FLOAT_EQ(back.Cell.Esd[0], 0.0003F);
    // The section also lists the atoms of the full cell, 30 for corundum, but reading must give
    // back the two of the asymmetric unit.
    ASSERT_EQ(back.AtomCount(), 2);
    EXPECT_FLOAT_EQ(back.Atoms[2].Xyz[0], s.Atoms[2].Xyz[0]);
    EXPECT_FLOAT_EQ(back.Atoms[2].XyzEsd[0], 0.0002F);
    EXPECT_EQ(back.Name, "Corundum");
}

} // namespace
} // namespace kelo
