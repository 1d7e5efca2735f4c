// "Apply!" over a few thousand files, killed at random points, then the recovery that start-up
// offers, with either answer (put back, finish), itself killed on the way at times: every file
// is wholly as it was (times to the nanosecond, permissions, stored record, name) or wholly as
// the change leaves it, as the answer says; and never less protected than both. On the local
// disk, on ext4 with small inodes (whole seconds, nothing past 2038) and on FAT through FUSE.
#include "services/ChangeJournal.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The driver's limit of open descriptors: it holds half as many files at once.
constexpr rlim_t DriverDescriptors = 256;
constexpr int Kills = 25;
constexpr uid_t Nobody = 65534;

// What a put-back must give back exactly.
struct Facts {
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t accessedSeconds = 0, accessedNanoseconds = 0;
    mode_t mode = 0;
    std::optional<std::string> record;
    friend bool operator==(const Facts&, const Facts&) = default;
};

// Every file of the folder by name.
using Snapshot = std::map<std::string, Facts>;

Snapshot SnapshotOf(const fs::path& folder) {
    Snapshot snapshot;
    for (const auto& item : fs::directory_iterator(folder)) {
        struct stat status;
        EXPECT_EQ(lstat(item.path().c_str(), &status), 0);
        Facts facts{status.st_mtim.tv_sec,  status.st_mtim.tv_nsec, status.st_atim.tv_sec,
                    status.st_atim.tv_nsec, status.st_mode & 07777, std::nullopt};
        char value[256];
        const ssize_t size = lgetxattr(item.path().c_str(), "user.DOSATTRIB", value, sizeof value);
        if (size >= 0)
            facts.record.emplace(value, static_cast<std::size_t>(size));
        snapshot[item.path().filename().string()] = facts;
    }
    return snapshot;
}

std::string Differences(const Snapshot& now, const Snapshot& wanted) {
    std::ostringstream text;
    int shown = 0;
    for (const auto& [name, facts] : wanted) {
        const auto found = now.find(name);
        if ((found == now.end() || !(found->second == facts)) && shown++ < 5)
            text << name << (found == now.end() ? " missing; " : " differs; ");
    }
    text << now.size() << " files, " << wanted.size() << " wanted";
    return text.str();
}

// How many files have write permission that neither their state before nor the one after the
// change gives them (a file's name may be the one before or after).
int MoreWritableThanBoth(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
    int count = 0;
    for (const auto& [name, facts] : now) {
        const std::string original = name.substr(0, name.find(".moved"));
        const auto was = before.find(original);
        auto becomes = after.find(original + ".moved");
        if (becomes == after.end())
            becomes = after.find(original);
        if (was == before.end() || becomes == after.end())
            continue;
        const mode_t allowed = (was->second.mode | becomes->second.mode) & 0222;
        count += (facts.mode & 0222 & ~allowed) != 0;
    }
    return count;
}

struct Scenario {
    const char* name;
    bool asNobody;
    std::uint32_t attributes;
    bool rename;
    // Where the files are: a folder of the temporary one, or a file system of its own mounted
    // there by this shell command (%1 the image, %2 the folder).
    const char* mount;
    int files;
    // The volume keeps a time otherwise than given, which the report of the change tells.
    bool toldTimesNotKept;
    // The permissions and stored attributes file `i` starts with.
    std::function<void(int i, mode_t& mode, std::optional<std::uint32_t>& stored)> start;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class KilledChange : public testing::Test {
protected:
    virtual const Scenario& scenario() const = 0;

    void SetUp() override {
        const std::string stamp =
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        root = fs::temp_directory_path() / ("quorvane-kill-" + stamp);
        files = root / "files";
        state = root / "state";
        fs::create_directories(state);
        fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
        // A copy of the driver that `nobody` can run, wherever the build folder is.
        driver = root / "journal_kill_driver";
        fs::copy_file(KILL_DRIVER, driver);
        fs::permissions(driver,
                        fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        const char probe = '1';
        fs::create_directories(files);
        if (scenario().asNobody && geteuid() != 0)
            GTEST_SKIP() << "running as the user nobody needs root";
        if (scenario().mount) {
            if (geteuid() != 0)
                GTEST_SKIP() << "mounting a file system image needs root";
            // In a folder of its own: FAT's top folder holds a few hundred names at most.
            volume = root / "volume";
            fs::create_directories(volume);
            if (const std::string failed = MountAfresh(); !failed.empty())
                GTEST_SKIP() << "could not mount: " << failed;
        }
        if (scenario().attributes != attr::Normal &&
            setxattr(files.c_str(), "user.quorvane-probe", &probe, 1, 0) != 0)
            GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    // A new file system of the scenario's kind on the folder for the files; the command that
    // failed, if one did. (fusefat leaves names behind that it was told to remove: the files
    // are made afresh on a file system made afresh.)
    std::string MountAfresh() {
        if (mounted)
            umount2(volume.c_str(), MNT_DETACH);
        mounted = false;
        const fs::path image = root / "volume.img";
        std::string command = scenario().mount;
        for (const auto& [mark, value] : {std::pair{"%1", image}, std::pair{"%2", volume}})
            for (std::size_t at; (at = command.find(mark)) != std::string::npos;)
                command.replace(at, 2, value.string());
        command = "(rm -f " + image.string() + " && truncate -s 64M " + image.string() + " && " +
                  command + ") >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return command;
        mounted = true;
        files = volume / "files";
        fs::create_directories(files);
        return {};
    }

    void TearDown() override {
        if (mounted)
            umount2(volume.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The files as the scenario starts them, each with its own times to the nanosecond.
    void MakeFiles() {
        if (scenario().mount) {
            ASSERT_EQ(MountAfresh(), "");
        } else {
            for (const auto& item : fs::directory_iterator(files))
                fs::remove_all(item.path());
        }
        const Scenario& scenario = this->scenario();
        for (int i = 0; i < scenario.files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%05d.txt", i);
            const fs::path path = files / name;
            std::ofstream(path) << i;
            mode_t mode = 0644;
            std::optional<std::uint32_t> stored;
            scenario.start(i, mode, stored);
            if (stored) {
                const std::string record =
                    FormatDosAttrib(*stored, 130'000'000'000'000'000 + i * 10'000'019LL);
                ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", record.data(), record.size(), 0),
                          0);
            }
            const timespec times[2] = {{1'100'000'000 + i, 999'999'999 - i},
                                       {1'000'000'000 + i, i * 7'777L}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            // FAT through FUSE keeps no permissions and says so.
            if (chmod(path.c_str(), mode) != 0) {
                ASSERT_EQ(errno, ENOSYS);
            }
            if (scenario.asNobody) {
                ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
            }
        }
        for (const fs::path& folder : {files, state})
            if (scenario.asNobody) {
                ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
            }
    }

    // Starts the driver as the scenario's user, its output to `output` when given, else nowhere,
    // and its messages to `errors` when given (a change's to nowhere otherwise).
    pid_t Start(const std::vector<std::string>& arguments, int output = -1, int errors = -1) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        dup2(output >= 0 ? output : open("/dev/null", O_WRONLY), STDOUT_FILENO);
        // A change's report (the times a volume did not keep) is not the test's.
        if (errors >= 0 || arguments[0] == "apply")
            dup2(errors >= 0 ? errors : open("/dev/null", O_WRONLY), STDERR_FILENO);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        // Few descriptors, so that the change is journaled in many blocks and a kill comes
        // between them.
        rlimit descriptors{};
        getrlimit(RLIMIT_NOFILE, &descriptors);
        descriptors.rlim_cur = std::min<rlim_t>(descriptors.rlim_cur, DriverDescriptors);
        setrlimit(RLIMIT_NOFILE, &descriptors);
        if (scenario().asNobody &&
            (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(100);
        std::vector<char*> argv{const_cast<char*>(driver.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(driver.c_str(), argv.data());
        _exit(101);
    }

    static int ExitCode(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // The files as made and as a whole change leaves them; then made afresh.
    void SnapshotsOfAWholeChange(Snapshot& before, Snapshot& after) {
        ASSERT_NO_FATAL_FAILURE(MakeFiles());
        before = SnapshotOf(files);
        ASSERT_EQ(ExitCode(Start(ApplyArguments())), WholeRunExit());
        after = SnapshotOf(files);
        ASSERT_NO_FATAL_FAILURE(MakeFiles());
    }

    // What a whole run ends with: 4 where the report tells times the volume did not keep.
    int WholeRunExit() const { return scenario().toldTimesNotKept ? 4 : 0; }

    // The first `changed` files as a whole change leaves them, the others as they were.
    Snapshot FirstChanged(const Snapshot& before, const Snapshot& after, long changed) const {
        Snapshot wanted;
        long index = 0;
        for (const auto& [name, facts] : before) {
            const auto done = after.find(scenario().rename ? name + ".moved" : name);
            if (index++ < changed && done != after.end())
                wanted[done->first] = done->second;
            else
                wanted[name] = facts;
        }
        return wanted;
    }

    // How many files are wholly neither as they were nor as the change leaves them.
    static int HalfChanged(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
        int half = 0;
        for (const auto& [name, facts] : now) {
            const auto was = before.find(name);
            const auto becomes = after.find(name);
            half += !(was != before.end() && was->second == facts) &&
                    !(becomes != after.end() && becomes->second == facts);
        }
        return half + static_cast<int>(before.size() - now.size());
    }

    std::vector<std::string> ApplyArguments() const {
        return {"apply", files.string(), std::to_string(scenario().attributes),
                scenario().rename ? "rename" : "keep"};
    }

    // Reads the driver's output until it has said `word`, or to its end; what it read.
    static std::string OutputUntil(int readEnd, const char* word) {
        std::string told;
        char buffer[32];
        for (ssize_t got; told.find(word) == std::string::npos &&
                          (got = read(readEnd, buffer, sizeof buffer)) > 0;)
            told.append(buffer, static_cast<std::size_t>(got));
        return told;
    }

    // Runs the driver and kills it `delay` after its start, or after it said `word` when given.
    void KillRun(const std::vector<std::string>& arguments, std::chrono::microseconds delay,
                 const char* word = nullptr) {
        int pipeEnds[2] = {-1, -1};
        if (word) {
            ASSERT_EQ(pipe(pipeEnds), 0);
        }
        const pid_t child = Start(arguments, pipeEnds[1]);
        if (word) {
            close(pipeEnds[1]);
            OutputUntil(pipeEnds[0], word);
        }
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        ExitCode(child);
        if (word)
            close(pipeEnds[0]);
    }

    // The driver's output, read to its end.
    static std::string OutputOf(int readEnd) {
        std::string output;
        char buffer[256];
        for (ssize_t got; (got = read(readEnd, buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(got));
        close(readEnd);
        return output;
    }

    // Runs the recovery with the answer given (killed after `killAfter` when given); how many
    // entries the journals held and how many were not put back, or nothing when it was killed
    // before it ended.
    std::optional<std::pair<long, long>>
    Recover(const char* way, std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const pid_t child = Start({"recover", way}, pipeEnds[1]);
        close(pipeEnds[1]);
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            ::kill(child, SIGKILL);
        }
        const std::string output = OutputOf(pipeEnds[0]);
        const int exit = ExitCode(child);
        if (exit == -SIGKILL && killAfter)
            return std::nullopt;
        EXPECT_EQ(exit, 0);
        std::pair<long, long> counts{-1, -1};
        std::istringstream(output) >> counts.first >> counts.second;
        return counts;
    }

    // How many entries the journals left behind hold, read as start-up reads them.
    long Journaled() const {
        long held = 0;
        for (const auto& item : fs::recursive_directory_iterator(state)) {
            if (item.path().extension() != ".journal")
                continue;
            std::ifstream in(item.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            std::vector<JournalEntry> entries;
            EXPECT_FALSE(DecodeJournal(bytes, entries));
            held += static_cast<long>(entries.size());
        }
        return held;
    }

    bool JournalLeft() const {
        for (const auto& item : fs::recursive_directory_iterator(state))
            if (item.is_regular_file())
                return true;
        return false;
    }

    fs::path root, files, state, driver, volume;
    bool mounted = false;
};

// A test of one scenario.
class JournalKill : public KilledChange, public testing::WithParamInterface<Scenario> {
protected:
    const Scenario& scenario() const override { return GetParam(); }
};

// The kills of a long test in parts that CTest runs side by side: kill `k` of a part is the k-th
// of the whole test, with its kind of moment, its answer and its random draw, as in one run.
struct KillPart {
    int first, end;
};

void PrintTo(const KillPart& part, std::ostream* out) {
    *out << "kills " << part.first << " to " << part.end - 1;
}

// Two halves: each keeps a dozen kills, so that some still come in the middle of the change and
// of the undo (about half of them do).
constexpr KillPart KillParts[] = {{0, Kills / 2 + 1}, {Kills / 2 + 1, Kills}};

class JournalKillPart : public KilledChange,
                        public testing::WithParamInterface<std::tuple<Scenario, KillPart>> {
protected:
    const Scenario& scenario() const override { return std::get<0>(GetParam()); }
    const KillPart& part() const { return std::get<1>(GetParam()); }
};

TEST_P(JournalKillPart, EveryKillIsPutRightByTheRecovery) {
    const Scenario& scenario = this->scenario();
    // What the files are before and after a whole run, and how long one takes.
    ASSERT_NO_FATAL_FAILURE(MakeFiles());
    const Snapshot before = SnapshotOf(files);
    using Clock = std::chrono::steady_clock;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const auto startedAt = Clock::now();
    const pid_t whole = Start(ApplyArguments(), pipeEnds[1]);
    close(pipeEnds[1]);
    char line[16] = {};
    ASSERT_GT(read(pipeEnds[0], line, sizeof line - 1), 0);
    const auto changingAfter = Clock::now() - startedAt;
    OutputOf(pipeEnds[0]);
    ASSERT_EQ(ExitCode(whole), WholeRunExit());
    const auto wholeRun = Clock::now() - startedAt;
    const Snapshot after = SnapshotOf(files);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_NE(after, before);
    ASSERT_FALSE(JournalLeft());

    // Every other kill anywhere in a run, the others while files are being changed; every
    // other answer puts back, the others finish; every third recovery is killed itself first.
    std::mt19937 random(20261216);
    const auto microseconds = [](Clock::duration span) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    };
    const long wholeMicroseconds = microseconds(wholeRun);
    std::uniform_int_distribution<long> anywhere(0, wholeMicroseconds * 11 / 10);
    // Counted from when the run says it has begun changing files: a load that slows one run
    // and not another moves no kill out of the change.
    std::uniform_int_distribution<long> whileChanging(0, wholeMicroseconds -
                                                             microseconds(changingAfter));
    std::uniform_int_distribution<long> whileRecovering(0, wholeMicroseconds / 2);
    int cutShort = 0, notBegun = 0, ended = 0, lentSeen = 0, recoveriesCutShort = 0;
    int halfSeen = 0, halfLeft = 0;
    for (int kill = 0; kill < part().end; ++kill) {
        const long delay = kill % 2 ? whileChanging(random) : anywhere(random);
        const long recoveryDelay = kill % 3 == 0 ? whileRecovering(random) : 0;
        if (kill < part().first)
            continue;
        SCOPED_TRACE(kill);
        ASSERT_NO_FATAL_FAILURE(MakeFiles());
        {
            const Snapshot made = SnapshotOf(files);
            ASSERT_TRUE(made == before) << Differences(made, before);
        }
        ASSERT_NO_FATAL_FAILURE(KillRun(ApplyArguments(), std::chrono::microseconds(delay),
                                        kill % 2 ? "changing" : nullptr));

        // A kill may leave a file with write permission lent, or half-changed (counted: the
        // recovery must put them right).
        const Snapshot killed = SnapshotOf(files);
        lentSeen += MoreWritableThanBoth(killed, before, after) > 0;
        halfSeen += HalfChanged(killed, before, after);
        const bool finish = kill % 4 >= 2;
        const char* way = finish ? "finish" : "back";
        const long held = Journaled();
        if (kill % 3 == 0)
            recoveriesCutShort += !Recover(way, std::chrono::microseconds(recoveryDelay));
        // The next start: the journal is there still unless a recovery ended.
        if (JournalLeft()) {
            EXPECT_EQ(Recover(way).value(), std::make_pair(held, 0L));
        }
        EXPECT_FALSE(JournalLeft());
        const Snapshot now = SnapshotOf(files);
        // Never more write permission than both what a file had and what the change gives it.
        EXPECT_EQ(MoreWritableThanBoth(now, before, after), 0);
        const int half = HalfChanged(now, before, after);
        halfLeft += half;
        EXPECT_EQ(half, 0) << Differences(now, before);
        if (held > 0) {
            ++cutShort;
            // The blocks journaled before the kill: whole ones, the last may be all the rest.
            EXPECT_TRUE(held % (DriverDescriptors / 2) == 0 || held == scenario.files) << held;
            EXPECT_LE(held, scenario.files);
            const Snapshot wanted = finish ? FirstChanged(before, after, held) : before;
            EXPECT_TRUE(now == wanted) << Differences(now, wanted);
        } else {
            // Killed before the journal was in place, or after the change had ended.
            const bool asBefore = now == before;
            notBegun += asBefore;
            ended += now == after;
            EXPECT_TRUE(asBefore || now == after) << Differences(now, before);
        }
    }
    std::printf("%s, kills %d to %d: %d in the middle of the change (%d recoveries killed too), %d "
                "before it began, %d after it ended; %d left a file with lent write permission; "
                "%d files half-changed after the kills, %d after the next start; a whole run "
                "took %ld us\n",
                scenario.name, part().first, part().end - 1, cutShort, recoveriesCutShort, notBegun,
                ended, lentSeen, halfSeen, halfLeft, wholeMicroseconds);
    EXPECT_GT(cutShort, 0) << "no kill came in the middle of the change";
}

// The undo is journaled like the change: killed anywhere while it puts the files back, the
// recovery gives every file back what the change had made of it.
TEST_P(JournalKillPart, EveryKillOfTheUndoIsPutRightByTheRecovery) {
    Snapshot before, after;
    ASSERT_NO_FATAL_FAILURE(SnapshotsOfAWholeChange(before, after));
    std::vector<std::string> arguments = ApplyArguments();
    arguments.push_back("undo");

    // How long a whole run takes, and when its undo begins.
    using Clock = std::chrono::steady_clock;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const auto startedAt = Clock::now();
    const pid_t whole = Start(arguments, pipeEnds[1]);
    close(pipeEnds[1]);
    const std::string told = OutputUntil(pipeEnds[0], "undoing");
    ASSERT_NE(told.find("undoing"), std::string::npos) << told;
    const auto undoAfter = Clock::now() - startedAt;
    OutputOf(pipeEnds[0]);
    ASSERT_EQ(ExitCode(whole), WholeRunExit());
    const auto wholeRun = Clock::now() - startedAt;
    {
        const Snapshot made = SnapshotOf(files);
        ASSERT_TRUE(made == before) << Differences(made, before);
    }
    ASSERT_FALSE(JournalLeft());

    std::mt19937 random(20270102);
    const auto microseconds = [](Clock::duration span) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    };
    // Counted from when the run says it is undoing, as the change's kills are.
    std::uniform_int_distribution<long> whileUndoing(0, microseconds(wholeRun) -
                                                            microseconds(undoAfter));
    int undoCutShort = 0;
    for (int kill = 0; kill < part().end; ++kill) {
        const long delay = whileUndoing(random);
        if (kill < part().first)
            continue;
        SCOPED_TRACE(kill);
        ASSERT_NO_FATAL_FAILURE(MakeFiles());
        ASSERT_NO_FATAL_FAILURE(KillRun(arguments, std::chrono::microseconds(delay), "undoing"));
        const auto [held, notPutBack] = Recover("back").value();
        EXPECT_EQ(notPutBack, 0);
        EXPECT_FALSE(JournalLeft());
        const Snapshot now = SnapshotOf(files);
        EXPECT_EQ(MoreWritableThanBoth(now, before, after), 0);
        // Killed before the undo had written its journal, or once it ended: as before; cut
        // short in the undo: as the change left them.
        EXPECT_TRUE(now == before || now == after) << Differences(now, before);
        undoCutShort += held > 0 && now == after;
    }
    std::printf("%s: %d of kills %d to %d came in the middle of the undo\n", scenario().name,
                undoCutShort, part().first, part().end - 1);
    EXPECT_GT(undoCutShort, 0) << "no kill came in the middle of the undo";
}

// A block of the journal that cannot be written (its file system full) is a refusal of the
// block's files: they are told and left alone, and the blocks before it stay changed.
TEST_P(JournalKill, ABlockThatCannotBeJournaledLeavesItsFilesAlone) {
    if (scenario().toldTimesNotKept)
        GTEST_SKIP() << "the report begins with the times this volume did not keep";
    Snapshot before, after;
    ASSERT_NO_FATAL_FAILURE(SnapshotsOfAWholeChange(before, after));

    // The journal's folder on a small file system of its own, filled once the first block is
    // on it and the first file changed.
    const uid_t owner = scenario().asNobody ? Nobody : 0;
    const std::string options =
        "size=1m,mode=0700,uid=" + std::to_string(owner) + ",gid=" + std::to_string(owner);
    if (mount("quorvane-state", state.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{state};
    std::vector<std::string> arguments = ApplyArguments();
    arguments.push_back("pause");
    int errorEnds[2];
    ASSERT_EQ(pipe(errorEnds), 0);
    const pid_t child = Start(arguments, -1, errorEnds[1]);
    close(errorEnds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const fs::path filler = state / "filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string chunk(64 * 1024, 'x');
        for (int i = 0; i < 64 && fill.write(chunk.data(), chunk.size()); ++i)
            fill.flush();
    }
    ::kill(child, SIGCONT);
    const std::string messages = OutputOf(errorEnds[0]);
    EXPECT_EQ(ExitCode(child), 4) << messages;
    fs::remove(filler);
    EXPECT_FALSE(JournalLeft());

    // The first block's files as the change leaves them, every other file as it was.
    const std::size_t block = DriverDescriptors / 2;
    Snapshot wanted;
    std::size_t index = 0;
    for (const auto& [name, facts] : before) {
        const auto changed = after.find(scenario().rename ? name + ".moved" : name);
        ASSERT_NE(changed, after.end()) << name;
        if (index++ < block)
            wanted[changed->first] = changed->second;
        else
            wanted[name] = facts;
    }
    const Snapshot now = SnapshotOf(files);
    EXPECT_TRUE(now == wanted) << Differences(now, wanted);
    // The report counts them all and names them, the first of the second block first.
    const std::string told = std::to_string(before.size() - block) +
                             " files could not be fully changed:\n" +
                             std::next(before.begin(), static_cast<long>(block))->first +
                             ": not changed: the journal could not be written (No space left on "
                             "device)\n";
    EXPECT_EQ(messages.rfind(told, 0), 0u) << messages.substr(0, 500);
}

// Mixed files made hidden with new times and renamed.
void MixedStart(int i, mode_t& mode, std::optional<std::uint32_t>& stored) {
    mode = i % 3 == 0 ? 0444 : 0644;
    if (i % 4 == 0)
        stored = attr::System;
    else if (i % 4 == 1)
        stored = attr::Hidden | (i % 3 == 0 ? attr::ReadOnly : 0);
}

// Read-only files of the user nobody, kept read-only with a new creation time: each record is
// written with the owner's write permission lent for the moment.
void ReadOnlyStart(int, mode_t& mode, std::optional<std::uint32_t>& stored) {
    mode = 0444;
    stored = attr::System | attr::ReadOnly;
}

constexpr const char* SmallInodes = "mkfs.ext4 -q -F -I 128 -b 1024 %1 && mount -o loop %1 %2";

const Scenario Scenarios[] = {
    Scenario{"mixed", false, attr::Hidden, true, nullptr, 3000, false, MixedStart},
    Scenario{"read-only as nobody", true, attr::ReadOnly, false, nullptr, 3000, false,
             ReadOnlyStart},
    Scenario{"mixed on ext4 with small inodes", false, attr::Hidden, true, SmallInodes, 3000, true,
             MixedStart},
    Scenario{"read-only as nobody on ext4 with small inodes", true, attr::ReadOnly, false,
             SmallInodes, 3000, true, ReadOnlyStart},
    // FAT keeps no attributes: new times only; it keeps two-second steps and takes the modified
    // time as the accessed one. (Not renamed: fusefat stamps a file it renames with the time of
    // the rename.)
    Scenario{"times on FAT", false, attr::Normal, false,
             "mkfs.vfat %1 && TZ=UTC fusefat -o rw+ %1 %2", 200, true,
             [](int, mode_t&, std::optional<std::uint32_t>&) {}},
};

// The scenario's name in camel case, as a test's name may be written.
std::string NameOf(const Scenario& scenario) {
    std::string name;
    for (const char* at = scenario.name; *at; ++at)
        if (std::isalnum(static_cast<unsigned char>(*at)))
            name += (name.empty() || !std::isalnum(static_cast<unsigned char>(at[-1])))
                        ? static_cast<char>(std::toupper(*at))
                        : *at;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, JournalKill, testing::ValuesIn(Scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return NameOf(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Scenarios, JournalKillPart,
                         testing::Combine(testing::ValuesIn(Scenarios),
                                          testing::ValuesIn(KillParts)),
                         [](const testing::TestParamInfo<std::tuple<Scenario, KillPart>>& info) {
                             const KillPart& part = std::get<1>(info.param);
                             return NameOf(std::get<0>(info.param)) + "Kills" +
                                    std::to_string(part.first) + "To" +
                                    std::to_string(part.end - 1);
                         });

} // namespace
