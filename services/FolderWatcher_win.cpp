/*
 * Watches a folder through a change notification handle on a thread that waits for it and for a
 * stop event together. Run gathers changes until a quiet gap or the time limit, then makes one
 * callback. The destructor sets the event and joins the thread before it closes the handles the
 * thread waits on. When set-up fails, no thread is started and `error` holds the reason.
 */
#include "FolderWatcher.h"

#include "WinPath_win.h"

#include <thread>

namespace {

// Changes that arrive this close together are one burst.
constexpr DWORD QuietMilliseconds = 30;
// Bounds how long steady changes, which leave no quiet gap, can hold back the callback.
constexpr ULONGLONG LongestBurstMilliseconds = 250;

class ChangeNotificationWatch : public FolderWatcher::Backend {
    using Callback = FolderWatcher::Callback;

public:
    ChangeNotificationWatch(const NativePath& folder, Callback onChange)
        : onChange(std::move(onChange)) {
        // Manual reset, so once set it stays set: a wait that sees it does not use it up for a
        // later one.
        stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Names only: entries created, deleted or renamed, not changed contents.
        change = FindFirstChangeNotificationW(ExtendedPath(folder).c_str(), FALSE,
                                              FILE_NOTIFY_CHANGE_FILE_NAME |
                                                  FILE_NOTIFY_CHANGE_DIR_NAME);
        if (!stopEvent || change == INVALID_HANDLE_VALUE) {
            error = LastWindowsError();
            return;
        }
        thread = std::thread([this] { Run(); });
    }

    ~ChangeNotificationWatch() override {
        // No thread exists when the constructor failed, but one of the handles may still need
        // closing.
        if (thread.joinable()) {
            SetEvent(stopEvent);
            thread.join();
        }
        if (change != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(change);
        if (stopEvent)
            CloseHandle(stopEvent);
    }

private:
    enum class Wake { Changes, Quiet, Stop };

    Wake WaitFor(DWORD timeout) {
        // With both signalled, the wait reports the lower index, so the stop event comes first.
        const HANDLE handles[2] = {stopEvent, change};
        switch (WaitForMultipleObjects(2, handles, FALSE, timeout)) {
        case WAIT_OBJECT_0 + 1:
            // The handle must be armed again before the next wait, or it stays signalled; without
            // that no more changes can be told apart, so a failure ends the watching.
            return FindNextChangeNotification(change) ? Wake::Changes : Wake::Stop;
        case WAIT_TIMEOUT:
            return Wake::Quiet;
        default:
            return Wake::Stop;
        }
    }

    void Run() {
        while (WaitFor(INFINITE) == Wake::Changes) {
            const ULONGLONG burstEnd = GetTickCount64() + LongestBurstMilliseconds;
            Wake wake;
            // The body is empty because WaitFor has already armed the handle again, and the
            // notification carries no details to read.
            while ((wake = WaitFor(QuietMilliseconds)) == Wake::Changes &&
                   GetTickCount64() < burstEnd) {
            }
            if (wake == Wake::Stop)
                return;
            onChange();
        }
        // A removed folder makes FindNextChangeNotification fail; only wait to be stopped.
        WaitForSingleObject(stopEvent, INFINITE);
    }

    Callback onChange;
    HANDLE stopEvent = nullptr;
    HANDLE change = INVALID_HANDLE_VALUE;
    std::thread thread;
};

} // namespace

std::unique_ptr<FolderWatcher::Backend> FolderWatcher::Start(const NativePath& folder,
                                                             Callback onChange) {
    return std::make_unique<ChangeNotificationWatch>(folder, std::move(onChange));
}
