#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/phaseprofile.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitInitialValues, GroupsGoBackToTheirStartsScalesToZeroAndOrientationToRandom)
{
    WPFModel model = NewWPFModel();
    test::AddTestStructure(model, 4.05F, 0.13F, 0.8F);
    WPFPhase& phase = model.Phases[0];
    phase.Rec.CellLengths[0].Value = 4.1F;
    phase.Rec.CellLengths[0].Variance = 1e-6F;
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 5);
    phase.Rec.PhaseParam[ScaleFactor].Variance = 0.04F; // of the last refinement
    phase.Rec.PhaseParam[OverallB].Value = 2;
    SetParam(phase.Rec.PhaseParam[MarchR1], 0.8F);
    phase.Rec.PhaseParam[MarchR1].Value = 0.7F;
    model.AtomRefine[1].AtomParam[0].Value = 0.2F;
    model.AtomRefine[1].AtomParam[0].Flag = true;

    WPFModel lattice = model;
    InitializeParams(lattice, WPFInit::Lattice);
    EXPECT_EQ(lattice.Phases[0].Rec.CellLengths[0].Value, 4.05F);
    EXPECT_EQ(lattice.Phases[0].Rec.CellLengths[0].Variance, 0);
    EXPECT_EQ(lattice.Phases[0].Model.Cell.Lengths[0], 4.05F);
    WPFModel scales = model;
    InitializeParams(scales, WPFInit::Scales);
    EXPECT_EQ(scales.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0);
    EXPECT_EQ(scales.Phases[0].Rec.PhaseParam[ScaleFactor].Variance, 0) << "no ESD of the old scale";
    WPFModel orientation = model;
    InitializeParams(orientation, WPFInit::Orientation);
    EXPECT_EQ(orientation.Phases[0].Rec.PhaseParam[MarchR1].Value, 1);
    WPFModel b = model;
    InitializeParams(b, WPFInit::OverallB);
    EXPECT_EQ(b.Phases[0].Rec.PhaseParam[OverallB].Value, 0);

    // The phase's widths go back to those of a new phase too, and its individual widths are given up.
    SetParam(model.Phases[0].Rec.FWHMParam[0], 0.31F);
    model.Phases[0].Rec.FWHMParam[0].Variance = 1e-4F;
    SetParam(model.Phases[0].Rec.FWHMParam[2], 0.05F);
    model.Phases[0].Rec.WidthMode = true;
    ResetPhase(model, 0);
    EXPECT_EQ(model.Phases[0].Rec.FWHMParam[0].Value, DefaultFWHM);
    EXPECT_EQ(model.Phases[0].Rec.FWHMParam[0].Variance, 0);
    EXPECT_EQ(model.Phases[0].Rec.PhaseParam[ScaleFactor].Variance, 0);
    EXPECT_EQ(model.Phases[0].Rec.FWHMParam[2].Value, 0);
    EXPECT_FALSE(model.Phases[0].Rec.WidthMode);
    const WPFParamRec& x = model.AtomRefine[1].AtomParam[0];
    EXPECT_EQ(x.Value, 0.13F);
    EXPECT_FALSE(x.Flag);
    EXPECT_EQ(x.Round, 4);
    EXPECT_EQ(model.Atoms[1].Xyz[0], 0.13F);
    EXPECT_EQ(model.Phases[0].Rec.PhaseParam[MarchR1].Value, 0.8F);
}

TEST(WholeFitInitialValues, AResetGivesAnAtomTheMarkOfItsBAndTheEsdsThatItStartedWith)
{
    // Two atoms at the default B, neither given; the second's B is typed in. A refinement marks the first's as its
    // own; a reset takes it back to the default, not given, and leaves the typed one given at the value typed.
    // The structure gave both ESDs of x and the occupancy; the fit's ESDs go with its values.
    WPFModel model = NewWPFModel();
    test::AddTestStructure(model, 4.05F, 0.13F, 0.5F);
    test::AddTestStructure(model, 4.05F, 0.25F, 0.5F);
    for (int atom = 1; atom <= 2; ++atom) {
        model.Atoms[atom].XyzEsd[0] = 0.002F;
        model.Atoms[atom].BisoEsd = 0.05F;
        model.Atoms[atom].OccEsd = 0.01F;
    }
    for (int phase = 0; phase < 2; ++phase)
        ResetAtomParams(model, phase);
    ASSERT_TRUE(SetAtomValue(model, 1, 1, AtomB, 1.25, nullptr));
    EXPECT_TRUE(model.Atoms[2].BisoGiven) << "a typed B is the atom's own";
    EXPECT_EQ(model.Atoms[2].Biso, 1.25F);
    EXPECT_EQ(model.Atoms[2].BisoEsd, 0) << "a typed B has no ESD";
    for (int atom = 1; atom <= 2; ++atom) {
        model.Atoms[atom].XyzEsd[0] = model.Atoms[atom].BisoEsd = model.Atoms[atom].OccEsd = 0.3F;
        model.AtomRefine[atom].AtomParam[AtomB].Variance = 0.09F;
    }
    model.Atoms[1].Biso = model.AtomRefine[1].AtomParam[AtomB].Value = 0.9F;
    model.Atoms[1].BisoGiven = true;
    model.Atoms[2].Biso = model.AtomRefine[2].AtomParam[AtomB].Value = 1.4F;
    for (int phase = 0; phase < 2; ++phase)
        ResetPhase(model, phase);
    EXPECT_FALSE(model.Atoms[1].BisoGiven);
    EXPECT_EQ(model.Atoms[1].Biso, 0.5F);
    EXPECT_TRUE(model.Atoms[2].BisoGiven);
    EXPECT_EQ(model.Atoms[2].Biso, 1.25F);
    for (int atom = 1; atom <= 2; ++atom) {
        EXPECT_EQ(model.Atoms[atom].XyzEsd[0], 0.002F) << atom;
        EXPECT_EQ(model.Atoms[atom].OccEsd, 0.01F) << atom;
    }
    EXPECT_EQ(model.Atoms[1].BisoEsd, 0.05F);
    EXPECT_EQ(model.Atoms[2].BisoEsd, 0) << "typed";
}

TEST(WholeFitInitialValues, AValueThatAnEquationGivesHasNoEsdAlsoAfterAReset)
{
    // The structure gave both atoms ESDs of B and the occupancy; "n2=1-n1" and "b2=b1+0.2" give the second atom other
    // values, which have none, as typed ones; a reset keeps them without. The first atom keeps its own.
    WPFModel model = NewWPFModel();
    test::AddTestStructure(model, 4.05F, 0.13F, 0.5F);
    model.Phases[0].Rec.AtomCount = 2;
    AtomRec second = model.Atoms[1];
    second.Xyz = {0.25F, 0.25F, 0.25F};
    second.Occupancy = 0.5F;
    model.Atoms.Add(second);
    model.AtomRefine.Add(model.AtomRefine[1]);
    model.Atoms[1].Occupancy = 0.7F;
    for (int atom = 1; atom <= 2; ++atom) {
        model.Atoms[atom].BisoEsd = 0.05F;
        model.Atoms[atom].OccEsd = 0.01F;
    }
    ResetAtomParams(model, 0);
    ASSERT_TRUE(SetAtomEquation(model, 0, 2, AtomOcc, "n2=1-n1"));
    ASSERT_TRUE(SetAtomEquation(model, 0, 2, AtomB, "b2=b1+0.2"));
    EXPECT_NEAR(model.Atoms[2].Occupancy, 0.3, 1e-6);
    EXPECT_NEAR(model.Atoms[2].Biso, 0.7, 1e-6);
    for (const bool reset : {false, true}) {
        if (reset)
            ResetPhase(model, 0);
        EXPECT_EQ(model.Atoms[2].OccEsd, 0) << reset;
        EXPECT_EQ(model.Atoms[2].BisoEsd, 0) << reset;
        EXPECT_EQ(model.Atoms[1].OccEsd, 0.01F) << reset;
        EXPECT_EQ(model.Atoms[1].BisoEsd, 0.05F) << reset;
    }
}

} // namespace
} // namespace kelo
