/*
 * Drives the line search window and the Phase ID report window as a user would, then checks the
 * lists, settings and files that they leave. The fixture measures quartz and rutile and names the
 * pattern sand.xy in the scratch folder. From there a test either runs the line search, which
 * fills PhaseIdList, or loads two cards into RefOverlay and opens the report on them. Answers and
 * file names are queued in User() ahead of the click that asks for them, in the order in which
 * they are taken. The lists and options are global, so the steps within a test build on one
 * another.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/windows.h"
#include "engine/model/cardfilters.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/specimens.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/resultfiles.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/twips.h"
#include "gui/kit/lists/tableview.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QHeaderView>

#include <algorithm>
#include <set>

namespace kelo {
namespace {

class Identification : public StarterSearch {
protected:
    void SetUp() override
    {
        StarterSearch::SetUp();
        Measure({{"Quartz"}, {"Rutile"}});
        // Just the name and folder are set here and no sand.xy is written; companion files such as
        // sand.rpt are looked for by them.
        CurrentScan.FileName = "sand.xy";
        CurrentScan.Folder = AddSlash(Scratch());
    }

    static void SearchByLines()
    {
        // Peaks come first, as the window searches by their lines. It is opened without
        // InNextDialog and stays open after smOK, so that the caller can go on clicking in it.
        PeakFind();
        ShowWindow(WindowId::xSM8L);
        Click("smOK");
    }

    // The work is queued before ShowWindow because the report is modal: the call returns once the
    // window has closed, so the work has to end by leaving it through rExit. With RefOverlay empty
    // beforehand, quartz is overlay 1 and rutile overlay 2.
    static void InReport(std::function<void()> work)
    {
        LoadOverlayCard(CardNamed("Quartz"));
        LoadOverlayCard(CardNamed("Rutile"));
        InNextDialog(std::move(work));
        ShowWindow(WindowId::xReport);
    }
};

// Emits the header's signal directly, which spares working out a mouse position. The column counts
// from 0, unlike the rows of ClickRow, which count from 1.
void ClickHeading(const QString& list, int column)
{
    Q_EMIT Find<TableView>(list).horizontalHeader()->sectionClicked(column);
    Settle();
}

TEST_F(Identification, LineHitsAreSortedOverlaidSavedAndReadBack)
{
    SearchByLines();
    const QStringList found = NamesOf(PhaseIdList);
    ASSERT_GE(found.size(), 2);
    EXPECT_TRUE(found.first(2).contains("Quartz"));
    Shoot("linesearch");
    // The first click puts the highest figure of merit on top. The heading is clicked once more
    // before a row is picked, so row 2 below is read from PhaseIdList in its new order and not
    // from the names in found.
    ClickHeading("pList", 2);
    EXPECT_GT(PhaseIdList[1].Fom, PhaseIdList.Last().Fom);
    ClickHeading("pList", 2);
    ClickRow("pList", 2);
    Click("smPlot");
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_EQ(RefOverlay[1].Id, PhaseIdList[2].Id);

    // The printed names have the room that the user gave them in the list.
    auto& list = Find<TableView>("pList");
    list.setColumnWidth(0, list.columnWidth(0) + 40);
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("lines.pdf")));
    Click("smPrint");
    EXPECT_EQ(RefDbOptions.CardPaneWidths[0], ToInt(ToTwips(list.columnWidth(0))));

    // One name for the save and one for the load, both of the same file. The list is saved before
    // anything is erased, so loading brings back the full count, including the hit that the next
    // click removes.
    User().Files = {Scratch("lines.plf"), Scratch("lines.plf")};
    Click("smSave");
    Click("smErase");
    EXPECT_EQ(PhaseIdList.Count(), found.size() - 1);
    User().Answers = {Answer::Ok};
    // A left click erased one hit; a right click empties the list once the question is answered.
    // The heading then drops its count of phases and there is nothing to save.
    RightClick("smErase");
    EXPECT_EQ(Find<TableView>("pList").Shown().Columns[0].Caption, "Phase ID");
    EXPECT_FALSE(IsEnabled("smSave"));
    Click("smLoad");
    EXPECT_EQ(PhaseIdList.Count(), found.size());

    // As a document, the list comes back with the figures of its hits and in their order.
    const auto figures = [] {
        QStringList shown;
        for (const CardEntry& hit : PhaseIdList)
            shown << hit.Name + ' ' + QString::number(hit.Fom);
        return shown;
    };
    // Name and figure are joined in list order, so a hit that came back in another place would
    // fail as well as one with another figure.
    const QStringList saved = figures();
    User().Files = {Scratch("lines.xml"), Scratch("lines.xml")};
    Click("smSave");
    User().Answers = {Answer::Ok};
    RightClick("smErase");
    Click("smLoad");
    EXPECT_EQ(figures(), saved);
}

TEST_F(Identification, LineHitsKeptFromThePatternBeforeAreNotFiledAsThisOnesWhenPrinted)
{
    SearchByLines();
    ASSERT_GE(PhaseIdList.Count(), 2);
    Prefs.SaveReportOnPrint = true;
    const QString pattern = CurrentScan.Folder + CurrentScan.FileName;
    // Renaming the scan without measuring again leaves the hits of sand.xy listed while dune.xy is
    // current. MarkKeptOverlays marks the hits of PhaseIdList too, as the next check shows.
    CurrentScan.FileName = "dune.xy";
    MarkKeptOverlays(pattern, CurrentScan.Folder + CurrentScan.FileName);
    ASSERT_TRUE(PhaseIdList[1].IsKept());

    UsePrinter(std::make_unique<PdfPrinter>(Scratch("kept.pdf")));
    Click("smPrint");
    EXPECT_TRUE(FileExists(Scratch("kept.pdf")));
    for (const char* kind : {"plf", "gsm"})
        EXPECT_EQ(CompanionFile(kind), "") << kind;

    // Found on this pattern, they are its own.
    Click("smOK");
    ASSERT_FALSE(PhaseIdList[1].IsKept());
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("own.pdf")));
    Click("smPrint");
    for (const char* kind : {"plf", "gsm"})
        EXPECT_NE(CompanionFile(kind), "") << kind;
}

TEST_F(Identification, PrintingFilesTheLineHitsFoundOnThisPatternBesideThoseKeptFromThePatternBefore)
{
    // A search of the next pattern, which holds quartz alone, finds quartz again: rutile stays listed, kept from
    // sand.xy, and the files beside dune.xy get the hits found on it.
    SearchByLines();
    // Taken before the scan is renamed, since the path of the pattern that the hits came from is
    // needed for marking them.
    const QString before = CurrentScan.Folder + CurrentScan.FileName;
    Measure({{"Quartz"}});
    CurrentScan.FileName = "dune.xy";
    CurrentScan.Folder = AddSlash(Scratch());
    MarkKeptOverlays(before, CurrentScan.Folder + CurrentScan.FileName);
    SearchByLines();
    std::set<int> own;
    for (const CardEntry& hit : PhaseIdList)
        if (!hit.IsKept())
            own.insert(hit.Id.Key());
    const auto rutile = std::ranges::find_if(PhaseIdList, [](const CardEntry& hit) { return hit.Name == "Rutile"; });
    ASSERT_NE(rutile, PhaseIdList.end());
    ASSERT_TRUE(rutile->IsKept()) << "dune.xy holds no rutile";
    // Without an own hit, the comparison below would also hold for a file with no cards in it.
    ASSERT_FALSE(own.empty());

    Prefs.SaveReportOnPrint = true;
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("dune.pdf")));
    Click("smPrint");
    const auto filed = ReadHitFile(CompanionFile("plf"));
    ASSERT_TRUE(filed);
    std::set<int> keys;
    for (const CardEntry& card : *filed)
        keys.insert(card.Id.Key());
    // Comparing whole sets catches both a kept hit that was filed and an own hit that was left
    // out.
    EXPECT_EQ(keys, own);
    const QString listing = QString::fromLatin1(BytesOf(CompanionFile("gsm")));
    EXPECT_TRUE(listing.contains("Quartz")) << qPrintable(listing);
    EXPECT_FALSE(listing.contains("Rutile")) << qPrintable(listing);
}

TEST_F(Identification, SettingsThatTheWindowWouldNotTakeTakeTheirDefaultsWhenItOpens)
{
    // As a settings file written by hand may hold them.
    SMView = {
        .IntensitySense = 99, .TwoThetaSense = 0, .MinMatches = 50, .FomCutoff = 500, .TopHits = 900, .ErrorWindow = 1};
    PeakFind();
    ShowWindow(WindowId::xSM8L);
    // A freshly made record holds the defaults, so the expected values follow them if they change.
    const SMViewRec usual;
    for (const auto& [box, value] : {std::pair{"smGauge(0)", usual.TwoThetaSense},
                                     {"smGauge(1)", usual.IntensitySense},
                                     {"smGauge(2)", usual.MinMatches},
                                     {"smGauge(3)", usual.FomCutoff},
                                     {"smHits", usual.TopHits}})
        EXPECT_EQ(TextOf(box).toInt(), value) << box;
    // The window is stored in steps of 0.02 degrees, so 0.24 is 12 steps. The stored 1 would be
    // 0.02, below the least of 3 steps, and gives way to the default instead of being raised to 3.
    EXPECT_EQ(TextOf("smErr2T"), "0.24");
    EXPECT_EQ(SMView.ErrorWindow, usual.ErrorWindow);
    Click("smOK");
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Quartz"));
    Click("smQuit");
}

TEST_F(Identification, LineSearchHoldsItsWindowInRangeAndTrimsByChemistry)
{
    SearchByLines();
    // A typed width is held in range, unlike a stored one: 0.01 is raised to 3 steps (0.06), 0.3
    // is 15 steps, and 2 would be 100 steps but is cut to 50 (1.00).
    for (const auto& [typed, steps] : {std::pair{"0.01", 3}, {"0.3", 15}, {"2", 50}}) {
        Type("smErr2T", typed);
        EXPECT_EQ(SMView.ErrorWindow, steps);
    }
    // From the top of the range, at 50 steps, one step up goes round to the least, 3 steps or
    // 0.06.
    Press("smErr2T", "Up");
    EXPECT_EQ(TextOf("smErr2T"), "0.06");

    constexpr int Silicon = 14;
    // Takes the place of the trimming dialog: it excludes silicon, by atomic number, and returns
    // true as an accepted dialog would. Quartz, SiO2, has to go, while rutile, TiO2, stays.
    const ScopedHandler trimming(Command::ShowChemTrimming, [] {
        ChemFilter.State[Silicon] = ElemState::Excluded;
        return true;
    });
    RightClick("smFilter");
    EXPECT_FALSE(NamesOf(PhaseIdList).contains("Quartz"));
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Rutile"));
}

TEST_F(Identification, AReportStaysOpenUntilItIsReallySavedAndComesBack)
{
    InReport([] {
        // Longer than the field takes: 32 of the 40 characters come back from the saved report
        // below.
        Type("rName(0)", QString(40, 'x'));
        Type("rIden(0)", "S-17");
        ClickRow("HitList", 2);
        ClickHeading("HitList", 2);
        EXPECT_EQ(RefOverlay[2].Tag, AmountTag::Minor);
        Shoot("report");
        ClickRow("HitList", 1);
        Press("HitList", "Del");
        EXPECT_EQ(Find<TableView>("HitList").Shown().Columns[0].Caption, "Phase ID (1 Phases on List)");

        // One Yes for each of the three exits, which ask whether to save. With no file name
        // queued, the first exit gets none and the window stays open.
        User().Answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        Click("rExit"); // The file dialog is cancelled.
        // The first name lies in a folder that does not exist, so that save fails and the window
        // has to stay. The third exit takes the second name and closes.
        User().Files = {Scratch("missing/sand.rpt"), Scratch("sand.rpt")};
        Click("rExit");
        ASSERT_TRUE(FormOpen(WindowId::xReport));
        Click("rExit");
    });

    // With the client, the overlays and the messages cleared, what the window shows next can come
    // from the saved report alone. Rutile, tagged Minor as row 2, is row 1 there because quartz
    // was deleted.
    ReportClient = {};
    RefOverlay.Clear();
    User().Messages.clear();
    InNextDialog([] {
        EXPECT_EQ(TextOf("rName(0)"), QString(32, 'x'));
        EXPECT_EQ(TextOf("rIden(0)"), "S-17");
        EXPECT_EQ(Find<TableView>("HitList").Shown().Row(1).Cells[2], "Minor");
        Click("rExit");
    });
    ShowWindow(WindowId::xReport);
    EXPECT_TRUE(User().Messages.isEmpty());
}

TEST_F(Identification, TheStoredReportOfAnotherPatternLeavesThePhasesAndTheReportOfThisOne)
{
    LoadOverlayCard(CardNamed("Calcite"));
    ReportClient.Name = "Other Lab";
    ASSERT_TRUE(SaveReportFile(Scratch("marble.rpt")));
    RefOverlay.Clear();
    LoadOverlayCard(CardNamed("Quartz"));
    LoadOverlayCard(CardNamed("Rutile"));
    ReportClient.Name = "This Lab";

    // The dialog names the pattern whose report it shows, and proposes to save it as that pattern's, not as the
    // current pattern's file or, for an XML pattern, its document.
    CurrentScan.FileName = "sand.xml";
    InNextDialog([] {
        EXPECT_EQ(TextOf("rName(0)"), "Other Lab");
        EXPECT_EQ(Find<TableView>("HitList").Shown().Row(1).Cells[1], CardPDFNum(CardNamed("Calcite")));
        EXPECT_FALSE(IsEnabled("rPrint"));
        EXPECT_EQ(FindWindow(WindowId::xReport)->windowTitle(), "Phase ID Report - [marble.xy] ");
        Click("rSave");
        ASSERT_FALSE(User().FileRequests.empty());
        EXPECT_EQ(User().FileRequests.back().FileName, "marble.rpt");
        EXPECT_TRUE(User().FileRequests.back().Filters.isEmpty()) << "no XML document, whose element is this pattern's";
        // An XML name is given although no such filter was offered; the report is written as
        // other.rpt instead.
        User().Files = {Scratch("other.xml")};
        Click("rSave");
        Click("rExit");
    });
    // Takes the path of the pattern and shows the marble.rpt saved above. The calcite and the
    // client in it must not replace those of the current pattern once the window closes.
    Command::ShowStoredReport(Scratch("marble.xy"));
    EXPECT_FALSE(FileExists(Scratch("other.xml")));
    EXPECT_TRUE(FileExists(Scratch("other.rpt")));
    QStringList phases;
    for (const OverlayRec& overlay : RefOverlay)
        phases << overlay.Name;
    EXPECT_EQ(phases, (QStringList{"Quartz", "Rutile"}));
    EXPECT_EQ(ReportClient.Name, "This Lab");
}

TEST_F(Identification, PrintingAddsWhatIsTickedAndSavesTheReport)
{
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("out.pdf")));
    // The three cards are filed beside the pattern and then dropped from memory, so that printing
    // has to read them back from sand.plf for the hit listing.
    PhaseIdList = {CardNamed("Quartz"), CardNamed("Calcite"), CardNamed("Rutile")};
    ASSERT_TRUE(SaveHitFile(Scratch("sand.plf"), HitBlock::CardList));
    PhaseIdList.Clear();
    QStringList printed;
    const ScopedHandler printing(Command::PrintPDFCard, [&](const CardEntry& card) {
        printed << card.Name;
        return true;
    });

    InReport([] {
        for (const int option : {2, 3, 5})
            Click(QString("pCheck(%1)").arg(option));
        Click("rPrint");
        Click("rExit");
    });
    // Cards are printed for the two overlays and not for calcite, which is in the hit file alone.
    EXPECT_EQ(printed, (QStringList{"Quartz", "Rutile"}));
    EXPECT_EQ(PhaseIdList.Count(), 3);
    EXPECT_TRUE(std::ranges::count(PeakList, 2, &PeakRec::LinePhase) > 0);
    // One command, one file: the report page, the hit listing and the peak report in it.
    EXPECT_GE(BytesOf(Scratch("out.pdf")).count("/Type /Page\n"), 3);
    // A part printed as a job of its own would have gone to a second, numbered file.
    EXPECT_FALSE(FileExists(Scratch("out-2.pdf")));
    EXPECT_FALSE(CompanionFile("rpt").isEmpty());
    EXPECT_EQ(User().Messages, QStringList());
}

} // namespace
} // namespace kelo
