/*
 * Pins down how the fit model is stored, numbered and labelled. One pair of tests writes records
 * through the Xfer functions and looks at the bytes or reads them back. Another pair builds on the
 * two-phase model below, where a parameter's descriptor gives both its place in the model and its
 * label. The last test looks up a width slot by line number.
 */
#include "engine/model/wholefit.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// The two phases differ so that numbering takes both branches: the first has two atoms with one
// flagged parameter, the second a negative AtomCount with LineIntensityOn. Phases counts from 0,
// while Atoms and AtomRefine count from 1.
WPFModel TwoPhaseModel()
{
    WPFModel model = NewWPFModel();
    model.Global.BackOrder = 5;
    WPFPhase silicon = NewWPFPhase();
    silicon.Rec.AtomCount = 2;
    model.Phases.push_back(silicon);
    WPFPhase card = NewWPFPhase();
    card.Rec.AtomCount = -3;
    card.Rec.LineIntensityOn = true;
    model.Phases.push_back(card);
    model.Atoms.Resize(2);
    model.AtomRefine.Resize(2);
    model.AtomRefine[2].AtomParam[3].Flag = true; // B of the second atom
    model.RefLines.Resize(3);
    return model;
}

// The sizes are written out as numbers because reading back with the same Xfer function would not
// notice a field whose stored width had changed on both sides.
TEST(WholeFitModel, RecordsHaveTheirStoredSizes)
{
    WPFGlobalRec global;
    // Three different values, so that a count stored in another's place shows in the bytes.
    int lastPhase = 3, lastAtom = 7, refLines = 9;
    Codec out;
    XferWPFGlobal(out, global, lastPhase, lastAtom, refLines);
    EXPECT_EQ(out.Bytes().size(), 1510);
    WPFPhaseRec phase;
    Codec phaseOut;
    XferWPFPhaseRec(phaseOut, phase);
    EXPECT_EQ(phaseOut.Bytes().size(), 856);
    WPFAtomRec atom;
    Codec atomOut;
    XferWPFAtomRec(atomOut, atom);
    EXPECT_EQ(atomOut.Bytes().size(), 128);
    PhaseRefLineRec line;
    Codec lineOut;
    XferPhaseRefLine(lineOut, line);
    EXPECT_EQ(lineOut.Bytes().size(), 20);
    // LastPhase sits at offset 42, RefLineCount at 82.
    EXPECT_EQ(out.Bytes()[42], 3);
    EXPECT_EQ(out.Bytes()[82], 9);
}

TEST(WholeFitModel, GlobalRecordReadsBackAsWritten)
{
    WPFGlobalRec global = NewWPFModel().Global;
    global.ShapeChoice = WPFShape::PearsonVII;
    global.LPKind = LPGeometry::None;
    global.ExclRegion[2] = {31.5F, 33};
    global.AmorphShape[1] = AmorphKind::PseudoVoigt;
    SetParam(global.GlobalParam[ZeroOffset], 0.05F);
    global.GlobalParam[ZeroOffset].Flag = true;
    int lastPhase = 1, lastAtom = 4, refLines = 0;
    Codec out;
    XferWPFGlobal(out, global, lastPhase, lastAtom, refLines);
    Codec in(out.Bytes());
    WPFGlobalRec back;
    // Starting from 0 means that the 1 and 4 below can only come from the bytes.
    int p = 0, a = 0, r = 0;
    XferWPFGlobal(in, back, p, a, r);
    EXPECT_EQ(back, global);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(a, 4);
}

TEST(WholeFitModel, ParametersAreNumberedInBlocks)
{
    WPFModel model = TwoPhaseModel();
    const ParamNumbering n = NumberParams(model);
    // The global block takes 22 numbers, so the total is 22 + 14 + 1 + 14 + 3 = 54.
    EXPECT_EQ(n.GlobalCount, 10 + 8 + 2 + 2);
    // Phase 1: 14 slots and one atom parameter; phase 2: 14 slots and 3 line intensities.
    EXPECT_EQ(n.NPT(), n.GlobalCount + 14 + 1 + 14 + 3);
    EXPECT_EQ(model.Phases[0].Rec.StructParamCount, 1);
    EXPECT_EQ(model.Phases[1].Rec.LineIntensityCount, 3);
    // Desc counts from 1: the globals are 1 to 22, the slots of the first phase 23 to 36, its atom
    // parameter 37, and the second phase starts at 38. An atom's owner is its negated number.
    const ParamDescRec atomB = n.Desc[n.GlobalCount + 15];
    EXPECT_EQ(atomB.Owner, -2);
    EXPECT_EQ(atomB.Code, 3);
    // Addresses are compared, since a value set through ParamOf has to land in the model and not
    // in a copy.
    EXPECT_EQ(&ParamOf(model, atomB), &model.AtomRefine[2].AtomParam[3]);
    EXPECT_EQ(&ParamOf(model, n.Desc[n.GlobalCount + 16]), &model.Phases[1].Rec.PhaseParam[ScaleFactor]);
}

TEST(WholeFitModel, LabelsAndDescriptionsComeFromOneTable)
{
    WPFModel model = TwoPhaseModel();
    struct Case {
        ParamDescRec Desc;
        int UsedPhases;
        const char* Label;
        const char* Description;
    };
    // The phase suffix appears when two phases are used and is the third descriptor value plus
    // one, as in SF(2) for {2, 0, 1}. PS(2) has its number even with one phase.
    const Case cases[] = {
        {{0, 10}, 2, "ZO", "Zero Offset of Goniometer - 2Theta"},
        {{0, 17}, 1, "BF", "Spare Instrument Term (no correction uses it)"},
        {{0, 21}, 1, "p1", "Exponent/Lorentzian = p0 + p1 * 2Theta"},
        {{0, 30}, 1, "s0", "Skewness/Asymmetry = s0 * exp(-s1 * 2T^2)"},
        {{0, 8}, 1, "c-2", "Background Coefficient"},
        {{0, 9}, 1, "c-1", "Background Coefficient"},
        {{0, 3}, 1, "c3", "Background Coefficient"},
        {{0, 41}, 1, "PS(2)", "Overall Intensity Scale Factor"},
        {{2, 0, 1}, 2, "SF(2)", "Overall Intensity Scale Factor"},
        {{1, 0, 0}, 1, "SF", "Overall Intensity Scale Factor"},
        {{1, 5, 0}, 1, "a", "Lattice Reciprocal"},
        {{1, 10, 0}, 1, "C", "Gamma Reciprocal"},
        {{1, 24, 0}, 1, "F11", "Individual FWHM"},
        {{1, 51, 0}, 1, "P1", "Individual I%"},
        {{17, 1}, 2, "HT(1)", "Amorphous Peak (Height)"},
        {{-3, 3, 0}, 2, "B3(1)", "Atomic B(iso)"},
        {{-12, 0, 0}, 1, "x12", "Atomic Coordinate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParamLabel(model, c.Desc, c.UsedPhases), QString::fromUtf8(c.Label)) << c.Label;
        EXPECT_EQ(ParamDescription(model, c.Desc), QString::fromUtf8(c.Description)) << c.Label;
    }
    // Slot 8 lies above an order of 5 and is named 8 - 10 = -2; at order 8 it becomes the ordinary
    // c8, while slot 9 stays c-1.
    model.Global.BackOrder = 8;
    EXPECT_EQ(ParamLabel(model, {0, 8}, 1), "c8");
    EXPECT_EQ(ParamLabel(model, {0, 9}, 1), "c-1");
    model.Global.OptCaglioti = true;
    EXPECT_EQ(ParamLabel(model, {1, 12, 0}, 1), "t1");
}

TEST(WholeFitModel, IndividualWidthSlotIsTheLastStartingAtOrBelowTheLine)
{
    WPFPhaseRec phase;
    phase.IFWCount = 3;
    phase.IFW[0].Round = 1;
    phase.IFW[1].Round = 4;
    phase.IFW[2].Round = 9;
    EXPECT_EQ(FindFWSlot(phase, 1), 0);
    EXPECT_EQ(FindFWSlot(phase, 5), 1);
    EXPECT_EQ(FindFWSlot(phase, 9), 2);
}

} // namespace
} // namespace kelo
