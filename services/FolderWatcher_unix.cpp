/*
 * Watches a folder through inotify on a thread that sleeps in poll until something changes or a
 * stop is asked for. Run drains the events, waits for a quiet gap and then makes one callback for
 * the whole burst. The destructor asks for the stop through an eventfd and joins the thread before
 * it closes the descriptors both sides use. When set-up fails, no thread is started and `error`
 * holds the reason.
 */
#include "FolderWatcher.h"

#include "Statx_unix.h"

#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

// IN_ONLYDIR is no event: it makes adding the watch fail when the path is not a folder.
constexpr std::uint32_t EntryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Changes that arrive this close together are one burst.
constexpr int QuietMilliseconds = 30;
// A steady stream of changes never goes quiet, so a burst is cut off after about this long.
constexpr auto LongestBurst = std::chrono::milliseconds(250);

class InotifyWatch : public FolderWatcher::Backend {
    using Callback = FolderWatcher::Callback;

public:
    InotifyWatch(const NativePath& folder, Callback onChange) : onChange(std::move(onChange)) {
        inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (inotifyFd < 0 || stopFd < 0 ||
            inotify_add_watch(inotifyFd, folder.c_str(), EntryChanges) < 0) {
            error = LastSystemError();
            return;
        }
        // Started last, since Run uses both descriptors at once.
        thread = std::thread([this] { Run(); });
    }

    ~InotifyWatch() override {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            // Makes stopFd readable, which wakes the thread from any wait; nothing reads it back,
            // so the request stays in force.
            [[maybe_unused]] const auto written = write(stopFd, &one, sizeof one);
            thread.join();
        }
        if (inotifyFd >= 0)
            close(inotifyFd);
        if (stopFd >= 0)
            close(stopFd);
    }

private:
    enum class Wake { Changes, Quiet, Stop };

    Wake WaitFor(int timeoutMilliseconds) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        while (true) {
            const int ready = poll(fds, 2, timeoutMilliseconds);
            if (ready < 0 && errno == EINTR)
                continue;
            // Stop is looked at first, so it wins when changes are pending too. A failed poll also
            // counts as a stop, or the loops in Run would spin.
            if (ready < 0 || (fds[0].revents & POLLIN))
                return Wake::Stop;
            return ready == 0 ? Wake::Quiet : Wake::Changes;
        }
    }

    // Reads the pending events; false once the folder itself is gone.
    bool Drain() {
        // Aligned for the event header, and with room for the longest name: a read fails when the
        // next event does not fit.
        alignas(inotify_event) char buffer[4096];
        bool folderAlive = true;
        ssize_t size;
        // The descriptor is non-blocking, so read fails once the queue is empty and ends the loop
        // instead of hanging.
        while ((size = read(inotifyFd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel sends IN_IGNORED as the last event of a watch it has dropped, as when
                // the folder is deleted.
                if (event->mask & IN_IGNORED)
                    folderAlive = false;
                // Events vary in length: a 16-byte header with a `len` of 16 puts the next one 32
                // bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return folderAlive;
    }

    void Run() {
        bool folderAlive = true;
        while (WaitFor(-1) == Wake::Changes) {
            folderAlive = Drain();
            const auto burstEnd = std::chrono::steady_clock::now() + LongestBurst;
            Wake wake;
            // Drain stands before `folderAlive` so that it runs even after the folder is gone.
            // Events that arrive past the time limit stay queued and start the next burst.
            while ((wake = WaitFor(QuietMilliseconds)) == Wake::Changes &&
                   std::chrono::steady_clock::now() < burstEnd)
                folderAlive = Drain() && folderAlive;
            if (wake == Wake::Stop)
                return;
            onChange();
            if (!folderAlive)
                break;
        }
        // A watch on a removed folder reports nothing more; only wait to be stopped.
        while (WaitFor(-1) != Wake::Stop)
            Drain();
    }

    Callback onChange;
    int inotifyFd = -1;
    int stopFd = -1;
    std::thread thread;
};

} // namespace

std::unique_ptr<FolderWatcher::Backend> FolderWatcher::Start(const NativePath& folder,
                                                             Callback onChange) {
    return std::make_unique<InotifyWatch>(folder, std::move(onChange));
}
