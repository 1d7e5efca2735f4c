// Reading everything the panel shows for one file and writing it as "Apply!" does, through the
// file services, in turns with the least any program pays for the same: statx and getxattr to
// read; chmod, utimensat and setxattr to write.
#include "ChangeJournal.h"
#include "DosAttrib.h"
#include "Entry.h"
#include "FileAttributes.h"

#include "bench/support/Floors.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Calls per turn: one call alone is too short to time. The benchmark's time is per call.
constexpr int callsPerTurn = 200;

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

template <class Call> double msPerCall(Call call) {
    return TimedMs([&] {
               for (int i = 0; i < callsPerTurn; ++i)
                   call(i);
           }) /
           callsPerTurn;
}

void ReadOneFile(benchmark::State& state) {
    BenchFile file;
    Turns turns;
    for (auto _ : state) {
        turns.programMs.push_back(msPerCall([&](int) {
            EntryState entry;
            std::error_code error;
            benchmark::DoNotOptimize(ReadEntryState(file.path, entry, error));
        }));
        turns.floorMs.push_back(msPerCall([&](int) { StatxAndGetxattr(file.path.c_str()); }));
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
}

// New times (all three) and a new attribute value at every call, as an apply step writes them:
// one read of the entry, then the change; the floor writes the same values.
void WriteOneFile(benchmark::State& state) {
    BenchFile file;
    const UtcMilliseconds days[2] = {1577930645006, 1625728211012};
    const std::uint32_t values[2] = {attr::Hidden, attr::Normal};
    const timespec times[2][2] = {{{1577930645, 6'000'000}, {1577930645, 6'000'000}},
                                  {{1625728211, 12'000'000}, {1625728211, 12'000'000}}};
    const std::string stored[2] = {
        FormatDosAttrib(attr::Hidden, NtTimeFromUtcMilliseconds(days[0])),
        FormatDosAttrib(0, NtTimeFromUtcMilliseconds(days[1]))};
    Turns turns;
    for (auto _ : state) {
        turns.programMs.push_back(msPerCall([&](int i) {
            EntryState seen;
            std::error_code error;
            ReadEntryState(file.path, seen, error);
            const UtcMilliseconds when = days[i & 1];
            benchmark::DoNotOptimize(
                ChangeEntry(file.path, seen, {when, when, when, values[i & 1], {}}));
        }));
        turns.floorMs.push_back(msPerCall([&](int i) {
            ChmodUtimensatSetxattr(file.path.c_str(), 0644, times[i & 1], stored[i & 1]);
        }));
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
}

// The journal an apply to 100,000 files writes before its first change: each entry's state after
// worked out, the journal made, written, made durable and put in place, and removed at the end.
// The floor writes and syncs as many bytes to a file of its own.
void JournalOf100000Files(benchmark::State& state) {
    BenchFile file;
    setenv("XDG_STATE_HOME", file.folder.c_str(), 1);
    constexpr int files = 100'000;
    // Each entry as a hidden file with its stored record reads.
    EntryState hidden;
    std::error_code error;
    ReadEntryState(file.path, hidden, error);
    ChangeEntry(file.path, hidden, {1577930645006, 1577930645006, 1577930645006, attr::Hidden, {}});
    ReadEntryState(file.path, hidden, error);
    const EntryChange change{1625728211012, 1625728211012, 1625728211012, attr::Normal, {}};
    std::vector<std::pair<NativePath, EntryState>> planned;
    for (int i = 0; i < files; ++i) {
        planned.emplace_back((file.folder / ("file-" + std::to_string(i) + ".txt")).native(),
                             hidden);
        planned.back().second.identity.index += static_cast<std::uint64_t>(i);
    }
    std::size_t bytes = 0;
    Turns turns;
    for (auto _ : state) {
        turns.programMs.push_back(TimedMs([&] {
            std::vector<JournalEntry> entries;
            entries.reserve(planned.size());
            for (const auto& [path, before] : planned)
                entries.push_back({path, {}, before, ExpectedAfter(before, change)});
            ChangeJournal journal;
            journal.Write(entries);
            journal.Remove();
            if (bytes == 0)
                bytes = EncodeJournal(entries).size();
        }));
        const std::string same(bytes, 'x');
        const std::string floorPath = (file.folder / "floor").native();
        turns.floorMs.push_back(TimedMs([&] {
            const int descriptor = open(floorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            benchmark::DoNotOptimize(write(descriptor, same.data(), same.size()));
            fsync(descriptor);
            close(descriptor);
        }));
        unlink(floorPath.c_str());
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    turns.report(state);
}

BENCHMARK(ReadOneFile)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOneFile)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(JournalOf100000Files)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
