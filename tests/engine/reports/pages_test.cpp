/*
 * Prints reports and checks what reaches the paper. One group of tests records the pages on sheets
 * and searches their texts and lines; the other sends whole jobs to a PDF printer and checks the
 * result, the number of pages or documents, and the messages shown to the user. The reports read
 * global records, such as the overlays, the hits, the peak list and the report options, so each
 * test fills those first and prints afterwards. Printing again after one change shows what that
 * change alone does.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/clipboard.h"
#include "engine/core/quantities/formats.h"
#include "engine/graphics/page/graphmarks.h"
#include "engine/model/cards.h"
#include "engine/model/overlays.h"
#include "engine/model/phasereport.h"
#include "engine/model/printlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/overlays/overlayoutput.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/samplecards.h"
#include "engine/reports/cardreport.h"
#include "engine/reports/overlayreport.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakreport.h"
#include "engine/reports/phaseidpage.h"
#include "engine/reports/phaseidprintout.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/surface/pdfprinter.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The cells run from "v1" to "v" and the number of rows, so that the small letter picks out the
// rows and leaves the column head "Value" alone.
TableReport ReportOf(int rows)
{
    Table table{"Title", {{"Value"}}, {}};
    for (int row = 1; row <= rows; ++row)
        table.AddRow({"v" + QString::number(row)});
    return {.Title = "Test Report", .Body = table};
}

// Counts over all sheets the texts that begin with the given words, in the same case. A row
// printed twice or lost at a page break therefore shows in the total.
int TimesPrinted(const Sheets& sheets, const QString& start)
{
    int count = 0;
    for (const RecordingSurface& sheet : sheets)
        count += int(std::ranges::count_if(sheet.Texts(), [&](const QString& text) { return text.startsWith(start); }));
    return count;
}

} // namespace

TEST(ReportPages, EveryRowIsPrintedOnceUnderRepeatedHeads)
{
    LoadSilicon();
    PatternNotes.Printed = "Ground twice";
    NotePrint[NotePlace::PeakSearchReport] = true;
    TableReport report = ReportOf(120);
    // The note is printed because the report names the same place that NotePrint was switched on
    // for.
    report.Note = NotePlace::PeakSearchReport;
    report.FirstPageBand = {"Statistics"};
    report.Remarks = {{"Total"}};

    const Sheets sheets = RecordTable(report);
    // The title, the scan line, the note and the column head stand on each of the three sheets,
    // the band on the first alone, and the remark below the last row.
    ASSERT_EQ(sheets.size(), 3U);
    for (const char* head : {"Test Report", "SCAN: ", "Ground twice", "Value"})
        EXPECT_EQ(TimesPrinted(sheets, head), 3) << head;
    EXPECT_EQ(TimesPrinted(sheets, "v"), 120);
    EXPECT_EQ(TimesPrinted(sheets, "Statistics"), 1);
    EXPECT_TRUE(sheets.back().FindText("120") && sheets.back().FindText("Total"));
}

TEST(ReportPages, ABandLineTooLongForThePageGoesOnBelowAndIsCutNowhere)
{
    LoadSilicon();
    const QString doubt =
        "The matched lines scatter about the refined cell by 0.238 degree, half or more of what lines "
        "matched at random within the error window of 0.3 degree would: they are not the pattern's, "
        "check the standard or the overlays!";
    TableReport report = ReportOf(3);
    report.FirstPageBand = {"Cell Type = Cubic", doubt, "Refined Cell = 5.43"};

    const QStringList texts = RecordTable(report).at(0).Texts();
    EXPECT_TRUE(texts.filter("...").isEmpty()) << qPrintable(texts.filter("...").join('|'));
    const qsizetype first = texts.indexOf("Cell Type = Cubic");
    const qsizetype after = texts.indexOf("Refined Cell = 5.43");
    ASSERT_GE(first, 0);
    // With the first line at index 4, the last one has to be at 7 or beyond, which leaves at least
    // two pieces between them. Joined with blanks they must give the whole sentence again, so the
    // line is broken at blanks and loses no word.
    ASSERT_GT(after, first + 2) << "the long line takes more than one row";
    EXPECT_EQ(texts.mid(first + 1, after - first - 1).join(' '), doubt);
}

TEST(ReportPages, TheTitleBandNamesTheCurrentPatternAndStaysBlankWithoutOne)
{
    // A table report and a page that prints its own title bar, with no subtitle of their own.
    const auto timesOnPages = [](const QString& start) {
        // Each call prints both kinds of page afresh, so the same words can be counted before and
        // after a pattern is loaded. A total of 2 stands for once on each page.
        return TimesPrinted(RecordTable(ReportOf(3)), start) +
               TimesPrinted(RecordReport([](ReportPage& page) { PrintTitleBar(page, "Crystal Structure", {}); }),
                            start);
    };
    // Has to run before the scan is loaded, as it covers the pages that have no pattern to name.
    // Each title is found once, on its own page.
    EXPECT_EQ(timesOnPages("Test Report") + timesOnPages("Crystal Structure"), 2);
    EXPECT_EQ(timesOnPages("[]"), 0) << "no empty file name in brackets";

    LoadSilicon();
    ASSERT_TRUE(PatternCaption().startsWith("[sample.xy]"));
    EXPECT_EQ(timesOnPages(PatternCaption()), 2);
}

TEST(ReportPages, ARemarkAfterAFullPageGetsAPageOfItsOwn)
{
    // The number of rows that fill a page is measured on a longer report instead of being written
    // down, since it depends on the font and the paper. The pattern counts the row cells only.
    const int perPage = int(RecordTable(ReportOf(200)).front().Texts().filter(QRegularExpression("^v")).size());
    TableReport report = ReportOf(perPage);
    EXPECT_EQ(RecordTable(report).size(), 1U);
    report.Remarks = {{"Total"}};
    const Sheets sheets = RecordTable(report);
    ASSERT_EQ(sheets.size(), 2U);
    // The page that holds nothing but the remark still repeats the column head.
    EXPECT_TRUE(sheets[1].FindText("Total") && sheets[1].FindText("Value"));
}

TEST(ReportPages, AWideTableKeepsItsColumnsAndCutsItsLongestWords)
{
    // As many columns as a list of structures has, on a portrait page, with a name that needs half of it.
    Prefs.ReportOrientation = PageOrientation::Portrait;
    const QString name = "Calcium aluminium iron silicate hydroxide hydrate, monoclinic polytype";
    Table table{"Title", {{"Name", Align::Left}, {"Group", Align::Left}}, {}};
    QStringList cells{name, "P 21/c"};
    for (int column = 1; column <= 15; ++column) {
        // Heads and cells are added in step: with the name and the group that makes 17 of each.
        table.Columns.push_back({"Col" + QString::number(column), Align::Right});
        cells << QString::number(1000 + column) + ".5";
    }
    table.AddRow(cells);
    const Sheets sheets = RecordTable({.Title = "Test", .Body = table});
    ASSERT_EQ(sheets.size(), 1U);
    for (int column = 1; column <= 15; ++column) {
        EXPECT_TRUE(sheets[0].FindText("Col" + QString::number(column))) << column;
        EXPECT_TRUE(sheets[0].FindText(QString::number(1000 + column) + ".5")) << column;
    }
    EXPECT_TRUE(sheets[0].FindText("P 21/c")) << "a short word stays whole";
    // Exactly one text holds the word, so the name was shortened within its cell and neither
    // broken over two rows nor dropped.
    const QStringList cut = sheets[0].Texts().filter("Calcium");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_LT(cut[0].size(), name.size());
}

TEST(ReportPages, AWideTableCutsItsLongWordsButNoCaption)
{
    // A list of structures on a portrait page: long names and formulas, and columns of short words and figures.
    Prefs.ReportOrientation = PageOrientation::Portrait;
    Table table{"Title",
                {{"Phase ID (250)", Align::Left},
                 {"Chemical Formula", Align::Left},
                 {"CSD#"},
                 {"P.S.", Align::Left},
                 {"Space Group", Align::Left},
                 {"Laue", Align::Left}},
                {}};
    // These six cells follow the order of the six columns above; the loop below adds a caption and
    // its figure together, so both lists end at 17.
    QStringList cells{"Calcium aluminium iron silicate hydroxide hydrate",
                      "Ca19 Al11 Fe2 Si18 O69 (O H)9 (H2 O)4",
                      "12345",
                      "mP120",
                      "P 1 21/c 1 (14)",
                      "2/m"};
    const std::pair<const char*, const char*> figures[] = {
        {"a", "5.640"},    {"b", "5.640"}, {"c", "5.640"}, {"c/b/a", "1.000"},  {"Alpha", "90.0"},   {"Beta", "90.0"},
        {"Gamma", "90.0"}, {"Z", "4"},     {"N.A.", "8"},  {"Volume", "179.4"}, {"Density", "2.163"}};
    for (const auto& [caption, figure] : figures) {
        table.Columns.push_back({caption});
        cells << figure;
    }
    table.AddRow(cells);
    const QStringList texts = RecordTable({.Title = "Test", .Body = table}).at(0).Texts();
    // The list is searched for whole texts, so a caption that was shortened would not be found.
    for (const TableColumn& column : table.Columns)
        EXPECT_TRUE(texts.contains(column.Caption)) << qPrintable(column.Caption);
    EXPECT_LT(texts.filter("Calcium").value(0).size(), cells[0].size()) << "the long name gives way";
}

TEST(ReportPages, TheFirstColumnThatDoesNotFitEndsTheTable)
{
    // Numbers are never cut, and these are too many to fit however small.
    Table table{"Title", {{"Kept"}}, {}};
    QStringList cells{"a"};
    for (int column = 1; column <= 30; ++column) {
        table.Columns.push_back({"Number" + QString::number(column), Align::Right});
        cells << "123456789.125";
    }
    table.AddRow(cells);
    const Sheets sheets = RecordTable({.Title = "Test", .Body = table});
    // The columns are taken from the left: the first ones are there, and the last of the 30 is
    // not.
    EXPECT_TRUE(sheets[0].FindText("Kept") && sheets[0].FindText("a") && sheets[0].FindText("Number1"));
    EXPECT_FALSE(sheets[0].FindText("Number30"));
    // How many columns fit depends on the font, so the test asks only that there are as many
    // figures as heads.
    const auto numbers = sheets[0].Texts().filter("Number").size();
    EXPECT_EQ(sheets[0].Texts().count("123456789.125"), numbers) << "the head and the rows end alike";
}

TEST(ReportPages, TheLastRowsThatNameTheirLinesEndWhereTheColumnsOnThePageHaveNoMore)
{
    // As the unmatched lines of the phases beyond the page, which stand below those of the phases on it.
    Table table{"Title", {{"Peak"}}, {}};
    for (int column = 1; column <= 30; ++column)
        table.Columns.push_back({"Phase" + QString::number(column), Align::Right});
    table.AddRow(QStringList("12.5") + QStringList(30, QString()));
    TableReport report{.Title = "Test", .Body = table};
    // Two rows have their figure in the column of phase 1, which is on the page, and three in that
    // of phase 30, which is not. Cell 0 holds the peak, so a phase's number is also the index of
    // its cell.
    for (const int phase : {1, 1, 30, 30, 30}) {
        QStringList cells(31, QString());
        cells[phase] = "123456789.125";
        report.Body.AddRow(cells);
        // The label is filed under the number of the row just added, counted from 1. The first
        // row, with 12.5, gets none.
        report.RowLabels[report.Body.RowCount()] = "Unmatched Line";
    }
    report.Remarks = {{"The end"}};
    const Sheets sheets = RecordTable(report);
    ASSERT_TRUE(sheets[0].FindText("Phase1") && !sheets[0].FindText("Phase30"));
    // Of the five labelled rows only the two of phase 1 are printed. The remark still follows
    // them, so ending the rows early does not end the report.
    EXPECT_EQ(TimesPrinted(sheets, "Unmatched Line"), 2);
    EXPECT_EQ(TimesPrinted(sheets, "The end"), 1);
    EXPECT_EQ(TimesPrinted(sheets, "12.5"), 1) << "a row without a label stays";
}

TEST(ReportPages, ACardListingKeepsItsNameColumnAndLeavesOutTheColumnsThatDoNotFit)
{
    // A hit of the line-based search with a whole cell, on a portrait page.
    LoadSilicon();
    Prefs.ReportOrientation = PageOrientation::Portrait;
    // The widths of the card panes are global, so the test sets them to known values here and sets
    // them again at its end.
    RefDbOptions.CardPaneWidths = {2400, 1800, 1800};
    CardEntry card{.Id = {46, 1045}, .Name = "Curium Palladium", .Formula = "Cm Pd3"};
    card.Summary = {.System = CardSystem::Orthorhombic,
                    .Z = 4,
                    .Density = 12.345F,
                    .RIR = 3.21F,
                    .Volume = 1234.5F,
                    .Edge = {10.1234F, 11.2345F, 12.3456F},
                    .Angle = {90, 90, 90}};
    card.Fom = 123;
    card.LineCount = 40;
    PhaseIdList.Assign(std::vector{card});
    const Sheets sheets = RecordTable(CardListPages(CardListing::LineHits));
    ASSERT_EQ(sheets.size(), 1U);
    const QStringList texts = sheets[0].Texts();
    EXPECT_TRUE(texts.contains(PhaseCaption(card))) << texts.filter("Cm Pd3").join('|').toStdString();
    for (const char* column : {"FOM", "I%", "PDF-#", "K", "Space Group"})
        EXPECT_TRUE(texts.contains(column)) << column;
    EXPECT_FALSE(texts.contains("CSD#")) << "the last columns are left out";
    // Whether this column still fits is left open; what matters is that its caption and its figure
    // are either both printed or both left out.
    EXPECT_EQ(texts.contains("Density"), texts.contains("12.345")) << "the head and the row end alike";

    // A card that no search matched has no figure of merit to print, 0.0 reading as the best match, but the scale
    // that its lines are drawn at.
    PhaseIdList.Add(CardEntry{.Id = {46, 1046}, .Name = "Unmatched", .IScale = 0.5F});
    const TableReport listing = CardListPages(CardListing::LineHits);
    // Cells 2 and 3 are the figure of merit and the intensity. A Fom of 123 is printed as 12.3,
    // while the card without one gets an empty cell, and its IScale of 0.5 is printed as 50.
    EXPECT_EQ(listing.Body.Row(1).Cells.mid(2, 2), QStringList({"12.3", "100"}));
    EXPECT_EQ(listing.Body.Row(2).Cells.mid(2, 2), QStringList({"", "50"}));
    RefDbOptions.CardPaneWidths = {1800, 1800, 1800};
}

TEST(ReportPages, AHitListingSaysWhichPatternItsKeptHitsWereMatchedOn)
{
    // Dolomite's hits stay listed once ilmenite's pattern is loaded, with the figures of their match on dolomite.
    LoadSilicon();
    SMHits.Assign(std::vector{CardEntry{.Id = {36, 426}, .Name = "Dolomite", .Formula = "Ca Mg (C O3)2", .Fom = 312},
                              CardEntry{.Id = {5, 586}, .Name = "Calcite", .Formula = "Ca C O3", .Fom = 95}});
    // Prints the listing anew at each call and returns the whole lines that contain these words,
    // so an empty list means that nothing was said.
    const auto keptLines = [] {
        return RecordTable(CardListPages(CardListing::Hits)).at(0).Texts().filter("Hits Kept from");
    };
    ASSERT_EQ(keptLines(), QStringList()) << "the hits of the pattern shown";

    // The first path is the pattern that is left, the second the one that is loaded. The listing
    // then names the first by its file name without the folder.
    MarkKeptOverlays("/lab/dolomite.xy", "/lab/ilmenite.xy");
    EXPECT_EQ(keptLines(), QStringList("Hits Kept from dolomite.xy: Their FOM, I% and 2T(0) Are of That Pattern"));

    // Dolomite's pattern loaded again makes them its own once more.
    MarkKeptOverlays("/lab/ilmenite.xy", "/lab/dolomite.xy");
    EXPECT_EQ(keptLines(), QStringList());
    SMHits.Clear();
}

TEST(ReportPages, APeakListingSaysWhichPatternItsKeptPeaksWereFoundOn)
{
    // Dolomite's peaks, kept hidden through the loading of another pattern, are listed under that pattern's name.
    LoadSilicon();
    PeakList.Add({.TwoTheta = 35, .Height = 5000, .Background = 10});
    const QString said = "The Listed Peaks Were Found on [dolomite.xy], Not on [" + CurrentScan.FileName +
                         "]: Find the Peaks of [" + CurrentScan.FileName + "] First!";
    // The sentence is long and may be spread over several texts of the page, so they are joined
    // with blanks before the search.
    const auto pageSays = [&] { return RecordTable(PeakListPages()).at(0).Texts().join(' ').contains(said); };
    // Writes the file again at each call, so the answer is for the peak list as it stands at that
    // moment.
    const auto fileSays = [&] {
        EXPECT_TRUE(SavePID(Scratch("kept.pid")));
        return QString::fromUtf8(BytesOf(Scratch("kept.pid"))).contains(said);
    };
    const auto copySays = [&] {
        CopyPeakTable(PeakTable());
        return ClipboardText().contains(said);
    };
    EXPECT_FALSE(pageSays()) << "the peaks of the pattern shown";
    EXPECT_FALSE(fileSays());
    EXPECT_FALSE(copySays());

    // Nothing else changes between the two rounds: the peak itself stays as it was, and this path
    // alone makes the page, the file and the clipboard add the sentence.
    PeakListKeptFrom = "/lab/dolomite.xy";
    EXPECT_TRUE(pageSays());
    EXPECT_TRUE(fileSays());
    EXPECT_TRUE(copySays());
    // The clipboard still holds the table that the last call of copySays put there.
    EXPECT_TRUE(ClipboardText().contains(PeakSearchLine())) << "the search's settings stay with the peaks";
    ClearPeakList();
}

TEST(ReportPages, AHitListingSaysWhetherItsSearchFilteredByChemistry)
{
    LoadSilicon();
    SMHits.Assign(std::vector{CardEntry{.Id = {5, 586}, .Name = "Calcite", .Formula = "Ca C O3", .Fom = 95}});
    // In the first three cases the tick and the search disagree, which shows which of the two is
    // followed. With fluorescence data the listing repeats searchedBy: true, then false. Without
    // them it follows the tick, so the third case says yes although searchedBy is false.
    struct Case {
        bool fluorescence, ticked, searchedBy, says;
    };
    // The fluorescence data decide what their search did; without them the search did as the user's choice says.
    for (const auto [fluorescence, ticked, searchedBy, says] :
         {Case{true, false, true, true}, Case{true, true, false, false}, Case{false, true, false, true},
          Case{false, false, false, false}}) {
        SMParams.UseFluorescence = fluorescence;
        SMParams.UseChemFilter = ticked;
        KeepHitsChemistry(searchedBy);
        const QString heads = RecordTable(CardListPages(CardListing::Hits)).at(0).Texts().join('|');
        EXPECT_EQ(heads.contains("(Use Chemistry Filter)"), says) << fluorescence << ticked << searchedBy;
    }
    SMParams = {};
    SMHits.Clear();
}

TEST(ReportPages, ListsAndPhasesGoOnBeyondThePage)
{
    LoadSilicon();
    const Sheets list = RecordReport([](ReportPage& page) {
        // Each part returns where the next may begin: the frame gives the place for the header
        // lines, and these the top of the list. Starting 9000 units lower leaves too little room
        // for 40 rows, so the list goes on to a second page under a repeated head.
        const double top = PrintHeaderLines(page, PrintGraphFrame(page, "Stress"), ThirdLabel::Note, "Remark",
                                            NotePlace::StressReport);
        PrintResultList(page, top + 9000, ReportOf(40).Body);
    });
    EXPECT_EQ(TimesPrinted(list, "v"), 40);
    EXPECT_EQ(TimesPrinted(list, "Value"), 2);

    ReportOptions.PlotOnPage = false;
    // Number 5 is not a card and is left out of the phases, hence 79 names for 80 overlays.
    for (int number = 1; number <= 80; ++number)
        RefOverlay.Add({.IsCard = number != 5, .Name = "Mineral", .MineralGroup = 1});
    const Sheets phases = RecordReport(DrawPhaseIDReport);
    EXPECT_EQ(TimesPrinted(phases, "Mineral"), 79);
    EXPECT_EQ(TimesPrinted(phases, "Client Information:"), 2);
}

// In plot mode a phase is on the page by its strip or on the list on the plot; one on neither is said to be left out.
TEST(ReportPages, PhasesThatThePlotHasNoRoomForAreSaidToBeLeftOut)
{
    LoadSilicon();
    // Gathers the notes from all sheets of a fresh printing; an empty list means that no phase was
    // reported as left out.
    const auto leftOut = [] {
        QStringList notes;
        for (const RecordingSurface& sheet : RecordReport(DrawPhaseIDReport))
            notes << sheet.Texts().filter("Identified Phases Are on the Page");
        return notes;
    };
    const auto addPhases = [](int last) {
        // Fills up to the given count and does not add that many: after 16, a call with 20 adds
        // four. Mineral n is thus always overlay n, which the checks below rely on.
        while (OverlayCount() < last)
            RefOverlay.Add({.IsCard = true, .Name = QString("Mineral %1").arg(OverlayCount() + 1), .MineralGroup = 1});
    };
    addPhases(16);
    EXPECT_TRUE(leftOut().isEmpty());
    addPhases(20);
    EXPECT_EQ(leftOut(), QStringList{"Only 16 of the 20 Identified Phases Are on the Page: Those from [Mineral 17] On "
                                     "Are Left Out - Clear 'Plot on Report Page' to List Them All"});
    // The list on the plot shows what fits in its upper half, and the line that names the rest takes one of its rows:
    // every phase before the first that it names is on the page, and none from it on.
    ReportOptions.PhasesOnPlot = true;
    addPhases(60);
    const QStringList notes = leftOut();
    ASSERT_EQ(notes.size(), 1);
    // The second word of the note is the number of phases on the page, as the 16 in "Only 16 of
    // the 20". It depends on the font here, so it is read from the note and then checked against
    // the names.
    const int onPage = notes[0].section(' ', 1, 1).toInt();
    EXPECT_TRUE(notes[0].contains(
        QString("of the 60 Identified Phases Are on the Page: Those from [Mineral %1] On").arg(onPage + 1)))
        << qPrintable(notes[0]);
    QStringList printed;
    for (const RecordingSurface& sheet : RecordReport(DrawPhaseIDReport))
        printed << sheet.Texts();
    // Compares whole texts, so Mineral 1 is not taken for Mineral 10. Each of the 60 phases has to
    // be printed exactly when its number is no higher than the one in the note.
    for (int phase = 1; phase <= 60; ++phase)
        EXPECT_EQ(printed.contains(QString("00-0000> Mineral %1").arg(phase)), phase <= onPage) << phase;
    // With the plot off the page the phases are listed over as many pages as they need, and there
    // is nothing to leave out.
    ReportOptions.PhasesOnPlot = false;
    ReportOptions.PlotOnPage = false;
    EXPECT_TRUE(leftOut().isEmpty());
    ReportOptions.PlotOnPage = true;
}

// The names have 6000 twips however short they are, the card numbers the room of "00-0000" and 180 twips.
TEST(ReportPages, ThePhaseTableKeepsTheWidthsOfItsNamesAndCardNumbers)
{
    ReportOptions.PlotOnPage = false;
    RefOverlay.Add({.IsCard = true, .Name = "Quartz", .MineralGroup = 1});
    RefOverlay.Add({.IsCard = true, .Name = "Calcite", .MineralGroup = 1});
    double cardNumber = 0;
    const Sheets sheets = RecordReport([&](ReportPage& page) {
        DrawPhaseIDReport(page);
        // Measured inside the drawing, as the page and its font can be asked only there; the width
        // is compared once the sheets are done.
        cardNumber = page.TextWidth("00-0000");
    });
    ASSERT_EQ(sheets.size(), 1U);
    const DrawnFigure* name = sheets[0].FindText("Phase ID");
    const DrawnFigure* card = sheets[0].FindText("PDF#");
    const DrawnFigure* tag = sheets[0].FindText("Tag");
    ASSERT_TRUE(name && card && tag);
    // The name stands in its column by the padding of every cell, 60 twips.
    EXPECT_NEAR(card->Points[0].x() - name->Points[0].x(), 6000 + 90, 31);
    EXPECT_NEAR(tag->Points[0].x() - card->Points[0].x(), cardNumber + 180, 0.5);
}

// The weights are printed where they are of the phases' scales; where a phase shown beside others has no RIR, those
// that the overlays keep are of an earlier fit or typed, and the phases print their tags and the overlay list "?",
// but for a weight computed from the measured lines.
TEST(ReportPages, ThePhaseTablePrintsNoWeightsThatAreNotOfTheScales)
{
    ReportOptions.PlotOnPage = false;
    RefOverlay.Add({.IsCard = true, .Name = "Quartz", .MineralGroup = 1});
    RefOverlay.Add({.IsCard = true, .Name = "Calcite", .MineralGroup = 1});
    RefOverlay[1].RIR = 3;
    RefOverlay[2].RIR = 2;
    RefOverlay[1].WtPct = 0.625F;
    RefOverlay[2].WtPct = 0.375F;
    const QString weight = FormatPercent(0.625F);
    const auto printed = [](const QString& text) { return TimesPrinted(RecordReport(DrawPhaseIDReport), text); };
    // Writes the overlay list to a file and also builds it as a report, and requires both to agree
    // on whether Quartz has a "?" for its weight. The cells of the report's first row are returned
    // for further checks.
    const auto listed = [] {
        EXPECT_TRUE(SaveDIL(Scratch("list.pdf")));
        const QStringList filed = QString::fromUtf8(BytesOf(Scratch("list.pdf"))).split('\n');
        const auto quartz = std::ranges::find_if(filed, [](const QString& line) { return line.contains("Quartz"); });
        EXPECT_NE(quartz, filed.end());
        const QStringList cells = OverlayListPages().Body.Row(1).Cells;
        EXPECT_EQ(cells.contains("?"), quartz->contains(" ? ")) << quartz->toStdString();
        return cells;
    };
    EXPECT_EQ(printed("Wt%"), 1);
    EXPECT_EQ(printed(weight + '%'), 1);
    EXPECT_TRUE(listed().contains(weight));

    // The weights kept in the overlays are untouched, 0.625 and 0.375. One RIR of zero among the
    // phases shown is enough to take the whole weight column from the page, while the tags stay.
    RefOverlay[2].RIR = 0;
    EXPECT_EQ(printed("Wt%"), 0);
    EXPECT_EQ(printed(weight), 0);
    EXPECT_EQ(printed("Tag"), 1);
    EXPECT_FALSE(listed().contains(weight));
    EXPECT_TRUE(listed().contains("?"));

    // Only Quartz is marked, and its weight returns although Calcite still has no RIR.
    RefOverlay[1].WtComputed = true;
    EXPECT_EQ(printed(weight + '%'), 1) << "computed from its lines, not from its scale";
    EXPECT_TRUE(listed().contains(weight));
    // The mark is taken back first, so that the weight printed next can be due only to Calcite
    // being hidden.
    RefOverlay[1].WtComputed = false;
    RefOverlay[2].Shown = OverlayShown::Hidden;
    EXPECT_EQ(printed(weight + '%'), 1) << "one phase shown, which a fit weighs whole";
}

TEST(ReportPages, AnErrorBarShorterThanADotIsLeftOut)
{
    RecordingSurface surface({1000, 1000});
    // A length of 10 draws nothing at all, neither the bar nor its ends.
    DrawOutLine(surface, {500, 500}, 10, {});
    EXPECT_TRUE(surface.Figures().empty());
    DrawOutLine(surface, {500, 500}, 100, {});
    ASSERT_EQ(surface.Figures().size(), 3U);
    // The third line is the end of the bar: 100 below the centre at 500, and 30 to either side of
    // it, hence from 470 to 530 at the height of 600.
    EXPECT_EQ(surface.Figures()[2].Points, (std::vector<QPointF>{{470, 600}, {530, 600}}));
}

TEST(ReportJobs, AskBeforeMoreThan200Rows)
{
    const ScopedPdfPrinter printer;
    // The answer given to the question that 201 rows bring up. Cancel makes the job return false,
    // with no page printed and no beep.
    User().Answers = {Answer::Cancel};
    EXPECT_FALSE(PrintTable(ReportOf(201)));
    EXPECT_EQ(User().Messages, QStringList("This print job will take quite a few pages - Proceed?"));
    EXPECT_EQ(printer.Pages(), 0);
    EXPECT_EQ(User().Beeps, 0);

    Prefs.PrintCopies = 150;
    EXPECT_TRUE(PrintTable(ReportOf(200)));
    // Still the one message from before: 200 rows are printed without a question.
    EXPECT_EQ(User().Messages.size(), 1);
    EXPECT_EQ(printer.Pages(), 4);
    EXPECT_EQ(User().Beeps, 1) << "when the job has gone";
    // The job brings the 150 copies down to 99 and leaves that number in the preferences.
    EXPECT_EQ(Prefs.PrintCopies, 99);
}

TEST(ReportJobs, AReportFontThatIsNotInstalledGivesWayToTheFontOfTheWindows)
{
    const ScopedPdfPrinter printer;
    // The blanks around the name are there on purpose: the message shows it without them.
    FontSet[PageFontUse::Report] = {.Bold = true, .Charset = 2, .Name = " No Such Face Anywhere "};
    EXPECT_TRUE(PrintTable(ReportOf(1)));
    EXPECT_EQ(User().Messages, QStringList("Unable to Set Print Font to {No Such Face Anywhere}"));
    // Only the name is emptied. The bold style the user chose is kept for the font that stands in.
    EXPECT_EQ(FontSet[PageFontUse::Report].Name, "");
    EXPECT_TRUE(FontSet[PageFontUse::Report].Bold);

    // Takes whichever family this machine lists first, so the test needs no particular font.
    // Printing with it adds no message and leaves the name alone.
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    FontSet[PageFontUse::Report].Name = installed;
    EXPECT_TRUE(PrintTable(ReportOf(1)));
    EXPECT_EQ(User().Messages.size(), 1);
    EXPECT_EQ(FontSet[PageFontUse::Report].Name, installed);
}

TEST(ReportJobs, ThePhaseIdPrintoutFindsThePeaksOfThePatternWhenOnlyAnOverlaidScanHasSome)
{
    LoadSilicon();
    OverlaySilicon();
    // The peak at 35 degrees belongs to the overlaid scan. The printout must not take it for one
    // of the pattern's own, so it searches the pattern and ends with three.
    AddOverlaidScan(GaussianScan({{35, 5000}}));
    OverlayPeaks();
    ReportOptions.PlotOnPage = false;
    ReportOptions.PeakIdCompact = true;
    const ScopedPdfPrinter printer;
    ASSERT_TRUE(PrintPhaseIdPrintout(PrinterDialog::Skipped));
    EXPECT_EQ(OwnPeakCount(), 3);
    EXPECT_EQ(printer.Pages(), 2); // the phases, and which of their lines the pattern's peaks show
}

// Peaks that a hidden list kept from the pattern before are none of this one's, whose own the printout finds.
TEST(ReportJobs, ThePhaseIdPrintoutFindsThePeaksOfThePatternInPlaceOfThoseOfAnother)
{
    LoadSilicon();
    OverlaySilicon();
    PeakList.Add({.TwoTheta = 35, .Height = 5000, .Background = 10});
    // A path here marks the listed peaks as those of another pattern. The printout empties it when
    // it replaces the peak at 35 degrees with the pattern's own three.
    PeakListKeptFrom = "/elsewhere/other.dif";
    ReportOptions.PlotOnPage = false;
    ReportOptions.PeakIdCompact = true;
    const ScopedPdfPrinter printer;
    ASSERT_TRUE(PrintPhaseIdPrintout(PrinterDialog::Skipped));
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_EQ(OwnPeakCount(), 3);
    EXPECT_EQ(printer.Pages(), 2);
}

// A printer that takes each report as a document of its own, and refuses those after the first `Taken`.
struct DocumentCountingPrinter : PdfPrinter {
    DocumentCountingPrinter(const QString& path, int taken) : PdfPrinter(path), Taken(taken) {}
    bool JoinsDocuments() const override { return false; }
    // Counts before it decides, so a refused document is counted as well: with Taken at 1, the
    // second raises Documents to 2 and returns false without being delivered.
    bool Deliver(const QByteArray& document) override { return ++Documents <= Taken && PdfPrinter::Deliver(document); }
    const int Taken;
    int Documents = 0;
};

// The reference is taken before the printer is handed over, and holds only as long as that printer
// is in use. The tests therefore read Documents before they call UsePrinter with null.
const DocumentCountingPrinter& UseCountingPrinter(int taken = std::numeric_limits<int>::max())
{
    auto owned = std::make_unique<DocumentCountingPrinter>(Scratch("phases.pdf"), taken);
    const DocumentCountingPrinter& printer = *owned;
    UsePrinter(std::move(owned));
    return printer;
}

TEST(ReportJobs, ThePhaseIdPrintoutFailsWhenAReportItAsksForIsNotPrinted)
{
    LoadSilicon();
    OverlaySilicon();
    OverlayPeaks();
    ReportOptions.PlotOnPage = false;
    ReportOptions.PeakIdExtended = true;
    ReportOptions.PeakIdCompact = true;
    // Takes the page with the phases and refuses what comes next. The compact peak report is also
    // asked for, but the count stays at 2 because the printout ends at the first refusal.
    const DocumentCountingPrinter& printer = UseCountingPrinter(1);
    EXPECT_FALSE(PrintPhaseIdPrintout(PrinterDialog::Skipped));
    EXPECT_EQ(printer.Documents, 2) << "the page, then the line shifts, which stop the printout";
    UsePrinter(nullptr);
}

// Cancel at the question about the many pages of one report leaves that report out, and the rest is printed.
TEST(ReportJobs, AReportTheUserChoosesNotToPrintIsLeftOutOfThePhaseIdPrintout)
{
    LoadSilicon();
    OverlaySilicon();
    OverlayPeaks();
    // One hit more than the 200 rows that are printed without asking, so only the hit listing
    // brings up the question.
    SMHits.Assign(std::vector(201, CardEntry{.Id = {5, 586}, .Name = "Calcite", .Formula = "Ca C O3", .Fom = 95}));
    ReportOptions.PlotOnPage = false;
    ReportOptions.HitListing = true;
    ReportOptions.PeakIdCompact = true;
    User().Answers = {Answer::Cancel};
    const DocumentCountingPrinter& printer = UseCountingPrinter();
    EXPECT_TRUE(PrintPhaseIdPrintout(PrinterDialog::Skipped));
    EXPECT_EQ(User().Messages, QStringList("This print job will take quite a few pages - Proceed?"));
    EXPECT_EQ(printer.Documents, 2) << "the page and the peak-ID report";
    UsePrinter(nullptr);
}

// A card whose record the data file no longer holds as indexed ends the cards; the hit listing is printed all the same.
TEST(ReportJobs, ACardWhoseDataFileFailsEndsTheCardsOfThePhaseIdPrintout)
{
    LoadSilicon();
    LoadPDFIndex();
    const QByteArray indexed = (MineralCard(" 50586") + MineralCard("470001", "Otavite")).join("\r\n");
    // The index is built once, from the intact file. Rewriting the file afterwards leaves the
    // index pointing at records that are no longer there.
    ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, WriteScratch("cards.dat", indexed), {Subfile::Minerals}}).Done);
    for (const bool intact : {true, false}) {
        SCOPED_TRACE(intact ? "intact" : "damaged");
        WriteScratch("cards.dat", intact ? indexed : OrganicCard("080822").join());
        // Both rounds start from the same overlays and from no messages, so the second is not
        // judged by what the first left behind.
        RefOverlay.Clear();
        for (const CardId id : {CardId{5, 586}, CardId{47, 1}})
            ASSERT_TRUE(LoadOverlayCard({.Id = id}));
        SMHits.Assign(std::vector{CardEntry{.Id = {5, 586}, .Name = "Calcite", .Formula = "Ca C O3", .Fom = 95}});
        ReportOptions.PlotOnPage = false;
        ReportOptions.PrintCards = true;
        ReportOptions.HitListing = true;
        User().Messages.clear();
        const DocumentCountingPrinter& printer = UseCountingPrinter();
        EXPECT_TRUE(PrintPhaseIdPrintout(PrinterDialog::Skipped));
        // Intact, there are the page, two cards and the hit listing. Damaged, both cards drop out,
        // and the printout still counts as done.
        EXPECT_EQ(printer.Documents, intact ? 4 : 2) << "the page, the cards, the hit listing";
        EXPECT_EQ(User().Messages, intact ? QStringList() : QStringList("Possible Corruption of Index Files!"));
        UsePrinter(nullptr);
    }
}

TEST(ReportJobs, AFailureIsNotReportedAsSuccess)
{
    EXPECT_FALSE(PrintTable(ReportOf(1))); // no printer

    const ScopedPdfPrinter printer;
    // There is no seventh overlay, so the drawing fails partway. The job reports failure but still
    // sends the page it had begun.
    EXPECT_FALSE(PrintReport({"Test", "tst"}, [](ReportPage&) { RefOverlay[7].Name.clear(); }));
    EXPECT_EQ(printer.Pages(), 1); // what there was is printed

    // The folder in this path is a plain file, so the report cannot be written there.
    UsePrinter(std::make_unique<PdfPrinter>(WriteScratch("file", "") + "/report.pdf"));
    EXPECT_FALSE(PrintTable(ReportOf(1)));
    // One message for each of the three jobs that failed, and the busy state is ended even so.
    EXPECT_EQ(User().Messages.size(), 3);
    EXPECT_FALSE(User().Busy);
}

TEST(ReportPages, TheZoomPlotNeedsMoreThan900TwipsAndBeginsNoHigherThanTheMiddleOfTheRows)
{
    LoadSilicon();
    // Counts the lines with two points that both lie at exactly this height. The comparison allows
    // no rounding, so the caller has to pass the very number that is drawn.
    const auto horizontalsAt = [](const RecordingSurface& sheet, double y) {
        return std::ranges::count_if(sheet.Figures(Figure::Line), [&](const DrawnFigure& line) {
            return line.Points.size() == 2 && line.Points[0].y() == y && line.Points[1].y() == y;
        });
    };
    std::optional<QRectF> box;
    double middle = 0;
    const Sheets sheets = RecordReport([&](ReportPage& page) {
        const QRectF area = page.Area();
        const double bottom = area.bottom() - 171; // the foot of the last whole row, above the page's foot
        // Both rooms end at the foot of the last row and differ by one twip in height: 900 is
        // refused and 901 is taken.
        EXPECT_FALSE(PrintZoomOnReport(page, QRectF(area.left(), bottom - 900, area.width(), 900)));
        EXPECT_TRUE(PrintZoomOnReport(page, QRectF(area.left(), bottom - 901, area.width(), 901)));
        // Rounded down to a whole number, which is where the rule is drawn.
        middle = std::floor((area.top() + bottom) / 2);
        // The room offered begins 2000 twips below the top of the page, well above the middle, yet
        // the plot is moved down to begin just under the rule there.
        box = PrintZoomOnReport(page, QRectF(area.left(), area.top() + 2000, area.width(), bottom - area.top() - 2000));
    });
    ASSERT_TRUE(box);
    EXPECT_GT(box->top(), middle);
    EXPECT_LT(box->top(), middle + 200) << "the plot begins at the rule";
    EXPECT_EQ(horizontalsAt(sheets[0], middle), 1) << "a rule across at the middle";
}
} // namespace kelo
