// The cost of reading and writing everything the panel shows for one file, next to a plain loop
// of the same system calls: the services should stay within 1.5 times that floor.
#include "DosAttrib.h"
#include "FileAttributes.h"
#include "FileSize.h"
#include "PlayDates.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr unsigned TimesMask =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

class BenchFile {
public:
    BenchFile() {
        folder =
            std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "file.txt").native();
        std::ofstream(path) << "some data";
    }
    ~BenchFile() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};

void Stat(const std::string& path, unsigned mask, struct statx& status) {
    statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, mask, &status);
}

void GetStored(const std::string& path) {
    char value[256];
    benchmark::DoNotOptimize(getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value));
}

void FullReadServices(benchmark::State& state) {
    BenchFile file;
    for (auto _ : state) {
        TDateTime created, modified, accessed;
        benchmark::DoNotOptimize(ReadFileDates(file.path, created, modified, accessed));
        benchmark::DoNotOptimize(ReadAttributes(file.path));
        benchmark::DoNotOptimize(FileSizeOf(file.path));
    }
}

// ReadFileDates: statx + getxattr; ReadAttributes: statx + getxattr; FileSizeOf: statx.
void FullReadSystemCalls(benchmark::State& state) {
    BenchFile file;
    struct statx status;
    for (auto _ : state) {
        Stat(file.path, TimesMask, status);
        GetStored(file.path);
        Stat(file.path, STATX_TYPE | STATX_MODE, status);
        GetStored(file.path);
        Stat(file.path, STATX_TYPE | STATX_SIZE, status);
        benchmark::DoNotOptimize(status);
    }
}

// New times (all three) and a new attribute value every time, as an apply step writes them.
void FullWriteServices(benchmark::State& state) {
    BenchFile file;
    const TDateTime days[2] = {CombineDateTime({2020, 1, 2, 3, 4, 5, 6}),
                               CombineDateTime({2021, 7, 8, 9, 10, 11, 12})};
    const std::uint32_t values[2] = {attr::Hidden, attr::Normal};
    int turn = 0;
    std::error_code error;
    for (auto _ : state) {
        turn ^= 1;
        const TDateTime when = days[turn];
        benchmark::DoNotOptimize(WriteFileDates(file.path, when, when, when, error));
        benchmark::DoNotOptimize(ReplaceAttributes(file.path, values[turn], error));
    }
}

// WriteFileDates: statx + getxattr, utimensat, statx + getxattr + setxattr for the creation
// time; ReplaceAttributes: statx + getxattr + setxattr. The stored values change as the
// services change them (the file system does less for a value written twice).
void FullWriteSystemCalls(benchmark::State& state) {
    BenchFile file;
    const timespec days[2][2] = {{{1577930645, 6'000'000}, {1577930645, 6'000'000}},
                                 {{1625728211, 12'000'000}, {1625728211, 12'000'000}}};
    const std::int64_t created[2] = {NtTimeFromUtcMilliseconds(1577930645006),
                                     NtTimeFromUtcMilliseconds(1625728211012)};
    const std::uint32_t bits[2] = {0x2, 0x0};
    std::string withNewTime[2], withNewBits[2];
    for (int turn : {0, 1}) {
        withNewTime[turn] = FormatDosAttrib(bits[1 - turn], created[turn]);
        withNewBits[turn] = FormatDosAttrib(bits[turn], created[turn]);
    }
    const auto store = [&](const std::string& value) {
        setxattr(file.path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0);
    };
    struct statx status;
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        Stat(file.path, TimesMask, status);
        GetStored(file.path);
        utimensat(AT_FDCWD, file.path.c_str(), days[turn], 0);
        Stat(file.path, STATX_TYPE | STATX_MODE, status);
        GetStored(file.path);
        store(withNewTime[turn]);
        Stat(file.path, TimesMask, status);
        GetStored(file.path);
        store(withNewBits[turn]);
        benchmark::DoNotOptimize(status);
    }
}

BENCHMARK(FullReadServices);
BENCHMARK(FullReadSystemCalls);
BENCHMARK(FullWriteServices);
BENCHMARK(FullWriteSystemCalls);

} // namespace
