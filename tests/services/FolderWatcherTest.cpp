/*
 * Checks that a folder watcher calls back when an entry is created, renamed or deleted, stays
 * quiet when only contents change, and can be destroyed after its folder is gone. The callback
 * raises a count under a lock and wakes the test, which waits on that count with a time limit.
 */
#include "FolderWatcher.h"
#include "TempFolder.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;

class CallCounter {
public:
    FolderWatcher::Callback Callback() {
        // The lambda keeps a bare pointer to this counter, so the counter must outlive the
        // watcher. The tests declare it first, as locals are destroyed in reverse order.
        return [this] {
            std::lock_guard lock(mutex);
            ++calls;
            changed.notify_all();
        };
    }
    // Waits until more than `seen` calls arrived, or the timeout.
    int WaitBeyond(int seen, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so a call that came earlier is not missed.
        // After a timeout the count is returned unchanged, and the caller has to compare.
        changed.wait_for(lock, timeout, [&] { return calls > seen; });
        return calls;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
};

TEST(FolderWatcher, ReportsCreationRenameAndDeletion) {
    TempFolder folder;
    CallCounter counter;
    FolderWatcher watcher(folder.Path(), counter.Callback());
    ASSERT_FALSE(watcher.error()) << watcher.error().message();

    int seen = 0;
    const auto expectChange = [&](const char* what) {
        const int now = counter.WaitBeyond(seen, 5s);
        EXPECT_GT(now, seen) << what;
        seen = now;
    };
    const NativePath file = folder.AddFile("new.txt");
    expectChange("create");
    counter.WaitBeyond(seen, 300ms); // let the burst settle
    // No count gets beyond 1 << 30, so with no waiting time this just fetches the current count.
    // If creation brought 3 calls, seen becomes 3 and the rename must bring a fourth.
    seen = counter.WaitBeyond(1 << 30, 0ms);
    std::filesystem::rename(file, folder.Path("renamed.txt"));
    expectChange("rename");
    counter.WaitBeyond(seen, 300ms);
    seen = counter.WaitBeyond(1 << 30, 0ms);
    std::filesystem::remove(folder.Path("renamed.txt"));
    expectChange("delete");
}

TEST(FolderWatcher, IgnoresChangedContents) {
    TempFolder folder;
    const NativePath file = folder.AddFile("data.txt", "a");
    CallCounter counter;
    FolderWatcher watcher(folder.Path(), counter.Callback());
    ASSERT_FALSE(watcher.error()) << watcher.error().message();
    {
        // Leaving the block flushes and closes the stream, so the write is done before the wait
        // begins.
        std::ofstream out(std::filesystem::path(file), std::ios::app);
        out << "more";
    }
    EXPECT_EQ(counter.WaitBeyond(0, 500ms), 0);
}

TEST(FolderWatcher, StopsWhenTheFolderIsGoneOrNeverExisted) {
    TempFolder folder;
    {
        const NativePath sub = folder.AddFolder("sub");
        CallCounter counter;
        FolderWatcher watcher(sub, counter.Callback());
        ASSERT_FALSE(watcher.error()) << watcher.error().message();
        std::filesystem::remove(sub);
        counter.WaitBeyond(0, 1s);
    } // the destructor must return although the folder is gone
    CallCounter counter;
    // A folder that cannot be watched is reported through error(), not by an exception from the
    // constructor.
    FolderWatcher missing(folder.Path("missing"), counter.Callback());
    EXPECT_TRUE(missing.error());
}

} // namespace
