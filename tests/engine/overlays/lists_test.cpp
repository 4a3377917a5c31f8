/*
 * Drives the overlay list and the scan list the way their tables do, by typed cell texts, and
 * checks the stored values, the drawn sticks, the saved files and the peaks made from them. The
 * lists, the peak list, the preferences and the scripted user are shared state, so each test sets
 * up its own patterns or overlays before it edits. RefOverlay, PeakList and PatternRecs are
 * addressed from 1, whereas the vectors read back from a file start at 0.
 */
#include "engine/core/commands/listreports.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/overlays/overlaylist.h"
#include "engine/overlays/overlayoutput.h"
#include "engine/overlays/rangestatistics.h"
#include "engine/overlays/scanlist.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/phaselists.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/view/viewrange.h"
#include "overlayfixture.h"
#include "support/engine/errorlog.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

namespace kelo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A list, d-I file or statistics file that cannot be written is told, and noted in the error log under its place.
TEST(OverlayOutputs, AFileThatCannotBeWrittenIsToldAndLogged)
{
    LoadSilicon();
    OverlaySilicon();
    // A path below a plain file cannot be created, so each save fails without any need to change
    // folder permissions.
    const QString under = WriteScratch("plain.txt", "not a folder") + '/';
    const std::pair<const char*, std::function<bool()>> cases[]{
        {"dil", [&] { return Command::SaveDIL(under + "list.pdf"); }},
        {"own", [&] { return WritePhaseList(under + "list.who", std::as_const(RefOverlay).Items()); }},
        {"sds", [&] { return WriteDListFile(under + "a.dsp", RefOverlay[1], RefOverlay[1].Lines); }},
        {"sta", [&] { return SaveSTA(under + "a.sta"); }},
    };
    for (const auto& [tag, save] : cases) {
        // The log and the messages are emptied for each case, or the traces of an earlier failure
        // would satisfy the checks of a later one.
        QFile::remove(ErrLogPath());
        User().Messages.clear();
        EXPECT_FALSE(save()) << tag;
        EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - ")) << tag;
        EXPECT_TRUE(ErrorLogged(tag)) << tag;
    }
}

TEST(OverlayList, EditsAreHeldWithinTheirLimits)
{
    using enum OverlayColumn;
    OverlaySilicon();
    // The cases run in order on one overlay, and some rest on the one before: "x" for DRatio shows
    // 2.0000 because 2.5 was just held at that limit, and a blank name leaves the Si typed before
    // it. A negative RIR is shown as "?", and a size of 5 as ">1000".
    const struct {
        OverlayColumn Column;
        const char* Typed;
        const char* Shown;
    } cases[] = {{IScale, "1000", "900.0"}, {Shift, "-12", "-10.000"}, {DRatio, "2.5", "2.0000"},
                 {DRatio, "x", "2.0000"},   {Rir, "-1", "?"},          {WtPct, "250", "100.0"},
                 {WtPct, "x", "100.0"},     {Size, "99999", "10000"},  {Size, "x", "10000"},
                 {Size, "5", ">1000"},      {Name, " Si ", "Si"},      {Name, " ", "Si"}};
    for (const auto& [column, typed, shown] : cases) {
        ApplyOverlayEdit(1, column, typed);
        EXPECT_EQ(OverlayListTable().Row(1).Cells[int(column)], shown) << typed;
    }

    // The text is a percentage and the field a fraction, so the floor of 0.0001 is 0.01 percent.
    // The scale does not reach zero.
    ApplyOverlayEdit(1, IScale, "0");
    EXPECT_FLOAT_EQ(RefOverlay[1].IScale, 0.0001F);
    // The cell shows four decimals, so 1.00004 reads "1.0000". Storing that text when the user
    // merely leaves the cell would lose the last digits.
    RefOverlay[1].DRatio = 1.00004F;
    ApplyOverlayEdit(1, DRatio, "1.0000");
    EXPECT_EQ(RefOverlay[1].DRatio, 1.00004F) << "a text that was not changed stores nothing";
    // Sizes are stored in angstroms whatever unit is shown, so 3 nm becomes 30.
    Prefs.SizeUnit = LengthUnit::Nanometre;
    ApplyOverlayEdit(1, Size, "3");
    EXPECT_EQ(RefOverlay[1].CrystalSize, 30);
}

TEST(OverlayList, AnOverlayOfThePatternBeforeSaysSoAfterItsName)
{
    OverlaySilicon();
    // The full path is stored, but only its file name is shown in the cell.
    RefOverlay[1].KeptFrom = "/data/dolomite.raw";
    const QString kept = "Silicon (kept from dolomite.raw, not identified on this pattern)";
    EXPECT_EQ(OverlayListTable().Row(1).Cells[int(OverlayColumn::Name)], kept);
    // Saved while the remark is still part of the shown name, to make sure that it does not keep
    // the entry from being read back.
    ASSERT_TRUE(Command::SaveDIL(Scratch("kept.pdf")));
    const std::vector<OverlayRec> read = ReadOverlayList(Scratch("kept.pdf"));
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read[0].Id.Number, 1402);

    // The user edits the cell with the remark in it, so the remark has to be cut off before the
    // name is stored. The comma in the new name must survive that cut.
    ApplyOverlayEdit(1, OverlayColumn::Name, "Silicon, cubic (kept from dolomite.raw, not identified on this pattern)");
    EXPECT_EQ(RefOverlay[1].Name, "Silicon, cubic");
    ApplyOverlayEdit(1, OverlayColumn::Name, "Si");
    EXPECT_EQ(RefOverlay[1].Name, "Si");
    RefOverlay[1].KeptFrom.clear();
    EXPECT_EQ(OverlayListTable().Row(1).Cells[int(OverlayColumn::Name)], "Si");
}

TEST(OverlayList, ThePatternLoadedAgainKeepsItsOwnOverlays)
{
    OverlaySilicon();
    OverlaySilicon("Silicon of another pattern", 7);
    OverlaySilicon("Silicon of this pattern", 8);
    RefOverlay[2].KeptFrom = "/data/dolomite.raw";
    RefOverlay[3].KeptFrom = "/data/silicon.raw";
    // The same pattern is given twice, as on loading it again. The unmarked overlay stays
    // unmarked, the one kept from silicon.raw is back on its own pattern and loses its mark, and
    // the one from dolomite.raw keeps it.
    MarkKeptOverlays("/data/silicon.raw", "/data/silicon.raw");
    EXPECT_FALSE(RefOverlay[1].IsKept());
    EXPECT_FALSE(RefOverlay[3].IsKept());
    EXPECT_EQ(OverlayListTable().Row(1).Cells[int(OverlayColumn::Name)], "Silicon");
    EXPECT_EQ(RefOverlay[2].KeptFrom, "/data/dolomite.raw");
}

TEST(OverlayList, EditsMoveTheSticks)
{
    LoadSilicon();
    OverlaySilicon();
    const PlotMap map = ZoomPaneMap({0, 0, 12000, 6000});
    // Calculates the sticks anew at each call, so the checks after an edit see its effect. The
    // first stick belongs to the 3.1355 A line.
    const auto top = [&map] { return CalcOverlaySticks(map, RefOverlay[1]).front().Top; };
    const double counts = map.CountsAt(top().y());
    EXPECT_NEAR(map.AngleAt(top().x()), 28.442, 0.002);

    ApplyOverlayEdit(1, OverlayColumn::IScale, "50");
    EXPECT_NEAR(map.CountsAt(top().y()), counts / 2, 60);
    // The ratio multiplies the d-spacing: 3.1355 * 1.01 = 3.1669 A, which moves the line down from
    // 28.442 to 28.155 degrees. The shift below is then added to that angle, giving 28.655.
    ApplyOverlayEdit(1, OverlayColumn::DRatio, "1.01");
    EXPECT_NEAR(map.AngleAt(top().x()), 28.155, 0.002);
    ApplyOverlayEdit(1, OverlayColumn::Shift, "0.5");
    EXPECT_NEAR(map.AngleAt(top().x()), 28.655, 0.002);
}

TEST(OverlayList, TheSelectedOverlayIsDrawnEvenWithoutItsTick)
{
    for (const int number : {1, 2, 3})
        OverlaySilicon("Silicon", number);
    // The toggle may tick or untick, depending on the state it finds; a second call, if needed,
    // makes sure that all rows start ticked.
    ToggleAllOverlayRows();
    if (RefOverlay[1].Shown != OverlayShown::Ticked)
        ToggleAllOverlayRows();
    OverlayIndex = 2;

    // Unticks all rows. The selected one becomes Current instead of Hidden, so it can still be
    // told from a ticked one.
    ToggleAllOverlayRows();
    EXPECT_EQ(RefOverlay[1].Shown, OverlayShown::Hidden);
    EXPECT_EQ(RefOverlay[2].Shown, OverlayShown::Current);
    EXPECT_EQ(RefOverlay[3].Shown, OverlayShown::Hidden);
}

TEST(OverlayList, ItsReportIsWrittenWithoutAWindowAndReadsBack)
{
    LoadSilicon();
    OverlaySilicon();
    OverlaySilicon("Strained silicon", 7);
    TickOverlay(1, true);
    TickOverlay(2, false);
    ApplyOverlayEdit(2, OverlayColumn::DRatio, "1.0123");
    ApplyOverlayEdit(1, OverlayColumn::IScale, "0"); // listed as "0.0"

    ASSERT_TRUE(Command::SaveDIL(Scratch("list.pdf")));
    EXPECT_THAT(BytesOf(Scratch("list.pdf")).toStdString(), HasSubstr("[x] Silicon"));
    const std::vector<OverlayRec> read = ReadOverlayList(Scratch("list.pdf"));
    ASSERT_EQ(read.size(), 2U);
    // Index 1 here is the second overlay, the one that was unticked and given a ratio.
    EXPECT_EQ(read[1].Id.Number, 7);
    EXPECT_EQ(read[1].Shown, OverlayShown::Hidden);
    EXPECT_FLOAT_EQ(read[1].DRatio, 1.0123F);
    EXPECT_FLOAT_EQ(read[1].RIR, 4.7F);
    EXPECT_FLOAT_EQ(read[0].IScale, 0.0001F) << "the smallest scale, not none";
}

TEST(OverlayList, LinesBecomeAFileOrPeaks)
{
    InstallPattern(GaussianScan({{28.44, 1900}}));
    OverlaySilicon();
    // The scripted answer to the file prompt that saving opens; FileRequests keeps what was
    // proposed, here a name made from the card's two numbers.
    User().Files = {Scratch("si.dsp")};
    ASSERT_TRUE(SaveOverlayLines(1));
    EXPECT_EQ(User().FileRequests.back().FileName, "P27-1402.dsp");
    EXPECT_THAT(BytesOf(Scratch("si.dsp")).toStdString(), HasSubstr("  1.92010    55.0    2   2   0"));

    // The strongest line is scaled to the top of the pattern, 2000 counts with its background, so
    // half of that gives 1000. The third line, at 30 percent intensity, gets 300.
    RefOverlay[1].IScale = 0.5F;
    OverlayToPeaks(1);
    ASSERT_EQ(PeakList.Count(), 3);
    EXPECT_NEAR(PeakList[1].TwoTheta, 28.442, 0.002);
    EXPECT_EQ(PeakList[1].Height, 1000);
    EXPECT_EQ(PeakList[3].Area, 300);
    EXPECT_EQ(PeakList[3].H, 3);
    EXPECT_TRUE(User().Messages.isEmpty());

    // The sticks stand where the pattern is shown, its zero shift added; the peaks are of its own angles.
    PlotState.ZeroShift = 0.2F;
    // Peaks are stored without the zero shift: 28.442 - 0.2 = 28.242. Adding it again must bring a
    // peak back onto its stick, which the last check compares.
    OverlayToPeaks(1);
    EXPECT_NEAR(PeakList[1].TwoTheta, 28.242, 0.002);
    EXPECT_NEAR(ZeroShiftedAngle(PeakList[1]), OverlayLineTwoTheta(RefOverlay[1], RefOverlay[1].Lines[0]), 1e-4);
}

// Peaks made of a card's lines on this pattern are its own, though the list they replace was kept from another: an
// analysis takes them and searches nothing in their place.
TEST(OverlayList, PeaksOfLinesReplaceAListKeptFromAnotherPattern)
{
    InstallPattern(GaussianScan({{28.44, 1900}}));
    OverlaySilicon();
    // A foreign peak that must be gone afterwards; the count of 3 below leaves no room for it.
    PeakList.Add({.TwoTheta = 35, .Height = 5000});
    PeakListKeptFrom = Scratch("other.dif");
    OverlayToPeaks(1);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    // The pattern has a single peak, so a count of 3 shows that the list was taken as it is and no
    // search was run.
    EXPECT_EQ(EnsurePeakList(PeakListNeed::Search), 3);
    EXPECT_NEAR(PeakList[1].TwoTheta, 28.442, 0.002);
}

TEST(OverlayList, ADIFileAndItsPeaksSayWhichLinesTheWavelengthCannotReach)
{
    InstallPattern(GaussianScan({{28.44, 1900}}));
    // Half the wavelength, 2.2897 / 2 = 1.1449 A, is the smallest spacing that can diffract, and
    // 1.1085 A lies below it.
    SetAnode(5); // chromium, whose 2-theta of 1.1085 A would lie beyond 180
    OverlaySilicon();
    RefOverlay[1].Lines.push_back({.D = 1.1085F, .Intensity = 12, .H = 4, .K = 2, .L = 2});
    User().Files = {Scratch("si.dsp")};
    ASSERT_TRUE(SaveOverlayLines(1));
    const QString written = BytesOf(Scratch("si.dsp"));
    // The count at the head must be that of the lines written, 3, and not the 4 of the overlay.
    EXPECT_THAT(written.toStdString(), HasSubstr(" 3 DSPACE 2.2897 HKL Cr RIR= 4.7 "));
    EXPECT_THAT(written.toStdString(), Not(HasSubstr("1.1085")));
    const QString leftOut = "1 of the 4 d-I Lines Fall outside 2-Theta 0-180 Degrees and Were Left Out";
    EXPECT_EQ(User().LastMessage(), leftOut);
    // Both commands give the same message, so it is cleared to prove that making peaks reports the
    // lost line by itself.
    User().Messages.clear();
    OverlayToPeaks(1);
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(User().LastMessage(), leftOut);

    // With this shorter wavelength all four lines are within reach, and neither command has
    // anything to report.
    SetAnode(0);
    User().Messages.clear();
    User().Files = {Scratch("si.dsp")};
    ASSERT_TRUE(SaveOverlayLines(1));
    OverlayToPeaks(1);
    EXPECT_EQ(PeakList.Count(), 4);
    EXPECT_TRUE(User().Messages.isEmpty());
}

TEST(OverlayList, PeaksOfMoreLinesThanAListHoldsSaySo)
{
    InstallPattern(GaussianScan({{28.44, 1900}}));
    OverlayRec many{.IsCard = true, .Id = {27, 1}, .Name = "Long card"};
    // The spacings run from 10 down to about 2.2 A, all within reach of the wavelength, so the 20
    // surplus lines are lost to the limit of the list alone.
    for (int line = 0; line < MaxPeaks + 20; ++line)
        many.Lines.push_back({.D = 10.0F - 0.015F * float(line), .Intensity = 50});
    AddOverlay(many);

    OverlayToPeaks(1);
    EXPECT_EQ(PeakList.Count(), MaxPeaks);
    EXPECT_EQ(User().LastMessage(), "List Full - Max 500 Peaks Allowed!");
}

// Builds the table afresh at each call. The first pattern has no row, so the first cell belongs to
// scan 2 and five scans give four cells.
QStringList CellsIn(ScanColumn column)
{
    QStringList cells;
    for (const TableRow& row : ScanListTable().Rows)
        cells << row.Cells[int(column)];
    return cells;
}

TEST(ScanList, AnOffsetStacksTheLaterScans)
{
    LoadSeries(5);
    ApplyScanEdit(2, ScanColumn::Offset, "10");
    // Scan 3 now stands 20 above scan 2, and the same step carries on to the later scans: 50 and
    // 70.
    ApplyScanEdit(3, ScanColumn::Offset, "30");
    EXPECT_THAT(CellsIn(ScanColumn::Offset), ElementsAre("10", "30", "50", "70"));
    // Offsets are held between -50 and 1000. Setting scan 3 below scan 2 leaves scan 4 at its 50,
    // so a downward step is not carried on.
    ApplyScanEdit(3, ScanColumn::Offset, "-80");
    ApplyScanEdit(5, ScanColumn::Offset, "5000");
    EXPECT_THAT(CellsIn(ScanColumn::Offset), ElementsAre("10", "-50", "50", "1000"));
    ResetScanColumn(ScanColumn::Offset);
    EXPECT_THAT(CellsIn(ScanColumn::Offset), testing::Each("0"));

    ApplyScanEdit(2, ScanColumn::Shift, "120");
    EXPECT_EQ(PatternRecs(2).ScanShift, 90);
    // A text without a number is no value, not 0.
    ApplyScanEdit(2, ScanColumn::Offset, "10");
    for (const ScanColumn column : {ScanColumn::Offset, ScanColumn::Shift, ScanColumn::Scale})
        for (const char* typed : {"", "x"})
            ApplyScanEdit(2, column, typed);
    // The earlier 10, 90 and 1 all differ from 0, so a text taken as 0 would show in one of these
    // checks.
    EXPECT_EQ(CellsIn(ScanColumn::Offset).front(), "10");
    EXPECT_EQ(PatternRecs(2).ScanShift, 90);
    EXPECT_EQ(PatternRecs(2).ScanScale, 1);
    // The smallest scale depends on the scan: its highest point is still drawn 10 counts tall.
    ApplyScanEdit(2, ScanColumn::Scale, "1e-9");
    EXPECT_FLOAT_EQ(PatternRecs(2).ScanScale, 10.0F / float(PatternRecs(2).MaxCount));
}

TEST(ScanList, MatchesScalesAndLeavesAnEmptyScanAlone)
{
    InstallPattern(GaussianScan({{30, 900}}));
    AddOverlaidScan(GaussianScan({{25, 400}, {35, 100}}, 20, 40));
    // A scan of zeros has no maximum, average or integral to divide by. UpdateExtent follows the
    // change of the counts so that the stored extent agrees with them.
    Pattern empty = GaussianScan({});
    std::ranges::fill(empty.Counts, 0);
    empty.UpdateExtent();
    AddOverlaidScan(empty);
    SetPlotRange(29, 36, 0, 0);

    // With the background of 100 counts the maxima are 1000 and 500, a factor of 2. Between 29 and
    // 36 degrees the second scan has only its smaller peak, so 1000 / 200 = 5. The integral factor
    // is twice that of the average because the first scan covers about twice the range. None comes
    // last to show that it undoes a factor set before.
    const std::pair<ScaleMatch, double> factors[] = {{ScaleMatch::Maximum, 2},
                                                     {ScaleMatch::Average, 0.995},
                                                     {ScaleMatch::Integral, 1.989},
                                                     {ScaleMatch::MaximumInZoom, 5},
                                                     {ScaleMatch::None, 1}};
    for (const auto& [match, factor] : factors) {
        MatchScanScale(match, ScanScope::All);
        EXPECT_NEAR(PatternRecs(2).ScanScale, factor, 0.002);
        EXPECT_EQ(PatternRecs(3).ScanScale, 1);
    }
    // The lower limit is 10 divided by the maximum count, which is 0 for this scan, so the result
    // must be kept from becoming infinite.
    ApplyScanEdit(3, ScanColumn::Scale, "0");
    EXPECT_TRUE(std::isfinite(PatternRecs(3).ScanScale));
}

} // namespace
} // namespace kelo
