// Run by the kill test, so that it can be killed at any point:
//   apply FOLDER ATTRIBUTES rename|keep   the "Multiple Files" change of every file in FOLDER
//                                         (new times and ATTRIBUTES, and each file renamed to
//                                         NAME.moved when asked), as "Apply!" makes it; prints
//                                         a line once the first file is changed; ends with 4
//                                         when the report tells anything
//         ... pause                       the same, stopped (SIGSTOP) once it has printed it
//         ... undo                        the same, then undone whole as "Undo Last Change"
//                                         does; prints a line as the undo begins; ends
//                                         with 5 when it did not put back every file
//   recover back|finish                   puts back, or finishes, what a journal left behind
//                                         holds, as start-up does with either answer; prints
//                                         how many entries the journals held and how many of
//                                         them were not put back (or finished) whole
#include "apply/ChangeReport.h"
#include "services/PutBack.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

enum class Then { Nothing, Pause, Undo };

// `Pause`: stopped (SIGSTOP) once the first file has been changed, for the test to change the
// world before it goes on. `Undo`: the change undone once it has ended.
int Apply(const std::filesystem::path& folder, std::uint32_t attributes, bool rename, Then then) {
    std::vector<NativePath> paths;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        paths.push_back(item.path().native());
    std::sort(paths.begin(), paths.end());

    FileEdits edits;
    edits.times.emplace(CombineDateTime({2001, 2, 3, 4, 5, 6, 7}),
                        // Past 2038, which ext4's small inodes do not keep.
                        CombineDateTime({2050, 12, 24, 21, 22, 23, 240}),
                        CombineDateTime({2011, 7, 15, 16, 17, 18, 190}));
    edits.attributes = attributes;
    ApplyReport report;
    std::vector<ShownEntry> entries;
    for (const NativePath& path : paths)
        entries.push_back({path, false, {}, nullptr, EntryKind::File});
    const auto plan = [&](std::size_t index, PlannedChange& planned) {
        PlanEdits(edits, planned);
        if (rename)
            planned.renamedTo = paths[index] + ".moved";
        return true;
    };
    bool told = false;
    const auto tellFirst = [then, &told](std::size_t made, Stage stage) {
        if (stage == Stage::Changing && made >= 1 && !told) {
            told = true;
            std::fputs("changing\n", stdout);
            std::fflush(stdout);
            if (then == Then::Pause)
                raise(SIGSTOP);
        }
    };
    ChangeReporter reporter(report);
    const ChangesMade made = MakeJournaledChanges(entries, plan, reporter, tellFirst);
    if (made.notJournaled) {
        std::fprintf(stderr, "journal not written: %s\n", made.notJournaled.message().c_str());
        return 3;
    }
    // A volume that keeps times otherwise than given is told in the report; the undo goes on.
    const bool reported = !report.empty();
    if (reported)
        std::fprintf(stderr, "%s\n", qPrintable(report.text()));
    if (then != Then::Undo)
        return reported ? 4 : 0;
    std::fputs("undoing\n", stdout);
    std::fflush(stdout);
    ChangeJournal journal;
    PutBackOutcome outcome;
    if (const std::error_code error =
            PutBackAll(made.done, PutBackRule::ExactlyAsLeft, &journal, outcome)) {
        std::fprintf(stderr, "journal not written: %s\n", error.message().c_str());
        return 3;
    }
    for (const auto& list : {outcome.leftAlone, outcome.failed})
        for (const EntryNotPutBack& entry : list)
            std::fprintf(stderr, "%s: %s\n", entry.path.c_str(), entry.why.message().c_str());
    if (!outcome.leftAlone.empty() || !outcome.failed.empty())
        return 5;
    return reported ? 4 : 0;
}

int Recover(bool finish) {
    std::size_t held = 0, notWhole = 0;
    for (LeftJournal& left : FindLeftJournals()) {
        std::vector<JournalEntry> entries;
        if (const std::error_code error = left.Read(entries)) {
            std::fprintf(stderr, "journal not read: %s\n", error.message().c_str());
            return 5;
        }
        PutBackOutcome outcome;
        PutBackAll(CompactEntries(finish ? TheOtherWay(entries) : entries),
                   PutBackRule::LeftByChange, nullptr, outcome);
        for (const auto& list : {outcome.leftAlone, outcome.failed})
            for (const EntryNotPutBack& entry : list)
                std::fprintf(stderr, "%s: %s\n", entry.path.c_str(), entry.why.message().c_str());
        held += entries.size();
        notWhole += outcome.leftAlone.size() + outcome.failed.size();
        if (!NothingLeftToDo(outcome))
            continue;
        if (const std::error_code error = left.Remove()) {
            std::fprintf(stderr, "journal not removed: %s\n", error.message().c_str());
            return 6;
        }
    }
    std::printf("%zu %zu\n", held, notWhole);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    const std::string then = argc == 6 ? argv[5] : "";
    if (command == "apply" && (argc == 5 || then == "pause" || then == "undo"))
        return Apply(argv[2], static_cast<std::uint32_t>(std::stoul(argv[3])),
                     std::string(argv[4]) == "rename",
                     then == "pause"  ? Then::Pause
                     : then == "undo" ? Then::Undo
                                      : Then::Nothing);
    const std::string way = argc == 3 ? argv[2] : "";
    if (command == "recover" && (way == "back" || way == "finish"))
        return Recover(way == "finish");
    std::fprintf(stderr,
                 "usage: %s apply FOLDER ATTRIBUTES rename|keep [pause|undo] | recover "
                 "back|finish\n",
                 argv[0]);
    return 2;
}
