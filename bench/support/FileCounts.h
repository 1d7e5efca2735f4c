// The file counts a benchmark runs at: `--files=N[,N...]` on its command line (taken off it
// before the benchmark library sees it), or its own defaults.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline std::vector<int> FileCountsFrom(int& argc, char** argv, const std::vector<int>& defaults) {
    constexpr const char* option = "--files=";
    std::vector<int> counts;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, std::strlen(option)) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string list = argv[i] + std::strlen(option);
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            char* end = nullptr;
            const long count = std::strtol(list.c_str() + start, &end, 10);
            if (end != list.c_str() + comma || count < 1 || count > 10'000'000) {
                std::fprintf(stderr, "--files takes file counts from 1 to 10000000: %s\n",
                             list.c_str());
                std::exit(2);
            }
            counts.push_back(static_cast<int>(count));
            start = comma + 1;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return counts.empty() ? defaults : counts;
}

// Turns of a scenario at `files` files: fewer where one turn takes long.
inline int TurnsAt(int files, int turns) {
    return files >= 1'000'000 ? std::min(turns, 3) : turns;
}

// A scenario timed by its own clock, in milliseconds.
inline benchmark::internal::Benchmark* TimedByHand(benchmark::internal::Benchmark* scenario) {
    return scenario->UseManualTime()->Unit(benchmark::kMillisecond);
}
