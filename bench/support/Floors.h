// What every benchmark measures itself against: the bare system calls that do the same work,
// timed in turns with the program within one run, so that both see the same load; and the
// medians of those turns.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

inline constexpr const char* StoredAttributesName = "user.DOSATTRIB";

inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The processor time the whole process (every thread) has used.
inline double ProcessCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// A line "Name: N kB" of /proc/self/status, in megabytes.
inline double StatusMegabytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name + ":"))
            return std::stod(line.substr(name.size() + 1)) / 1024.0;
    return 0;
}

// The resident size now, and its peak since the last ResetPeakMemory() (or the start).
inline double ResidentMegabytes() {
    return StatusMegabytes("VmRSS");
}
inline double PeakMegabytes() {
    return StatusMegabytes("VmHWM");
}
// From now on the peak counts from the resident size now.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

template <class Work> double TimedMs(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return MsSince(start);
}

inline double Median(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The samples of one scenario and of its floor, one of each per turn; the scenario's peak
// memory counts from the making of its turns.
struct Turns {
    Turns() { ResetPeakMemory(); }

    std::vector<double> programMs, floorMs;
    // Where the program works on several threads: the processor time of its turns, all threads.
    std::vector<double> programCpuMs;

    // The benchmark's time is the program's; its counters give the medians and their ratio:
    // `ms` the program, `floor_ms` the floor, `ratio` the one over the other; `cpu_ms` the
    // program's processor time, where taken; `peak_MB` the process's resident peak during the
    // scenario and `rss_MB` its resident size at the end.
    void report(benchmark::State& state) const {
        const double program = Median(programMs), floor = Median(floorMs);
        state.counters["ms"] = program;
        state.counters["floor_ms"] = floor;
        state.counters["ratio"] = floor > 0 ? program / floor : 0;
        if (!programCpuMs.empty())
            state.counters["cpu_ms"] = Median(programCpuMs);
        state.counters["peak_MB"] = PeakMegabytes();
        state.counters["rss_MB"] = ResidentMegabytes();
    }
};

// Listing: one readdir of the folder and one statx of every entry.
inline void ReaddirAndStatx(const char* folder) {
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        struct statx facts;
        statx(dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
              &facts);
        benchmark::DoNotOptimize(facts);
    }
    closedir(dir);
}

// Reading one file: its times, mode and size, and its stored attributes.
inline void StatxAndGetxattr(const char* path) {
    struct statx facts;
    statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &facts);
    char value[256];
    benchmark::DoNotOptimize(getxattr(path, StoredAttributesName, value, sizeof value));
    benchmark::DoNotOptimize(facts);
}

// Writing one file: its mode, its access and modification times, its stored attributes.
inline void ChmodUtimensatSetxattr(const char* path, mode_t mode, const timespec (&times)[2],
                                   const std::string& stored) {
    chmod(path, mode);
    utimensat(AT_FDCWD, path, times, 0);
    setxattr(path, StoredAttributesName, stored.data(), stored.size(), 0);
}

// Writing one file with the reads that make the write safe: its metadata and stored attributes
// read before (nothing is written over that was not read), then its times and stored
// attributes written. (Where the volume may clamp a time or ignore a chmod, "Apply!" reads the
// file once more after; not on the local disk the benchmarks use.)
inline void ReadThenWrite(const char* path, const timespec (&times)[2], const std::string& stored) {
    struct statx facts;
    statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &facts);
    char value[256];
    benchmark::DoNotOptimize(lgetxattr(path, StoredAttributesName, value, sizeof value));
    utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
    lsetxattr(path, StoredAttributesName, stored.data(), stored.size(), 0);
    benchmark::DoNotOptimize(facts);
}
