/*
 * Works the simulation window through its named controls and compares the resulting pattern,
 * overlays and settings with known values. Most tests add overlays, open the window, type or
 * click, and then read the shared state: WorkCounts and CurrentScan for the pattern, RefOverlay
 * for the phases and SimSettings for the options. Answers for User() must be in place before the
 * click that asks for them. The last tests call the structure simulation and the absorption
 * function directly, without the window.
 */
#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/structure.h"
#include "engine/overlays/overlaylist.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/files/presets.h"
#include "engine/simulation/simulation.h"
#include "engine/simulation/structuresimulation.h"
#include "engine/structures/massabsorption.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <numeric>

namespace kelo {
namespace {

// Adds an overlay with a single line at spacing d and sets the scale of that newest entry.
// RefOverlay counts from one, so the first call in a test fills RefOverlay[1].
void OverlayLine(float d, float scale)
{
    AddOverlay({.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = d, .Intensity = 100, .AltIntensity = 100}}});
    RefOverlay.Last().IScale = scale;
}

// Sums the counts from angle - reach up to, but not including, the point at angle + reach. No
// background is subtracted, so the tests use it for ratios between windows of equal width on
// simulated scans.
double AreaAround(double angle, double reach)
{
    return std::accumulate(WorkCounts.begin() + CurrentScan.PointAt(angle - reach),
                           WorkCounts.begin() + CurrentScan.PointAt(angle + reach), 0.0);
}

// Every test of this fixture starts with the silicon pattern loaded, so there is a pattern to
// replace, to fit or to leave alone.
struct SimulationWindow : testing::Test {
    SimulationWindow() { LoadSilicon(); }

    static void Create(const QString& from, const QString& to, const QString& step)
    {
        ShowWindow(WindowId::xSimu);
        Type("SimuXend", to);
        Type("SimuXbeg", from);
        Type("SimuStep", step);
        // Without noise the areas and the maximum can be compared within narrow limits.
        Type("SimuNois", "0");
        Type("SimuSkew(2)", "0");
        // Assigning the list replaces answers left from an earlier call, and it has to happen
        // before the click that asks.
        User().Answers = {Answer::Ok};
        Click("SimuScan");
    }
};

} // namespace

TEST_F(SimulationWindow, ANewScanHasItsPointsItsMaximumAndACompanionOfHalfTheArea)
{
    OverlayLine(1.1086F, 1); // at 88.03 degrees, with K-alpha-2 at 88.30
    Create("10", "90", "0.02");
    Shoot("simulation");
    // Both ends count: (90 - 10) / 0.02 + 1 = 4001.
    EXPECT_EQ(CurrentScan.NumPoints(), 4001);
    EXPECT_EQ(CurrentScan.MaxCount, 100000);
    // The windows must not overlap: the first ends at 88.03 + 0.13 = 88.16 and the second starts
    // at 88.30 - 0.13 = 88.17.
    EXPECT_NEAR(AreaAround(88.30, 0.13) / AreaAround(88.03, 0.13), 0.5, 0.01);
}

TEST_F(SimulationWindow, ATraceStaysATrace)
{
    OverlayLine(3.1355F, 1);
    // This line has 1/200 of the scale of the first, and the new scan must keep that ratio rather
    // than lift the weak line to some visible height.
    OverlayLine(2.5F, 0.005F);
    OverlayLine(1.1086F, 1); // at 88 degrees, beyond the range, where the new scan has no line of it
    // Cleared so that the message looked for below can only come from this run.
    User().Statuses.clear();
    Create("20", "60", "0.02");
    EXPECT_NEAR(AreaAround(35.9, 0.4) / AreaAround(28.45, 0.4), 0.005, 0.0005);
    EXPECT_FALSE(RefOverlay[3].IsShown());
    EXPECT_TRUE(User().Statuses.contains("Overlays Hidden for No Lines in the Range: 1"))
        << User().Statuses.join(" | ").toStdString();
}

TEST_F(SimulationWindow, ARefusedRunLeavesThePattern)
{
    // A copy, because both refused runs below must leave the counts exactly as they were.
    const CountArray before = WorkCounts;
    OverlayLine(3.1355F, 1);
    // 145 degrees in steps of 0.004 make 36251 points, more than the limit of 32001.
    Create("5", "150", "0.004");
    EXPECT_TRUE(User().LastMessage().startsWith("Max 32001 Points Allowed in Simulation!"));
    // The only overlay has its line near 28.45 degrees, outside 40 to 60, so there is nothing to
    // simulate.
    Create("40", "60", "0.02");
    EXPECT_EQ(User().LastMessage(), "Simulation Halted - Invalid PDF Overlays!");
    EXPECT_EQ(WorkCounts, before);
}

TEST_F(SimulationWindow, AddingTheBackgroundTakesThePointsOfThePatternButKeepsTheTypedNames)
{
    OverlayLine(3.1355F, 1);
    SampleBackground(Sampling::Quiet);
    ShowWindow(WindowId::xSimu);
    Type("SimuName", "Mine");
    Type("SimuFile", "mine.dif");
    EXPECT_EQ(SimSettings.FileName, "mine");
    EXPECT_EQ(TextOf("SimuFile"), "mine") << "shown without the extension";
    // A step typed by hand must give way to that of the pattern once its background is added,
    // since the counts are combined point by point.
    Type("SimuStep", "0.5");
    Click("SimuBack");
    EXPECT_EQ(SimPointCount(), CurrentScan.NumPoints());
    EXPECT_EQ(SimSettings.Title, "Mine");
}

TEST_F(SimulationWindow, WhileTheBackgroundIsAddedTheRangeFromTheLinesIsOffButKeptForLater)
{
    OverlayLine(3.1355F, 1);
    SampleBackground(Sampling::Quiet);
    const int points = CurrentScan.NumPoints();
    ShowWindow(WindowId::xSimu);
    Click("SimuMaxT");
    ASSERT_TRUE(SimSettings.AutoRange);
    // Makes sure that the range from the lines differs from the pattern's; otherwise the equal
    // count checked after the next click would prove nothing.
    ASSERT_NE(SimPointCount(), points);

    Click("SimuBack");
    EXPECT_FALSE(IsEnabled("SimuMaxT"));
    // The box is disabled but stays checked, and AutoRange keeps its value, so switching the
    // background off again brings the choice back without the user setting it anew.
    EXPECT_TRUE(Find<QCheckBox>("SimuMaxT").isChecked());
    EXPECT_TRUE(SimSettings.AutoRange);
    EXPECT_EQ(SimPointCount(), points);
    Click("SimuBack");
    EXPECT_TRUE(IsEnabled("SimuMaxT"));
    EXPECT_TRUE(Find<QCheckBox>("SimuMaxT").isChecked());

    // A new scan with the pattern's background has the pattern's points, though the option is on.
    Click("SimuBack");
    Type("SimuFile", "mine");
    Type("SimuName", "Mine");
    User().Answers = {Answer::Ok};
    Click("SimuScan");
    EXPECT_EQ(CurrentScan.NumPoints(), points);
    EXPECT_TRUE(SimSettings.AutoRange);
}

TEST_F(SimulationWindow, TheFitFindsTheShiftAndDropsWhatIsAbsentOrRepeated)
{
    // Replaces the pattern from the fixture with one shifted by -0.06 degree. The fit has to
    // answer with a ZeroShift of +0.06.
    LoadSilicon(-0.06);
    Ka2Present = false;
    // The second overlay repeats the first, and silicon has no line at 2.5. The first copy keeps a
    // scale near 1 while the repeated one is hidden.
    for (const float d : {3.1357F, 3.1357F, 2.5F})
        OverlayLine(d, 1);
    ShowWindow(WindowId::xSimu);
    Type("SimuSize", "480");
    User().Statuses.clear();
    Click("SimuLFit");
    EXPECT_NEAR(PlotState.ZeroShift, 0.06, 1e-4);
    EXPECT_NEAR(RefOverlay[1].IScale, 1, 0.1);
    EXPECT_FALSE(RefOverlay[2].IsShown());
    // The status says so beside the fit's residual error.
    ASSERT_FALSE(User().Statuses.isEmpty());
    EXPECT_TRUE(User().Statuses.last().endsWith(
        ", Overlays Hidden for No Lines in the Range, No Share of the Fit or Lines Like Another's: 1"))
        << User().Statuses.last().toStdString();

    // At 480 one step is 5, so the field goes to 485, and the wheel below has to bring it back to
    // 480.
    Press("SimuSize", "Alt+Up");
    EXPECT_EQ(TextOf("SimuSize"), "485");

    // The wheel with a modifier steps the focused field from anywhere over the window; without one it steps nothing.
    QWidget& elsewhere = Find("SimuSkew(1)");
    // Sends the event to another control than the size field. A delta of 120 is one notch of an
    // ordinary mouse wheel, and its sign gives the direction.
    const auto turn = [&elsewhere](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(elsewhere.width() / 2.0, elsewhere.height() / 2.0);
        QWheelEvent wheel(at, elsewhere.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&elsewhere, &wheel);
        Settle();
    };
    turn(-120, Qt::ControlModifier);
    EXPECT_EQ(SimSettings.CrystalSize, 480);
    // The size stays at 480, where a step up would have made it 485.
    turn(120, Qt::NoModifier);
    EXPECT_EQ(SimSettings.CrystalSize, 480);
}

TEST_F(SimulationWindow, EstimatedSizesShowInTheListWhereTheyCanBeEditedAndASecondPressHidesIt)
{
    OverlayLine(3.1355F, 1);
    ShowWindow(WindowId::xSimu);
    ASSERT_FALSE(Find("pList").isVisible());
    Click("SimuXSZ");
    ASSERT_TRUE(Find("pList").isVisible());
    // The list takes the place of the fields for the new pattern, so only one of the two is
    // visible at a time.
    EXPECT_FALSE(Find("NewPattern").isVisible());
    EXPECT_GT(RefOverlay[1].CrystalSize, 0);
    auto& list = Find<TableView>("pList");
    // The rows build on each other. 12000 is cut to 10000, and 5 is stored as 0, which the list
    // shows as ">1000". Blank or unreadable text keeps the earlier value, so the last two rows
    // still expect the 640 typed before them.
    for (const auto& [typed, stored, shown] : {std::tuple{"12000", 10000, "10000"},
                                               {"5", 0, ">1000"},
                                               {"640", 640, "640"},
                                               {"  ", 640, "640"},
                                               {"x", 640, "640"}}) {
        // Row 1 here is the row found at Rows[0] below.
        EditCell("pList", 1, 0, typed);
        EXPECT_EQ(RefOverlay[1].CrystalSize, stored) << typed;
        EXPECT_EQ(list.Shown().Rows[0].Cells[0], shown) << typed;
    }
    Click("SimuXSZ");
    EXPECT_FALSE(Find("pList").isVisible());
    EXPECT_TRUE(Find("NewPattern").isVisible());
    // A new estimate would have replaced the typed 640, so the second press must only hide the
    // list.
    EXPECT_EQ(RefOverlay[1].CrystalSize, 640) << "hidden without a second search";
}

TEST_F(SimulationWindow, ASizeEditedInThePhaseListShowsInTheOverlayList)
{
    OverlayLine(3.1355F, 1);
    // The overlay list is opened before the edit, so it has to refresh itself to show the new
    // size.
    ShowWindow(WindowId::xBars);
    ShowWindow(WindowId::xSimu);
    Click("SimuXSZ");
    ASSERT_TRUE(Find("pList").isVisible());
    EditCell("pList", 1, 0, "640");
    ASSERT_EQ(RefOverlay[1].CrystalSize, 640);
    auto* overlays = FindWindow(WindowId::xBars)->findChild<TableView*>();
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(overlays->Shown().Rows.at(0).Cells.at(int(OverlayColumn::Size)), "640");
}

TEST_F(SimulationWindow, CreateAsksForTheNameInItsFieldWhereTheEstimatedSizesLieOverIt)
{
    OverlayLine(3.1355F, 1);
    ShowWindow(WindowId::xSimu);
    Click("SimuXSZ");
    ASSERT_TRUE(Find("pList").isVisible());
    // Each pass empties one of the two names and fills the other, so that the message can only
    // concern the field under test.
    for (const char* field : {"SimuFile", "SimuName"}) {
        SimSettings.FileName = field == QString("SimuFile") ? "" : "new";
        SimSettings.Title = field == QString("SimuName") ? "" : "New";
        Click("SimuScan");
        EXPECT_TRUE(User().LastMessage().startsWith("Please enter a ")) << field;
        // The refused run has to put the fields back in place of the list, because a hidden field
        // could not take the focus.
        EXPECT_TRUE(Find(field).isVisible() && Find(field).hasFocus()) << field << " can take what is asked for";
        // Shows the list again, so the second pass starts with the fields covered as well.
        Click("SimuXSZ");
    }
}

TEST_F(SimulationWindow, TheStepKeysFollowTheSizeAndTheStrainAndBeepWhereTheyStop)
{
    OverlayLine(3.1355F, 1);
    ShowWindow(WindowId::xSimu);
    Click("SimuOver");
    struct Case {
        int Size;
        const char* Keys;
        int Expected;
    };
    // A size of 0 steps as if it were 1000, giving 1050 or 950. Steps are finer for small sizes,
    // as from 95 to 96, and the keys stop at 10 and 2000. Alt+Left sets the size to 0.
    for (const Case& c : {Case{0, "Alt+Up", 1050},
                          {0, "Alt+Down", 950},
                          {95, "Alt+Up", 96},
                          {1990, "Alt+Up", 2000},
                          {2000, "Alt+Up", 2000},
                          {10, "Alt+Down", 10},
                          {480, "Alt+Left", 0}}) {
        SimSettings.CrystalSize = c.Size;
        // Beeps add up over the whole test, so only the difference made by this key press counts.
        const int beeps = User().Beeps;
        Press("SimuSize", c.Keys);
        EXPECT_EQ(SimSettings.CrystalSize, c.Expected) << c.Size << ' ' << c.Keys;
        EXPECT_EQ(User().Beeps - beeps, c.Size == c.Expected ? 1 : 0) << "a step that changes nothing beeps";
    }
    // The strain also steps more finely when small: 0.001 at 0.05 but 0.02 at 1. It stops at 0 and
    // 25, so 24.9 goes up to 25.0 only.
    for (const auto& [strain, keys, expected] : {std::tuple{0.05F, "Alt+Up", 0.051F},
                                                 {1.0F, "Alt+Up", 1.02F},
                                                 {24.9F, "Alt+Up", 25.0F},
                                                 {0.0F, "Alt+Down", 0.0F}}) {
        SimSettings.Strain = strain;
        Press("txStrain", keys);
        EXPECT_NEAR(SimSettings.Strain, expected, 1e-5) << strain << ' ' << keys;
    }
}

TEST_F(SimulationWindow, ResetTellsWhatShowsSizesAndWidthsThatTheInstrumentWidthIsBackToItsDefault)
{
    OverlayLine(3.1355F, 1);
    ShowWindow(WindowId::xSimu);
    int notices = 0;
    // The subscription holds a reference to notices, so it is declared after the counter and ends
    // before it.
    const Subscription widths(Changed::Calibration, [&notices] { ++notices; });
    // Set behind the window's back, so the single notice counted below is the one that the reset
    // sends.
    ConstantFWHM = 0.3F;
    Click("SimuHome");
    EXPECT_EQ(ConstantFWHM, DefaultConstantFWHM);
    EXPECT_EQ(notices, 1) << "the peak and profile lists show the sizes of the width in use";
    Click("SimuHome");
    EXPECT_EQ(notices, 1) << "no notice where the width stays";
}

TEST_F(SimulationWindow, ThePresetButtonsTakeNoOtherButtonsLetter)
{
    OverlayLine(3.1355F, 1);
    // The preset is written before the window opens, so that its list can offer "mine". Picking it
    // is what the test relies on to have EraseOK enabled.
    ASSERT_TRUE(WriteSimPreset(UserFolder + "mine.sps"));
    ShowWindow(WindowId::xSimu);
    Pick("fList", "mine");
    ASSERT_TRUE(IsEnabled("EraseOK"));
    // Returns the character after the first ampersand in lower case, so "&Save" gives 's'. A
    // caption without an ampersand, or with one at its very end, gives a null character.
    const auto letter = [](const QAbstractButton& button) {
        const QString caption = button.text();
        const qsizetype amp = caption.indexOf('&');
        return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toLower() : QChar();
    };
    for (const char* name : {"SaveOK", "EraseOK"}) {
        const auto& preset = Find<QAbstractButton>(name);
        for (const QAbstractButton* other : preset.window()->findChildren<QAbstractButton*>()) {
            // A button without a letter is skipped, since its null character would equal that of
            // every other button without one.
            if (other != &preset && !letter(preset).isNull()) {
                EXPECT_NE(letter(*other), letter(preset)) << name << ' ' << other->text().toStdString();
            }
        }
    }
}

TEST_F(SimulationWindow, ThePhasesOfTheStarterDatabaseFollowMeasuredMixtures)
{
    SKIP_WITHOUT_SHARED_DATA();
    struct Mixture {
        const char* File;
        std::vector<std::pair<const char*, double>> Weighed; // fractions
        double Tolerance;
    };
    // A round-robin mixture of sharp lines, and one of broad lines shifted by 0.09 degree.
    for (const auto& [file, weighed, tolerance] :
         {Mixture{"patterns/iucr/cpd-1e.xy", {{"Corundum", 0.5512}, {"Zincite", 0.1525}, {"Fluorite", 0.2962}}, 0.05},
          Mixture{"patterns/dara/TiO2-40_ZnO-60_8min.xy", {{"Anatase", 0.4001}, {"Zincite", 0.5999}}, 0.08}}) {
        RefOverlay.Clear();
        LoadPDFIndex();
        InstallPattern(ReadPatternFile(SharedData(file)).Scans.at(0).Scan);
        for (const auto& [mineral, weight] : weighed) {
            // Emptied for each mineral, so that entry 1 is the one just found. The overlays are
            // thereby added in the order of the weighed fractions, which the comparison below
            // depends on.
            PhaseIdList.Clear();
            ASSERT_TRUE(FindMineralName(mineral) && LoadOverlayCard(PhaseIdList[1])) << mineral;
        }
        SampleBackground(Sampling::Quiet);
        SimSettings.AddBackground = true;
        ShowWindow(WindowId::xSimu);
        // The sizes are estimated before the fit, so the fit starts from line widths that suit
        // each phase.
        Click("SimuXSZ");
        Shoot("simulation-sizes");
        Click("SimuLFit");

        EXPECT_LT(SimSettings.ResidualError, 0.4) << file;
        for (int phase = 1; phase <= OverlayCount(); ++phase) {
            EXPECT_GT(RefOverlay[phase].CrystalSize, 0) << file << ' ' << phase;
            // Phases count from one and the fractions from zero. The tolerance is absolute: with
            // 0.05, corundum at 0.5512 may come out between about 0.50 and 0.60.
            EXPECT_NEAR(RefOverlay[phase].WtPct, weighed.at(size_t(phase - 1)).second, tolerance)
                << file << ' ' << phase;
        }
        // The next mixture has to start with a new window, not with one that still shows this
        // pattern.
        DiscardWindows();
    }
}

TEST(StructureProfile, ANewPatternStartsBeforeTheFirstLineAndKeepsTheStructuresIntensityScale)
{
    CalibSet.ReflKind = ReflContent::Structure;
    CurrentStructure.Header.TwoThetaTo = 40;
    SimSettings.NoiseLevel = 0;
    // The expected start lies about two degrees before the first line: 12.34 gives 10.3. For a
    // line at 2.3 that would be 0.3, and the scan starts at 0.5 instead.
    for (const auto& [first, start] : {std::pair{12.34F, 10.3F}, {2.3F, 0.5F}}) {
        Refl.Clear();
        Refl.Add({.TwoThetaCalc = first, .Strength = 1000});
        Refl.Add({.TwoThetaCalc = 30, .Strength = 500});
        ASSERT_TRUE(SimulateFromStructure("calculated", "Calculated", 0.5F, StructureCurve::NewPattern));
        EXPECT_NEAR(CurrentScan.StartAngle, start, 1e-4);
        // The scale of 0.5 passed above must survive, so the strongest line reaches half of
        // MaxCounts instead of being stretched to the full height.
        EXPECT_NEAR(*std::ranges::max_element(WorkCounts), SimSettings.MaxCounts / 2, 1)
            << "half the largest count, as over a loaded pattern";
    }
}

TEST_F(SimulationWindow, AbsorptionOfAFormula)
{
    EXPECT_NEAR(FormulaMAC("SiO2"), 36, 1.5);
    // No real compound absorbs nothing, so a result of 0 has to be read as no value, not as a
    // coefficient.
    EXPECT_EQ(FormulaMAC("UO2"), 0);
}

} // namespace kelo
