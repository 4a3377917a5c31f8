/*
 * Checks how phases enter a whole-pattern fit and how their atoms may be edited and refined. Most
 * atom tests begin with RutileModel, whose five atoms cover a fixed site, a tied site, a hydrogen
 * and a shared site, then change one thing and look at both the refinement records and the atom
 * list. Phases count from 0, atoms and reference lines from 1, and a phase finds its run in either
 * list by the offset Rec.FirstAtom. The later tests build phases without atoms from indexed peaks
 * and from overlays, where the wavelength comes from the global PlotState.
 */
#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/indexcell.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/overlayphase.h"
#include "engine/wholefit/wholefit.h"
#include "numlib/cell/metric.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// Rutile with a hydrogen and two atoms on one general site: Ti on 2a (all fixed), O on 4f (x, x, 0), H, then
/// two atoms sharing a site.
WPFModel RutileModel()
{
    // The space group tables must be loaded before the symmetry operations are read below; false
    // is the result expected of a load that worked. The helper returns a value, so it can use
    // EXPECT but not ASSERT.
    EXPECT_FALSE(LoadSGTables(true));
    Structure s = MakeStructure("P42/mnm (136)", {4.5937F, 4.5937F, 2.9587F, 90, 90, 90},
                                {{"Ti", {0, 0, 0}, 0.4F},
                                 {"O", {0.3048F, 0.3048F, 0}, 0.5F},
                                 {"H", {0.1F, 0.2F, 0.3F}, 1},
                                 {"Fe", {0.11F, 0.23F, 0.37F}, 0.6F},
                                 {"Mn", {0.11F, 0.23F, 0.37F}, 0.6F}});
    const std::array<int, 5> numbers{22, 8, 1, 26, 25};
    // The signs decide which ions a group button reaches: oxygen is the only anion here.
    const std::array<int, 5> charges{4, -2, 1, 3, 2};
    for (int j = 1; j <= 5; ++j) {
        s.Atoms[j].AtomicNumber = numbers[j - 1];
        s.Atoms[j].Charge = charges[j - 1];
    }
    // Two half-filled atoms make up one full site, which is what an equation such as n5=1-n4
    // describes.
    s.Atoms[4].Occupancy = s.Atoms[5].Occupancy = 0.5F;
    WPFModel model = NewWPFModel();
    AddStructurePhase(model, s);
    // Sets the ties, the rounds and the partners from the site symmetry, so it needs the atoms
    // already in the model.
    InitPhaseAtoms(model, 0, ReadSymmetryOps(s.Cell.SpaceGroup));
    return model;
}

TEST(WholeFitAtoms, NewAtomsGetTheTiesOfTheirSitesAndTheirPartners)
{
    const WPFModel model = RutileModel();
    const auto& ti = PhaseAtomRefine(model, 0, 1);
    const auto& o = PhaseAtomRefine(model, 0, 2);
    EXPECT_TRUE(ti.Refinable);
    // A tie code of 0 is a coordinate held fixed by symmetry; titanium at the origin has three of
    // them.
    EXPECT_EQ(ti.Tie, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(ti.AtomParam[AtomX].Round, 0) << "a coordinate fixed by symmetry";
    EXPECT_EQ(ti.AtomParam[AtomB].Round, 4);
    EXPECT_EQ(o.Tie, (std::array<int, 3>{1, 1, 0})) << "y = x, z fixed";
    EXPECT_FALSE(AtomParamEditable(model, 0, 2, AtomY));
    EXPECT_TRUE(AtomParamEditable(model, 0, 2, AtomX));
    EXPECT_FALSE(PhaseAtomRefine(model, 0, 3).Refinable) << "hydrogen";
    EXPECT_FALSE(AtomParamEditable(model, 0, 3, AtomB));
    // 0 means no partner. Of two atoms on one site the later points to the earlier, so atom 4
    // leads and atom 5 follows.
    EXPECT_EQ(PhaseAtomRefine(model, 0, 4).SameSiteOf, 0);
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).SameSiteOf, 4);
    EXPECT_FALSE(AtomParamEditable(model, 0, 5, AtomX)) << "follows its partner";
    // Partners share their position but not their occupancy, so that one stays open to editing.
    EXPECT_TRUE(AtomParamEditable(model, 0, 5, AtomOcc));
}

TEST(WholeFitAtoms, TypedValuesKeepTheirLimitsTiesAndPartners)
{
    WPFModel model = RutileModel();
    const SymmetryOps ops = ReadSymmetryOps(model.Phases[0].Model.Cell.SpaceGroup);
    const auto value = [&model](int atom, int kind) { return PhaseAtomRefine(model, 0, atom).AtomParam[kind].Value; };
    // A refused value returns false: here a coordinate of 1.5, a negative B without the option for
    // it, and an occupancy above 1.
    EXPECT_FALSE(SetAtomValue(model, 0, 2, AtomX, 1.5, &ops));
    EXPECT_FALSE(SetAtomValue(model, 0, 2, AtomB, -0.5, &ops));
    EXPECT_FALSE(SetAtomValue(model, 0, 2, AtomOcc, 1.2, &ops));
    // The step from 0.3048 is only 5e-6, which counts as no change.
    EXPECT_FALSE(SetAtomValue(model, 0, 2, AtomX, 0.304805, &ops)) << "within 1e-5";
    model.Global.OptNegB = true;
    EXPECT_TRUE(SetAtomValue(model, 0, 2, AtomB, -0.5, &ops));

    // One typed x must reach four places: the record of x, that of the tied y, the atom list, and
    // the start value from which displacements are measured.
    ASSERT_TRUE(SetAtomValue(model, 0, 2, AtomX, 0.31, &ops));
    EXPECT_FLOAT_EQ(value(2, AtomY), 0.31F) << "y = x";
    EXPECT_FLOAT_EQ(model.Atoms[2].Xyz[1], 0.31F);
    EXPECT_EQ(PhaseAtomRefine(model, 0, 2).AtomParam[AtomY].Start, value(2, AtomY));

    ASSERT_TRUE(SetAtomValue(model, 0, 4, AtomZ, 0.4, &ops));
    EXPECT_FLOAT_EQ(model.Atoms[5].Xyz[2], 0.4F) << "the partner on the site";

    // n5 = 1 - n4 follows n4; a longer equation than the stored form holds is refused, not cut.
    SetAtomFlag(model, 0, 5, AtomOcc, true);
    // Overall B is switched on by hand between the two calls, to show that flagging an atom's
    // occupancy switches it off.
    model.Phases[0].Rec.PhaseParam[OverallB].Flag = true;
    SetAtomFlag(model, 0, 4, AtomOcc, true);
    EXPECT_FALSE(model.Phases[0].Rec.PhaseParam[OverallB].Flag) << "atom n refined: overall B not";
    ASSERT_TRUE(SetAtomEquation(model, 0, 5, AtomOcc, " n5=1-n4 "));
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).OccTieText, "n5=1-n4");
    EXPECT_FALSE(PhaseAtomRefine(model, 0, 5).AtomParam[AtomOcc].Flag) << "a constrained parameter is not refined";
    // Changing n4 evaluates the equations that depend on it: n5 = 1 - 0.7 = 0.3.
    ASSERT_TRUE(SetAtomValue(model, 0, 4, AtomOcc, 0.7, &ops));
    EXPECT_NEAR(value(5, AtomOcc), 0.3, 1e-6);
    EXPECT_FALSE(SetAtomEquation(model, 0, 5, AtomOcc, "n5=1-n4-0.5*n1+n2"));
    // A refused equation leaves the earlier one in force.
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).OccTieText, "n5=1-n4");
}

TEST(WholeFitAtoms, GroupButtonsToggleWhatMayBeRefinedAndSpinRounds)
{
    WPFModel model = RutileModel();
    const auto flag = [&model](int atom, int kind) { return PhaseAtomRefine(model, 0, atom).AtomParam[kind].Flag; };
    // The first press raises the flags that may be raised and the second, below, clears them.
    // Fixed and tied coordinates, hydrogens, full occupancies and atoms that follow a partner are
    // passed over.
    FlipAtomGroup(model, 0, AtomGroup::All, AtomIons::All);
    EXPECT_FALSE(flag(1, AtomX)) << "fixed";
    EXPECT_TRUE(flag(1, AtomB));
    EXPECT_FALSE(flag(1, AtomOcc)) << "occupancy 1";
    EXPECT_TRUE(flag(2, AtomX));
    EXPECT_FALSE(flag(2, AtomY)) << "tied";
    EXPECT_FALSE(flag(3, AtomB)) << "hydrogen";
    EXPECT_TRUE(flag(4, AtomOcc));
    EXPECT_FALSE(flag(5, AtomB)) << "a partner stays out of the groups";
    FlipAtomGroup(model, 0, AtomGroup::All, AtomIons::All);
    EXPECT_FALSE(flag(1, AtomB));
    EXPECT_FALSE(flag(2, AtomX));

    // Flags are clear again at this point, so each press for one sort of ion can only switch on;
    // the cations' press leaves the oxygen alone.
    FlipAtomGroup(model, 0, AtomGroup::B, AtomIons::Anions);
    EXPECT_TRUE(flag(2, AtomB));
    EXPECT_FALSE(flag(1, AtomB));
    FlipAtomGroup(model, 0, AtomGroup::B, AtomIons::Cations);
    EXPECT_TRUE(flag(1, AtomB));
    EXPECT_TRUE(flag(4, AtomB));

    WPFAtomRec& ti = PhaseAtomRefine(model, 0, 1);
    ti.AtomParam[AtomB].Round = 9;
    // Rounds turn in a circle from 1 to 9: one up from 9 gives 1, and one down from 1 gives 9. The
    // 0 is not part of the circle, as it marks what is not refined.
    SpinAtomRounds(model, 0, AtomGroup::All, 1);
    EXPECT_EQ(ti.AtomParam[AtomB].Round, 1);
    EXPECT_EQ(ti.AtomParam[AtomX].Round, 0) << "fixed coordinates keep theirs";
    SpinAtomRounds(model, 0, AtomGroup::B, -1);
    EXPECT_EQ(ti.AtomParam[AtomB].Round, 9);

    EXPECT_TRUE(SetAtomRound(model, 0, 2, AtomX, 6));
    EXPECT_EQ(PhaseAtomRefine(model, 0, 2).AtomParam[AtomY].Round, 6) << "y follows x";
    // Round 9 is the last one; 10 is refused and not wrapped, unlike a spin.
    EXPECT_FALSE(SetAtomRound(model, 0, 2, AtomX, 10));
}

TEST(WholeFitAtoms, EachRowShowsItsCaptionValueRoundAndConstraint)
{
    WPFModel model = RutileModel();
    struct Case {
        int Atom, Kind;
        const char *Caption, *Value, *Round, *Link;
        bool Editable, LinkOn;
    };
    // The last argument of ConstraintText asks for fractions, hence 1/2 for an occupancy of 0.5.
    // Only the x row carries the multiplicity of the site, and y and z rows carry their tie, if
    // any. Editable and LinkOn are separate: the B of the hydrogen cannot be edited, yet its link
    // is on.
    const std::vector<Case> cases{
        {1, AtomX, "x1", "0", "0", "Wyckoff = 2", false, false},     // fixed by symmetry
        {1, AtomB, "B1", "0.4", "4", "", true, true},                //
        {2, AtomX, "x2", "0.3048", "4", "Wyckoff = 4", true, false}, // free
        {2, AtomY, "y2", "0.3048", "4", "y = x", false, false},      // tied: no own value, a round
        {2, AtomZ, "z2", "0", "0", "", false, false},                // fixed
        {2, AtomOcc, "n2", "1", "4", "", true, true},                //
        {3, AtomB, "B3", "1.0", "0", "", false, true},               // hydrogen: not refined
        {3, AtomX, "x3", "0.1", "0", "Wyckoff = 16", false, false},  //
        {5, AtomX, "x5", "0.11", "4", "Wyckoff = 16", false, false}, // on the site of atom 4
        {5, AtomOcc, "n5", "1/2", "4", "", true, true},              //
    };
    for (const Case& c : cases) {
        const AtomRowText row = ConstraintText(model, 0, c.Atom, c.Kind, true);
        // Names the failing row, as the checks below are the same for each case.
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(row.Caption, c.Caption);
        EXPECT_EQ(row.Value, c.Value);
        EXPECT_EQ(row.Round, c.Round);
        EXPECT_EQ(row.Link, c.Link);
        EXPECT_EQ(row.Editable, c.Editable);
        EXPECT_EQ(row.LinkOn, c.LinkOn);
        EXPECT_TRUE(row.Label.startsWith(model.Atoms[c.Atom].Label.trimmed()));
    }
    EXPECT_EQ(ConstraintText(model, 0, 5, AtomOcc, false).Value, "0.5") << "without fractions";

    // An anisotropic atom: its B is shown as the kind of its terms, unless only isotropic B's are used.
    model.Phases[0].Model.Header.ThermalKind = ThermalKind::UAniso;
    // The atom counts as anisotropic here with the phase's thermal kind set and a term that is not
    // zero.
    model.Atoms[2].Aniso[0] = 0.01F;
    const AtomRowText aniso = ConstraintText(model, 0, 2, AtomB, true);
    EXPECT_EQ(aniso.Caption, "t2");
    EXPECT_EQ(aniso.Value, "U(i,j)");
    EXPECT_FALSE(aniso.Editable);
    EXPECT_FALSE(aniso.LinkOn);
    model.Global.OptIsoBOnly = true;
    const AtomRowText iso = ConstraintText(model, 0, 2, AtomB, true);
    // The star marks an isotropic B used in place of the anisotropic terms, which makes the row
    // editable again.
    EXPECT_EQ(iso.Caption, "B2*");
    EXPECT_TRUE(iso.Editable);
    EXPECT_TRUE(iso.LinkOn);
}

TEST(WholeFitAtoms, TheTieOfASpecialPositionReadsAsItsCodeAndOffset)
{
    struct Case {
        int Kind, Code;
        float Offset;
        const char* Text;
    };
    // Codes 1, 2 and 3 stand for x, y and z, and a minus sign turns the direction. A coordinate
    // with its own code is free and gives no text, even with an offset. For y the code -2 is an
    // exception and reads as 2x, since -y would make no sense there; for z it does mean -y.
    const std::vector<Case> cases{
        {1, 1, 0, "y = x"},   {1, -1, 0.5F, "y = -x+1/2"},  {1, -2, 0, "y = 2x"},
        {1, 2, 0.5F, ""},     {2, 1, -0.25F, "z = x+-1/4"}, {2, 2, 0, "z = y"},
        {2, -1, 0, "z = -x"}, {2, -2, 0.75F, "z = -y+3/4"}, {2, 3, 0, ""},
        {0, 1, 0.5F, ""},
    };
    for (const Case& c : cases) {
        WPFAtomRec atom;
        // Begins with three free coordinates, so that only the one under test has a tie.
        atom.Tie = {1, 2, 3};
        atom.Tie[std::size_t(c.Kind)] = c.Code;
        // Both offsets get the same value; the text must take the one that belongs to the
        // coordinate asked for.
        atom.OffsetY = atom.OffsetZ = c.Offset;
        EXPECT_EQ(SpecialPosText(atom, c.Kind, true), c.Text) << c.Kind << " " << c.Code;
    }
    WPFAtomRec atom;
    atom.Tie = {1, 1, 3};
    atom.OffsetY = 0.5F;
    EXPECT_EQ(SpecialPosText(atom, 1, false), "y = x+0.5");
}

TEST(WholeFitAtoms, EsdsAndDisplacementsAreJudgedAgainstTheirValues)
{
    struct Case {
        float Value, Variance;
        const char* Text;
        bool Doubtful;
    };
    // The esd is the square root of the variance, so 0.0004 gives 0.02. A variance of 0 means not
    // refined yet, and a negative one has no root. An esd above the value is doubtful (0.02
    // against 0.01), and one 20 times the value is not shown at all; a value of exactly 0 still
    // shows its esd.
    const std::vector<Case> cases{
        {0.3F, 0, "(esd)", false},      {0.3F, -1, " ?", true},        {0.3F, 0.0004F, "0.02", false},
        {0.01F, 0.0004F, "0.02", true}, {0.001F, 0.0004F, " ?", true}, {0, 0.0004F, "0.02", true},
    };
    for (const Case& c : cases) {
        WPFParamRec p;
        p.Value = c.Value;
        p.Variance = c.Variance;
        // Set to the opposite of what is expected, so that a function that left it untouched would
        // fail.
        bool doubtful = !c.Doubtful;
        EXPECT_EQ(EsdText(p, &doubtful), c.Text) << c.Value << " " << c.Variance;
        EXPECT_EQ(doubtful, c.Doubtful) << c.Value << " " << c.Variance;
    }

    WPFModel model = RutileModel();
    WPFParamRec& x = PhaseAtomRefine(model, 0, 2).AtomParam[AtomX];
    x.Value = x.Start + 0.1F; // 0.46 angstrom along a
    EXPECT_FALSE(DisplacedTooFar(model, 0, 2, AtomX, 0.3)) << "never refined";
    x.Variance = 1e-6F;
    // The shift is compared in angstroms, not in fractions of the cell: 0.1 * 4.5937 = 0.46 lies
    // above 0.3 but below the 0.5 tried next.
    EXPECT_TRUE(DisplacedTooFar(model, 0, 2, AtomX, 0.3));
    EXPECT_FALSE(DisplacedTooFar(model, 0, 2, AtomX, 0.5));
}

TEST(WholeFitAtoms, InitializingStartsTheEntriesAgainAndKeepsTiesAndEquations)
{
    WPFModel model = RutileModel();
    ASSERT_TRUE(SetAtomEquation(model, 0, 5, AtomOcc, "n5=1-n4"));
    WPFAtomRec& o = PhaseAtomRefine(model, 0, 2);
    o.AtomParam[AtomX].Flag = true;
    o.AtomParam[AtomX].Round = 7;
    o.AtomParam[AtomX].Variance = 1e-6F;
    // The atom list is changed directly, past SetAtomValue, to show that the reset takes its start
    // values from the list.
    model.Atoms[2].Xyz = {0.31F, 0.31F, 0};
    ResetAtomParams(model, 0);
    EXPECT_FALSE(o.AtomParam[AtomX].Flag);
    EXPECT_EQ(o.AtomParam[AtomX].Round, 4);
    EXPECT_EQ(o.AtomParam[AtomZ].Round, 0) << "fixed";
    EXPECT_EQ(o.AtomParam[AtomX].Variance, 0);
    EXPECT_FLOAT_EQ(o.AtomParam[AtomX].Start, 0.31F);
    // Ties and partners follow from the sites, and equations were typed by the user; a reset of
    // flags, rounds and variances leaves them alone.
    EXPECT_EQ(o.Tie, (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).OccTieText, "n5=1-n4");
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).SameSiteOf, 4);
    // Equations go only by this separate call.
    ClearAtomEquations(model, 0);
    EXPECT_EQ(PhaseAtomRefine(model, 0, 5).OccTieText, "");
}

TEST(WholeFitAtoms, AnAtomMovedOntoAnotherSiteGetsItsMultiplicityAndItsXIsNoLongerRefined)
{
    WPFModel model = RutileModel();
    const SymmetryOps ops = ReadSymmetryOps(model.Phases[0].Model.Cell.SpaceGroup);
    SetAtomFlag(model, 0, 4, AtomX, true);
    SetAtomFlag(model, 0, 4, AtomY, true);
    ASSERT_EQ(model.Atoms[4].Multiplicity, 16);
    // With y equal to x = 0.11 the atom falls on a mirror plane, and its multiplicity drops from
    // 16 to 8. A change of multiplicity clears the flag of x, while that of y stays.
    ASSERT_TRUE(SetAtomValue(model, 0, 4, AtomY, 0.11, &ops)); // x = y: 8j
    EXPECT_EQ(model.Atoms[4].Multiplicity, 8);
    EXPECT_EQ(model.Atoms[5].Multiplicity, 8) << "its partner on the site";
    EXPECT_FALSE(PhaseAtomRefine(model, 0, 4).AtomParam[AtomX].Flag);
    EXPECT_TRUE(PhaseAtomRefine(model, 0, 4).AtomParam[AtomY].Flag);
    // Flagged again to show the other case: moving z along the same site keeps the multiplicity of
    // 8, and so the flag.
    SetAtomFlag(model, 0, 4, AtomX, true);
    ASSERT_TRUE(SetAtomValue(model, 0, 4, AtomZ, 0.3, &ops));
    EXPECT_TRUE(PhaseAtomRefine(model, 0, 4).AtomParam[AtomX].Flag) << "the same multiplicity";
}

TEST(WholeFitAtoms, ABThatAnEquationGivesIsTheAtomsOwn)
{
    // The manganese began at the default B; its equation gives it the iron's and 0.1 more, which a reset keeps as
    // its start, and the structure window handed the phase does not replace by its default B.
    WPFModel model = RutileModel();
    // Marks the B as a default rather than one that came with the structure; the equation must
    // turn this mark round.
    model.Atoms[5].BisoGiven = false;
    ResetAtomParams(model, 0);
    ASSERT_TRUE(SetAtomEquation(model, 0, 5, AtomB, "b5=b4+0.1"));
    EXPECT_TRUE(model.Atoms[5].BisoGiven);
    // The iron's 0.6 plus 0.1.
    EXPECT_FLOAT_EQ(model.Atoms[5].Biso, 0.7F);
    // The mark set by the equation is what lets the B survive this reset.
    ResetPhase(model, 0);
    EXPECT_TRUE(model.Atoms[5].BisoGiven);
    EXPECT_FLOAT_EQ(model.Atoms[5].Biso, 0.7F);
}

TEST(WholeFitAtoms, RemovingHydrogensRenumbersPartnersAndEquations)
{
    WPFModel model = RutileModel();
    // A second phase after it, whose atoms move down.
    WPFModel second = RutileModel();
    model.Phases.push_back(second.Phases[0]);
    // The copied phase still had the offset 0 of its own model. Its atoms are appended after the
    // first five, so its run starts at 5, and atoms 6 to 10 are its own.
    model.Phases[1].Rec.FirstAtom = 5;
    for (int j = 1; j <= 5; ++j) {
        model.Atoms.Add(second.Atoms[j]);
        model.AtomRefine.Add(second.AtomRefine[j]);
    }
    ASSERT_TRUE(SetAtomEquation(model, 0, 5, AtomB, "b5=b4+0.1"));
    // Counts the hydrogens of both phases.
    EXPECT_EQ(RemoveHydrogens(model), 2);
    EXPECT_EQ(model.Phases[0].Rec.AtomCount, 4);
    EXPECT_EQ(model.Phases[1].Rec.FirstAtom, 4);
    EXPECT_EQ(model.LastAtom(), 8);
    // Partner numbers count within the phase. With atom 3 gone, the pair 5 and 4 becomes 4 and 3,
    // and the text of the equation must be renumbered with it, or it would refer to the wrong
    // atoms.
    EXPECT_EQ(PhaseAtomRefine(model, 0, 4).SameSiteOf, 3);
    EXPECT_EQ(PhaseAtomRefine(model, 0, 4).BTieText, "b4=b3+0.1");
    // Third atom of the second phase: the iron, which was its fourth before the hydrogen left.
    EXPECT_EQ(model.Atoms[model.Phases[1].Rec.FirstAtom + 3].AtomicNumber, 26);
    EXPECT_EQ(RemoveHydrogens(model), 0);
}

/// Rutile, a structureless phase of three lines, then rutile again.
WPFModel TwoStructuresAroundLines()
{
    WPFModel model = RutileModel();
    WPFPhase lines = NewWPFPhase();
    // A negative count marks a phase of reference lines: three of them, and FirstAtom is then an
    // offset into RefLines, not into Atoms.
    lines.Rec.AtomCount = -3;
    lines.Rec.FirstAtom = model.RefLineCount();
    for (int k = 1; k <= 3; ++k)
        model.RefLines.Add({.RefI = 10 * k});
    model.Phases.push_back(lines);
    const WPFModel second = RutileModel();
    WPFPhase last = second.Phases[0];
    // Must be read before the loop appends the atoms, as the run starts behind those already
    // there.
    last.Rec.FirstAtom = model.LastAtom();
    for (int j = 1; j <= 5; ++j) {
        model.Atoms.Add(second.Atoms[j]);
        model.AtomRefine.Add(second.AtomRefine[j]);
    }
    model.Phases.push_back(last);
    return model;
}

TEST(WholeFitAtoms, RemovingTheRunOfAPhaseMovesDownOnlyTheLaterRunsOfItsOwnList)
{
    {
        WPFModel model = TwoStructuresAroundLines();
        ASSERT_EQ(RemoveHydrogens(model), 2);
        // The two lists are counted apart, so removing an atom must not shift a phase of lines,
        // even when it stands later in the model.
        EXPECT_EQ(model.Phases[1].Rec.FirstAtom, 0) << "an index into the lines, unchanged";
        EXPECT_EQ(model.Phases[2].Rec.FirstAtom, 4);
        EXPECT_EQ(model.Atoms[model.Phases[2].Rec.FirstAtom + 1].AtomicNumber, 22);
    }
    {
        WPFModel model = TwoStructuresAroundLines();
        // Returns the count of the phase it emptied, negative for lines. Only the data go: the
        // entry in Phases stays, so the later phases keep their index below.
        EXPECT_EQ(DropPhaseData(model, 0), 5);
        EXPECT_EQ(model.LastAtom(), 5);
        EXPECT_EQ(model.Phases[1].Rec.FirstAtom, 0);
        EXPECT_EQ(model.Phases[2].Rec.FirstAtom, 0);
        // The 4 needs no change, because it counts within the phase and not in the whole list.
        EXPECT_EQ(model.AtomRefine[5].SameSiteOf, 4) << "the later phase's records came along";
    }
    {
        WPFModel model = TwoStructuresAroundLines();
        EXPECT_EQ(DropPhaseData(model, 1), -3);
        EXPECT_EQ(model.RefLineCount(), 0);
        EXPECT_EQ(model.Phases[2].Rec.FirstAtom, 5) << "atoms are another list";
    }
    {
        WPFModel model = TwoStructuresAroundLines();
        EXPECT_EQ(DropPhaseData(model, 2), 5);
        EXPECT_EQ(model.LastAtom(), 5) << "the last phase: nothing moves";
        EXPECT_EQ(model.Phases[0].Rec.FirstAtom, 0);
    }
    {
        // A phase of hydrogens only keeps its place with no atoms.
        WPFModel model = TwoStructuresAroundLines();
        for (int j = 1; j <= 5; ++j)
            model.Atoms[j].AtomicNumber = j == 2 ? 0 : 1;
        // An atomic number of 0 is removed like a hydrogen, as atom 2 shows. The emptied phase
        // then has a count of 0 and the later run moves down by five.
        EXPECT_EQ(RemoveHydrogens(model), 6) << "five, and the other phase's hydrogen";
        EXPECT_EQ(model.Phases[0].Rec.AtomCount, 0);
        EXPECT_EQ(model.Phases[2].Rec.FirstAtom, 0);
        EXPECT_EQ(model.Phases.size(), 3U);
    }
}

TEST(WholeFitAtoms, TheSiteModeOfAControlFileKeepsUnrefinedAtomsAndPartners)
{
    WPFModel model = RutileModel();
    QTemporaryDir dir;
    const QString path = dir.filePath("rutile.wpf");
    // Written to a temporary directory that is removed when the test ends, then read back as a new
    // model.
    SaveControlFile(path, {.Model = model, .Overlays = {}});
    QString fault;
    const std::optional<ControlFile> read = LoadControlFile(path, fault);
    ASSERT_TRUE(read) << fault.toStdString();
    // Whether an atom is refinable and whose partner it is must both come back from the file, as
    // nothing sets them up again here.
    EXPECT_FALSE(PhaseAtomRefine(read->Model, 0, 3).Refinable);
    EXPECT_TRUE(PhaseAtomRefine(read->Model, 0, 1).Refinable);
    EXPECT_EQ(PhaseAtomRefine(read->Model, 0, 5).SameSiteOf, 4);
}

TEST(WholeFitScans, AScaleChangedOutsideBecomesTheComponentsScale)
{
    WPFModel model = NewWPFModel();
    FillScanPhases(model, {{0.5F, 1}, {2, 2}});
    model.OverlayPhases[1].PatternScale.Flag = true;
    model.OverlayPhases[1].PatternScale.Value = 2.5F; // refined since
    // Keeps the outside scales of the last call. A change is judged against these, not against the
    // component's own scale, which the refinement may have moved.
    std::vector<float> seen;
    // The first call only records. Comparing 2 with the refined 2.5 would otherwise throw the
    // refined scale away.
    EXPECT_FALSE(TakeChangedScanScales(model, seen, {{0.5F, 1}, {2, 2}})) << "nothing seen before";
    EXPECT_FLOAT_EQ(model.OverlayPhases[1].PatternScale.Value, 2.5F) << "a refined scale stays";
    // The new 0.8 is taken over, but the result is true only when a component whose scale is
    // refined has changed.
    EXPECT_FALSE(TakeChangedScanScales(model, seen, {{0.8F, 1}, {2, 2}})) << "that one does not take part";
    EXPECT_FLOAT_EQ(model.OverlayPhases[0].PatternScale.Value, 0.8F);
    EXPECT_FLOAT_EQ(model.OverlayPhases[1].PatternScale.Value, 2.5F);
    EXPECT_TRUE(TakeChangedScanScales(model, seen, {{0.8F, 1}, {3, 2}}));
    // Now 2 has become 3 outside, so the refined 2.5 gives way, and the start value with it.
    EXPECT_FLOAT_EQ(model.OverlayPhases[1].PatternScale.Value, 3);
    EXPECT_FLOAT_EQ(model.OverlayPhases[1].PatternScale.Start, 3);
    EXPECT_TRUE(model.OverlayPhases[1].PatternScale.Flag);
}

TEST(WholeFitIndexCell, MatchedReflectionsBecomeAtMost64LinesOfAtLeast10)
{
    NumberedList<PeakRec> peaks;
    for (int k = 1; k <= 70; ++k) {
        PeakRec& p = peaks.Add();
        p.TwoTheta = 10.0F + k;
        // The second peak stands only 3 counts above its background, to reach the lower limit of
        // the line intensity.
        p.Height = k == 2 ? 103 : 1000 + k;
        p.Background = 100;
    }
    NumberedList<ReflRec> refl;
    // These two must be left out: 000 is no reflection even with a peak, and PeakIndex 0 means
    // that no peak was matched.
    refl.Add(ReflRec{.H = 0, .K = 0, .L = 0, .PeakIndex = 1});
    refl.Add(ReflRec{.H = 1, .K = 0, .L = 0, .PeakIndex = 0});
    for (int k = 1; k <= 70; ++k)
        refl.Add(ReflRec{.H = k, .K = 1, .L = 0, .PeakIndex = k});
    CellRec cell;
    cell.CrystalSystem = CrystalSystem::Tetragonal;
    cell.Lengths = {5, 5, 7};
    cell.Angles = {90, 90, 90};
    WPFModel model = NewWPFModel();
    // A line that is already there, so that the offset of the new phase is 1 and not 0, and its
    // own lines begin at index 2.
    model.RefLines.Add({});
    const WPFPhase* phase = AddIndexCellPhase(model, cell, refl, {peaks, 1.5F, false}, "quartz", "q.raw");
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->Rec.AtomCount, -MaxIndexCellLines);
    EXPECT_EQ(phase->Rec.FirstAtom, 1);
    EXPECT_TRUE(phase->Rec.LineIntensityOn);
    EXPECT_EQ(model.RefLineCount(), 1 + MaxIndexCellLines);
    EXPECT_EQ(model.RefLines[2].Hkl, (std::array<int, 3>{1, 1, 0}));
    // Peak 1 has a height of 1001 over a background of 100: 1.5 * 901 = 1351.5, rounded to 1352.
    EXPECT_EQ(model.RefLines[2].RefI, 1352) << "1.5 times the net height";
    // 1.5 * 3 = 4.5 is raised to 10.
    EXPECT_EQ(model.RefLines[3].RefI, 10) << "at least 10";
    // The highest angle comes from the last line kept, not from the last of the 70 peaks.
    EXPECT_FLOAT_EQ(phase->Model.MaxRef2T, 10.0F + MaxIndexCellLines);
    EXPECT_TRUE(phase->Rec.CellLengths[2].Flag);
    // In a tetragonal cell b follows a, so only a separate length such as c is refined by itself.
    EXPECT_FALSE(phase->Rec.CellLengths[1].Flag) << "b = a";
    // Without matched reflections no phase is added, and the index of the last phase stays 0.
    EXPECT_EQ(AddIndexCellPhase(model, cell, {}, {peaks, 1, false}, "", ""), nullptr);
    EXPECT_EQ(model.LastPhase(), 0);
}

/// Quartz's lines at their angles for copper.
OverlayRec QuartzOverlay()
{
    OverlayRec overlay;
    // The blanks around the name and after the formula are there to be trimmed.
    overlay.Name = " Quartz ";
    overlay.Formula = "Si O2 ";
    overlay.ScaleBase = 999;
    overlay.RIR = 3.4F;
    // The strongest line has the indices 000, which stands for a line that was not indexed; it
    // must not become part of the phase.
    overlay.Lines = {{.D = 4.26F, .TwoTheta = 20.86F, .Intensity = 22, .H = 1},
                     {.D = 3.34F, .TwoTheta = 26.64F, .Intensity = 100, .H = 0, .K = 0, .L = 0},
                     {.D = 1.82F, .TwoTheta = 50.14F, .Intensity = 14, .H = 1, .K = 1, .L = 2},
                     {.D = 1.54F, .TwoTheta = 59.96F, .Intensity = 9, .H = 2, .K = 1, .L = 1}};
    return overlay;
}

CellRec QuartzCell()
{
    CellRec cell;
    cell.CrystalSystem = CrystalSystem::Hexagonal;
    cell.Lengths = {4.913F, 4.913F, 5.405F};
    cell.Angles = {90, 90, 120};
    return cell;
}

TEST(WholeFitIndexCell, AnOverlayGivesItsIndexedLinesUpTo2DegreesBeyondTheScan)
{
    PlotState.AnodeIndex = 0; // copper
    const OverlayRec overlay = QuartzOverlay();
    const CellRec cell = QuartzCell();
    WPFModel model = NewWPFModel();
    // The 3 is the number of formula units, and 57.5 the end of the scan, so lines are taken up to
    // 59.5 degrees. For copper the line of d 1.54 falls at 60.03 and stays out.
    const WPFPhase* phase = AddOverlayPhase(model, overlay, cell, 3, 57.5, "PDF#46-1045");
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->Rec.AtomCount, -2) << "000 and the line beyond 59.5 degrees are left out";
    // The angle is calculated from d: the overlay itself says 50.14.
    EXPECT_NEAR(phase->Model.MaxRef2T, 50.08, 0.005) << "d = 1.82 for copper";
    EXPECT_EQ(phase->Model.Name, "Quartz");
    EXPECT_EQ(phase->Model.Formula, "Si O2");
    EXPECT_EQ(phase->Model.IScale, 999);
    EXPECT_EQ(phase->Rec.RIRErrPct, 5);
    // The second line kept is the third of the overlay, as 000 was passed over.
    EXPECT_EQ(model.RefLines[2].Hkl, (std::array<int, 3>{1, 1, 2}));
    EXPECT_EQ(PhaseOfCard(model, "PDF#46-1045"), 0);
    EXPECT_EQ(PhaseOfCard(model, "PDF#46-1046"), -1);
    // The limit is now 10 + 2 degrees and the first line lies near 20.9; the model keeps its
    // single phase.
    EXPECT_EQ(AddOverlayPhase(model, overlay, cell, 3, 10, "PDF#46-1045"), nullptr) << "no line below 12 degrees";
    EXPECT_EQ(model.LastPhase(), 0);
}

// The lines that reach into the scan are those of the pattern's wavelength: an overlay laid on a pattern of copper and
// kept on one of molybdenum, whose scan ends at 28 degrees, gives its lines of d 1.82 and 1.54 at 22.5 and 26.6
// degrees.
TEST(WholeFitIndexCell, AnOverlaysLinesReachIntoTheScanAtThePatternsWavelength)
{
    // The wavelength is global state. Judged by their stored copper angles of 50.14 and 59.96, two
    // of the lines would fall beyond the limit of 30 degrees.
    PlotState.AnodeIndex = 1; // molybdenum
    WPFModel model = NewWPFModel();
    const WPFPhase* phase = AddOverlayPhase(model, QuartzOverlay(), QuartzCell(), 3, 28, "PDF#46-1045");
    // Put back before the first ASSERT, which leaves the test on failure and would otherwise pass
    // molybdenum on to the tests that follow.
    PlotState.AnodeIndex = 0;
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->Rec.AtomCount, -3) << "every indexed line";
    EXPECT_NEAR(phase->Model.MaxRef2T, 26.63, 0.01);
    EXPECT_TRUE(phase->ListText.endsWith(", 2T=26.6)")) << phase->ListText.toStdString();
}

TEST(WholeFitIndexCell, AnOverlayMovedOnDKeepsItsCardsZAndTheDensityOfItsContentsInTheMovedCell)
{
    // Fluorite, four Ca F2 of 78.075 g/mol in a = 5.462 (3.182 g/cm3), and zincite, two Zn O of 81.38 g/mol in
    // a = 3.249, c = 5.207 (5.678 g/cm3): their overlays moved on d and on c/a, the cells moved with them.
    struct Case {
        QString Formula;
        CrystalSystem System;
        float A, C, Gamma, Density, Mass, DRatio, AxialChange, Z;
    };
    for (const Case& c :
         {Case{"Ca F2", CrystalSystem::Cubic, 5.462F, 5.462F, 90, 3.182F, 4 * 78.075F, 1.005F, 1, 4},
          Case{"Ca F2", CrystalSystem::Cubic, 5.462F, 5.462F, 90, 3.182F, 4 * 78.075F, 0.993F, 1, 0},
          Case{"Zn O", CrystalSystem::Hexagonal, 3.249F, 5.207F, 120, 5.678F, 2 * 81.38F, 1, 1, 2},
          Case{"Zn O", CrystalSystem::Hexagonal, 3.249F, 5.207F, 120, 5.678F, 2 * 81.38F, 1.004F, 1.01F, 2}}) {
        OverlayRec overlay;
        overlay.Name = overlay.Formula = c.Formula;
        overlay.Density = c.Density;
        overlay.RIR = 4;
        overlay.DRatio = c.DRatio;
        overlay.AxialRatioChange = c.AxialChange;
        overlay.Lines = {{.D = 3.15F, .TwoTheta = 28.3F, .Intensity = 100, .H = 1, .K = 1, .L = 1}};
        CellRec cell;
        cell.CrystalSystem = c.System;
        // The cell has to move with the overlay: the lengths by the ratio on d, and c also by the
        // square root of the axial change. In the last case a grows by 1.004 and c by 1.004 *
        // 1.00499 = 1.00900.
        cell.Lengths = {c.A * c.DRatio, c.A * c.DRatio, c.C * c.DRatio * std::sqrt(c.AxialChange)};
        cell.Angles = {90, 90, c.Gamma};
        // The volume is used for the expected density below, so it must be that of the moved cell.
        CalcVolume(cell);
        WPFModel model = NewWPFModel();
        const WPFPhase* phase = AddOverlayPhase(model, overlay, cell, c.Z, 100, "PDF#99-0001");
        ASSERT_NE(phase, nullptr);
        EXPECT_EQ(phase->Model.Header.FormulaUnits, c.Z) << "the card's Z, or none where it gives none";
        // Mass in g/mol over volume in cubic angstroms gives g/cm3 with Avogadro's number scaled
        // to 0.602214. Fluorite moved by 1.005 goes from 3.182 to about 3.135, as its volume grows
        // by 1.005 cubed.
        const double fromContents = c.Mass / 0.602214 / cell.Volume;
        EXPECT_NEAR(phase->Model.Header.Density, fromContents, 0.002)
            << qPrintable(c.Formula) << " moved by " << c.DRatio << " on d and " << c.AxialChange << " on c/a";
    }
}

TEST(WholeFitIndexCell, CardPhasesGiveTheSpecimenItsAbsorptionAndNoNoteOnHeavyElementsTheyLack)
{
    // This test does not go through RutileModel, so it loads the tables itself and can run alone.
    ASSERT_FALSE(LoadSGTables(true));
    PlotState.AnodeIndex = 0; // copper
    auto fitOf = [](const std::vector<std::pair<QString, float>>& cards) {
        WPFModel model = NewWPFModel();
        for (const auto& [formula, a] : cards) {
            OverlayRec overlay;
            overlay.Name = formula;
            overlay.Formula = formula;
            overlay.Density = 5;
            overlay.RIR = 1;
            // Spacings of a cubic cell: d of 111 is a / sqrt(3), and d of 200 is a / 2.
            overlay.Lines = {{.D = a / 1.732F, .TwoTheta = 0, .Intensity = 100, .H = 1, .K = 1, .L = 1},
                             {.D = a / 2, .TwoTheta = 0, .Intensity = 50, .H = 2}};
            for (LineRec& line : overlay.Lines)
                line.TwoTheta = float(2 * std::asin(1.5406 / (2 * line.D)) * 180 / 3.14159265);
            CellRec cell;
            cell.CrystalSystem = CrystalSystem::Cubic;
            cell.Lengths = {a, a, a};
            cell.Angles = {90, 90, 90};
            WPFPhase* phase = AddOverlayPhase(model, overlay, cell, 0, 100, formula);
            // ASSERT would return without a value and cannot be used in a lambda that returns one,
            // hence the check and then the test of the pointer.
            EXPECT_NE(phase, nullptr);
            if (phase)
                SetParam(phase->Rec.PhaseParam[ScaleFactor], 1);
        }
        WPFData data;
        data.Start = 20;
        data.Counts.assign(3001, 100);
        model.Global.From2T = 20;
        model.Global.To2T = 80;
        // The notes appear in the log of the synthesis, so the pattern is calculated here although
        // its counts are not looked at.
        const WPFSynthesis synthesis = SynthesizeWholePattern(model, data, {});
        return std::pair{SpecimenDensityLac(model), synthesis.Log.filter("LAC Unavailable")};
    };
    // Corundum and magnetite, zircon's zirconium the heaviest: the cards' formulas give the coefficients.
    const auto [light, lightNotes] = fitOf({{"Al2 O3", 4.1F}, {"Fe3 O4", 8.4F}, {"Zr Si O4", 6.6F}});
    EXPECT_TRUE(light.Valid);
    EXPECT_FALSE(light.HeavyElements);
    EXPECT_TRUE(lightNotes.isEmpty()) << qPrintable(lightNotes.join('|'));
    // Uranium lies beyond the tables: the specimen's coefficient cannot be had, and the note says why.
    const auto [heavy, heavyNotes] = fitOf({{"U O2", 5.47F}});
    EXPECT_FALSE(heavy.Valid);
    EXPECT_TRUE(heavy.HeavyElements);
    EXPECT_EQ(heavyNotes.size(), 1);
}

} // namespace
} // namespace kelo
