#include "changes/ParallelSteps.h"

#include "services/Processors.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

unsigned StepThreads() {
    // Asked once, not for each entry: the cores this process may run on, not all the machine
    // has.
    static const unsigned threads = std::clamp(ProcessorsToRunOn(), 1u, 4u);
    return threads;
}

std::size_t RunSteps(std::size_t first, std::size_t end, unsigned threads,
                     const std::function<void(std::size_t index)>& step,
                     const std::function<bool(std::size_t started)>& between) {
    if (first >= end)
        return 0;
    // Steps are handed out in runs of neighbours: side by side, neighbouring files would be
    // written in the same blocks of the file system's inode table, and wait for each other.
    // Every run handed out is made whole, so the steps below `next` are the steps made.
    const std::size_t run = threads > 1 ? 64 : 1;
    std::atomic<std::size_t> next{first};
    std::atomic<bool> stopped{false};
    std::mutex failureGuard;
    std::exception_ptr failure;
    // Makes runs of steps until none is left or they are stopped, calling `between` after each
    // step when given it.
    const auto runSteps = [&](const std::function<bool(std::size_t)>* between) {
        while (!stopped.load(std::memory_order_relaxed)) {
            const std::size_t from = next.fetch_add(run);
            if (from >= end)
                return;
            for (std::size_t index = from; index < std::min(end, from + run); ++index) {
                try {
                    step(index);
                } catch (...) {
                    const std::lock_guard lock(failureGuard);
                    if (!failure)
                        failure = std::current_exception();
                    stopped = true;
                    return;
                }
                if (between && !stopped && !(*between)(std::min(next.load(), end) - first))
                    stopped = true;
            }
        }
    };
    std::vector<std::thread> others;
    try {
        for (unsigned i = 1; i < threads && i * run < end - first; ++i)
            others.emplace_back([&] { runSteps(nullptr); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one share the steps.
    }
    runSteps(&between);
    for (std::thread& other : others)
        other.join();
    if (failure)
        std::rethrow_exception(failure);
    return std::min(next.load(), end) - first;
}

void RunEachStep(std::size_t count, bool together,
                 const std::function<void(std::size_t index)>& step) {
    RunSteps(0, count, together ? StepThreads() : 1, step, [](std::size_t) { return true; });
}
