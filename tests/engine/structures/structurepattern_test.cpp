#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"

#include <gtest/gtest.h>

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

TEST_F(StructurePatternTest, WhatCannotBeCalculatedSaysSoAndKeepsTheLastResult)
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
    Structure shortRange = CurrentStructure;
    shortRange.Header.TwoThetaFrom = 1;
    shortRange.Header.TwoThetaTo = 5;
    for (const auto& [structure, outcome] : {std::pair{noAtoms, CalcOutcome::NoAtoms},
                                             {noCell, CalcOutcome::NoCell},
                                             {shortRange, CalcOutcome::NoReflections}}) {
        CurrentStructure = structure;
        EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), outcome);
        EXPECT_FALSE(CalcOutcomeText(outcome).isEmpty());
        EXPECT_EQ(StructurePattern.Lines.Count(), lines);
        EXPECT_EQ(Refl.Count(), lines);
    }

    CurrentStructure = RockSalt();
    for (AtomRec& atom : CurrentStructure.Atoms)
        atom.ScatIndex = -1;
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::NoIntensity);
}

} // namespace
} // namespace kelo
