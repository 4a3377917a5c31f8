#include "engine/core/changes.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/work/loadedscans.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "numlib/cell/metric.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr float SiliconD = 3.1356F; // of its 111 line

FitProfileRec ProfileAt(float twoTheta, int h = 0, int k = 0, int l = 0)
{
    return {.TwoTheta = twoTheta, .TopCounts = 5000, .BackCounts = 100, .Fwhm = 0.1F, .H = h, .K = k, .L = l};
}

/// Three lines of rutile, and silicon's first as the internal standard, all shifted alike.
void LoadRutile(float shift)
{
    InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
    LatticeSet.CellType = 2;
    LatticeSet.UseInternal = true;
    LatticeSet.StdD = SiliconD;
    FitProfile = {ProfileAt(27.435F + shift, 1, 1, 0), ProfileAt(SinToTwoTheta(HalfLambda() / SiliconD) + shift),
                  ProfileAt(36.079F + shift, 1, 0, 1), ProfileAt(62.757F + shift, 0, 0, 2)};
    CollectLatticePeaks();
    RefineLattice();
}

TEST(Lattice, TetragonalCellFromThreeLinesAlsoWhenAllAreShifted)
{
    for (const float shift : {0.0F, 0.1F}) {
        LoadRutile(shift);
        EXPECT_NEAR(LatticeSet.StdObs, SinToTwoTheta(HalfLambda() / SiliconD) + shift, 1e-4);
        EXPECT_EQ(LatticeTable().RowCount(), 3); // the standard is no row
        const LatticeMeans means = LatticeAverages();
        EXPECT_EQ(means.Count[0], 2);
        EXPECT_EQ(means.Count[2], 2);
        EXPECT_NEAR(means.Value[0], 4.594, 0.0006);
        EXPECT_NEAR(means.Value[2], 2.959, 0.0006);
        EXPECT_TRUE(LatticeSet.Rows[0].Direct);
        EXPECT_FALSE(LatticeSet.Rows[1].Direct);
        ASSERT_TRUE(HandOverCell(means));
        EXPECT_EQ(Cell.CrystalSystem, CrystalSystem::Tetragonal);
        EXPECT_NEAR(Cell.Lengths[2], 2.959, 0.0006);
        EXPECT_TRUE(CellRefined);
    }
    EXPECT_EQ(LatticeMeansLine(), "Average Lattice Constants = 4.5938 x 2.9587");
}

TEST(Lattice, AHandedOverCellKeepsNoDeviationOrVolumeOfTheCellBefore)
{
    // Silicon as a refinement left it, with its ESDs, then rutile's constants from three lines.
    Cell = {.CrystalSystem = CrystalSystem::Cubic, .Lengths = {5.4309F, 5.4309F, 5.4309F}, .Angles = {90, 90, 90}};
    CalcVolume(Cell);
    Cell.ZeroOffset = 0.012F;
    Cell.Displacement = -0.03F;
    Cell.Esd = {0.0002F, 0.0002F, 0.0002F, 0, 0, 0, 0.001F, 0.004F};
    LoadRutile(0);
    ASSERT_TRUE(HandOverCell(LatticeAverages()));
    EXPECT_EQ(Cell.Esd, (std::array<float, 8>{0, 0, 0, 0, 0, 0, 0.001F, 0.004F}))
        << "the constants are means of peaks, not a refinement's; the zero offset and displacement are the "
           "refinement's";
    EXPECT_EQ(Cell.ZeroOffset, 0.012F);
    EXPECT_EQ(Cell.Displacement, -0.03F);
    EXPECT_NEAR(Cell.Volume, 4.594 * 4.594 * 2.959, 0.05);
}

TEST(Lattice, AStandardWhoseLineNoPeakGivesSaysThatThePositionsStandUncorrected)
{
    // Rutile's lines shifted by 0.1 degree, with silicon's line among the profiles or not: without it the constants
    // are those of the shifted lines, and they say so.
    const auto standardDoubts = [] {
        return LatticeDoubts(LatticeAverages()).filter(QStringLiteral("Internal Standard"));
    };
    LoadRutile(0.1F);
    ASSERT_GT(LatticeSet.StdObs, 0);
    EXPECT_TRUE(standardDoubts().isEmpty());

    FitProfile.Remove(2); // silicon's
    CollectLatticePeaks();
    RefineLattice();
    EXPECT_EQ(LatticeSet.StdObs, 0);
    ASSERT_TRUE(LatticeAverages().Complete());
    const QStringList doubts = standardDoubts();
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_EQ(doubts[0], "No Peak Within " + FormatNum(CalibSet.ErrorWindow, 2) +
                             "° of the Internal Standard's Line (d=" + FormatDSpacing(SiliconD) + ", " +
                             Format2Theta(StandardTwoTheta(false)) +
                             "°) - Positions Not Corrected by It: Check the Standard!");

    LatticeSet.UseInternal = false;
    EXPECT_TRUE(standardDoubts().isEmpty()) << "no correction was asked for";
}

/// The standard's observed angle follows the window's ESD choice in every output, as the rows' angles do.
TEST(LatticeFiles, TheStandardsLineHidesItsEsdWhereTheRowsHideTheirs)
{
    LoadRutile(0);
    FitSetup.HideEsd = false; // the profile fit's own choice, which the window's overrides
    for (const bool hidden : {true, false}) {
        LatticeSet.HideEsd = hidden;
        const QString line = IntStdLine();
        ASSERT_TRUE(line.startsWith("Internal Standard = ")) << line.toStdString();
        EXPECT_EQ(line.contains(" (?)__"), !hidden) << line.toStdString();
        EXPECT_EQ(LatticeClipboardText().contains("(?)"), !hidden);
        EXPECT_EQ(LatticeTable().Row(1).Cells[0].contains("(?)"), !hidden);
    }
}

TEST(Lattice, AnIncompleteCellIsNeitherTakenNorApplied)
{
    InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
    LatticeSet.CellType = 2;
    FitProfile = {ProfileAt(27.435F, 1, 1, 0), ProfileAt(39.19F, 2, 0, 0)};
    CollectLatticePeaks();
    RefineLattice();
    const LatticeMeans means = LatticeAverages();
    EXPECT_EQ(means.Count[0], 2);
    EXPECT_EQ(means.Count[2], 0);
    EXPECT_FALSE(means.Complete());
    CellRefined = false;
    EXPECT_FALSE(HandOverCell(means));
    EXPECT_FALSE(CellRefined);
    EXPECT_FALSE(CanApplyLattice(means));
}

TEST(Lattice, RowsThatLeaveAConstantFreeSayThatTheyGiveNoCell)
{
    // Peaks whose indices fix some constants of their system and not the others: what they give is no cell, and is
    // not handed on, which the window, its reports, the copied table and a macro's note say; a whole cell, or no row,
    // says nothing.
    struct Case {
        int CellType;
        std::vector<FitProfileRec> Profiles;
        QString Unfixed; // empty for none
    };
    const std::vector<Case> cases{
        {2, {ProfileAt(27.435F, 1, 1, 0), ProfileAt(39.19F, 2, 0, 0)}, "Tetragonal Cell: No Indexed Peak Fixes c - "},
        {2, {ProfileAt(36.079F, 1, 0, 1)}, "Tetragonal Cell: No Indexed Peak Fixes a, c - "},
        {1, {ProfileAt(34.42F, 0, 0, 2)}, "Hexagonal Cell: No Indexed Peak Fixes a - "},
        {3,
         {ProfileAt(27.435F, 1, 0, 0), ProfileAt(36.079F, 0, 1, 0)},
         "Orthorhombic Cell: No Indexed Peak Fixes c - "},
        {4,
         {ProfileAt(27.435F, 1, 1, 0), ProfileAt(36.079F, 1, 0, 1), ProfileAt(39.19F, 2, 0, 0)},
         "Monoclinic Cell: No Indexed Peak Fixes a, b, c, beta - "},
        {2, {ProfileAt(27.435F, 1, 1, 0), ProfileAt(36.079F, 1, 0, 1), ProfileAt(62.757F, 0, 0, 2)}, {}},
        {0, {ProfileAt(28.44F, 1, 1, 1)}, {}},
        {2, {}, {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
        LatticeSet.CellType = c.CellType;
        FitProfile.Assign(c.Profiles);
        CollectLatticePeaks();
        RefineLattice();
        const LatticeMeans means = LatticeAverages();
        const QStringList doubts = LatticeDoubts(means).filter(" Cell: No Indexed Peak Fixes ");
        EXPECT_EQ(doubts.size(), c.Unfixed.isEmpty() ? 0 : 1) << doubts.join('\n').toStdString();
        if (!c.Unfixed.isEmpty()) {
            EXPECT_FALSE(means.Complete());
            EXPECT_TRUE(doubts.value(0).startsWith(c.Unfixed)) << doubts.value(0).toStdString();
        }
        if (means.Found()) {
            const QString report = dir.filePath("lattice.lcc");
            ASSERT_TRUE(SaveLatticeReport(report, {}));
            EXPECT_EQ(ReadText(report).contains(" Cell: No Indexed Peak Fixes "), !c.Unfixed.isEmpty());
            EXPECT_EQ(LatticeClipboardText().contains(" Cell: No Indexed Peak Fixes "), !c.Unfixed.isEmpty());
        }
    }
}

TEST(Lattice, TheRowsOfAPhaseTakeNoLineOfAnotherPhase)
{
    // Anatase and zincite, each profile matched to its phase's line, with silicon's first line as the internal
    // standard, itself matched to a silicon overlay. Zincite's six lines give its cell; anatase's 101 and 004, first
    // and fifth of the pattern's lines and near none of zincite's, had taken two of its six rows with their own
    // indices, and a = 5.247, c = 5.815 beside peaks far off their lines.
    InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
    const auto spacing = [](double a, double c, Miller m, bool hexagonal) {
        const double hk = hexagonal ? 4.0 / 3 * (m.H * m.H + m.H * m.K + m.K * m.K) : m.H * m.H + m.K * m.K;
        return 1 / std::sqrt(hk / (a * a) + m.L * m.L / (c * c));
    };
    struct Phase {
        const char* Name;
        CardSystem System;
        double A, C;
        std::vector<Miller> Lines;
    };
    const std::vector<Phase> phases{
        {"anatase", CardSystem::Tetragonal, 3.785, 9.514, {{1, 0, 1}, {0, 0, 4}, {2, 0, 0}, {1, 0, 5}, {2, 1, 1}}},
        {"zincite",
         CardSystem::Hexagonal,
         3.2498,
         5.2066,
         {{1, 0, 0}, {0, 0, 2}, {1, 0, 1}, {1, 0, 2}, {1, 1, 0}, {1, 0, 3}}},
        {"silicon", CardSystem::Cubic, 5.4309, 5.4309, {{1, 1, 1}}}};
    std::vector<FitProfileRec> profiles;
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const Phase& phase = phases[k];
        OverlayRec overlay{.FileName = phase.Name, .Name = phase.Name, .HasHKL = true};
        overlay.System = phase.System;
        for (const Miller m : phase.Lines) {
            const double d = spacing(phase.A, phase.C, m, phase.System == CardSystem::Hexagonal);
            overlay.Lines.push_back({.D = float(d), .Intensity = 100, .H = m.H, .K = m.K, .L = m.L});
            FitProfileRec profile = ProfileAt(SinToTwoTheta(float(HalfLambda() / d)), m.H, m.K, m.L);
            profile.Phase = int(k) + 1;
            profile.Esd[EsdTwoTheta] = 1e-6F;
            profiles.push_back(profile);
        }
        ASSERT_TRUE(AddOverlay(overlay));
    }
    std::ranges::sort(profiles, {}, &FitProfileRec::TwoTheta);
    FitProfile.Assign(profiles);
    OverlayIndex = 2;
    LatticeSet.UseInternal = true;
    LatticeSet.StdD = float(phases[2].A / std::sqrt(3.0));
    CollectLatticePeaks();
    RefineLattice();
    EXPECT_GT(LatticeSet.StdObs, 0) << "the standard's line is found among the silicon overlay's profiles";
    for (const LatticeRowRec& row : LatticeSet.Rows)
        EXPECT_TRUE(std::ranges::count(phases[1].Lines, Miller{ToInt(row.H), ToInt(row.K), ToInt(row.L)}) == 1)
            << row.TwoTheta << "° (" << row.H << row.K << row.L << ")";
    const LatticeMeans means = LatticeAverages();
    EXPECT_NEAR(means.Value[0], phases[1].A, 1e-3);
    EXPECT_NEAR(means.Value[2], phases[1].C, 1e-3);
    EXPECT_TRUE(LatticeDoubts(means).filter("Peak at").isEmpty()) << LatticeDoubts(means).join('\n').toStdString();
    RefOverlay.Clear();
}

TEST(Lattice, AnOverlayIndexedOnRhombohedralAxesGivesTheCellOnHexagonalAxes)
{
    // Arsenic's card on rhombohedral axes, a = 4.21908 Å and alpha = 53.8431°, as the starter database holds it: its
    // cell on hexagonal axes is a = 2 a sin(alpha/2) = 3.8198 Å and c = a sqrt(3 (1 + 2 cos alpha)) = 10.7896 Å. The
    // hexagonal terms had taken the card's indices as they stand, a = 5.879 and c = 21.511, every peak off its line.
    InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
    OverlayRec arsenic{.FileName = "As", .Name = "As", .HasHKL = true};
    arsenic.System = CardSystem::Rhombohedral;
    arsenic.CellEdge = 4.21908F;
    arsenic.AxialRatio2 = 1;
    const std::vector<std::pair<float, Miller>> lines{{3.5965F, {1, 1, 1}},  {3.1633F, {1, 0, 0}},
                                                      {2.8205F, {1, 1, 0}},  {2.0907F, {2, 1, 1}},
                                                      {1.9103F, {-1, 1, 0}}, {1.8075F, {2, 2, 1}}};
    std::vector<FitProfileRec> profiles;
    for (const auto& [d, hkl] : lines) {
        arsenic.Lines.push_back({.D = d, .Intensity = 100, .H = hkl.H, .K = hkl.K, .L = hkl.L});
        profiles.push_back(ProfileAt(SinToTwoTheta(HalfLambda() / d)));
        profiles.back().Esd[EsdTwoTheta] = 1e-6F;
    }
    FitProfile.Assign(profiles);
    ASSERT_TRUE(AddOverlay(arsenic));
    EXPECT_TRUE(OnRhombohedralAxes(RefOverlay[OverlayIndex]));
    CollectLatticePeaks();
    RefineLattice();
    EXPECT_EQ(LatticeSet.CellType, 1);
    const LatticeRowRec& first = LatticeSet.Rows[0];
    EXPECT_EQ((Miller{ToInt(first.H), ToInt(first.K), ToInt(first.L)}), (Miller{0, 0, 3})) << "the 111 of R axes";
    const LatticeMeans means = LatticeAverages();
    EXPECT_NEAR(means.Value[0], 3.8198, 2e-3);
    EXPECT_NEAR(means.Value[2], 10.7896, 5e-3);
    EXPECT_TRUE(LatticeDoubts(means).filter("Peak at").isEmpty()) << LatticeDoubts(means).join('\n').toStdString();
    // Applied to the overlay, its lines keep their places, and its edge stays one of rhombohedral axes.
    ApplyLatticeToOverlay();
    const OverlayRec& applied = RefOverlay[OverlayIndex];
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(applied.Lines[i].D, lines[i].first, 2e-3) << i;
    EXPECT_NEAR(applied.CellEdge, 4.21908, 2e-3);
    EXPECT_FLOAT_EQ(applied.AxialRatio2, 1);
    EXPECT_TRUE(OnRhombohedralAxes(applied));
    // The same lattice's card on hexagonal axes is taken as it stands, obverse or reverse.
    for (const auto& [name, sign] : {std::pair{"obverse", 1}, std::pair{"reverse", -1}}) {
        OverlayRec hexagonal = arsenic;
        for (LineRec& line : hexagonal.Lines) {
            const Miller hkl = HexagonalIndices(line.Hkl());
            std::tie(line.H, line.K, line.L) = std::tuple(sign * hkl.H, sign * hkl.K, hkl.L);
        }
        EXPECT_FALSE(OnRhombohedralAxes(hexagonal)) << name;
    }
    // A profile beside a line that a nearer one takes keeps the indices that the line gave it, on hexagonal axes too.
    profiles.resize(5);
    FitProfileRec beside = ProfileAt(SinToTwoTheta(HalfLambda() / lines[3].first) + 0.2F, 2, 1, 1);
    beside.Phase = OverlayIndex;
    profiles.push_back(beside);
    FitProfile.Assign(profiles);
    CollectLatticePeaks();
    const auto row = std::ranges::find_if(
        LatticeSet.Rows, [&](const LatticeRowRec& r) { return std::abs(r.TwoTheta - beside.TwoTheta) < 0.01F; });
    ASSERT_NE(row, LatticeSet.Rows.end());
    EXPECT_EQ((Miller{ToInt(row->H), ToInt(row->K), ToInt(row->L)}), (Miller{1, 0, 4})) << "the 211 of R axes";
    RefOverlay.Clear();
}

TEST(Lattice, TheOverlayTakesTheCellOfTheConstantsAlsoAfterAnotherWindowChangedTheWorkingCell)
{
    LoadRutile(0);
    OverlayRec overlay{.FileName = "rutile", .Name = "rutile", .HasHKL = true};
    overlay.System = CardSystem::Tetragonal;
    overlay.Lines = {{.D = 3.2F, .Intensity = 100, .H = 1, .K = 1}, {.D = 2.5F, .Intensity = 50, .H = 1, .L = 1}};
    ASSERT_TRUE(AddOverlay(overlay));
    ASSERT_TRUE(CanApplyLattice(LatticeAverages()));
    // The cell refinement, say, has put a cell of its own in hand since the constants were calculated.
    Cell.Lengths = {5, 5, 5};
    Cell.CrystalSystem = CrystalSystem::Cubic;
    ApplyLatticeToOverlay();
    const OverlayRec& applied = RefOverlay[OverlayIndex];
    EXPECT_NEAR(applied.Lines[0].D, 4.594 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(applied.Lines[1].D, 1 / std::sqrt(1 / (4.594 * 4.594) + 1 / (2.959 * 2.959)), 1e-3);
    EXPECT_NEAR(applied.CellEdge, 4.594, 1e-3);
    RefOverlay.Clear();
}

TEST(Lattice, CubicPeakAloneAndItsDeviation)
{
    LatticeSet.CellType = 0;
    LatticeSet.HideEsd = false;
    LatticeSet.Rows[0] = {.TwoTheta = 28.443F, .TwoThetaVar = 1e-6F, .H = 1, .K = 1, .L = 1};
    RefineLattice();
    const double d = TwoThetaToD(28.443);
    EXPECT_NEAR(LatticeSet.Rows[0].A, d * std::sqrt(3.0), 1e-5);
    const LatticeMeans means = LatticeAverages();
    EXPECT_NEAR(means.Variance[0], LatticeSet.Rows[0].AVar, 1e-12);
    EXPECT_TRUE(LatticeEsdText(means.Value[0], means.Variance[0]).contains('('));
    EXPECT_TRUE(LatticeEsdText(5.4, 0).endsWith("(?)"));
    // An ESD below the last decimal shown reads as one of it, in either unit, where "(0.0000)" read as exact.
    EXPECT_EQ(LatticeEsdText(4.15692, 1e-10), "4.1569(0.0001)");
    Prefs.DSpacingUnit = LengthUnit::Nanometre;
    EXPECT_EQ(LatticeEsdText(4.15692, 1e-10), "0.41569(0.00001)");
    Prefs.DSpacingUnit = LengthUnit::Angstrom;
}

TEST(Lattice, TheMeansDeviationIsThatOfTheRowsThatHaveOne)
{
    LatticeSet = LatticeRec{};
    // Zincite: 100 and 002 give a and c by their own indices, with deviations; 101 and 102 take both from a pair and
    // have none, which must not make the means look more certain than the rows that have one.
    LatticeSet.CellType = 1;
    LatticeSet.HideEsd = false;
    for (const auto& [row, twoTheta, h, l] :
         {std::tuple{0, 31.770F, 1, 0}, {1, 34.422F, 0, 2}, {2, 36.253F, 1, 1}, {3, 47.539F, 1, 2}})
        LatticeSet.Rows[row] = {.TwoTheta = twoTheta, .TwoThetaVar = 4e-6F, .H = float(h), .L = float(l)};
    RefineLattice();
    ASSERT_EQ(LatticeSet.Rows[2].AVar, 0);
    const LatticeMeans means = LatticeAverages();
    EXPECT_EQ(means.Count[0], 3);
    EXPECT_EQ(means.Count[2], 3);
    EXPECT_NEAR(means.Variance[0], LatticeSet.Rows[0].AVar, 1e-12);
    EXPECT_NEAR(means.Variance[2], LatticeSet.Rows[1].CVar, 1e-12);
    EXPECT_EQ(LatticeEsdText(means.Value[0], means.Variance[0]).section('(', 1),
              LatticeEsdText(LatticeSet.Rows[0].A, LatticeSet.Rows[0].AVar).section('(', 1));

    // Where no row has one, the mean has none either.
    for (LatticeRowRec& row : LatticeSet.Rows)
        row.TwoThetaVar = 0;
    RefineLattice();
    EXPECT_TRUE(LatticeEsdText(LatticeAverages().Value[0], LatticeAverages().Variance[0]).endsWith("(?)"));
}

TEST(Lattice, RowsWithEqualTermsGiveNothingAndRemovalClosesTheGap)
{
    LatticeSet.CellType = 2;
    LatticeSet.Rows[0] = {.TwoTheta = 36.079F, .H = 1, .K = 0, .L = 1};
    LatticeSet.Rows[1] = {.TwoTheta = 36.079F, .H = 0, .K = 1, .L = 1};
    RefineLattice();
    EXPECT_EQ(LatticeSet.Rows[0].A, 0);
    LatticeSet.Rows[2] = {.TwoTheta = 62.757F, .H = 0, .K = 0, .L = 2};
    RefineLattice();
    EXPECT_NEAR(LatticeSet.Rows[0].A, 4.594, 0.001);
    RemoveLatticeRow(0);
    EXPECT_FLOAT_EQ(LatticeSet.Rows[0].K, 1);
    EXPECT_FLOAT_EQ(LatticeSet.Rows[1].TwoTheta, 62.757F);
    EXPECT_EQ(LatticeSet.Rows[2].TwoTheta, 0);
}

TEST(Lattice, OrthorhombicAndMonoclinicSubsets)
{
    // An orthorhombic cell of 4, 5 and 6 angstrom, from three mixed reflections.
    LatticeSet.CellType = 3;
    const auto at = [](double h, double k, double l, double a, double b, double c) {
        const double q = h * h / (a * a) + k * k / (b * b) + l * l / (c * c);
        return SinToTwoTheta(HalfLambda() * std::sqrt(q));
    };
    LatticeSet.Rows[0] = {.TwoTheta = at(1, 1, 0, 4, 5, 6), .H = 1, .K = 1, .L = 0};
    LatticeSet.Rows[1] = {.TwoTheta = at(1, 0, 1, 4, 5, 6), .H = 1, .K = 0, .L = 1};
    LatticeSet.Rows[2] = {.TwoTheta = at(0, 1, 1, 4, 5, 6), .H = 0, .K = 1, .L = 1};
    RefineLattice();
    const LatticeMeans means = LatticeAverages();
    EXPECT_NEAR(means.Value[0], 4, 1e-3);
    EXPECT_NEAR(means.Value[1], 5, 1e-3);
    EXPECT_NEAR(means.Value[2], 6, 1e-3);

    LatticeSet.CellType = 4; // too few rows for a monoclinic cell: nothing, and no message
    EXPECT_TRUE(RefineLattice().isEmpty());
    EXPECT_FALSE(LatticeAverages().Found());
}

TEST(Lattice, IndicesOrPositionsThatNoCellCanHaveEndTheCalculationWithAMessage)
{
    // As a damaged settings file can hold them: the calculation stops, and no row keeps a constant.
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int CellType;
        LatticeRowRec Bad;
    };
    for (const auto& [cellType, bad] :
         {Case{0, {.TwoTheta = 47.3F, .H = 3e9F, .K = 0, .L = 0}},
          Case{2, {.TwoTheta = 47.3F, .H = 1, .K = Nan, .L = 1}}, Case{3, {.TwoTheta = Nan, .H = 1, .K = 1, .L = 1}},
          Case{5, {.TwoTheta = 47.3F, .H = 1, .K = -1, .L = 4e9F}}}) {
        LatticeSet = {};
        LatticeSet.CellType = cellType;
        LatticeSet.Rows[0] = {.TwoTheta = 28.443F, .H = 1, .K = 1, .L = 1};
        LatticeSet.Rows[1] = {.TwoTheta = 36.079F, .H = 1, .K = 0, .L = 1};
        LatticeSet.Rows[2] = {.TwoTheta = 39.19F, .H = 2, .K = 0, .L = 0};
        LatticeSet.Rows[3] = {.TwoTheta = 41.2F, .H = 1, .K = 1, .L = 1};
        LatticeSet.Rows[4] = {.TwoTheta = 44.0F, .H = 2, .K = 1, .L = 0};
        LatticeSet.Rows[5] = bad;
        User().Messages.clear();
        EXPECT_TRUE(RefineLattice().isEmpty()) << cellType;
        EXPECT_EQ(User().LastMessage(), "Unable to Calculate - Please Check Cell Type and Miller Indices!") << cellType;
        EXPECT_FALSE(LatticeAverages().Found()) << cellType;
        EXPECT_EQ(LatticeSet.Rows[0].A, 0) << cellType;
        EXPECT_EQ(LatticeSet.Beta, 90) << cellType;
    }
    // Sound rows again: the same calculation gives a cell and says nothing.
    LatticeSet.Rows[5] = {};
    LatticeSet.CellType = 0;
    User().Messages.clear();
    RefineLattice();
    EXPECT_TRUE(User().Messages.isEmpty());
    EXPECT_TRUE(LatticeAverages().Found());
}

TEST(Lattice, ACalculationThatSucceedsTakesAnEarlierFaultOffTheStatusLine)
{
    // As a message that closed by itself, or the status of an earlier calculation, leaves them.
    struct Case {
        QString Shown;
        bool Kept;
    };
    for (const auto& [shown, kept] : {Case{"Unable to Calculate - Please Check Cell Type and Miller Indices!", false},
                                      Case{"Unable to Calculate - Some peaks could be from the same zone.", false},
                                      Case{"Output File [silicon.lcc]", true}}) {
        LatticeSet = {};
        LatticeSet.Rows[0] = {.TwoTheta = 28.443F, .H = 1, .K = 1, .L = 1};
        ShowStatus(Status::Plain, shown);
        ASSERT_EQ(StatusLine().Text, shown);
        EXPECT_TRUE(RefineLattice().isEmpty());
        ASSERT_TRUE(LatticeAverages().Found());
        EXPECT_EQ(StatusLine().Text == shown, kept) << shown.toStdString();
    }
    // A calculation that fails says so, and the line keeps that.
    LatticeSet.CellType = 4;
    for (int row = 1; row < 4; ++row)
        LatticeSet.Rows[row] = {.TwoTheta = 28.443F, .H = 1, .K = 1, .L = 1};
    EXPECT_EQ(RefineLattice(), "Unable to Calculate - Some peaks could be from the same zone.");
}

TEST(LatticeFiles, TypedIndicesStayWithTheirPeakWhenTheRowsAreFilledAgain)
{
    InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
    LatticeSet = LatticeRec{};
    LatticeSet.CellType = 2;
    FitProfile = {ProfileAt(27.435F), ProfileAt(36.079F)};
    CollectLatticePeaks();
    LatticeSet.Rows[0].H = LatticeSet.Rows[0].K = 1;
    LatticeSet.Rows[1].H = LatticeSet.Rows[1].L = 1;
    // Fitted again, the peaks move a little, and a weak one beside the first comes before them.
    FitProfile = {ProfileAt(27.9F), ProfileAt(36.061F), ProfileAt(27.452F)};
    CollectLatticePeaks();
    const auto indices = [](int row) {
        const LatticeRowRec& r = LatticeSet.Rows[std::size_t(row)];
        return std::tuple(r.TwoTheta, int(r.H), int(r.K), int(r.L));
    };
    EXPECT_EQ(indices(0), std::tuple(27.452F, 1, 1, 0));
    EXPECT_EQ(indices(1), std::tuple(27.9F, 0, 0, 0));
    EXPECT_EQ(indices(2), std::tuple(36.061F, 1, 0, 1));
}

TEST(LatticeFiles, APeakTypedForOnePatternIsNoRowOfTheNext)
{
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}}, 20, 70));
    PeakFind(false);
    LatticeSet = LatticeRec{};
    CollectLatticePeaks();
    LatticeSet.Rows[2] = {.TwoTheta = 56.12F, .H = 3, .K = 1, .L = 1, .Typed = true};
    CollectLatticePeaks();
    ASSERT_EQ(LatticeTable().RowCount(), 3); // it stays while the pattern does

    ClearPeakList();
    InstallPattern(GaussianScan({{31.77, 5000}, {34.42, 3000}}, 20, 70));
    PeakFind(false);
    CollectLatticePeaks();
    ASSERT_EQ(LatticeTable().RowCount(), 2);
    EXPECT_NEAR(LatticeSet.Rows[0].TwoTheta, 31.77, 0.01);
    EXPECT_NEAR(LatticeSet.Rows[1].TwoTheta, 34.42, 0.01);
}

TEST(LatticeFiles, PresetHasItsSizeAndAFileOfAnotherLengthIsRefused)
{
    LoadRutile(0);
    QTemporaryDir folder;
    const QString path = folder.filePath("rutile.p6c");
    ASSERT_TRUE(WriteLatticePreset(path));
    EXPECT_EQ(ReadBytes(path).size(), 320);

    LatticeSet = LatticeRec{};
    ASSERT_TRUE(ReadLatticePreset(path));
    EXPECT_EQ(LatticeSet.CellType, 2);
    EXPECT_FLOAT_EQ(LatticeSet.StdD, SiliconD);

    const QString longer = folder.filePath("longer.p6c");
    SaveBytes(longer, ReadBytes(path) + "R5");
    LatticeSet.CellType = 5;
    EXPECT_FALSE(ReadLatticePreset(longer));
    EXPECT_EQ(LatticeSet.CellType, 5);
}

TEST(LatticeFiles, ASettingsFileKeepsItsRowsWhileAnOpenWindowFollowsThePeaks)
{
    // The window fills its rows from the peaks whenever they change, also while the file's peaks are searched anew.
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}, {56.12, 2000}}, 20, 70));
    PeakFind(false);
    LatticeSet = LatticeRec{};
    CollectLatticePeaks();
    ASSERT_NEAR(LatticeSet.Rows[1].TwoTheta, 47.3, 0.01);
    LatticeSet.Rows[0].H = LatticeSet.Rows[0].K = LatticeSet.Rows[0].L = 1;
    LatticeSet.Rows[1].H = LatticeSet.Rows[1].K = 2;
    LatticeSet.Rows[1].L = 0;
    QTemporaryDir folder;
    const QString path = folder.filePath("silicon.p6c");
    ASSERT_TRUE(WriteLatticePreset(path));

    const Subscription window(Changed::Peaks, CollectLatticePeaks);
    LatticeSet = LatticeRec{};
    ASSERT_TRUE(ReadLatticePreset(path));
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_NEAR(LatticeSet.Rows[0].TwoTheta, 28.443, 0.01);
    EXPECT_EQ(std::tuple(LatticeSet.Rows[0].H, LatticeSet.Rows[0].K, LatticeSet.Rows[0].L), std::tuple(1, 1, 1));
    EXPECT_EQ(std::tuple(LatticeSet.Rows[1].H, LatticeSet.Rows[1].K, LatticeSet.Rows[1].L), std::tuple(2, 2, 0));

    // A file's error window that the window does not take is its start-up one: the rows still find their peaks. The
    // window is said, but for the 0 of an older file, which had none.
    for (const float window : {0.0F, 50.0F, std::numeric_limits<float>::quiet_NaN()}) {
        LatticeSet.ErrWindow = window;
        ASSERT_TRUE(WriteLatticePreset(path));
        LatticeSet = LatticeRec{.ErrWindow = 2};
        const std::optional<QStringList> said = ReadLatticePreset(path);
        ASSERT_TRUE(said);
        EXPECT_EQ(said->join(" / "), window == 0 ? QString()
                                                 : "Preset [silicon.p6c]: Its Error Window of " + NumText(window) +
                                                       "° Lies Outside 0.1 to 5 - Peaks Are Matched within 1°");
        EXPECT_EQ(LatticeSet.ErrWindow, 1) << window;
        EXPECT_EQ(std::tuple(LatticeSet.Rows[1].H, LatticeSet.Rows[1].K, LatticeSet.Rows[1].L), std::tuple(2, 2, 0))
            << window;
    }
}

// A cell type that the window has not, and rows that no peak can have, give way to a cubic cell and to the other rows,
// which the file's reading says: the constants are not those that the preset asks for.
TEST(LatticeFiles, APresetThatGivesWaySaysHow)
{
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}}, 20, 70));
    PeakFind(false);
    LatticeSet = LatticeRec{.CellType = 7};
    LatticeSet.Rows[0] = {.TwoTheta = 28.44F, .H = 1, .K = 1, .L = 1};
    LatticeSet.Rows[1] = {.TwoTheta = 200, .H = 2, .K = 2, .L = 0};
    QTemporaryDir folder;
    const QString path = folder.filePath("odd.p6c");
    ASSERT_TRUE(WriteLatticePreset(path));
    LatticeSet = LatticeRec{.CellType = 2};
    const std::optional<QStringList> said = ReadLatticePreset(path);
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, (QStringList{"Preset [odd.p6c]: Its Cell Type 7 Is None of the Six - the Constants Are Calculated "
                                  "for a Cubic Cell",
                                  "Preset [odd.p6c]: 1 of Its Rows Hold a Position or Indices That No Peak Can Have - "
                                  "Left Out"}));
    EXPECT_EQ(LatticeSet.CellType, 0);
    EXPECT_EQ(StatusLine().Text, said->join("  "));
}

TEST(LatticeFiles, ASettingsFileFindsItsPeaksUnderAZeroShift)
{
    // The rows stand where the zero shift puts the peaks; the fresh search finds them where the pattern has them.
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}}, 20, 70));
    PeakFind(false);
    PlotState.ZeroShift = 0.3F;
    LatticeSet = LatticeRec{};
    LatticeSet.ErrWindow = 0.2F;
    CollectLatticePeaks();
    ASSERT_NEAR(LatticeSet.Rows[0].TwoTheta, 28.743, 0.01);
    LatticeSet.Rows[0].H = LatticeSet.Rows[0].K = LatticeSet.Rows[0].L = 1;
    QTemporaryDir folder;
    const QString path = folder.filePath("shifted.p6c");
    ASSERT_TRUE(WriteLatticePreset(path));

    LatticeSet = LatticeRec{};
    ASSERT_TRUE(ReadLatticePreset(path));
    EXPECT_EQ(PeakList.Count(), 2);
    EXPECT_NEAR(LatticeSet.Rows[0].TwoTheta, 28.743, 0.01);
    EXPECT_EQ(std::tuple(LatticeSet.Rows[0].H, LatticeSet.Rows[0].K, LatticeSet.Rows[0].L), std::tuple(1, 1, 1));
    EXPECT_NEAR(LatticeSet.Rows[1].TwoTheta, 47.6, 0.01);
    PlotState.ZeroShift = 0;
}

TEST(LatticeFiles, ADamagedRowOfASettingsFileIsLeftOutAndTheOthersLoad)
{
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}, {56.12, 2000}}, 20, 70));
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float H;
        float TwoTheta;
    };
    for (const auto& [h, twoTheta] : {Case{2147483648.0F, 47.3F}, Case{-3e9F, 47.3F}, Case{Nan, 47.3F}, Case{50, 47.3F},
                                      Case{2, Nan}, Case{2, 1e30F}}) {
        LatticeSet = LatticeRec{};
        LatticeSet.Rows[0] = {.TwoTheta = 28.443F, .H = 1, .K = 1, .L = 1};
        LatticeSet.Rows[1] = {.TwoTheta = twoTheta, .H = h, .K = 2, .L = 0};
        LatticeSet.Rows[2] = {.TwoTheta = 56.12F, .H = 3, .K = 1, .L = 1};
        QTemporaryDir folder;
        const QString path = folder.filePath("damaged.p6c");
        ASSERT_TRUE(WriteLatticePreset(path));

        LatticeSet = LatticeRec{};
        ASSERT_TRUE(ReadLatticePreset(path)) << h << " " << twoTheta;
        const auto& rows = LatticeSet.Rows;
        EXPECT_NEAR(rows[0].TwoTheta, 28.443, 0.01) << h << " " << twoTheta;
        EXPECT_EQ(std::tuple(rows[0].H, rows[0].K, rows[0].L), std::tuple(1, 1, 1)) << h << " " << twoTheta;
        EXPECT_NEAR(rows[1].TwoTheta, 56.12, 0.01) << h << " " << twoTheta;
        EXPECT_EQ(std::tuple(rows[1].H, rows[1].K, rows[1].L), std::tuple(3, 1, 1)) << h << " " << twoTheta;
        for (int row = 2; row < LatticeRows; ++row)
            EXPECT_EQ(rows[row].TwoTheta, 0) << h << " " << twoTheta << ", row " << row;
        const Table table = LatticeTable();
        ASSERT_EQ(table.RowCount(), 2) << h << " " << twoTheta;
        EXPECT_EQ(table.Row(2).Cells.mid(2, 3), QStringList({"3", "1", "1"})) << h << " " << twoTheta;
    }
}

TEST(LatticeFiles, ReportAndClipboardShowTheTableOfTheWindow)
{
    LoadRutile(0);
    QTemporaryDir folder;
    const QString path = folder.filePath("rutile.lcc");
    // The procedure names the preset in use, or the entry of the list that stands for none.
    for (const auto& [preset, procedure] : {std::pair{QString(), QString("PROC: New Lattice Calculation [Tetragonal]")},
                                            std::pair{QString("rutile"), QString("PROC: rutile [Tetragonal]")}}) {
        ASSERT_TRUE(SaveLatticeReport(path, preset));
        EXPECT_TRUE(QString::fromLatin1(ReadBytes(path)).contains(procedure + "\r\n")) << procedure.toStdString();
        const QString xml = folder.filePath("rutile.xml");
        ASSERT_TRUE(SaveLatticeReport(xml, preset));
        EXPECT_EQ(QString(ReadBytes(xml)).contains("<Preset>rutile</Preset>"), !preset.isEmpty());
        EXPECT_FALSE(QString(ReadBytes(xml)).contains("<Preset></Preset>"));
    }
    // Each peak's constants under their own names: a tetragonal 002 gives c, and no b.
    const QString xml = QString(ReadBytes(folder.filePath("rutile.xml")));
    const QString peak = xml.section("<Peak n=\"3\" hkl=\"0 0 2\">", 1).section("</Peak>", 0, 0);
    ASSERT_FALSE(peak.isEmpty()) << xml.toStdString();
    EXPECT_TRUE(peak.contains(QRegularExpression("<c unit=\"Angstrom\">2\\.95"))) << peak.toStdString();
    EXPECT_FALSE(peak.contains(QRegularExpression("<b [^>]*>[0-9]"))) << peak.toStdString();
    const QString text = QString::fromLatin1(ReadBytes(path));
    EXPECT_TRUE(text.contains("Average Lattice Constants = 4.59"));
    EXPECT_TRUE(text.contains("Internal Standard = "));
    // Each caption of the text report stands over its values: the indices end under "h", "k" and "l", the constants
    // begin under "a-Axis" and "c-Axis".
    const QStringList lines = text.split("\r\n");
    const auto heading = std::ranges::find_if(lines, [](const QString& line) { return line.startsWith("2-Theta"); });
    ASSERT_NE(heading, lines.end()) << text.toStdString();
    const QStringList rows(std::next(heading), std::find(std::next(heading), lines.end(), QString()));
    ASSERT_GE(rows.size(), 3) << text.toStdString();
    for (const char* caption : {" h ", " k ", " l ", "a-Axis", "c-Axis"}) {
        const bool index = caption[0] == ' ';
        const qsizetype at = heading->indexOf(caption) + (index ? 1 : 0);
        ASSERT_GT(at, 0) << caption;
        int values = 0;
        for (const QString& row : rows) {
            const QChar there = row.size() > at ? row[at] : QChar(' ');
            EXPECT_TRUE(there == ' ' || (there.isDigit() && (index || row[at - 1] == ' ')))
                << caption << "\n"
                << heading->toStdString() << "\n"
                << row.toStdString();
            values += there.isDigit() ? 1 : 0;
        }
        if (index)
            EXPECT_EQ(values, rows.size()) << caption << "\n" << text.toStdString();
        else
            EXPECT_GT(values, 0) << caption << "\n" << text.toStdString();
    }
    const QString clip = LatticeClipboardText();
    EXPECT_TRUE(clip.startsWith("Calculate Lattice Constants from Peak Locations and Miller Indices [Tetragonal]"));
    EXPECT_TRUE(clip.contains("2-Theta\td(Å)\th\tk\tl\ta-Axis\tc-Axis") || clip.contains("\th\tk\tl\ta-Axis\tc-Axis"));
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(Lattice, SaysWhenItsPeaksAreNotWhereTheConstantsPutThem)
{
    // Rutile (a = 4.594, c = 2.959 Å) and silicon (a = 5.431 Å): their own lines, shifted within the error window of
    // 1 degree, or beyond it with their standard's line, give no doubt; a line of another phase, or a peak given the
    // wrong indices, lies far from the line that the constants put it at, and moves the means of a cubic cell so far
    // that every peak does.
    struct Row {
        float TwoTheta;
        int H, K, L;
    };
    struct Case {
        const char* Name;
        int System;
        std::vector<Row> Rows;
        std::vector<float> Doubted; // the positions named, in the rows' order
        float StandardShift = 0;    // of the internal standard's line, as of every peak; 0 for none
    };
    const std::vector<Case> cases{
        {"rutile", 2, {{27.435F, 1, 1, 0}, {36.079F, 1, 0, 1}, {62.757F, 0, 0, 2}}, {}},
        {"rutile, shifted", 2, {{27.535F, 1, 1, 0}, {36.179F, 1, 0, 1}, {62.857F, 0, 0, 2}}, {}},
        {"rutile, shifted beyond the window with its standard",
         2,
         {{28.935F, 1, 1, 0}, {37.579F, 1, 0, 1}, {64.257F, 0, 0, 2}},
         {},
         1.5F},
        {"silicon", 0, {{28.443F, 1, 1, 1}, {47.303F, 2, 2, 0}, {56.123F, 3, 1, 1}}, {}},
        {"silicon with a line of quartz",
         0,
         {{28.443F, 1, 1, 1}, {26.64F, 2, 2, 0}, {56.123F, 3, 1, 1}},
         {28.443F, 26.64F, 56.123F}},
        {"silicon's 311 as 222", 0, {{28.443F, 1, 1, 1}, {47.303F, 2, 2, 0}, {56.123F, 2, 2, 2}}, {56.123F}},
        {"rutile's 101 as 200", 2, {{27.435F, 1, 1, 0}, {36.079F, 2, 0, 0}, {62.757F, 0, 0, 2}}, {27.435F, 36.079F}},
    };
    for (const Case& c : cases) {
        LatticeSet = {};
        LatticeSet.CellType = c.System;
        if (c.StandardShift != 0) {
            LatticeSet.UseInternal = 1;
            LatticeSet.StdD = 3.1356F; // silicon's 111
            LatticeSet.StdObs = StandardTwoTheta(false) + c.StandardShift;
        }
        for (std::size_t i = 0; i < c.Rows.size(); ++i)
            LatticeSet.Rows[i] = {.TwoTheta = c.Rows[i].TwoTheta,
                                  .H = float(c.Rows[i].H),
                                  .K = float(c.Rows[i].K),
                                  .L = float(c.Rows[i].L)};
        RefineLattice();
        const QStringList doubts = LatticeDoubts(LatticeAverages());
        ASSERT_EQ(doubts.size(), c.Doubted.size()) << c.Name << ": " << doubts.join('\n').toStdString();
        for (std::size_t i = 0; i < c.Doubted.size(); ++i)
            EXPECT_TRUE(doubts[qsizetype(i)].startsWith("Peak at " + Format2Theta(c.Doubted[i]) + "° ("))
                << c.Name << ": " << doubts[qsizetype(i)].toStdString();
    }
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(Lattice, SaysWhenItsPeaksSpreadBeyondTheirErrors)
{
    // Silicon's first five lines, each at a position known to 0.002 degree: where they are, or with noise of that
    // size, the mean's ESD holds them; a zero error of 0.05 degree spreads their constants with the angle by some ten
    // times as much. Rows without a variance weigh nothing in the judgement, even where they pull the mean away from
    // the rows that have one and agree.
    constexpr double Silicon = 5.43088;
    const std::vector<std::array<int, 3>> lines{{1, 1, 1}, {2, 2, 0}, {3, 1, 1}, {4, 0, 0}, {3, 3, 1}};
    struct Case {
        const char* Name;
        std::vector<float> Offsets; // of each line's position, degrees
        float Variance;             // of each position
        bool Doubted;
        std::size_t Known = 5; // the first lines have that variance, the others none
    };
    for (const Case& c : {Case{"exact", {0, 0, 0, 0, 0}, 4e-6F, false},
                          Case{"within their errors", {0.002F, -0.002F, 0.001F, -0.003F, 0.001F}, 4e-6F, false},
                          Case{"zero error", {0.05F, 0.05F, 0.05F, 0.05F, 0.05F}, 4e-6F, true},
                          Case{"zero error, no variances", {0.05F, 0.05F, 0.05F, 0.05F, 0.05F}, 0, false},
                          Case{"off lines without variances", {0, 0, 0.05F, 0.05F, 0.05F}, 4e-6F, false, 2}}) {
        LatticeSet = {};
        LatticeSet.CellType = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto [h, k, l] = lines[i];
            const double d = Silicon / std::sqrt(h * h + k * k + l * l);
            LatticeSet.Rows[i] = {.TwoTheta = SinToTwoTheta(float(HalfLambda() / d)) + c.Offsets[i],
                                  .TwoThetaVar = i < c.Known ? c.Variance : 0,
                                  .H = float(h),
                                  .K = float(k),
                                  .L = float(l)};
        }
        RefineLattice();
        const QStringList doubts = LatticeDoubts(LatticeAverages());
        EXPECT_EQ(doubts.filter("The 5 Values of a from the Peaks Lie ").size(), c.Doubted ? 1 : 0)
            << c.Name << ": " << doubts.join('\n').toStdString();
        EXPECT_EQ(doubts.size(), c.Doubted ? 1 : 0) << c.Name << ": " << doubts.join('\n').toStdString();
    }
}

TEST(Lattice, NamesAProfileThatShrankToNothingOnlyWhereARowLacksItsFittedPlace)
{
    // Rutile's 110, 101 and 002 from a fit of their profiles, and a profile of a trace between them that the fit
    // shrank to nothing: it is named where the 002 row kept the place of the peak search, not where every row has
    // its fitted place or the row without one is the analyst's.
    struct Case {
        const char* Name;
        float Variance002;
        bool Typed002;
        bool Named;
    };
    for (const Case& c : {Case{"every row fitted", 4e-6F, false, false}, Case{"002 not fitted", 0, false, true},
                          Case{"002 typed", 0, true, false}}) {
        LatticeSet = {};
        LatticeSet.CellType = 2;
        LatticeSet.Rows[0] = {.TwoTheta = 27.435F, .TwoThetaVar = 4e-6F, .H = 1, .K = 1, .L = 0};
        LatticeSet.Rows[1] = {.TwoTheta = 36.079F, .TwoThetaVar = 4e-6F, .H = 1, .K = 0, .L = 1};
        LatticeSet.Rows[2] = {.TwoTheta = 62.757F, .TwoThetaVar = c.Variance002, .H = 0, .K = 0, .L = 2};
        LatticeSet.Rows[2].Typed = c.Typed002;
        FitProfileRec trace = ProfileAt(44);
        trace.TopCounts = trace.BackCounts + 1; // as the fit leaves a profile that came to nothing
        FitProfile = {ProfileAt(27.435F), ProfileAt(36.079F), trace, ProfileAt(62.757F)};
        RefineLattice();
        const QStringList doubts = LatticeDoubts(LatticeAverages()).filter("Shrunk to Nothing");
        EXPECT_EQ(doubts.size(), c.Named ? 1 : 0) << c.Name << ": " << doubts.join('\n').toStdString();
        if (c.Named && !doubts.isEmpty()) {
            EXPECT_TRUE(doubts[0].startsWith("Profile(s) at 44.000° ")) << doubts[0].toStdString();
        }
    }
    FitProfile.Clear();
    LatticeSet = {};
}
} // namespace
} // namespace kelo
