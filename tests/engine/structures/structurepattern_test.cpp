#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/colortables.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/calculation/lpfactor.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/scattering.h"
#include "engine/structures/strings.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

class StructurePatternTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        ClearStructurePattern();
    }
};

const LineRec* LineOf(Miller hkl)
{
    for (const LineRec& line : StructurePattern.Lines)
        if (line.Hkl() == hkl)
            return &line;
    return nullptr;
}

TEST_F(StructurePatternTest, SiliconGivesItsKnownLinesAsSticks)
{
    CurrentStructure = Silicon();
    // With the anomalous dispersion of silicon for copper radiation.
    AtomRec& si = CurrentStructure.Atoms[1];
    si.Biso = 0.5F;
    si.AtomicNumber = 14;
    si.FPrime = 0.254F;
    si.FDoublePrime = 0.330F;
    CurrentStructure.Header.AnomalousCorr = true;
    CurrentStructure.Header.TwoThetaTo = 80;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    const float percent = StructurePattern.Lines[0].D;
    const std::vector<std::tuple<Miller, double, double>> expected{{{1, 1, 1}, 28.442, 100},
                                                                   {{2, 2, 0}, 47.302, 64.9},
                                                                   {{3, 1, 1}, 56.121, 37.7},
                                                                   {{4, 0, 0}, 69.129, 9.7},
                                                                   {{3, 3, 1}, 76.375, 14.4}};
    for (const auto& [hkl, twoTheta, intensity] : expected) {
        const LineRec* line = LineOf(hkl);
        ASSERT_TRUE(line) << hkl.H << hkl.K << hkl.L;
        EXPECT_NEAR(line->TwoTheta, twoTheta, 0.002) << hkl.H << hkl.K << hkl.L;
        EXPECT_NEAR(line->Intensity * percent, intensity, 0.15) << hkl.H << hkl.K << hkl.L;
    }
    EXPECT_EQ(LineOf({2, 0, 0}), nullptr);
    EXPECT_EQ(LineOf({2, 2, 2}), nullptr);
    EXPECT_NEAR(StructurePattern.RIR, 4.86, 4.86 * 0.03);
    EXPECT_EQ(CurrentStructure.Header.LineCount, 5);

    ASSERT_EQ(Refl.Count(), 5);
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    EXPECT_EQ(Refl[1].Strength, 10000);
    EXPECT_NEAR(Refl[1].DeltaTwoTheta, 5.4309 / std::sqrt(3), 1e-4) << "the stick holds its d";
}

TEST_F(StructurePatternTest, WhatCannotBeCalculatedSaysSoAndKeepsTheLastResultButAnEmptyRangeEmptiesIt)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Header.TwoThetaTo = 90;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    const int lines = StructurePattern.Lines.Count();
    ASSERT_GT(lines, 3);

    Structure noAtoms = CurrentStructure;
    noAtoms.Atoms.Clear();
    Structure noCell = CurrentStructure;
    noCell.Cell.Lengths = {0, 0, 0};
    noCell.Cell.Volume = 0;
    for (const auto& [structure, outcome] : {std::pair{noAtoms, CalcOutcome::NoAtoms}, {noCell, CalcOutcome::NoCell}}) {
        CurrentStructure = structure;
        EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), outcome);
        EXPECT_FALSE(CalcOutcomeText(outcome).isEmpty());
        EXPECT_EQ(StructurePattern.Lines.Count(), lines);
        EXPECT_EQ(Refl.Count(), lines);
    }
    // A range without reflections, or one that ends before it starts, leaves the lists and the sticks empty.
    for (const auto& [from, to] : {std::pair{1.0F, 5.0F}, {60.0F, 40.0F}}) {
        CurrentStructure = RockSalt();
        CurrentStructure.Header.TwoThetaTo = 90;
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
        ASSERT_GT(Refl.Count(), 0);
        CurrentStructure.Header.TwoThetaFrom = from;
        CurrentStructure.Header.TwoThetaTo = to;
        EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::NoReflections);
        EXPECT_EQ(User().LastStatus(), "No Reflection in the Two-Theta Range!");
        EXPECT_TRUE(StructurePattern.Reflections.Empty());
        EXPECT_TRUE(StructurePattern.Lines.Empty());
        EXPECT_EQ(CurrentStructure.Header.LineCount, 0);
        EXPECT_EQ(Refl.Count(), 0);
    }
    CurrentStructure = RockSalt();
    CurrentStructure.Header.TwoThetaTo = 90;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);

    // The calculate command refuses two parallel directions of preferred orientation, after saying so.
    CurrentStructure = RockSalt();
    StructRec& header = CurrentStructure.Header;
    header.OrientationCorr = true;
    header.OrientVector1 = {1, 1, 0};
    header.OrientVector2 = {-2, -2, 0};
    header.OrientCoeff1 = header.OrientCoeff2 = 0.8F;
    User().Messages.clear();
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::ParallelDirections);
    ASSERT_EQ(User().Messages.size(), 1U);
    EXPECT_EQ(StructurePattern.Lines.Count(), lines);
    header.OrientVector2 = {0, 0, 1};
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_EQ(User().Messages.size(), 1U);

    // Atoms that scatter nothing give their reflections and lines without intensity, but no sticks: the zoom pane
    // keeps neither those of the structure calculated before nor shows any of this one.
    CurrentStructure = RockSalt();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    ASSERT_GT(Refl.Count(), 0);
    for (AtomRec& atom : CurrentStructure.Atoms)
        atom.Occupancy = 0;
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::NoIntensity);
    EXPECT_FALSE(StructurePattern.HasIntensity());
    EXPECT_GT(StructurePattern.Lines.Count(), 0);
    EXPECT_EQ(Refl.Count(), 0);
    // Sticks of another kind, such as the lines of an indexed cell, stay.
    Refl.Add({.TwoThetaCalc = 30});
    CalibSet.ReflKind = ReflContent::IndexedCell;
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::NoIntensity);
    EXPECT_EQ(Refl.Count(), 1);
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::IndexedCell);
}

/// The merged lines as d and percent, to compare patterns of one structure in two descriptions.
std::vector<std::pair<float, float>> LinesOf(const Structure& structure)
{
    CurrentStructure = structure;
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    std::vector<std::pair<float, float>> lines;
    for (const LineRec& line : StructurePattern.Lines)
        lines.emplace_back(line.D, float(line.Intensity * StructurePattern.Lines[0].D));
    return lines;
}

void ExpectSamePattern(const std::vector<std::pair<float, float>>& a, const std::vector<std::pair<float, float>>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].first, b[i].first, 1e-4) << i;
        EXPECT_NEAR(a[i].second, b[i].second, 0.05) << i;
    }
}

TEST_F(StructurePatternTest, ACalculationThatLeavesTheTemperatureFactorsOutSaysSo)
{
    struct Case {
        ThermalKind Kind;
        ThermalMode Mode;
        QString Said;
    };
    const QString defaultB = "Calculate Pattern Using Default *B's Only";
    const QString bisoOnly = "Calculate Pattern Using Biso Values Only";
    for (const Case& c :
         {Case{ThermalKind::Biso, ThermalMode::AsRead, ""}, Case{ThermalKind::Biso, ThermalMode::BisoOnly, ""},
          Case{ThermalKind::Biso, ThermalMode::DefaultB, defaultB}, Case{ThermalKind::UAniso, ThermalMode::AsRead, ""},
          Case{ThermalKind::UAniso, ThermalMode::BisoOnly, bisoOnly},
          Case{ThermalKind::UAniso, ThermalMode::DefaultB, defaultB}}) {
        CurrentStructure = RockSalt();
        CurrentStructure.Header.ThermalKind = c.Kind;
        CurrentStructure.Header.ThermalMode = c.Mode;
        User().Statuses.clear();
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
        EXPECT_EQ(User().Statuses.contains(defaultB) || User().Statuses.contains(bisoOnly), !c.Said.isEmpty())
            << int(c.Kind) << int(c.Mode);
        if (!c.Said.isEmpty()) {
            EXPECT_EQ(User().LastStatus(), c.Said);
        }
    }
}

TEST_F(StructurePatternTest, AnAbsorptionCorrectionThatCannotBeAppliedSaysSo)
{
    // The linear absorption coefficient is known at the wavelengths of the built-in anodes only, and of elements up to
    // bismuth: elsewhere the correction asked for is left out, and the calculation says why.
    struct Case {
        const char* Name;
        Structure Crystal;
        int Anode;
        QString Said;
    };
    Structure uranium = MakeStructure("Fm-3m (225)", {4.9F, 4.9F, 4.9F, 90, 90, 90}, {{"U", {0, 0, 0}}});
    uranium.Atoms[1].AtomicNumber = 92;
    const int copper = PlotState.AnodeIndex;
    const std::vector<Case> cases{
        {"halite, copper", Halite(), copper, ""},
        {"halite, the user's wavelength", Halite(), UserAnode, "LAC Unavailable for User-Specified Wavelength"},
        {"uranium, copper", uranium, copper, "LAC Unavailable for Elements of Atomic Numbers > 83"},
    };
    for (const Case& c : cases) {
        PlotState.AnodeIndex = c.Anode;
        std::vector<float> intensities;
        for (const bool corrected : {false, true}) {
            CurrentStructure = c.Crystal;
            CurrentStructure.Header.AbsorptionCorr = corrected;
            CurrentStructure.Header.Thinness = 0.01F;
            User().Statuses.clear();
            ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated) << c.Name;
            intensities.push_back(StructurePattern.Reflections[1].Intensity);
            const QString note = AbsorptionNote(CurrentStructure.Header, c.Anode);
            EXPECT_EQ(note, corrected ? c.Said : "") << c.Name;
            if (!note.isEmpty()) {
                EXPECT_EQ(User().LastStatus(), note) << c.Name;
            }
        }
        EXPECT_EQ(intensities[0] == intensities[1], !c.Said.isEmpty()) << c.Name;
    }
    PlotState.AnodeIndex = copper;
}

TEST_F(StructurePatternTest, AListCutShortOfTheRangeSaysWhereItEnds)
{
    // A cell of 30 angstrom has some 240000 reflections to 150 degrees, of which the 20000 of largest spacing are
    // calculated; silicon has all of its own. Calculated quietly, as a structure of the database that a macro
    // overlays is, the cut is said too.
    const Structure large =
        MakeStructure("P1 (1)", {30, 31, 32, 90, 90, 90}, {{"Si", {0.1F, 0.2F, 0.3F}}, {"O", {0.4F, 0.1F, 0.7F}}});
    for (const CalcPurpose purpose : {CalcPurpose::Interactive, CalcPurpose::Quiet})
        for (const Structure& s : {large, Silicon()}) {
            CurrentStructure = s;
            CurrentStructure.Header.TwoThetaTo = 150;
            User().Statuses.clear();
            ASSERT_EQ(CalcStructurePattern(purpose), CalcOutcome::Calculated);
            float last = 0;
            for (const CalcReflRec& r : StructurePattern.Reflections)
                last = std::max(last, r.TwoTheta);
            // The head line of the lists gives the range that they hold.
            const QString range = FormatNum(5, 2) + "-" + FormatNum(s.AtomCount() == 1 ? 150 : last, 2);
            EXPECT_TRUE(CalculatedSummaryText(false).contains(range)) << CalculatedSummaryText(false).toStdString();
            EXPECT_TRUE(CalculatedSummaryText(true).contains(range)) << CalculatedSummaryText(true).toStdString();
            if (s.AtomCount() == 1) {
                EXPECT_EQ(StructurePattern.CutAtTwoTheta, 0);
                EXPECT_FALSE(User().LastStatus().startsWith("Too Many"));
                continue;
            }
            EXPECT_EQ(StructurePattern.Reflections.Count(), 20000);
            EXPECT_NEAR(StructurePattern.CutAtTwoTheta, last, 0.01);
            EXPECT_LT(last, 100);
            EXPECT_EQ(User().LastStatus(), "Too Many Reflections - Only Those below " + FormatNum(last, 2) +
                                               " Degrees Two-Theta Calculated");
        }
}

TEST_F(StructurePatternTest, APatternOfAnOccupancyBelowZeroSaysSo)
{
    // Rock salt with its sodium's share below 0, as a file or a refinement allowed to go below 0 may give it: the
    // sodium scatters against the chlorine, which no crystal does. At 0 it is only missing, which a crystal may be.
    const auto noted = [](float occupancy, bool excluded) {
        CurrentStructure = RockSalt();
        CurrentStructure.Atoms[1].Occupancy = occupancy;
        CurrentStructure.Atoms[1].Excluded = excluded;
        User().Statuses.clear();
        EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
        return User().Statuses.filter("Occupancies below 0");
    };
    const QString label = RockSalt().Atoms[1].Label.trimmed();
    EXPECT_EQ(noted(-0.5F, false), QStringList{ResTextSub(Str::NegativeOccupancyCalculated, label)});
    EXPECT_EQ(noted(0, false), QStringList{});
    EXPECT_EQ(noted(1, false), QStringList{});
    EXPECT_EQ(noted(-0.5F, true), QStringList{}) << "an atom left out of the calculation";
}

TEST_F(StructurePatternTest, AtomsWithInvalidAnisotropicValuesAreMarkedInTheAtomGrid)
{
    // U(2,2) of 0 is no displacement ellipsoid: the oxygen is calculated with its Biso and its values are marked.
    CurrentStructure = MakeStructure("C2/c (15) <b-unique>", {9.7F, 8.9F, 5.3F, 90, 105.6F, 90},
                                     {{"Si", {0.29F, 0.09F, 0.23F}, 0.5F}, {"O", {0, 0.26F, 0.25F}, 0.9F}});
    Structure& s = CurrentStructure;
    s.Header.ThermalKind = ThermalKind::UAniso;
    s.Atoms[1].Aniso = {0.012F, 0.007F, 0.015F, 0.002F, 0.004F, -0.001F};
    s.Atoms[2].Aniso = {0.02F, 0, 0.011F, 0, 0.003F, 0};
    s.Atoms[1].Highlighted = true; // from a calculation before, with other values
    User().Statuses.clear();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_EQ(User().LastStatus(), "Invalid Temperature Factor [O]") << "names the atom";
    EXPECT_EQ(StructurePattern.InvalidAtoms, std::vector<int>{2});
    EXPECT_FALSE(s.Atoms[1].Highlighted) << "tested and found valid";
    EXPECT_TRUE(s.Atoms[2].Highlighted);
    const Table grid = AtomGridTable(s, false);
    EXPECT_TRUE(grid.Row(1).CellColors.isEmpty());
    for (int column = FirstAnisoColumn; column < AtomColumnCount; ++column)
        EXPECT_EQ(grid.Row(2).CellColors.value(column), ToQColor(WindowColors.ListLineColor)) << column;
    EXPECT_FALSE(grid.Row(2).CellColors.contains(BisoColumn));

    // The recalculation after a step or an edit tests them too, and gives the same pattern: the oxygen with its Biso,
    // not with values that are no ellipsoid.
    s.Atoms[2].Aniso = {0.02F, -0.009F, 0.011F, 0, 0, 0};
    const auto lines = [] {
        std::vector<std::pair<float, int>> out;
        for (const LineRec& line : StructurePattern.Lines)
            out.emplace_back(line.D, line.Intensity);
        return out;
    };
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    const auto interactive = lines();
    s.Atoms[2].Highlighted = false;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    EXPECT_TRUE(StructurePattern.InvalidTemperature);
    EXPECT_EQ(StructurePattern.InvalidAtoms, std::vector<int>{2});
    EXPECT_TRUE(s.Atoms[2].Highlighted);
    EXPECT_EQ(lines(), interactive);

    // Typing a new value takes the mark away.
    ASSERT_TRUE(TypeAtomCell(s, SymOps, 2, FirstAnisoColumn + 1, "0.009"));
    EXPECT_FALSE(s.Atoms[2].Highlighted);
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_FALSE(StructurePattern.InvalidTemperature);
    EXPECT_FALSE(s.Atoms[2].Highlighted);
}

TEST_F(StructurePatternTest, AnAtomOfNoEllipsoidGivesThePatternOfItsBisoWhicheverKindHoldsItsValues)
{
    // Silicon nitride's sites: the nitrogen of the general site has no ellipsoid, the one on the three-fold axis a
    // sound one. Converted to b(i,j), they must not be taken for b(i,j) whose cross terms carry the factor 2.
    const auto make = [] {
        Structure s = MakeStructure(
            "P31c (159)", {7.766F, 7.766F, 5.615F, 90, 90, 120},
            {{"Si", {0.513F, 0.4305F, 0.658F}}, {"N", {0.3199F, 0.0046F, 0.7045F}}, {"N", {0, 0, 0.452F}}});
        s.Header.ThermalKind = ThermalKind::UAniso;
        s.Atoms[1].Aniso = {0.01833F, 0.01329F, 0.01294F, 0.00733F, 0.00268F, 0.00113F};
        s.Atoms[2].Aniso = {0.00367F, 0.00321F, 0.03402F, -0.0039F, 0.00497F, 0.0023F};
        s.Atoms[3].Aniso = {0.01467F, 0.01467F, 0.02859F, 0.007335F, 0, 0};
        CalcVolume(s.Cell);
        ConvertAtomsAniso(s, false, 0, ThermalKind::UAniso); // each Biso its B-equivalent, as a read leaves it
        return s;
    };
    const auto intensities = [] {
        std::vector<int> out;
        for (const LineRec& line : StructurePattern.Lines)
            out.push_back(line.Intensity);
        return out;
    };
    CurrentStructure = make();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_EQ(StructurePattern.InvalidAtoms, std::vector<int>{2});
    const std::vector<int> asU = intensities();
    ASSERT_GT(asU.size(), 20U);
    for (const ThermalKind kind : {ThermalKind::BAniso, ThermalKind::Beta}) {
        SCOPED_TRACE(int(kind));
        CurrentStructure = make();
        ASSERT_TRUE(ChangeThermalKind(CurrentStructure, kind, true));
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
        EXPECT_FALSE(StructurePattern.HalvedCrossTerms);
        EXPECT_EQ(StructurePattern.InvalidAtoms, std::vector<int>{2});
        EXPECT_EQ(intensities(), asU);
    }
    // b(i,j) written with the factor 2 in their cross terms, as the axis atom shows, are still read so: their pattern
    // is that of the values without it.
    CurrentStructure = make();
    ChangeThermalKind(CurrentStructure, ThermalKind::Beta, true);
    for (AtomRec& atom : CurrentStructure.Atoms.Items())
        for (int k = 3; k < 6; ++k)
            atom.Aniso[k] *= 2;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_TRUE(StructurePattern.HalvedCrossTerms);
    EXPECT_EQ(StructurePattern.InvalidAtoms, std::vector<int>{2});
    EXPECT_EQ(intensities(), asU);
}

TEST_F(StructurePatternTest, AnAtomWhoseBLiesBelowZeroIsCalculatedWithItAndNamed)
{
    // As whole pattern fitting hands over a phase whose B it refined below zero: the pattern is the refined one, whose
    // lines strengthen with angle, and the atom is named as it is for invalid anisotropic values.
    const auto ratio = [] {
        const LineRec* high = LineOf({3, 3, 1});
        const LineRec* low = LineOf({1, 1, 1});
        return high && low ? float(high->Intensity) / float(low->Intensity) : 0.0F;
    };
    std::vector<float> ratios;
    for (const float b : {0.7F, 0.0F, -0.7F}) {
        CurrentStructure = Silicon();
        CurrentStructure.Header.TwoThetaTo = 80;
        CurrentStructure.Atoms[1].Biso = b;
        User().Statuses.clear();
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated) << b;
        ratios.push_back(ratio());
        EXPECT_EQ(StructurePattern.NegativeBAtoms, b < 0 ? std::vector<int>{1} : std::vector<int>{}) << b;
        EXPECT_EQ(User().Statuses.contains("Invalid Temperature Factor [Si]"), b < 0) << b;
    }
    EXPECT_GT(ratios[1], ratios[0]);
    EXPECT_GT(ratios[2], ratios[1]) << "calculated with the B below zero, not with its size";
}

TEST_F(StructurePatternTest, TheIIcOfTheLinesTakesTheDecimalsOfTheReports)
{
    CurrentStructure = Silicon();
    CurrentStructure.Header.TwoThetaTo = 80;
    CurrentStructure.Atoms[1].AtomicNumber = 14;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    const StructRec& h = CurrentStructure.Header;
    ASSERT_GT(h.RIR, 0);
    const int decimals = Prefs.DecimalPlaces.Rir;
    for (const int setting : {1, 2}) {
        SCOPED_TRACE(setting);
        Prefs.DecimalPlaces.Rir = setting;
        const QString rir = Format(h.RIR, setting == 1 ? "#0.0" : "#0.00");
        const QString summary = CalcSummaryText(h, true, Str::LinesHeader, 1, 0);
        EXPECT_TRUE(summary.contains("I/Ic=" + rir + " (m")) << summary.toStdString();
        XmlNode phase;
        XmlSaveReflections(phase, CurrentStructure, StructurePattern.Lines, false, false, {});
        XmlSaveCalcPattern(phase, CurrentStructure, StructurePattern.Reflections, false, {}, {});
        EXPECT_EQ(phase.Find("MergedLines")->Attr("RIR"), rir);
        EXPECT_EQ(phase.Find("Reflections")->Attr("RIR"), rir);
    }
    Prefs.DecimalPlaces.Rir = decimals;
}

TEST_F(StructurePatternTest, AnOverlayOfMoreLinesThanACardHoldsKeepsTheStrongest)
{
    // A large triclinic cell: thousands of lines to 90 degrees, of which a card holds 999.
    CurrentStructure = MakeStructure(
        "P1 (1)", {13.1F, 14.3F, 15.7F, 84, 97, 102},
        {{"Fe", {0.11F, 0.23F, 0.37F}, 0.5F}, {"O", {0.61F, 0.17F, 0.83F}, 0.5F}, {"Si", {0.29F, 0.71F, 0.05F}, 0.5F}});
    CurrentStructure.Header.TwoThetaTo = 90;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    const MergedLineList& lines = StructurePattern.Lines;
    ASSERT_GT(lines.Count(), 2 * MaxCardLines);

    const OverlayRec overlay = StructureOverlay(CurrentStructure, StructurePattern);
    ASSERT_EQ(overlay.LineCount(), MaxCardLines);
    // In their order, and reaching beyond the first 999, which ended the overlay short of lines of any strength.
    EXPECT_TRUE(std::ranges::is_sorted(overlay.Lines, {}, &LineRec::TwoTheta));
    EXPECT_GT(overlay.Lines.back().TwoTheta, lines[MaxCardLines].TwoTheta + 5);
    // Every line stronger than the weakest kept is there.
    const int weakest = WeakestOverlayLine(StructurePattern);
    ASSERT_GT(weakest, 0);
    int stronger = 0;
    int kept = 0;
    for (const LineRec& line : lines) {
        stronger += line.Intensity > weakest;
        kept += line.Intensity >= weakest;
    }
    EXPECT_LT(stronger, MaxCardLines);
    EXPECT_GE(kept, MaxCardLines);
    const auto overlaid = [&](const LineRec& line) {
        return std::ranges::any_of(overlay.Lines, [&](const LineRec& o) { return o.TwoTheta == line.TwoTheta; });
    };
    for (const LineRec& line : lines) {
        if (line.Intensity > weakest) {
            ASSERT_TRUE(overlaid(line)) << line.TwoTheta;
        }
    }
    // Lines as weak as the weakest kept are left out too where they do not all fit: none left out is stronger.
    int leftOutAsWeak = 0;
    for (const LineRec& line : lines)
        leftOutAsWeak += line.Intensity == weakest && !overlaid(line);
    EXPECT_GT(leftOutAsWeak, 0);
    const QString text = OverlayLinesLeftOutText(StructurePattern);
    EXPECT_TRUE(text.contains(QString::number(lines.Count()))) << text.toStdString();
    EXPECT_TRUE(text.contains("None Left Out Stronger than " + FormatNum(weakest / 100.0, 2) + " % - "))
        << text.toStdString();

    // A pattern of fewer lines keeps them all, without a word.
    CurrentStructure = Silicon();
    CurrentStructure.Header.TwoThetaTo = 120;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    EXPECT_EQ(StructureOverlay(CurrentStructure, StructurePattern).LineCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(WeakestOverlayLine(StructurePattern), 0);
    EXPECT_TRUE(OverlayLinesLeftOutText(StructurePattern).isEmpty());
}

TEST_F(StructurePatternTest, AStructureWithoutADensityHasNoRir)
{
    // Atoms of no known element give the cell no mass: its intensities are not those of a gram.
    for (const int element : {14, 0}) {
        CurrentStructure = Silicon();
        CurrentStructure.Header.TwoThetaTo = 80;
        CurrentStructure.Atoms[1].AtomicNumber = element;
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated) << element;
        const StructRec& h = CurrentStructure.Header;
        const QString summary =
            CalcSummaryText(h, true, Str::LinesHeader, StructurePattern.Lines.Count(), PlotState.AnodeIndex);
        if (element != 0) {
            EXPECT_NEAR(h.RIR, 4.86, 4.86 * 0.03);
            EXPECT_TRUE(summary.contains("I/Ic=" + Format(h.RIR, "#0.00"))) << summary.toStdString();
        } else {
            EXPECT_EQ(h.Density, 0);
            EXPECT_EQ(StructurePattern.RIR, 0);
            EXPECT_EQ(h.RIR, 0);
            EXPECT_EQ(StructureOverlay(CurrentStructure, StructurePattern).RIR, 0);
            EXPECT_TRUE(summary.contains("I/Ic=?")) << summary.toStdString();
        }
    }
}

TEST_F(StructurePatternTest, TheHeadLineOfTheListsIsThatOfTheCalculationThatGaveThem)
{
    CurrentStructure = Silicon();
    CurrentStructure.Atoms[1].AtomicNumber = 14;
    StructRec& h = CurrentStructure.Header;
    h.TwoThetaFrom = 10;
    h.TwoThetaTo = 80;
    h.MinIntensity = 0.5F;
    ClearStructurePattern();
    const auto range = [](float from, float to, float cut) {
        return "in " + FormatNum(from, 2) + "-" + FormatNum(to, 2) + " degs >= " + FormatNum(cut, 2) + "%";
    };
    EXPECT_TRUE(CalculatedSummaryText(true).contains(range(10, 80, 0.5F))) << "before any, the structure's range";
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    const QString lines = CalculatedSummaryText(true);
    const QString reflections = CalculatedSummaryText(false);
    EXPECT_TRUE(lines.contains(range(10, 80, 0.5F) + ", I/Ic=" + Format(h.RIR, "#0.00"))) << lines.toStdString();
    EXPECT_TRUE(reflections.contains(range(10, 80, 0.5F))) << reflections.toStdString();
    // Fields edited since, which the lists do not follow until the next calculation.
    h.TwoThetaTo = 150;
    h.MinIntensity = 2;
    h.RIR = 9;
    EXPECT_EQ(CalculatedSummaryText(true), lines);
    EXPECT_EQ(CalculatedSummaryText(false), reflections);
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
    EXPECT_TRUE(CalculatedSummaryText(true).contains(range(10, 150, 2))) << CalculatedSummaryText(true).toStdString();

    // A cut of 0 is one of 0.01 % in P1 and P-1, whose reflections no symmetry merges; the lists say the one they
    // were cut at. Any other group keeps every reflection at 0.
    for (const auto& [group, cut] : {std::pair{"P-1 (2)", 0.01F}, {"P2/m (10) <b-unique>", 0.0F}}) {
        CurrentStructure = MakeStructure(group, {4, 5, 6, 90, 95, 90}, {{"Na", {0.11F, 0.22F, 0.33F}}});
        CurrentStructure.Header.MinIntensity = 0;
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated) << group;
        EXPECT_TRUE(CalculatedSummaryText(true).contains(range(5, 120, cut)))
            << CalculatedSummaryText(true).toStdString();
        EXPECT_TRUE(CalculatedSummaryText(false).contains(range(5, 120, cut))) << group;
        EXPECT_EQ(CurrentStructure.Header.MinIntensity, 0) << "the structure keeps its own setting";
    }
}

TEST_F(StructurePatternTest, CorundumOnRhombohedralAxesHasTheSamePattern)
{
    Structure hexagonal = Corundum();
    hexagonal.Atoms[1].AtomicNumber = 13;
    hexagonal.Atoms[2].AtomicNumber = 8;
    hexagonal.Header.TwoThetaTo = 100;
    hexagonal.Header.FormulaUnits = 6;
    const auto onHexagonalAxes = LinesOf(hexagonal);

    Structure rhombohedral = hexagonal;
    ConvertRhombohedralCell(rhombohedral, RhombohedralCell::Rhombohedral);
    EXPECT_NEAR(rhombohedral.Cell.Lengths[0], 5.1284, 5e-4);
    EXPECT_NEAR(rhombohedral.Cell.Angles[0], 55.287, 5e-3);
    EXPECT_EQ(rhombohedral.Header.FormulaUnits, 2);
    for (AtomRec& atom : rhombohedral.Atoms)
        atom.Multiplicity = CountEquivPositions(ReadSymmetryOps(rhombohedral.Cell.SpaceGroup), atom.Xyz);
    ExpectSamePattern(LinesOf(rhombohedral), onHexagonalAxes);
    EXPECT_EQ(PearsonSymbol(rhombohedral.Cell.SpaceGroup, CurrentStructure.Header.CellAtoms), "hR10");
}

TEST_F(StructurePatternTest, OneStructureInTwoSettingsHasOnePattern)
{
    // Aragonite in Pnma, and the same atoms with the axes of Pbnm.
    Structure pnma = MakeStructure("Pnma (62)", {5.741F, 4.9616F, 7.9687F, 90, 90, 90},
                                   {{"Ca", {0.7598F, 0.25F, 0.4150F}, 0.5F},
                                    {"C", {0.0853F, 0.25F, 0.7622F}, 0.5F},
                                    {"O", {0.0957F, 0.25F, 0.9225F}, 0.5F},
                                    {"O", {0.0873F, 0.4735F, 0.6803F}, 0.5F}});
    pnma.Header.TwoThetaTo = 70;
    int pbnmEntry = 0;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupTable[entry].Symbol == "Pbnm")
            pbnmEntry = entry;
    ASSERT_GT(pbnmEntry, 0);
    Structure pbnm = pnma;
    SwapSetting(pbnm, SpaceGroupTable[pbnmEntry].AxisSetting == 1 ? 2 : 1, true);
    pbnm.Cell.AxisSetting = 0;
    SetSpaceGroup(pbnm.Cell, pbnmEntry);
    const SymmetryOps ops = ReadSymmetryOps(pbnmEntry);
    for (AtomRec& atom : pbnm.Atoms)
        EXPECT_EQ(CountEquivPositions(ops, atom.Xyz), atom.Multiplicity) << "the permuted atoms lie on sites of Pbnm";
    ExpectSamePattern(LinesOf(pbnm), LinesOf(pnma));
}

TEST(LorentzPolarisation, OfTheDiffractometerAt90Degrees)
{
    EXPECT_NEAR(LPFactor({.Geometry = 1}, 90), 1.41421, 1e-5);
}

TEST_F(StructurePatternTest, RockSaltWithAndWithoutAnomalousScattering)
{
    for (const auto& [anomalous, f200] : {std::pair{true, 86.2}, {false, 84.1}}) {
        CurrentStructure = RockSalt();
        CurrentStructure.Atoms[1].AtomicNumber = 11;
        CurrentStructure.Atoms[2].AtomicNumber = 17;
        for (AtomRec& atom : CurrentStructure.Atoms)
            atom.Biso = 0.5F;
        CurrentStructure.Header.AnomalousCorr = anomalous;
        ReadScatFactors(CurrentStructure, 1.5405929F);
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
        const auto found = std::ranges::find(StructurePattern.Reflections, Miller{2, 0, 0}, &CalcReflRec::Hkl);
        ASSERT_NE(found, StructurePattern.Reflections.end());
        EXPECT_NEAR(found->F, f200, 0.05) << anomalous;
    }
}

TEST_F(StructurePatternTest, AReflectionWhereTheGuinierFactorHasNoValueIsGivenNoIntensityAndSaid)
{
    // Silicon's 220 lies at 47.30 degrees: a beam inclined by 42.7 degrees puts it 0.003 degree off the angle where
    // the camera's factor grows without bound, which left 111 with 0.02 % of it and cut the lines above 56 degrees.
    struct Case {
        float Inclination;
        CalcPurpose Purpose;
        bool Undefined;
    };
    for (const Case& c : {Case{42.7F, CalcPurpose::Interactive, true}, Case{42.7F, CalcPurpose::Quiet, true},
                          Case{42, CalcPurpose::Interactive, false}}) {
        CurrentStructure = Silicon();
        CurrentStructure.Header.TwoThetaTo = 120;
        CurrentStructure.Header.GeometryKind = 2;
        StructSettings.BeamAngle = c.Inclination;
        User().Statuses.clear();
        ASSERT_EQ(CalcStructurePattern(c.Purpose), CalcOutcome::Calculated);
        const auto line = [](const Miller& hkl) {
            const auto found = std::ranges::find(StructurePattern.Lines, hkl, &LineRec::Hkl);
            return found == StructurePattern.Lines.end() ? 0 : found->Intensity;
        };
        const QString note = "1 Reflection(s) Given No Intensity: within 0.1 Degrees of " +
                             FormatNum(90 - c.Inclination, 2) + " Degrees Two-Theta, Where the LP Factor Has No Value";
        if (c.Undefined) {
            EXPECT_EQ(StructurePattern.UndefinedLp, 1);
            EXPECT_EQ(line({2, 2, 0}), 0);
            // The others keep the intensities of the geometry, among them the lines above 56 degrees.
            EXPECT_GT(line({1, 1, 1}), 1000);
            EXPECT_GT(line({5, 3, 1}), 0);
            EXPECT_TRUE(User().LastStatus().contains(note)) << User().LastStatus().toStdString();
        } else {
            // 0.7 degree off, the factor is the geometry's, however large.
            EXPECT_EQ(StructurePattern.UndefinedLp, 0);
            EXPECT_EQ(line({2, 2, 0}), 10000);
            EXPECT_FALSE(User().LastStatus().contains("LP Factor")) << User().LastStatus().toStdString();
        }
    }
    StructSettings.BeamAngle = 0;
}

TEST_F(StructurePatternTest, AReflectionAtExactly90DegreesWithNoInclinationKeepsTheGuinierFactorOfItsFormula)
{
    // With the beam not inclined the factor leaves out the division by sin 4 theta at exactly 90 degrees and is
    // finite there, 1/sin 45; beside it, within 0.1 degree, it grows without bound and has no value.
    for (const auto& [twoTheta, undefined] : {std::pair{90.0, false}, {90.05, true}}) {
        CurrentStructure = Silicon();
        const float a = float(Lambda() / (2 * std::sin(twoTheta * std::numbers::pi / 360)) * std::sqrt(3.0));
        CurrentStructure.Cell.Lengths = {a, a, a};
        CurrentStructure.Header.TwoThetaTo = 150;
        CurrentStructure.Header.GeometryKind = 2;
        StructSettings.BeamAngle = 0;
        User().Statuses.clear();
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::Calculated);
        const auto found = std::ranges::find(StructurePattern.Reflections, Miller{1, 1, 1}, &CalcReflRec::Hkl);
        ASSERT_NE(found, StructurePattern.Reflections.end());
        EXPECT_NEAR(found->TwoTheta, twoTheta, 1e-4);
        EXPECT_EQ(StructurePattern.UndefinedLp, undefined ? 1 : 0) << twoTheta;
        EXPECT_EQ(User().LastStatus().contains("LP Factor Has No Value"), undefined)
            << User().LastStatus().toStdString();
        if (undefined) {
            EXPECT_EQ(found->Lp, 0);
        } else {
            ASSERT_EQ(found->TwoTheta, 90.0F) << "the reflection lies at exactly 90 degrees";
            EXPECT_NEAR(found->Lp, 1.41421, 1e-4);
            EXPECT_GT(found->Intensity, 0);
        }
    }
}

} // namespace
} // namespace kelo
