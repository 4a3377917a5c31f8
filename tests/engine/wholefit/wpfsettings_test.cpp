/*
 * Checks how refinement flags, window settings and warnings turn into stored forms and back. The
 * lock tests take a store of flags from one model, pass it through text or apply it to another
 * model, and compare flag by flag. The settings test goes through the registry under "User", where
 * each load sees what the writes before it left. The warnings test starts from a sound two-phase
 * model and spoils single values to see which notices appear. Expected texts are compared exactly
 * in most places, so a change of wording, separator or number format fails here.
 */
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wpfsettings.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Flags go from the first phase and the globals into a store, through text and back, and then onto
// a second model whose own defaults differ from them.
TEST(WholeFitLocks, ALockedPhaseModelGivesANewPhaseItsFlags)
{
    WPFModel model = NewWPFModel();
    model.Phases.push_back(NewWPFPhase());
    WPFPhaseRec& first = model.Phases[0].Rec;
    for (WPFParamRec& p : first.FWHMParam)
        p.Flag = false;
    for (WPFParamRec& p : first.PhaseParam)
        p.Flag = false;
    // With the other width and phase flags cleared, these two must come out as exactly one slot
    // each, Lock::Fwhm and Lock::Phase.
    first.FWHMParam[0].Flag = first.PhaseParam[ScaleFactor].Flag = true;
    first.CellLengths[0].Flag = false;
    for (WPFParamRec& p : model.Global.GlobalParam)
        p.Flag = false;
    // The two pairs are set in opposite senses, so a store that mixed up the first and second
    // coefficient, or Mix and Skew, would show.
    model.Global.MixParam[0].Flag = model.Global.SkewParam[1].Flag = false;
    model.Global.MixParam[1].Flag = model.Global.SkewParam[0].Flag = true;
    const LockStore store = TakeLockStore(model, 0);
    for (int k = 0; k < int(store.size()); ++k)
        EXPECT_EQ(store[k], k == Lock::Fwhm || k == Lock::Phase || k == Lock::Mix1 || k == Lock::Skew0) << k;

    // Saved and read back with the shape function.
    bool locked = false;
    // The shape, the lock and the empty store all start different from what the text holds, so
    // each must really be read.
    WPFShape shape = WPFShape::PseudoVoigt;
    LockStore read{};
    ASSERT_TRUE(ApplyPhaseLockText(PhaseLockText(true, WPFShape::PearsonVII, &store), locked, shape, read));
    EXPECT_TRUE(locked);
    EXPECT_EQ(shape, WPFShape::PearsonVII);
    EXPECT_EQ(read, store);
    // Without a store the text ends after the lock and the shape.
    EXPECT_EQ(PhaseLockText(false, WPFShape::Gaussian, nullptr), "0|2");

    WPFModel next = NewWPFModel();
    next.Phases.push_back(NewWPFPhase());
    next.Global.To2T = 100;
    InitPhaseParams(next, 0);
    // Set against the store on purpose: a lock that only added flags and never cleared them would
    // leave this one on.
    next.Phases[0].Rec.CellLengths[0].Flag = true;
    ApplyPhaseLock(next, 0, store);
    const WPFPhaseRec& r = next.Phases[0].Rec;
    EXPECT_TRUE(r.FWHMParam[0].Flag);
    EXPECT_FALSE(r.FWHMParam[1].Flag) << "the defaults would flag it";
    EXPECT_FALSE(r.CellLengths[0].Flag);
    EXPECT_FALSE(next.Global.GlobalParam[Displacement].Flag) << "the first phase's displacement follows the lock";
    // The mixing and skew flags belong to the globals and have a call of their own, which needs no
    // phase.
    ApplyShapeLock(next.Global, store);
    EXPECT_FALSE(next.Global.MixParam[0].Flag);
    EXPECT_TRUE(next.Global.MixParam[1].Flag);
}

TEST(WholeFitSettings, AFirstStartStoresTheDefaultsInTheirTextForms)
{
    WPFGlobalRec g;
    // This load must come before any write, as it stands for a first start; what it returns is
    // saved and then compared as text.
    const WPFWindowOptions defaults = LoadWPFSettings(g);
    SaveWPFSettings(g, defaults);
    struct Key {
        const char* Name;
        const char* Text;
    };
    // Switches have two forms, 0 or 1 for some keys and True or False for others, and DLC keeps
    // its decimal: "1" would not match "1.0".
    for (const Key& key : {Key{"LID", "7169"},
                           {"WGT", "0"},
                           {"NTF", "1"},
                           {"NOC", "1"},
                           {"ADC", "1"},
                           {"R2C", "1"},
                           {"WIP", "0"},
                           {"WLP", "1"},
                           {"ESD", "0"},
                           {"CRV", "0.7"},
                           {"EPS", "0.5"},
                           {"DLC", "1.0"},
                           {"XYZ", "0.3"},
                           {"IBG", "True"},
                           {"ISF", "True"},
                           {"RBG", "False"},
                           {"IFC", "False"},
                           {"WRO", "40"},
                           {"BGR", "0|0|0|0"}})
        EXPECT_EQ(RegRead("User", key.Name), key.Text) << key.Name;
    // The inclination of a Guinier camera is read, and left as the structure window keeps it.
    RegWrite("User", "Guinier", "12.5");
    EXPECT_EQ(LoadWPFSettings(g).GuinierAngle, 12.5);
    // These options were loaded before 12.5 was written, so a save that included the angle would
    // overwrite it.
    SaveWPFSettings(g, defaults);
    EXPECT_EQ(RegRead("User", "Guinier"), "12.5");
    // A switch stored as a number or as a word reads back the same.
    RegWrite("User", "ESD", "1");
    // Both values are the opposite of the defaults stored above, so neither expectation can be met
    // by falling back on a default.
    RegWrite("User", "IBG", "False");
    const WPFWindowOptions read = LoadWPFSettings(g);
    EXPECT_TRUE(read.PrintEsd);
    EXPECT_FALSE(read.InitBackground);
}

TEST(WholeFitLocks, TheInstrumentTermsOfALockedModelTakeTheStoredFlags)
{
    WPFModel model = NewWPFModel();
    model.Phases.push_back(NewWPFPhase());
    // A value and a variance other than zero make the reset visible: both go to 0, apart from the
    // monochromator's value, while Start remains at 0.3.
    for (WPFParamRec& p : model.Global.GlobalParam) {
        SetParam(p, 0.3F);
        p.Variance = 0.01F;
    }
    LockStore store{};
    // Instrument terms take consecutive slots from Lock::Instrument on, in the order of the global
    // parameters. Displacement is left unset here, against the flag it gets without a store.
    store[Lock::Instrument + ZeroOffset] = store[Lock::Instrument + Eccentricity] = true;
    store[Lock::Sphere] = store[Lock::Weights] = true;
    // Sample shape 0 is on while the store asks for the sphere, so applying the store must turn
    // shape 0 off and shape 1 on.
    model.Global.SampleShape[0] = true;

    // Unlocked: the displacement of a model with a phase, and the absorption corrections and weights left alone.
    InitInstrumentTerms(model, 0.8F);
    for (int k = 0; k < RefinableGlobals; ++k) {
        const WPFParamRec& p = model.Global.GlobalParam[k];
        EXPECT_EQ(p.Flag, k == Displacement) << k;
        EXPECT_EQ(p.Round, k == Monochromator || k == Ka2Broadening ? 4 : 2) << k;
        EXPECT_FLOAT_EQ(p.Value, k == Monochromator ? 0.8F : 0) << k;
        EXPECT_FLOAT_EQ(p.Start, 0.3F) << "the start value stays " << k;
        EXPECT_EQ(p.Variance, 0) << k;
    }
    EXPECT_TRUE(model.Global.SampleShape[0]);
    EXPECT_FALSE(model.Global.OptFileWeights);

    // Locked: every flag from the store, the displacement too, with the same values and rounds.
    InitInstrumentTerms(model, 0.8F, &store);
    for (int k = 0; k < RefinableGlobals; ++k)
        EXPECT_EQ(model.Global.GlobalParam[k].Flag, k == ZeroOffset || k == Eccentricity) << k;
    EXPECT_FLOAT_EQ(model.Global.GlobalParam[Monochromator].Value, 0.8F);
    EXPECT_EQ(model.Global.GlobalParam[Ka2Broadening].Round, 4);
    EXPECT_FALSE(model.Global.SampleShape[0]);
    EXPECT_TRUE(model.Global.SampleShape[1]);
    EXPECT_TRUE(model.Global.OptFileWeights);
    // What the store was taken from comes back.
    EXPECT_EQ(TakeLockStore(model, -1), store);
}

TEST(WholeFitLocks, TheBackgroundLockKeepsItsOrderAndInverseTerms)
{
    WPFGlobalRec g;
    g.BackOrder = 3;
    g.BackCoef[9].Flag = true;
    // The fields are the lock, the order, the flag of coefficient 9 and then that of coefficient
    // 8. At order 8 the last field is left out, which gives three fields below.
    EXPECT_EQ(BackLockText(g, true), "1|3|1|0");
    g.BackOrder = 8;
    EXPECT_EQ(BackLockText(g, false), "0|8|1");
    WPFGlobalRec read;
    bool locked = false;
    ASSERT_TRUE(ApplyBackLockText("1|5|0|1", read, locked));
    EXPECT_TRUE(locked);
    EXPECT_EQ(read.BackOrder, 5);
    EXPECT_FALSE(read.BackCoef[9].Flag);
    EXPECT_TRUE(read.BackCoef[8].Flag);
    // An empty text is refused through the return value.
    EXPECT_FALSE(ApplyBackLockText("", read, locked));
}

TEST(WholeFitWarnings, AnUnsoundModelIsToldOnceWithAllItsSigns)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 10;
    model.Global.To2T = 100;
    // The headings name a phase by the head of its name, the lists by the whole of it.
    for (const char* name : {"Quartz", "Calcite, magnesian"}) {
        WPFPhase phase = NewWPFPhase();
        phase.Model.Name = name;
        phase.Model.Formula = "X";
        phase.Model.MaxLine2T = 30;
        SetParam(phase.Rec.PhaseParam[ScaleFactor], 2);
        SetParam(phase.Rec.CellLengths[0], 5);
        SetParam(phase.Rec.FWHMParam[0], 0.1F);
        model.Phases.push_back(phase);
    }
    EXPECT_EQ(RefineWarnings(model, 0.01, false), "") << "all is well";

    // Only Value is changed from here on. Start keeps what SetParam gave it, so the lattice
    // constant of 5.1 against 5 is a drift of 0.1 / 5 = 2 %, above the limit of 1 % and below that
    // of 5 %.
    model.Phases[0].Rec.PhaseParam[ScaleFactor].Value = 0.005F;
    model.Phases[1].Rec.CellLengths[0].Value = 5.1F; // 2 %
    model.Phases[1].Rec.PhaseParam[OverallB].Value = -4.5F;
    model.Phases[1].Rec.FWHMParam[0].Value = 3.5F;
    const QString text = RefineWarnings(model, 0.01, false);
    // A blank line parts the notices, while a single break within one parts its heading from its
    // list of phases.
    const QStringList parts = text.split("\r\n\r\n");
    ASSERT_EQ(parts.size(), 4) << text.toStdString();
    EXPECT_EQ(parts[0],
              "[Calcite - X] appears to be absorbed into the background - Check Background or Amorphous Model!");
    EXPECT_EQ(parts[1], "Overall Scale Factor (SF) Vanishes In:\r\nQuartz - X");
    EXPECT_EQ(parts[2], "Lattice Constant (LC) Drifts More Than 1.0% In:\r\nCalcite, magnesian - X");
    EXPECT_EQ(parts[3], "Overall Temperature Factor (TF) Too Low - Verify Slit Option!");
    EXPECT_FALSE(RefineWarnings(model, 0.05, true).contains("Drifts")) << "within 5 %";
    // On a line each, as the notes, pages and reports give them, a list keeps its phases apart.
    model.Phases[0].Rec.CellLengths[0].Value = 4.9F;
    // The phases are joined by semicolons because a name may itself hold a comma. The new value of
    // 4.9 lies below its start, so a drift counts in either direction.
    EXPECT_EQ(WarningLines(RefineWarnings(model, 0.01, false)).value(2),
              "Lattice Constant (LC) Drifts More Than 1.0% In: Quartz - X; Calcite, magnesian - X");
    model.Phases[0].Rec.CellLengths[0].Value = 5;

    // At 3.5 none of the four notices spoke of diffuse profiles; at 6 one does.
    model.Phases[1].Rec.FWHMParam[0].Value = 6;
    EXPECT_TRUE(RefineWarnings(model, 0.01, false).contains("Peak Profiles Too Diffuse in [Calcite - X]"));
}

} // namespace
} // namespace kelo
