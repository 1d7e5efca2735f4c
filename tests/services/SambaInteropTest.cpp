// What Samba itself reads from values this program rewrote: a private smbd on the loopback
// shares a test folder, and smbclient's "allinfo" tells the attributes and creation time it sees.
#include "DosAttrib.h"
#include "DosAttribBytes.h"
#include "Entry.h"
#include "FileAttributes.h"
#include "LinuxTestSupport.h"
#include "TempFolder.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Smbd = "/usr/sbin/smbd";
constexpr const char* Smbclient = "/usr/bin/smbclient";

// A loopback port that nothing listens on now.
int FreePort() {
    // The port in the zeroed address is 0, which asks the system to pick a free one; getsockname
    // then reads back which it was. Closing the probe frees the port for smbd. If either call
    // fails the result is 0.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Listens(int port) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // A completed connection is proof enough that someone listens; nothing is sent over it.
    const bool connected =
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

// smbd serving `folder` read-only to guests as the share "q", for the life of the object.
class SambaShare {
public:
    explicit SambaShare(const NativePath& folder) {
        // Both early returns leave `server` at -1 and `port` at 0, so nothing was started and the
        // destructor has nothing to stop. A test must look at why() before it asks the share for
        // anything.
        if (access(Smbd, X_OK) != 0 || access(Smbclient, X_OK) != 0) {
            reason = "Samba is not installed (Debian: samba smbclient)";
            return;
        }
        if (geteuid() != 0) {
            reason = "smbd serves guests only when started as root";
            return;
        }
        port = FreePort();
        // Every folder smbd writes to is placed below this temporary one, so the run does not
        // touch the state of a Samba installed on the machine.
        const std::filesystem::path state = std::filesystem::path(state_.Path());
        for (const char* place : {"private", "lock", "state", "cache", "ncalrpc"})
            std::filesystem::create_directory(state / place);
        // The stream is a temporary that closes at the end of this statement, so the whole
        // configuration is on disk before smbd starts.
        std::ofstream(state / "smb.conf")
            << "[global]\n"
            << "smb ports = " << port << "\ninterfaces = lo\nbind interfaces only = yes\n"
            << "server role = standalone server\nmap to guest = Bad User\n"
            << "load printers = no\ndisable spoolss = yes\n"
            << "private dir = " << (state / "private").native() << "\n"
            << "lock directory = " << (state / "lock").native() << "\n"
            << "state directory = " << (state / "state").native() << "\n"
            << "cache directory = " << (state / "cache").native() << "\n"
            << "pid directory = " << state.native() << "\n"
            << "ncalrpc dir = " << (state / "ncalrpc").native() << "\n"
            << "log file = " << (state / "smbd.log").native() << "\n"
            << "[q]\npath = " << folder << "\nguest ok = yes\nread only = yes\n";
        const std::string config = (state / "smb.conf").native();
        server = fork();
        if (server == 0) {
            // This file takes what smbd prints, and Log() reads it back; it is separate from the
            // smbd.log named in the configuration.
            const int log = open((state / "output.log").c_str(), O_WRONLY | O_CREAT, 0644);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            // In the foreground smbd does not detach, so the forked process stays the server and
            // `server` is the right one to signal and wait for.
            execl(Smbd, Smbd, "--foreground", "--debuglevel=1", ("--configfile=" + config).c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers copied from the test
            // program, which the child must not run.
            _exit(127);
        }
        // Waits up to 10 seconds in steps of 50 ms. Running out of time is not reported here: the
        // caller finds out through Answers().
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Listens(port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    ~SambaShare() {
        // The check matters because kill with -1 would signal every process it may reach. The wait
        // lets smbd end before the member state_ is destroyed and its folder removed.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // A copy would stop the same process a second time.
    SambaShare(const SambaShare&) = delete;
    SambaShare& operator=(const SambaShare&) = delete;

    // Why smbd was not started: empty when it was.
    const std::string& why() const { return reason; }
    // Connects anew on each call, so it tells the present state and not the one at the start.
    bool Answers() const { return Listens(port); }
    // What smbd said on starting.
    std::string Log() const {
        std::ifstream log(std::filesystem::path(state_.Path()) / "output.log");
        return std::string(std::istreambuf_iterator<char>(log), {});
    }

    // smbclient's "allinfo" of an entry of the share, its times in UTC.
    std::string AllInfo(const std::string& name) const {
        // The name stands in double quotes inside a single-quoted shell argument, so it must hold
        // neither kind of quote. -N asks for no password, and errors are merged into the output so
        // that a failed check can show them.
        const std::string command = std::string("TZ=UTC ") + Smbclient + " //127.0.0.1/q -N -p " +
                                    std::to_string(port) + " -c 'allinfo \"" + name + "\"' 2>&1";
        std::string output;
        // When the command cannot be started the output stays empty, and Field then reports the
        // value as absent.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            pclose(pipe);
        }
        return output;
    }

private:
    TempFolder state_;
    int port = 0;
    pid_t server = -1;
    std::string reason;
};

// The value of one "name: value" line of allinfo.
std::string Field(const std::string& allInfo, const std::string& name) {
    // The leading line break ties the name to the start of a line, so it cannot match inside
    // another value; the very first line of the output is never found.
    const std::size_t at = allInfo.find("\n" + name + ":");
    if (at == std::string::npos)
        return "(no " + name + " in: " + allInfo + ")";
    // The 2 covers the line break and the colon. For "attributes", 10 letters long, the search for
    // the value begins 12 characters after `at`.
    const std::size_t start = allInfo.find_first_not_of(' ', at + name.size() + 2);
    return allInfo.substr(start, allInfo.find('\n', start) - start);
}

// As smbclient shows a time in UTC, to the second.
std::string SambaTimeText(UtcMilliseconds time) {
    // Whole division drops the milliseconds: 981'173'106'000 gives 981'173'106, shown as "Sat Feb
    // 3 04:05:06 2001 UTC", with the day padded by a space.
    const std::time_t seconds = static_cast<std::time_t>(time / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y UTC", &utc);
    return text;
}

TEST(SambaInterop, SambaReadsWhatAChangeRewrote) {
    TempFolder folder;
    if (!HasUserExtendedAttributes(folder.Path()))
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0) << "the guest reads the share";
    // Declared after the folder, so it is destroyed first: smbd has ended before the folder it
    // shares is removed.
    SambaShare samba(folder.Path());
    if (!samba.why().empty())
        GTEST_SKIP() << samba.why();
    ASSERT_TRUE(samba.Answers()) << "smbd did not answer on the loopback:\n" << samba.Log();

    using namespace dosattrib_bytes;
    const UtcMilliseconds created = 981'173'106'000; // 2001-02-03 04:05:06 UTC
    struct Case {
        const char* name;
        bool folder;
        std::string old;
        std::uint32_t changedTo;
        // What allinfo shows, in the hex it adds after the letters.
        const char* attributes;
    };
    // The hex is the sum of the attribute bits: hidden 2, system 4 and archive 20 give (26), and a
    // folder adds 10, so hidden alone shows as (12). The rows differ in the form of the old value,
    // which the change has to read before it rewrites it.
    const Case cases[] = {
        {"samba-v5", false,
         Bytes()
             .Zeros(2)
             .Header(5)
             .Zeros(2)
             .Version5(ValidAttribAndCreateTime, Foreign | attr::System, CreateTime)
             .Text(Trailing)
             .value,
         // Samba shows offline (0x1000), one of the foreign bits the change kept.
         attr::Hidden | attr::Archive, "(1022)"},
        {"v1-longer-string", false,
         Bytes().Text("0x0").Zeros(1).Header(1).Version1(0, CreateTime).Text(Trailing).value,
         attr::Hidden | attr::System | attr::Archive, "(26)"},
        {"v3-shorter-string", false,
         Bytes()
             .Text("0x22")
             .Zeros(2)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime | ValidVersion3Fields, 0x22, CreateTime)
             .Text(Trailing)
             .value,
         attr::System, "(4)"},
        {"v4-folder", true,
         Bytes()
             .Text("0x10")
             .Zeros(2)
             .Header(4)
             .Zeros(2)
             .Version4(ValidAttribAndCreateTime | ValidITime, 0x10, CreateTime)
             .value,
         attr::Hidden, "(12)"},
        {"wine-string", false, "0x2", attr::Hidden | attr::Archive, "(22)"},
        // Wine stores no directory bit, and none is added: Samba adds it itself.
        {"wine-folder", true, "0x2", attr::ReadOnly | attr::Hidden, "(13)"},
    };
    for (const Case& c : cases) {
        const NativePath path = c.folder ? folder.AddFolder(c.name) : folder.AddFile(c.name);
        Store(path, c.old);
        // The state is read after the old value is stored, since ChangeEntry is given the entry as
        // it was last seen.
        EntryState seen;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(path, seen, error)) << error.message();
        EntryChange change;
        change.created = created;
        change.attributes = c.changedTo;
        const ChangeOutcome outcome = ChangeEntry(path, seen, change);
        ASSERT_TRUE(outcome.succeeded()) << c.name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string allInfo = samba.AllInfo(c.name);
        // Only the ending is compared, which leaves out the letters that come before the hex.
        EXPECT_TRUE(Field(allInfo, "attributes").ends_with(c.attributes)) << allInfo;
        EXPECT_EQ(Field(allInfo, "create_time"), SambaTimeText(created));
    }
}

} // namespace
