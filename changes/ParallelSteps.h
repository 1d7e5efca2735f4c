// Steps of one kind, one per entry, run on a few threads at once: the calls a change makes on a
// local disk are mostly the kernel's own work, which runs side by side on different files.
#pragma once

#include <cstddef>
#include <functional>

// How many threads a change runs on where it may run on several: the cores the program may run
// on, at most four (the kernel's own file systems gain little beyond).
unsigned StepThreads();

// Runs `step(i)` for each i from `first` to `end`, started in that order, on `threads` threads
// at once (this one among them; it alone when 1), each thread taking a run of neighbouring
// steps at a time. After each step this thread makes, `between(started)` is called here with how
// many steps have been started; once it returns false, the runs begun are ended and no more are
// started. Gives how many were made: the steps from `first` to `first + made`, each ended. A step
// that throws stops the start of others; its exception is thrown here once the others have
// ended.
std::size_t RunSteps(std::size_t first, std::size_t end, unsigned threads,
                     const std::function<void(std::size_t index)>& step,
                     const std::function<bool(std::size_t started)>& between);

// Runs `step(i)` for each i below `count` as a change runs its entries: on StepThreads() threads
// when `together` (every entry on a volume of the kernel's own), otherwise one after the other.
void RunEachStep(std::size_t count, bool together,
                 const std::function<void(std::size_t index)>& step);
