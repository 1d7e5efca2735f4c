// Steps run side by side: each is made once, a stop leaves exactly a first part of them made
// (what the undo of a cancelled change relies on), and a step's failure reaches the caller.
#include "changes/ParallelSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// How often each index was made.
struct Made {
    explicit Made(std::size_t count) : times(count) {}
    std::vector<std::atomic<int>> times;
    void operator()(std::size_t index) { ++times[index]; }
};

TEST(RunSteps, MakesEveryStepOnceOnAnyNumberOfThreads) {
    for (const unsigned threads : {1u, 2u, 4u, 9u})
        for (const std::size_t count : {0u, 1u, 63u, 64u, 65u, 1000u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " steps");
            const std::size_t first = 5;
            Made made(first + count);
            std::size_t lastStarted = 0;
            EXPECT_EQ(RunSteps(
                          first, first + count, threads, [&](std::size_t i) { made(i); },
                          [&](std::size_t started) {
                              EXPECT_GE(started, lastStarted);
                              lastStarted = started;
                              return true;
                          }),
                      count);
            for (std::size_t i = 0; i < first + count; ++i)
                EXPECT_EQ(made.times[i], i < first ? 0 : 1) << i;
        }
}

TEST(RunSteps, AStopLeavesTheFirstStepsMadeAndNoOther) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const std::size_t count = 5000;
        Made made(count);
        const std::size_t stopAt = 300;
        // The other threads' steps wait until the stop is said, so that it comes before every
        // step is made however the threads are scheduled (under Wine a short sleep holds none).
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> stopSaid{false};
        const std::size_t steps = RunSteps(
            0, count, threads,
            [&](std::size_t i) {
                while (std::this_thread::get_id() != caller && !stopSaid)
                    std::this_thread::yield();
                made(i);
            },
            [&](std::size_t started) {
                stopSaid = started >= stopAt;
                return !stopSaid;
            });
        // One at a time it stops at once; side by side, once the runs begun are made.
        if (threads == 1) {
            EXPECT_EQ(steps, stopAt);
        }
        EXPECT_GE(steps, stopAt);
        EXPECT_LT(steps, count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(made.times[i], i < steps ? 1 : 0) << i;
    }
}

TEST(RunSteps, AStepThatThrowsIsThrownHereOnceTheOthersEnded) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::atomic<int> running{0}, made{0};
        EXPECT_THROW(RunSteps(
                         0, 10000, threads,
                         [&](std::size_t i) {
                             ++running;
                             std::this_thread::sleep_for(std::chrono::microseconds(10));
                             --running;
                             if (i == 700)
                                 throw std::runtime_error("step failed");
                             ++made;
                         },
                         [](std::size_t) { return true; }),
                     std::runtime_error);
        EXPECT_EQ(running, 0);
        const int madeWhenThrown = made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(made, madeWhenThrown);
        EXPECT_LT(madeWhenThrown, 10000);
    }
}

} // namespace
