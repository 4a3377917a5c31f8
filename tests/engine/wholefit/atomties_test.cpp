/*
 * Tests the ties that make one atom parameter follow another, from the text of a single equation
 * up to a full refinement. The first test parses equations alone and checks value and slope; the
 * second applies the ties of a hand-built phase to plain coordinate arrays and lists what follows
 * a refined x. The third fits a synthetic noisy pattern, where the tie has to hold in the refined
 * atoms as well as in their parameter records.
 */
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/atomties.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitTies, ConstraintEquationsGiveTheirValuesAndCoefficients)
{
    struct Case {
        const char* Text;
        int Self;
        double Other; // the value of atom 2, or of atom 1 when the equation reads atom 1
        int Atom;     // the atom whose coefficient is asked for
        double Value;
        double Coef;
    };
    // The signs and products are the delicate cases: with b2 = 0.3, "1--b2" gives 1 + 0.3 = 1.3
    // and slope 1, while "1+-b2" gives 0.7 and slope -1. An x between factors multiplies, so
    // "b4x2" gives 0.6.
    const Case cases[] = {
        {"b1=1-b2", 1, 0.3, 2, 0.7, -1},  {"b3=2*b1*0.5", 3, 0.3, 1, 0.3, 1},
        {"b2=b1+0.5", 2, 0.3, 1, 0.8, 1}, {"b1=1-b2", 1, -0.3, 2, 1.3, -1},
        {"b3=2*b1", 3, 0.3, 1, 0.6, 2},   {"b3=b1/4", 3, 0.3, 1, 0.075, 0.25},
        {"b1=b4x2", 1, 0.3, 4, 0.6, 2},   {"b2=2*3*b1", 2, 0.3, 1, 1.8, 6},
        {"b2=b1*2*3", 2, 0.3, 1, 1.8, 6}, {" B3 = 2 * -0.5 * b1 ", 3, 0.3, 1, -0.3, -1},
        {"b3=1--b2", 3, 0.3, 2, 1.3, 1},  {"b3=1+-b2", 3, 0.3, 2, 0.7, -1},
    };
    for (const Case& c : cases) {
        const std::optional<ConstraintForm> form = ConstraintForm::Parse(c.Text, 'b', c.Self, 10);
        ASSERT_TRUE(form) << c.Text;
        // Indexed by atom number, so 11 elements reach atom 10, the limit passed to Parse. Those
        // not named stay 0, and a term read from the wrong atom shows up in the value.
        std::vector<double> values(11, 0);
        values[c.Atom] = c.Other;
        EXPECT_NEAR(form->Value(values), c.Value, 1e-12) << c.Text;
        EXPECT_NEAR(form->Slope(values, c.Atom), c.Coef, 1e-12) << c.Text;
    }
    // b10 is not b1; an equation that names no other atom of the phase is no equation.
    const std::optional<ConstraintForm> ten = ConstraintForm::Parse("b2=b10", 'b', 2, 10);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->Atoms(), std::vector<int>{10});
    // Refused in turn for an atom above the limit of 10, for naming only the atom itself, and for
    // a letter other than the 'b' asked for.
    EXPECT_FALSE(ConstraintForm::Parse("b2=b12", 'b', 2, 10));
    EXPECT_FALSE(ConstraintForm::Parse("b2=b2+1", 'b', 2, 10));
    EXPECT_FALSE(ConstraintForm::Parse("n2=n1", 'b', 2, 10));
}

TEST(WholeFitTies, APartnerOnTheSameSiteKeepsItsSpecialPosition)
{
    WPFModel model = NewWPFModel();
    WPFPhaseRec phase;
    phase.AtomCount = 2;
    model.Atoms.Resize(2);
    model.AtomRefine.Resize(2);
    // One factor of x for each coordinate: y = x and, with the offset set next, z = -x + 0.5. For
    // x = 0.2 this gives y = 0.2 and z = 0.3.
    model.AtomRefine[1].Tie = {0, 1, -1};
    model.AtomRefine[1].OffsetZ = 0.5F;
    model.AtomRefine[2].SameSiteOf = 1;
    const PhaseTies ties = PhaseTies::Of(model, phase);
    std::vector<std::array<double, 3>> xyz{{}, {0.2, 0, 0}, {0, 0, 0}};
    std::vector<double> b(3, 0), occ(3, 1);
    ties.Apply(xyz, b, occ);
    EXPECT_EQ(xyz[1], (std::array<double, 3>{0.2, 0.2, 0.3}));
    // The partner started at the origin, so it must receive the position after the tie is applied,
    // not the bare x.
    EXPECT_EQ(xyz[2], xyz[1]);
    EXPECT_EQ(SpecialPosText(model.AtomRefine[1], 1, true), "y = x");
    EXPECT_EQ(SpecialPosText(model.AtomRefine[1], 2, true), "z = -x+1/2");
    // The partner has no tie of its own, so it has no text, although its coordinates follow atom
    // 1.
    EXPECT_EQ(SpecialPosText(model.AtomRefine[2], 1, true), "");
    // Refining x of atom 1 moves its y and z and all three of the partner's coordinates.
    const auto followers = ties.Followers(1, 0, b, occ);
    // Three coordinates for each of two atoms: the refined x counts among its own followers.
    ASSERT_EQ(followers.size(), 6U);
    EXPECT_EQ(followers[2].Kind, 2);
    EXPECT_EQ(followers[2].Factor, -1);
    EXPECT_EQ(followers[5].Atom, 2);
}

TEST(WholeFitTies, RutileOxygenOnXX0RefinesBothCoordinatesTogether)
{
    ASSERT_FALSE(LoadSGTables(true));
    auto rutile = [](float x) {
        return MakeStructure("P42/mnm (136)", {4.5937F, 4.5937F, 2.9587F, 90, 90, 90},
                             {{"Ti", {0, 0, 0}, 0.4F}, {"O", {x, x, 0}, 0.5F}});
    };
    auto model = [&rutile](float x, float scale) {
        WPFModel m = NewWPFModel();
        m.Global.From2T = 20;
        m.Global.To2T = 120;
        m.Global.LPKind = LPGeometry::Diffractometer;
        SetParam(m.Global.BackCoef[0], 30);
        const Structure s = rutile(x);
        WPFPhase phase = NewWPFPhase();
        phase.Model.Cell = s.Cell;
        phase.Model.Header = s.Header;
        phase.Model.Header.Density = 4.25F;
        for (int i = 0; i < 3; ++i) {
            SetParam(phase.Rec.CellLengths[i], s.Cell.Lengths[i]);
            SetParam(phase.Rec.CellAngles[i], 90);
        }
        phase.Rec.AtomCount = 2;
        SetParam(phase.Rec.PhaseParam[ScaleFactor], scale);
        SetParam(phase.Rec.FWHMParam[0], 0.1F);
        // Holds the peak width at its starting value, whatever flag the record came with.
        phase.Rec.FWHMParam[0].Flag = false;
        for (const AtomRec& atom : s.Atoms) {
            m.Atoms.Add(atom);
            WPFAtomRec refine;
            for (int c = 0; c < 3; ++c)
                SetParam(refine.AtomParam[c], atom.Xyz[c]);
            SetParam(refine.AtomParam[3], atom.Biso);
            SetParam(refine.AtomParam[4], 1);
            m.AtomRefine.Add(refine);
        }
        // Element 2 is the oxygen, since the titanium was added first.
        m.AtomRefine[2].Tie = {0, 1, 0}; // y = x
        m.Phases.push_back(phase);
        return m;
    };
    WPFData data = test::PatternOf(model(0.3048F, 2e6F), {}, 20, 120);
    test::AddNoise(data);
    WPFModel start = model(0.29F, 2e6F);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    // Only x is flagged; y has to move through the tie.
    start.AtomRefine[2].AtomParam[0].Flag = true;
    start.AtomRefine[2].AtomParam[0].Round = 1;
    const WPFResult result = RefineWholePattern(start, data, {});
    ASSERT_NE(result.End, WPFEnd::Stopped);
    const AtomRec& oxygen = result.Model.Atoms[2];
    // The start at 0.29 is 0.0148 off, about fifty times the tolerance, so an unrefined x cannot
    // pass.
    EXPECT_NEAR(oxygen.Xyz[0], 0.3048, 3e-4) << result.Message.toStdString();
    // Exact equality: y must be x itself, not a separately fitted value close to it.
    EXPECT_EQ(oxygen.Xyz[1], oxygen.Xyz[0]);
    EXPECT_EQ(result.Model.AtomRefine[2].AtomParam[1].Value, oxygen.Xyz[0]);
    EXPECT_GT(result.Model.AtomRefine[2].AtomParam[0].Variance, 0);
    EXPECT_EQ(SpecialPosText(result.Model.AtomRefine[2], 1, true), "y = x");
}

} // namespace
} // namespace kelo
