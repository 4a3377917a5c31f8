/*
 * Exercises the work services through the engine's global state: a test installs a synthetic
 * pattern, changes globals such as PlotState, Prefs or UndoCounts, calls a service and checks what
 * the globals then hold. InstallPattern has to come before checks of counts or views, since it
 * fills WorkCounts and sets the view. The tests of recent patterns instead load names on a made-up
 * clock, or set registry values, and read the counters back. User() gives prepared answers and
 * keeps the messages shown.
 */
#include "engine/model/background.h"
#include "engine/model/colortables.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/dataedit.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/services/work/workstate.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QScopedValueRollback>
#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace kelo {
namespace {

// A place in the plot as a click would give it, in whole units. It depends on the view in force,
// so take it after any SetPlotRange.
QPoint At(float angle, int counts)
{
    return {AnglePoint(angle), IntensityToY(counts)};
}

/// How many times `work` puts a new registry file in place of the old.
int RegistryWrites(const std::function<void()>& work)
{
    RegWrite("Data", "Seen", "1"); // the folder and the file exist to be watched
    // Non-blocking, so that the read below fails once the queue is empty and ends the loop instead
    // of waiting for more events.
    const int watch = inotify_init1(IN_NONBLOCK);
    // The folder is watched rather than the file, as a rename over registry.ini would leave a
    // watch on the old file. A temporary file is reported under its own name and not counted.
    inotify_add_watch(watch, ProfileFolder().toUtf8().constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    work();
    int writes = 0;
    // The events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[16384];
    for (ssize_t size; (size = read(watch, buffer, sizeof buffer)) > 0;)
        for (const char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            writes += event->len > 0 && QByteArray(event->name) == "registry.ini";
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    return writes;
}

QString RecentNames()
{
    QString names;
    for (const RecentFileRec& file : RecentFiles)
        names += file.FileName;
    return names;
}

/// Loads patterns of one folder by name, each so many seconds after the one before.
class RecentLoads {
public:
    void operator()(const QString& name, int secondsLater)
    {
        // The clock moves on before it is passed, so the intervals add up: 0, 60 and 10 give
        // 12:00:00, 12:01:00 and 12:01:10.
        AddRecentFile({.Folder = "/data/", .FileName = name}, m_now = m_now.addSecs(secondsLater));
    }

private:
    QDateTime m_now{QDate(2026, 3, 1), QTime(12, 0)};
};

TEST(LoadedScans, ANewPatternSetsTheViewAndTheAnode)
{
    Pattern scan = FlatScan();
    scan.Counts[0] = -5;
    scan.Anode = 3;
    InstallPattern(scan);
    EXPECT_EQ(WorkCounts[0], 0);
    EXPECT_EQ(BackgroundCurve.Count(), 4001);
    // The view ends 5 % above the highest count, 1000.
    EXPECT_EQ(PlotState.View(), (ViewRange{10, 90, 0, 1050}));
    EXPECT_EQ(PeakHeader.RangeTo, 90);
    EXPECT_EQ(Lambda(), 1.78897f);

    SetPlotRange(50, 60, 0, 0);
    // The lock keeps the angles from 50 to 60, and ForceAnode keeps anode 3 although the next scan
    // names anode 1.
    PlotState.XLock = Prefs.ForceAnode = true;
    scan.Anode = 1;
    InstallPattern(scan);
    EXPECT_EQ(PlotState.View(), (ViewRange{50, 60, 0, 200}));
    EXPECT_EQ(CurrentScan.Anode, 3);
}

TEST(LoadedScans, ANewPatternUnderAKeptZeroShiftIsShownWhole)
{
    // The view is of shown angles: it shows the new pattern as the full view does, and keeps it when the range of
    // the loaded scans is taken again.
    const QScopedValueRollback shifted(PlotState.ZeroShift, 0.5F);
    InstallPattern(FlatScan());
    EXPECT_EQ(PlotState.View(), (ViewRange{10.5F, 90.5F, 0, 1050}));
    // The range is taken a second time to show that the shift of 0.5 is not added twice.
    UpdateScanRange();
    EXPECT_EQ(PlotState.View(), (ViewRange{10.5F, 90.5F, 0, 1050}));
    EXPECT_FALSE(ZoomFull());
}

TEST(LoadedScans, OverlaidScansAreStackedMovedAndRemoved)
{
    InstallPattern(FlatScan());
    OpenOptions.OverlayOffset = 10;
    for (const char* name : {"a", "b", "c"})
        AddOverlaidScan(FlatScan(name));
    // Each overlaid scan is raised by a further 10 % of 1000 counts. Records of overlaid scans
    // begin at 2, so the third is record 4, raised by 300, and its top is at 1300.
    EXPECT_EQ(PatternRecs(4).CountOffset, 300);
    EXPECT_EQ(PatternRecs(4).LineColor, DefaultOverlayColor(4));
    EXPECT_EQ(MaxCounts, 1300);

    PlotState.ActiveScan = 4;
    // The move puts c ahead of a and b, in record 2; removing record 3 then takes out a.
    ASSERT_TRUE(MoveActiveScan(0));
    RemoveOverlaidScan(3);
    EXPECT_EQ(PatternRecs(2).FileName + PatternRecs(3).FileName, "cb");
    EXPECT_THROW(PatternRecs(4), Error);

    // Scan c kept its offset of 300 through the move, so its top is 2 * 1000 + 300 = 2300, and its
    // end is 90 + 5 = 95.
    PatternRecs(2).ScanShift = 5;
    PatternRecs(2).ScanScale = 2;
    UpdateScanRange();
    EXPECT_EQ(OverallEnd, 95);
    EXPECT_EQ(MaxCounts, 2300);
    ZoomFull();
    DropOverlaidScans();
    EXPECT_EQ(PlotState.View(), (ViewRange{10, 90, 0, 1050}));
}

TEST(WorkState, WhatStaysWithANewPatternIsNotAskedAbout)
{
    InstallPattern(FlatScan());
    EXPECT_FALSE(WorkModified());
    AddOverlaidScan(FlatScan());
    RefOverlay.Add();
    PeakList.Add();
    // With their layer hidden, the peaks still count as modified work but raise no question; shown
    // again below, they do.
    PlotState.ShowLayers.Peaks = false;
    EXPECT_TRUE(WorkModified());
    EXPECT_TRUE(ConfirmErase());
    EXPECT_TRUE(User().Messages.isEmpty());

    PlotState.ShowLayers.Peaks = true;
    User().Answers = {Answer::Cancel};
    EXPECT_FALSE(ConfirmErase());
    EXPECT_EQ(User().LastMessage(), "Current Work to be Erased - Proceed?");
}

TEST(WorkState, ADerivedPatternShowsItsAgreement)
{
    EXPECT_EQ(PatternStateText(), "No Pattern");
    Pattern scan = FlatScan();
    scan.Counts.assign(4001, 101);
    InstallPattern(scan);
    EXPECT_EQ(PeakStatePanel().Text, "0 Peaks");
    UndoCounts.assign(4001, 111);
    UndoState = UndoStage::Pending;
    // Every point is off by 10, which is 10.0 % of 100, the counts less 1. The expected value is
    // the root of the variance over the same 100: sqrt(101) / 100, also 10.0 %.
    EXPECT_EQ(PeakStatePanel().Text, "R=10.0%(10.0%)");
    EXPECT_EQ(PeakStatePanel().ToolTip, "Agreement R-Value (Expected R-Value)") << "what the two figures are";
}

TEST(WorkState, BesideAStrongPeakWeakPointsWeighLessInTheAgreement)
{
    Pattern scan = FlatScan();
    scan.Counts.assign(4001, 21);
    scan.Counts[0] = 1'000'000; // no variance then counts as less than 200
    scan.UpdateExtent();
    InstallPattern(scan);
    UndoCounts.assign(4001, 23);
    UndoState = UndoStage::Pending;
    // The strong point at index 0 lies outside the compared range and acts only through the least
    // variance it sets. Without that, the value would be sqrt(21) / 20, about 0.23, instead of
    // 0.71.
    EXPECT_NEAR(CalcRFactor({1, 100}).value().Expected, std::sqrt(200.0) / 20, 1e-6);
}

TEST(RecentPatterns, BrowsingSharesAnEntryAndTheListIsBounded)
{
    RecentLoads load;
    load("a", 0);
    load("b", 60);
    load("c", 10);
    // Only 10 seconds passed between b and c, so c takes over the entry of b.
    EXPECT_EQ(RecentNames(), "ac");
    load("a", 60);
    load("a", 60);
    EXPECT_EQ(RecentNames(), "ca");
    // Loading a again adds nothing to the count, while b stays counted though its entry is gone.
    EXPECT_EQ(RegReadInt("Data", "Today"), 3);

    // With c and a already listed, 98 more make 100, one above the limit, and the oldest, c, drops
    // out.
    for (int i = 0; i < 98; ++i)
        load(QString::number(i), 60);
    EXPECT_EQ(RecentFiles.Count(), 99);
    EXPECT_EQ(RecentFiles[0].FileName, "a");
}

TEST(RecentPatterns, BrowsingOnFromAListedPatternKeepsItsEntry)
{
    RecentLoads load;
    load("a", 0);
    load("b", 60);
    load("a", 60);
    load("c", 10);
    // Here a was already listed when it was loaded again, so c, 10 seconds later, gets an entry of
    // its own. Then d replaces c, which was new.
    EXPECT_EQ(RecentNames(), "bac");
    load("d", 10);
    EXPECT_EQ(RecentNames(), "bad");
    EXPECT_EQ(RegReadInt("Data", "Today"), 4);
}

TEST(RecentPatterns, TheWeekRestartsOnSunday)
{
    const QDate saturday(2026, 3, 7);
    // Saturday and Sunday each begin with a fresh week, so both read 1; Monday adds to Sunday's
    // and reads 2.
    for (const auto& [day, week] : {std::pair{0, 1}, {1, 1}, {2, 2}}) {
        ResetUsageCounters(saturday.addDays(day));
        CountNewPattern();
        EXPECT_EQ(RegReadInt("Data", "Today"), 1);
        EXPECT_EQ(RegReadInt("Data", "Week"), week);
    }
    EXPECT_EQ(RegReadInt("Data", "Month"), 3);
}

TEST(RecentPatterns, TheCountersAreWrittenInOneWrite)
{
    const QDate sunday(2026, 3, 8);
    RegWrite("Data", "Date", "2026-01-31");
    EXPECT_EQ(RegistryWrites([&] { ResetUsageCounters(sunday); }), 1);
    // The date is already that of the same day, so nothing is written at all.
    EXPECT_EQ(RegistryWrites([&] { ResetUsageCounters(sunday); }), 0);
    EXPECT_EQ(RegistryWrites(CountNewPattern), 1);
    for (const char* counter : {"Today", "Week", "Month", "Year"})
        EXPECT_EQ(RegReadInt("Data", counter), 1) << counter;
    // The week is stored as the Saturday before its Sunday.
    EXPECT_EQ(RegRead("Data", "Date-Week"), "2026-03-07");
    EXPECT_EQ(RegRead("Data", "Date-Month"), "3");
}

TEST(RecentPatterns, ALaterStartOnTheSameDayKeepsEveryCounter)
{
    const QDate sunday(2026, 3, 8);
    RegWrite("Data", "Date", sunday.toString(Qt::ISODate));
    // Both marks disagree with the date on purpose: an unchanged day alone must be enough to keep
    // the counters.
    RegWrite("Data", "Date-Week", "2020-01-04");
    RegWrite("Data", "Date-Month", "7");
    for (const char* counter : {"Today", "Week", "Month"})
        RegWrite("Data", counter, 5);
    ResetUsageCounters(sunday);
    for (const char* counter : {"Today", "Week", "Month"})
        EXPECT_EQ(RegReadInt("Data", counter), 5) << counter;
}

TEST(RecentPatterns, ACounterFromTheFileStopsAtItsLargestValue)
{
    // The first value is too large for an int and the second is the largest one, where adding 1
    // would overflow. A negative value ends at 0 after the count.
    for (const char* stored : {"99999999999999999999", "2147483647", "-5"}) {
        RegWrite("Data", "Today", QString(stored));
        CountNewPattern();
        EXPECT_EQ(RegReadNumber("Data", "Today", 0), QString(stored).startsWith('-') ? 0 : 2147483647) << stored;
    }
}

TEST(PatternNotesFile, HasThreeForms)
{
    const auto read = [](const QByteArray& bytes) { return ReadNoteFile(WriteScratch("a.not", bytes)); };
    // Two lengths of two bytes, low byte first, 0 and 2, and then the texts. The size is given
    // because the bytes contain zeros, which would end a plain string.
    const QByteArray counted("\0\0\2\0ok", 6);
    EXPECT_EQ(read("G4" + counted), (PatternNotesRec{"", "ok"}));
    EXPECT_EQ(read("V3" + QByteArray(80, 'x') + counted), (PatternNotesRec{"", "ok"}));
    EXPECT_EQ(read("one||||two||||three"), (PatternNotesRec{"one", "two||||three"}));
    EXPECT_EQ(read(QByteArray(20000, 'x'))->Private.size(), 10240);
    EXPECT_FALSE(read("short"));
    // The first length reads 0x0110, or 272 bytes, more than the file holds.
    EXPECT_FALSE(read("G4\x10\x01 cut off"));
    // The bytes fb ff are -5 as a signed length.
    EXPECT_FALSE(read("G4" + QByteArray("\xfb\xff\2\0ok", 6)));
}

TEST(PatternNotesFile, FollowsThePatternUnlessMarked)
{
    // The mark saves the notes from one new pattern only: it is used up by the first, so the
    // second brings its own notes.
    PatternNotes = {"mine", KeepNoteMark};
    InstallPattern(FlatScan());
    EXPECT_EQ(PatternNotes, (PatternNotesRec{"mine", ""}));

    Pattern scan = FlatScan();
    scan.Folder = Scratch() + u'/';
    WriteScratch("flat.not", "its own");
    InstallPattern(scan);
    EXPECT_EQ(PatternNotes.Private, "its own");
}

TEST(DataEdit, RedrawsReshapesAndRestores)
{
    InstallPattern(FlatScan());
    // Nothing can be restored before UndoCounts is filled.
    EXPECT_FALSE(EditDataPoint(DataEdit::Restore, At(30, 0)));
    UndoCounts = WorkCounts;
    // Without noise the redrawn counts are exact and can be compared for equality.
    Prefs.NoiseSigma = 0;
    // Drawn from right to left, to show that the order of the ends does not matter. Points are
    // 0.02 degree apart from 10, so 20, 30 and 40 degrees are points 500, 1000 and 1500; point 499
    // lies just outside.
    ASSERT_TRUE(EditDataSegment(DataEdit::Redraw, At(40, 400), At(20, 200)));
    EXPECT_EQ((std::array{WorkCounts[499], WorkCounts[500], WorkCounts[1000], WorkCounts[1500]}),
              (std::array{100, 200, 300, 400}));

    // The segment reaches past both ends of the pattern, which runs from 10 to 90, and is cut to
    // it.
    ASSERT_TRUE(EditDataSegment(DataEdit::Restore, At(5, 0), At(95, 0)));
    EXPECT_EQ(WorkCounts, UndoCounts);

    ReshapeSegment({2000, 2100}, 180, 180);
    EXPECT_EQ(WorkCounts[2050], 200);
    // Counts of 0 could not be reshaped by a factor alone, yet the point gets 90 / 0.9 = 100, just
    // as 180 gave 200 above.
    std::fill_n(WorkCounts.begin(), 10, 0);
    ReshapeSegment({0, 9}, 90, 90);
    EXPECT_EQ(WorkCounts[5], 100);

    // A view that reaches below 0: a click under the zero line sets the point to 0.
    SetPlotRange(20, 40, -200, 400);
    const QPoint belowZero(AnglePoint(30), IntensityToY(0) + 600);
    // Makes sure that the click really is below zero, or the next check would prove nothing.
    ASSERT_LT(ScaleIntensity(belowZero.y()), 0);
    ASSERT_TRUE(EditDataPoint(DataEdit::Redraw, belowZero));
    EXPECT_EQ(WorkCounts[CurrentScan.PointAt(30)], 0);
    ASSERT_TRUE(EditDataPoint(DataEdit::Redraw, At(30, 150)));
    // A click falls on a whole unit of the plot, so the counts come back only nearly.
    EXPECT_NEAR(WorkCounts[CurrentScan.PointAt(30)], 150, 2);
}

} // namespace
} // namespace kelo
