/*
 * Drives the search set-up window and the chemistry window through their own widgets, then checks
 * what they leave in the global settings and in the user's folder. A test first lines up replies
 * in User(), then hands a lambda to InSetup or InChemistry, which queues it and opens the window.
 * The lambda runs while the window is up and has to end with a button that closes it. Checks
 * inside it look at widgets and at settings stored on the spot; checks after it look at what
 * outlives the window, such as SMParams, ChemFilter and SMState.SMRunRequest, which tells whether
 * a search was asked for.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/commands/later.h"
#include "engine/core/folders.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/specimens.h"
#include "gui/kit/lists/tableview.h"
#include "gui/searchmatch/chemistry/periodictable.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

namespace kelo {
namespace {

// Atomic numbers, which serve alike as entries of the table widget, as indexes into ChemFilter and
// as the values in RequiredElements().
constexpr int Oxygen = 8, Aluminium = 13, Silicon = 14, Calcium = 20, Titanium = 22;

using SetupWindow = StarterSearch;
using ChemistryWindow = StarterSearch;

void InSetup(std::function<void()> work)
{
    // The work has to be queued before the window opens, because ShowWindow comes back only when
    // the work has closed it.
    InNextDialog(std::move(work));
    ShowWindow(WindowId::xSrch);
}

bool InChemistry(ChemMode mode, std::function<void()> work)
{
    InNextDialog(std::move(work));
    // The result does not just tell which button was pressed: leaving by fcExit gives true in the
    // search and trimming tests, but false in the retrieval test after fcPreset(3).
    return Command::ShowChemFilter(mode);
}

QString TurnToTab(int tab)
{
    Find<QTabWidget>("Tabs").setCurrentIndex(tab);
    Settle();
    // The label is read after the page has settled because it carries a state: a trailing " *"
    // marks a page whose settings differ from their defaults.
    return Find<QTabWidget>("Tabs").tabText(tab);
}

/// Returns whether the entry then shows a tick.
bool TickFilter(int row)
{
    // Rows count from 1. Space acts on the highlighted row, so the click has to come first.
    ClickRow("smFilter", row);
    Press("smFilter", "Space");
    // The tick is read back rather than assumed, since an entry can refuse it: row 1 opens the
    // chemistry window and stays unticked when no element is chosen there.
    return Find<TableView>("smFilter").Shown().Row(row).Checked.value();
}

void ClickElement(int entry, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
{
    auto& table = Find<PeriodicTable>("Elements");
    // The table is a single widget, so a click on an element has to be aimed at the centre of its
    // cell.
    QTest::mouseClick(&table, button, keys, table.CellPosition(entry).center());
    Settle();
}

/// Types each text into the field, leaves it, and checks the number that is then stored.
void ExpectStored(const QString& field, const int& value, std::initializer_list<std::pair<const char*, int>> cases)
{
    // `value` is a reference to the live setting, so each round sees the new number. The cases
    // build on one another: a refused text is expected to leave what the case before it stored.
    for (const auto& [typed, stored] : cases) {
        Type(field, typed);
        EXPECT_EQ(value, stored) << field.toStdString() << " " << typed;
    }
}

TEST_F(SetupWindow, StoresEachSettingAtOnceAndResetsPageByPage)
{
    InSetup([] {
        EXPECT_EQ(TurnToTab(0), "&General");
        Shoot("setup-general");
        EXPECT_TRUE(TickFilter(9));
        EXPECT_TRUE(TickFilter(7));
        EXPECT_FALSE(TickFilter(2));
        // Both settings have changed while the window is still open, before any closing button is
        // pressed.
        EXPECT_TRUE(SMParams.FilmData && SMParams.SinglePhase);
        EXPECT_EQ(TurnToTab(0), "&General *");

        EXPECT_EQ(TurnToTab(1), "&Advanced *");
        EXPECT_EQ(TextOf("smErr2T"), "0.24");
        // The setting holds steps of 0.06, not the number shown: 0.24 is step 4, 0.15 / 0.06 = 2.5
        // is stored as 3, and 0.5 / 0.06 = 8.3 as 8. Typing 0.6, which would be step 10, leaves 8.
        ExpectStored("smErr2T", SMParams.TwoThetaWindow, {{"0.15", 3}, {"0.5", 8}, {"0.6", 8}});
        EXPECT_EQ(TextOf("smErr2T"), "0.48");
        // 251 is over the limit and leaves the default of 40; 250 is the highest number accepted;
        // 0 is refused and leaves 250.
        ExpectStored("smGauge(3)", SMParams.MaxHits, {{"251", 40}, {"250", 250}, {"0", 250}});
        EXPECT_EQ(TextOf("smGauge(3)"), "250");
        // Step 8 is the last one, so going up from it wraps round to step 0.
        Press("smErr2T", "Up");
        EXPECT_EQ(SMParams.TwoThetaWindow, 0);
        Shoot("setup-advanced");
        // HomeOK resets only the page on show: this tab loses its star, while SinglePhase, ticked
        // on the first page, is still true after the window has closed.
        Click("HomeOK");
        EXPECT_EQ(TurnToTab(1), "&Advanced");
        Click("QuitOK");
    });
    EXPECT_TRUE(SMParams.SinglePhase);
    EXPECT_EQ(SMState.SMRunRequest, SMRequest::None);
}

TEST_F(SetupWindow, ShowsNumbersThatItWouldNotAcceptAsTheirDefaults)
{
    // The first three numbers are outside what their fields accept and give way to 50, 10 and 40.
    // Step 3 is valid and is shown as 3 × 0.06 = 0.18.
    SMParams.FOMCutoff = 0;
    SMParams.ColorFOMLimit = 25;
    SMParams.MaxHits = 900;
    SMParams.TwoThetaWindow = 3;
    InSetup([] {
        TurnToTab(1);
        EXPECT_EQ(TextOf("smGauge(4)"), "50");
        EXPECT_EQ(TextOf("smGauge(5)"), "10");
        EXPECT_EQ(TextOf("smGauge(3)"), "40");
        EXPECT_EQ(TextOf("smErr2T"), "0.18");
        Click("QuitOK");
    });
    // The defaults are not only displayed: they have replaced the refused numbers in SMParams,
    // even though the window was left with QuitOK.
    EXPECT_EQ(SMParams.FOMCutoff, 50);
    EXPECT_EQ(SMParams.ColorFOMLimit, 10);
    EXPECT_EQ(SMParams.MaxHits, 40);
}

TEST_F(SetupWindow, WritesTheColourLimitInTheHitsColourLegiblyOnADarkDesktop)
{
    // The palette belongs to the whole application, so the first one is kept and put back at the
    // end; otherwise later tests would run with dark colours.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    for (const QPalette& palette : {light, dark}) {
        QApplication::setPalette(palette);
        InSetup([] {
            TurnToTab(1);
            const auto& limit = Find<QWidget>("smGauge(5)");
            const int contrast =
                qGray(limit.palette().color(QPalette::Text).rgb()) - qGray(limit.palette().color(QPalette::Base).rgb());
            // The sign depends on the desktop, dark text on light or the reverse, hence the
            // absolute value. On a base of 0x20, which is grey 32, the text needs a grey of at
            // least 132.
            EXPECT_GE(std::abs(contrast), 100);
            Click("QuitOK");
        });
    }
    QApplication::setPalette(light);
}

TEST_F(SetupWindow, PresetsComeBackButLeaveTheFocusOnAZoomedPattern)
{
    SMParams.MaxHits = 77;
    // SaveOK asks for a name and takes this one, so the preset Clays is saved with 77 hits.
    User().Texts = {"Clays"};
    InSetup([] {
        Click("SaveOK");
        EXPECT_EQ(TextOf("sList"), "Clays");
        Pick("sList", "Default Search_Match");
        EXPECT_EQ(SMParams.MaxHits, 40);
        Click("QuitOK");
    });

    // From here on the focus belongs to the zoomed pattern: Clays may bring back its 77 hits, but
    // may neither move the focus nor make its box selectable.
    SMParams.SMInputMode = SMFocus::ZoomWindow;
    InSetup([] {
        TurnToTab(0);
        Pick("sList", "Unknown Specimen");
        EXPECT_FALSE(IsEnabled("KillOK"));
        Pick("sList", "Clays");
        EXPECT_EQ(SMParams.MaxHits, 77);
        EXPECT_EQ(TextOf("smFocus"), "S/M Focus on Zoom Window");
        EXPECT_FALSE(IsEnabled("smFocus"));
        // KillOK asks before it deletes, so the reply has to be in place before the click.
        User().Answers = {Answer::Ok};
        Click("KillOK");
        // The file goes; the settings that it brought stay for this search.
        EXPECT_EQ(TextOf("sList"), "Default Search_Match");
        EXPECT_EQ(SMParams.MaxHits, 77);
        Click("SrchOK");
    });
    EXPECT_FALSE(FileExists(UserFolder + "Clays.smp"));
    EXPECT_EQ(SMState.SMRunRequest, SMRequest::Search);
    EXPECT_TRUE(RefDbPaths.SMPresetName.isEmpty());
    EXPECT_EQ(SMParams.MaxHits, 77);
}

TEST_F(SetupWindow, OpensWithTheParametersThatCancelKeptRatherThanThoseOfThePreset)
{
    User().Texts = {"Mine"};
    InSetup([] {
        Click("SaveOK");
        Click("SrchOK");
    });
    InSetup([] {
        // Mine was saved before the 30 is typed, and QuitOK leaves the preset alone. The next
        // opening names Mine but has to show the 30 from SMParams.
        TurnToTab(1);
        Type("smGauge(3)", "30");
        Click("QuitOK");
    });
    ASSERT_EQ(SMParams.MaxHits, 30);
    InSetup([] {
        EXPECT_EQ(TextOf("sList"), "Mine");
        TurnToTab(1);
        EXPECT_EQ(TextOf("smGauge(3)"), "30");
        Click("QuitOK");
    });
    EXPECT_EQ(SMParams.MaxHits, 30);
}

TEST_F(SetupWindow, ResettingKeepsTheFocusThatThePatternChoseAndTurnsTheAmountsBackToMajorPhases)
{
    // SMFocus holds two kinds of choice in one value. The zoom window and the painted peaks come
    // from the pattern and survive a reset; an amount such as trace phases returns to major
    // phases.
    const struct {
        SMFocus Before, After;
    } cases[]{{SMFocus::ZoomWindow, SMFocus::ZoomWindow},
              {SMFocus::PaintedPeaks, SMFocus::PaintedPeaks},
              {SMFocus::TracePhases, SMFocus::MajorPhases}};
    for (const auto& [before, after] : cases) {
        SMParams.SMInputMode = before;
        SMParams.SinglePhase = true;
        InSetup([] {
            TurnToTab(0);
            Click("HomeOK");
            Click("QuitOK");
        });
        EXPECT_EQ(SMParams.SMInputMode, after) << int(before);
        EXPECT_FALSE(SMParams.SinglePhase);

        // The same rule by way of the presets. The focus is set again because the reset may have
        // changed it, and another preset is picked first so that returning to the default is a
        // real change.
        SMParams.SMInputMode = before;
        InSetup([] {
            Pick("sList", "Unknown Specimen");
            Pick("sList", "Default Search_Match");
            Click("QuitOK");
        });
        EXPECT_EQ(SMParams.SMInputMode, after) << int(before);
    }
}

/// The ticks of the database list, in its order.
QString Ticks()
{
    QString ticks;
    // One character per row, so "-x" means that only the second database is ticked. A row without
    // a tick box counts as unticked.
    for (const TableRow& row : Find<TableView>("smList").Shown().Rows)
        ticks += row.Checked.value_or(false) ? 'x' : '-';
    return ticks;
}

TEST_F(SetupWindow, TheMainDatabaseOutlastsARestartAndItsTicksComeBackWithTheirPreset)
{
    ASSERT_TRUE(AddCardToUserFile(0, CardNamed("Quartz")));
    const int starter = FindDB(StarterName).value();
    // Adding a card to the user file gives that file index 0 and moves the starter database to 1.
    // Table rows count from 1, so RefDB[0] is row 1 and the starter is row 2.
    ASSERT_EQ(starter, 1);
    User().Texts = {"Mine"};
    InSetup([] {
        EXPECT_EQ(Ticks(), "-x") << "the main database is the one searched";
        ClickRow("smList", 1);
        Press("smList", "Space");
        // Highlighting and ticking are separate: this click makes the starter the main database
        // without changing its tick.
        ClickRow("smList", 2);
        EXPECT_EQ(Ticks(), "xx");
        Click("SaveOK");
        Click("SrchOK");
    });
    EXPECT_EQ(RefDbOptions.SMMainDb, starter);
    EXPECT_TRUE(RefDB[0].Search);

    // The settings keep the main database, the databases searched and the preset's name; the window reads that
    // preset as it opens, so the ticks come back with it too, and its OK keeps them in the preset.
    WriteSettings();
    // Plays a restart within one process: the globals are set up afresh, the defaults go in first
    // so that the saved settings can override them, and the database list is loaded last.
    InitGlobals();
    LoadDefaults();
    ReadSettings();
    LoadPDFIndex();
    EXPECT_EQ(RefDbOptions.SMMainDb, starter);
    EXPECT_TRUE(RefDB[0].Search);
    // With the flag cleared, the tick can only come back from the preset that the window reads.
    // The second round clears it again, to show that OK kept the tick in the preset.
    RefDB[0].Search = false;
    for (int round = 0; round < 2; ++round) {
        InSetup([] {
            EXPECT_EQ(Find<TableView>("smList").SelectedRow(), 2);
            EXPECT_EQ(TextOf("sList"), "Mine");
            EXPECT_EQ(Ticks(), "xx");
            Click("SrchOK");
        });
        EXPECT_TRUE(RefDB[0].Search);
        EXPECT_EQ(RefDbOptions.SMMainDb, starter);
        RefDB[0].Search = false;
    }
}

TEST_F(SetupWindow, TheGeneralPageKeepsItsNumbersInRangeAndItsHeadersClearTheTicks)
{
    InSetup([] {
        TurnToTab(0);
        EXPECT_FALSE(IsEnabled("smMinL"));
        // The line count starts out automatic, which locks its field; this click turns that off,
        // as AutoMatchLines confirms at the end.
        Click("smAuto");
        ASSERT_TRUE(IsEnabled("smMinL"));
        // The two fields treat bad numbers differently. This one refuses them, so 40 and 0 leave
        // the 7, while ProFOM moves them to the nearest limit: 150 becomes 100 and -5 becomes 0.
        ExpectStored("smMinL", SMParams.MinMatchLines, {{"7", 7}, {"40", 7}, {"0", 7}, {"32", 32}});
        EXPECT_EQ(TextOf("smMinL"), "32");
        ExpectStored("ProFOM", SMParams.FilteredPromotion, {{"150", 100}, {"-5", 0}, {"30", 30}});

        EXPECT_TRUE(TickFilter(7));
        Click("FileID(1)");
        Settle();
        for (int row = 1; row <= 20; ++row)
            EXPECT_FALSE(Find<TableView>("smFilter").Shown().Row(row).Checked.value()) << row;
        EXPECT_FALSE(SMParams.SinglePhase || SMParams.ExcludeDuplicates || SMState.SMEraseHits);

        // No card was added to the user file here, so the list has a single row.
        EXPECT_EQ(Ticks(), "x");
        ClickRow("smList", 1);
        Press("smList", "Space");
        EXPECT_EQ(Ticks(), "-");
        Press("smList", "Space");
        EXPECT_EQ(Ticks(), "x");
        Click("FileID(0)");
        EXPECT_EQ(Ticks(), "-");
        Click("QuitOK");
    });
    EXPECT_FALSE(SMParams.AutoMatchLines);
}

TEST_F(SetupWindow, ShowsTheDescriptionOfTheHighlightedDatabaseAsText)
{
    QStringList browsed;
    std::vector<ViewRequest> viewed;
    // Both commands are replaced by recorders while these handlers live, so nothing really opens.
    // The lists are declared first because the handlers refer to them and must be destroyed before
    // them.
    const ScopedHandler browser(Command::BrowseXmlFile, [&](const QString& path) { browsed << path; });
    const ScopedHandler viewer(Command::ShowViewer, [&](const ViewRequest& request) { viewed.push_back(request); });
    InSetup([] {
        TurnToTab(0);
        ClickRow("smList", 1);
        ASSERT_TRUE(Find<QWidget>("FileID(2)").isVisible());
        Click("FileID(2)");
        Click("QuitOK");
    });
    EXPECT_TRUE(browsed.isEmpty());
    ASSERT_EQ(viewed.size(), 1U);
    EXPECT_TRUE(viewed[0].Path.endsWith(StarterName + ".xrd", Qt::CaseInsensitive)) << viewed[0].Path;
    EXPECT_EQ(viewed[0].Kind, ViewKind::Text);
}

TEST_F(SetupWindow, AChemistryFilterChosenThereHoldsForTheSearch)
{
    Measure({{"Quartz"}, {"Rutile"}});
    InSetup([] {
        TurnToTab(0);
        // Ticking row 1 opens the chemistry window, so the work for that inner window is queued
        // before each TickFilter(1). Quitting, or leaving with no element chosen, leaves the row
        // unticked.
        InNextDialog([] { Click("fcQuit"); });
        EXPECT_FALSE(TickFilter(1));
        InNextDialog([] { Click("fcExit"); });
        EXPECT_FALSE(TickFilter(1));
        InNextDialog([] {
            ClickElement(Titanium);
            ClickElement(Oxygen);
            Click("fcExit");
        });
        EXPECT_TRUE(TickFilter(1));
        Click("SrchOK");
    });
    // The filter in memory is cleared, so the search can only be following what the set-up kept.
    // Quartz, SiO2, drops out for want of titanium.
    ResetChemFilter();
    const QStringList hits = Search();
    EXPECT_TRUE(hits.contains("Rutile"));
    EXPECT_FALSE(hits.contains("Quartz"));
}

TEST_F(SetupWindow, EditsTheExclusionsAndTheFrequentHits)
{
    Measure({{"Quartz"}});
    const QString quartz = CardPDFNum(CardNamed("Quartz")), rutile = CardPDFNum(CardNamed("Rutile"));
    ExcludeHit(CardNamed("Quartz"));
    ExcludeHit(CardNamed("Rutile"));
    SaveLines(UserFolder + "ores.hit", {"4\t" + rutile + "\tRutile - TiO2", "12\t" + quartz + "\tQuartz - SiO2"});
    SaveLines(UserFolder + quartz + ".who", {"", "05-0490 Quartz, low"});
    // Neither line counts as an entry: one starts with 0 and the other lacks the fields.
    SaveLines(UserFolder + "blank.hit", {"0\t" + quartz + "\tQuartz - SiO2", "short"});

    InSetup([] {
        EXPECT_EQ(TurnToTab(2), "&Exclusion *");
        ClickRow("pList", 1);
        EXPECT_TRUE(ShownCardLines());
        Shoot("setup-exclusion");
        Press("pList", "Del");

        TurnToTab(3);
        EXPECT_FALSE(IsEnabled("smTags"));
        // A typed name that leads out of the folder must not be taken over as the name of the hit
        // list.
        Type("fList", "../outside");
        Press("fList", "Return");
        EXPECT_FALSE(RefDbPaths.HitListName.contains('/'));
        Pick("fList", "blank.hit");
        EXPECT_FALSE(IsEnabled("ViewOK") || IsEnabled("FileNo")) << "no line of the file could be read";
        Pick("fList", "ores.hit");
        EXPECT_TRUE(IsEnabled("ViewOK") && IsEnabled("FileNo"));
        // Its first entry is highlighted, but nothing is erased, and no group shown, before the user picks one.
        EXPECT_FALSE(IsEnabled("TrimOK"));
        EXPECT_FALSE(Find("rList").isVisible());
        // Row 1 is quartz, although the file lists rutile first. TrimOK therefore removes the
        // quartz line, and only rutile is left in ores.hit.
        ClickRow("qList", 1);
        EXPECT_TRUE(IsEnabled("TrimOK"));
        EXPECT_TRUE(Find("rList").isVisible());
        Shoot("setup-hits");
        Click("AddTag");
        Click("TrimOK");
        EXPECT_FALSE(Find("rList").isVisible());
        // This button closes the window itself and asks for a search of the hit list, so no other
        // closing click follows.
        Click("smTags");
    });
    EXPECT_EQ(SMState.SMRunRequest, SMRequest::SearchHitList);
    EXPECT_FALSE(ShownCardLines());
    // The overlay that AddTag made stays after the window has closed, unlike the card lines shown
    // while browsing.
    EXPECT_EQ(OverlayCount(), 1);
    EXPECT_EQ(ReadExclusions(), std::vector{CardNamed("Rutile").Id});
    EXPECT_EQ(ReadLines(UserFolder + "ores.hit"), QStringList{"4\t" + rutile + "\tRutile - TiO2"});
}

TEST_F(ChemistryWindow, SavesStatesAndAmountsUnderAName)
{
    User().Texts = {"silicates"};
    EXPECT_TRUE(InChemistry(ChemMode::Search, [] {
        EXPECT_EQ(TextOf("fcList"), "chemistry filter file");
        EXPECT_FALSE(IsEnabled("fcList"));
        Click("fcSave");
        EXPECT_EQ(TextOf("fcName"), "Nothing to Save!");
        ClickElement(Calcium, Qt::LeftButton, Qt::ShiftModifier);
        ClickElement(Silicon);
        ClickElement(Titanium, Qt::RightButton);
        // The amount fields follow the required elements by atomic number: silicon takes index 0
        // and titanium 1, so index 2 has no element and stays disabled.
        EXPECT_EQ(TextOf("rWho(1)"), "Ti:");
        EXPECT_FALSE(IsEnabled("rNum(2)"));
        Type("rNum(0)", "1.5");
        Click("fcSave");
        EXPECT_EQ(TextOf("fcList"), "silicates.cff <chemistry filter file>");
        EXPECT_TRUE(IsEnabled("fcList"));
        Shoot("chemistry");
        Click("fcExit");
    }));
    // Clearing the filter first makes sure that the states and the amount checked below come from
    // the saved file.
    ResetChemFilter();
    ASSERT_TRUE(ReadChemFilter("silicates"));
    EXPECT_EQ(RequiredElements(), (std::vector{Silicon, Titanium}));
    EXPECT_EQ(ChemFilter.Amount[Silicon], 1.5f);
    EXPECT_EQ(ChemFilter.PossibleCount(), 15);

    EXPECT_FALSE(InChemistry(ChemMode::Retrieval, [] {
        Shoot("chemistry-retrieval");
        Click("fcPreset(3)");
        Click("fcExit");
    }));
}

TEST_F(ChemistryWindow, ADoubleClickStepsTwiceAndADragMakesPossible)
{
    InChemistry(ChemMode::CardList, [] {
        auto& table = Find<PeriodicTable>("Elements");
        const auto centre = [&](int entry) { return table.CellPosition(entry).center(); };
        // The double click goes to the native window, so that Qt itself forms the events as it
        // does for a user; its position therefore has to be in window coordinates. Two steps bring
        // aluminium to required.
        QTest::mouseDClick(table.window()->windowHandle(), Qt::LeftButton, {},
                           table.mapTo(table.window(), centre(Aluminium)));
        EXPECT_EQ(RequiredElements(), std::vector{Aluminium});

        // The drag covers both cells, and aluminium, required until now, becomes possible too,
        // which makes two.
        QTest::mousePress(&table, Qt::LeftButton, {}, centre(Silicon));
        QTest::mouseMove(&table, centre(Aluminium));
        QTest::mouseRelease(&table, Qt::LeftButton, {}, centre(Aluminium));
        EXPECT_EQ(ChemFilter.PossibleCount(), 2);
        EXPECT_EQ(TextOf("fcName"), Element[Aluminium].Name + " [13]");
        Click("fcQuit");
    });
}

TEST_F(ChemistryWindow, TakesTheFluorescenceSampleThatIsNamedLikeThePattern)
{
    // Name and symbol are padded to fixed widths, 37 and 11 characters, so that the values after
    // them start in set columns.
    const auto sample = [](const QString& name, const QString& element) {
        return QStringList{"@run", name.leftJustified(37) + " 11", element.leftJustified(11) + "61.0"};
    };
    SaveLines(Scratch("xrf.txt"), QStringList{"head"} + sample("Sand 1", "Si") + sample("Bauxite 2", "Al"));
    // The title shares just one word with "Bauxite 2", in another case, and that sample is second
    // in the file, so it cannot be chosen merely for being first.
    CurrentScan.Title = "Red bauxite";
    SMParams.UseFluorescence = true;
    User().Files = {Scratch("xrf.txt")};
    InChemistry(ChemMode::Search, [] {
        Click("ViewOK");
        EXPECT_EQ(RequiredElements(), std::vector{Aluminium});
        Pick("sList", "run: Sand 1 (%)");
        Click("fcQuit");
    });
    // Picking a sample replaces the elements at once, and fcQuit does not take that back.
    EXPECT_EQ(RequiredElements(), std::vector{Silicon});
    EXPECT_TRUE(SMParams.UseFluorescence);
}

TEST_F(ChemistryWindow, TrimsByAffinityAndWritesNoFile)
{
    // Only silicon, titanium and oxygen occur in these two cards, so the click on calcium leaves
    // it excluded.
    OfferElementsOf(std::vector{CardNamed("Quartz"), CardNamed("Rutile")});
    EXPECT_TRUE(InChemistry(ChemMode::Trimming, [] {
        ClickElement(Calcium);
        EXPECT_EQ(ChemFilter.State[Calcium], ElemState::Excluded);
        // With fcLink on, requiring an element rules out those that share no offered card with it:
        // titanium excludes silicon, while oxygen, which is in rutile as well, stays possible.
        Click("fcLink");
        ClickElement(Titanium);
        Shoot("chemistry-affinity");
        Click("fcExit");
    }));
    EXPECT_EQ(RequiredElements(), std::vector{Titanium});
    EXPECT_EQ(ChemFilter.State[Oxygen], ElemState::Possible);
    EXPECT_EQ(ChemFilter.State[Silicon], ElemState::Excluded);
    EXPECT_TRUE(ListFiles(UserFolder, "*.cff").isEmpty());
}

} // namespace
} // namespace kelo
