/*
 * Checks the status line, the busy cursor, progress gauges and pauses, which share one state: the
 * text on show, its history, the busy flag and the stop request. A text yields or stands according
 * to what came before it, so the checks depend on the order of the calls. A running Progress holds
 * the line until it ends, by End() or by leaving its block.
 */
#include "engine/core/keystate.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "support/engine/scriptedfeedback.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using namespace std::chrono_literals;

TEST(StatusLine, AHeldTextYieldsOnlyToABusyText)
{
    ShowStatus(Status::Held, " Saved ");
    ShowStatus(Status::Logged, "Next");
    ShowIdle();
    EXPECT_EQ(StatusLine().Text, "Saved");
    EXPECT_EQ(User().Beeps, 2);

    ShowBusy(Status::Logged, "Reading");
    EXPECT_EQ(StatusLine().Text, "Reading...");
    EXPECT_TRUE(User().Busy);

    ShowIdle();
    EXPECT_EQ(StatusLine().Text, "Press F1 for Help");
    EXPECT_FALSE(User().Busy);
}

TEST(StatusLine, AGaugeEndsTheHoldSoThatTheResultAfterItIsTold)
{
    ShowStatus(Status::Held, "Background Stands above the Counts");
    {
        const Progress search("Search/Match");
        EXPECT_EQ(StatusLine().Text, "Search/Match...");
    }
    ShowStatus(Status::Held, "No Match Found");
    EXPECT_EQ(StatusLine().Text, "No Match Found");
    EXPECT_EQ(StatusLine().History.value(0), "No Match Found");

    // Without a gauge between them, the held text still stands against the next.
    ShowStatus(Status::Logged, "Next");
    EXPECT_EQ(StatusLine().Text, "No Match Found");
}

TEST(StatusLine, TheHistorySkipsRepeatsAndReadOutsAndIsTrimmed)
{
    ShowStatus(Status::Plain, "A");
    // The read-out between the two leaves no entry, so the second "A" still counts as a repeat of
    // the newest.
    ShowStatus(Status::Transient, "2T=30");
    ShowStatus(Status::Plain, "A");
    EXPECT_EQ(StatusLine().History, QStringList{"A"});

    for (int entry = 2; entry <= 501; ++entry)
        AddStatusHistory(QString::number(entry));
    // The list may grow to 501; one more cuts it to the newest 401, so trimming does not run on
    // each addition.
    EXPECT_EQ(StatusLine().History.size(), 501);
    AddStatusHistory("502");
    EXPECT_EQ(StatusLine().History.size(), 401);
    EXPECT_EQ(StatusLine().History.first(), "502");
}

TEST(BusyCursor, NestsAndSurvivesBeingCleared)
{
    {
        const BusyCursor outer;
        {
            const BusyCursor inner;
        }
        EXPECT_TRUE(User().Busy);
        // This clears the cursor under outer, which then ends with nothing left to undo. A later
        // cursor must still show.
        ClearBusy();
        EXPECT_FALSE(User().Busy);
    }
    const BusyCursor later;
    EXPECT_TRUE(User().Busy);
}

TEST(Progress, KeepsItsTitleAndStopsOnEscape)
{
    User().EscapeAtFraction = 0.5;
    Progress progress("Searching");
    int done = 0;
    // Update() answers false at 5 of 10, the scripted fraction, so done stays 5.
    while (done < 10 && progress.Update(done, 10))
        ++done;
    ShowStatus(Status::Logged, "Dropped");

    EXPECT_EQ(done, 5);
    EXPECT_EQ(StatusLine().Text, "Searching...");
    EXPECT_THAT(GaugeText().toStdString(), testing::EndsWith("(50.0%) (ESC to Stop)"));
    EXPECT_TRUE(progress.End());
    EXPECT_FALSE(StopRequested() || User().Busy);
    EXPECT_EQ(GaugeText(), "");
    // What came while the gauge ran is gone for good: not told, logged or beeped once it has ended.
    EXPECT_EQ(StatusLine().Tone, StatusTone::Idle);
    EXPECT_FALSE(StatusLine().History.contains("Dropped"));
    EXPECT_EQ(User().Beeps, 0);
}

TEST(Progress, AStopInsideHoldsOutside)
{
    Progress files("Files");
    {
        Progress fit("Fitting");
        RequestStop();
    }
    EXPECT_EQ(StatusLine().Text, "Files...");
    EXPECT_TRUE(User().Busy);
    // The stop outlives the inner gauge, so that the outer work sees it and quits as well.
    EXPECT_FALSE(files.Update(0.5));
}

TEST(Progress, Estimates)
{
    // The time is shown as given, not worked out from the fraction.
    EXPECT_EQ(EstimateText(30min, 0.25), "00:30 (25.0%) (ESC to Stop)");
    EXPECT_EQ(EstimateText(59s, 0.9), "00:00:59 (90.0%) (ESC to Stop)");
}

TEST(PauseTicks, OnlyALongPauseIsHeldByTheSpaceBar)
{
    User().SpacePresses = 2;
    PauseTicks(8);
    EXPECT_EQ(User().Waited, 8 * ClockTick);

    PauseTicks(9);
    EXPECT_EQ(User().Waited, 9 * ClockTick);
    // The 8 ticks left no entry, so the one message comes from the pause of 9.
    EXPECT_EQ(StatusLine().History, QStringList{"Pause - Press Spacebar to Resume..."});
    EXPECT_EQ(StatusLine().Tone, StatusTone::Idle);
}

} // namespace
} // namespace kelo
