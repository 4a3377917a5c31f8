/*
 * Checks on real threads how work split into batches is shared out, reported on, stopped and
 * failed. InParallelWatched keeps the calling thread for the progress callback and does the
 * batches elsewhere, while InParallel lets the caller take batches too, so the tests treat the
 * caller's thread differently. The batches record what they did in counters captured by reference,
 * which are checked once the call has returned. Sleeps make batches overlap or last long enough to
 * be reported on, so shortening them can leave a check with nothing to see.
 */
#include "numlib/parallel.h"

#include <gmock/gmock.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace kelo {
namespace {

using namespace std::chrono_literals;

TEST(InParallelWatched, DoesEveryItemOnceAndReportsTheShareDoneOnTheCallersThread)
{
    // A count of 0 leaves the number of threads to the function.
    for (const unsigned threads : {1U, 3U, 0U}) {
        // 40 items in batches of 3 make 13 full batches and a last one of a single item, so End
        // has to be cut to the item count or the loop would run past the vector.
        std::vector<int> done(40);
        std::mutex lock;
        std::vector<double> shares;
        bool elsewhere = false;
        const std::thread::id caller = std::this_thread::get_id();
        const bool finished = InParallelWatched(
            done.size(), 3, threads,
            [&](Batch batch, const std::atomic<bool>&) {
                EXPECT_NE(std::this_thread::get_id(), caller);
                std::this_thread::sleep_for(5ms);
                // Under the lock an item handed out twice shows as a count of 2 instead of a data
                // race; the sleep stays outside so that batches can overlap.
                const std::scoped_lock hold(lock);
                for (std::size_t i = batch.First; i < batch.End; ++i)
                    ++done[i];
            },
            [&](double share) {
                // Latched, so that a single report from another thread is still seen after the
                // run.
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                shares.push_back(share);
                return true;
            },
            10ms);
        EXPECT_TRUE(finished) << threads;
        EXPECT_THAT(done, testing::Each(1)) << threads;
        EXPECT_FALSE(elsewhere);
        ASSERT_FALSE(shares.empty());
        EXPECT_TRUE(std::ranges::is_sorted(shares)) << threads;
        // Compared exactly: the last report has to be 1.0 itself, not a sum that rounding left
        // just short of it.
        EXPECT_EQ(shares.back(), 1.0) << threads;
    }
}

TEST(InParallelWatched, TheShareGoesByTheWeightOfTheBatchesFinished)
{
    // One thread takes the batches in order: the first weighs as much as the other three together.
    const std::vector<double> weights{3, 1, 1, 1};
    // By weight the shares are 3/6, 4/6, 5/6 and 6/6; counting batches would give 1/4 after the
    // first.
    std::vector<double> shares;
    InParallelWatched(
        weights.size(), 1, 1, [&](Batch, const std::atomic<bool>&) { std::this_thread::sleep_for(30ms); },
        [&](double share) {
            shares.push_back(share);
            return true;
        },
        5ms, [&](Batch batch) { return weights[batch.First]; });
    for (const double share : shares)
        EXPECT_THAT(share, testing::AnyOf(0.0, testing::DoubleNear(0.5, 1e-12), testing::DoubleNear(4.0 / 6, 1e-12),
                                          testing::DoubleNear(5.0 / 6, 1e-12), 1.0));
    // The second batch sleeps 30 ms against a report every 5 ms, so 0.5 stands long enough to be
    // reported.
    EXPECT_THAT(shares, testing::Contains(testing::DoubleNear(0.5, 1e-12)));
}

TEST(InParallelWatched, AStopEndsTheBatchesUnderWayAndLeavesTheRest)
{
    // Each batch would take a minute unless asked to stop.
    std::atomic<int> begun = 0;
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool finished = InParallelWatched(
        100, 1, 4,
        [&](Batch, const std::atomic<bool>& stop) {
            ++begun;
            for (int i = 0; i < 6000 && !stop; ++i)
                std::this_thread::sleep_for(10ms);
        },
        [&](double) { return ++calls < 3; }, 20ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(finished);
    // The third report returns false, and no report may follow it.
    EXPECT_EQ(calls, 3);
    // No batch ends before the stop, so each of the 4 threads can have begun one at most.
    EXPECT_LE(begun, 4);
    EXPECT_LT(took, 5s);
}

TEST(InParallelWatched, WhatABatchThrowsIsThrownToTheCaller)
{
    std::atomic<int> begun = 0;
    EXPECT_THROW(InParallelWatched(
                     50, 1, 2,
                     [&](Batch batch, const std::atomic<bool>&) {
                         ++begun;
                         if (batch.Number == 3)
                             throw std::runtime_error("batch 3");
                         // Slows the other thread, which could otherwise run through the remaining
                         // batches before the exception stops it.
                         std::this_thread::sleep_for(5ms);
                     },
                     [](double) { return true; }, 10ms),
                 std::runtime_error);
    EXPECT_LT(begun, 50);
}

TEST(InParallel, DoesEveryItemOnceInCallAfterCallAndInCallsThatABatchMakes)
{
    // Calls one after another hand their batches to the same threads, and a batch may share out work of its own.
    for (int call = 0; call < 200; ++call) {
        std::vector<std::atomic<int>> done(60);
        // One slot for each pair of outer item and inner part: part 3 of item 5 counts in slot 5 *
        // 8 + 3 = 43.
        std::vector<std::atomic<int>> inner(60 * 8);
        const bool finished =
            InParallel(done.size(), 3, 4,
                       [&](Batch batch) {
                           for (std::size_t i = batch.First; i < batch.End; ++i) {
                               ++done[i];
                               InParallel(8, 1, 3, [&](Batch part) { ++inner[i * 8 + part.First]; }, {});
                           }
                       },
                       {});
        ASSERT_TRUE(finished);
        for (std::size_t i = 0; i < done.size(); ++i)
            ASSERT_EQ(done[i], 1) << call << " " << i;
        for (std::size_t i = 0; i < inner.size(); ++i)
            ASSERT_EQ(inner[i], 1) << call << " " << i;
    }
}

TEST(InParallel, EndsOnlyOnceEveryBatchBegunHasEnded)
{
    // What a batch throws reaches the caller, and no batch is still at work on the caller's data after the call.
    // The other threads' batches wait until the caller has refused to go on, so that however the threads are
    // scheduled on a busy machine the caller is asked before every batch has begun.
    for (const bool throws : {false, true}) {
        std::atomic<int> begun = 0;
        std::atomic<int> ended = 0;
        std::atomic<bool> refused = false;
        const auto caller = std::this_thread::get_id();
        const auto run = [&] {
            return InParallel(
                40, 1, 4,
                [&](Batch batch) {
                    ++begun;
                    std::this_thread::sleep_for(2ms);
                    // The caller must not wait here, since its own progress callback does the
                    // refusing; the limit of 5000 rounds keeps the test from hanging if no refusal
                    // comes.
                    for (int wait = 0; std::this_thread::get_id() != caller && !refused && wait < 5000; ++wait)
                        std::this_thread::sleep_for(1ms);
                    if (throws && batch.Number == 5) {
                        // Set before the throw, which leaves the batch at once; batches waiting on
                        // other threads would otherwise sit out their limit.
                        refused = true;
                        throw std::runtime_error("batch 5");
                    }
                    ++ended;
                },
                [&](double share) {
                    if (share < 0.5)
                        return true;
                    refused = true;
                    return false;
                });
        };
        if (throws)
            EXPECT_THROW(run(), std::runtime_error);
        else
            EXPECT_FALSE(run());
        const int atReturn = ended;
        // The batch that throws counts as begun but never reaches the increment of ended, hence
        // the 1 taken off.
        EXPECT_EQ(begun - (throws ? 1 : 0), atReturn) << throws;
        EXPECT_LT(begun, 40) << throws;
        // Gives a batch still running after the return time to show up in ended.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(ended, atReturn) << throws;
    }
}

#ifdef __linux__
TEST(InParallel, TakesAsManyThreadsAsTheCoresThatTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    // EXPECT rather than ASSERT while the thread is pinned, so that a failure does not return
    // before the old mask is put back.
    EXPECT_EQ(UsableCores(), 1U);
    std::set<std::thread::id> threads;
    std::mutex lock;
    InParallel(64, 1, 0,
               [&](Batch) {
                   std::this_thread::sleep_for(1ms);
                   const std::lock_guard guard(lock);
                   threads.insert(std::this_thread::get_id());
               },
               {});
    EXPECT_EQ(threads.size(), 1U);
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(UsableCores(), unsigned(CPU_COUNT(&all)));
}
#endif

} // namespace
} // namespace kelo
