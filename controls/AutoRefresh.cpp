#include "controls/AutoRefresh.h"

#include "services/FolderWatcher.h"

#include <QApplication>
#include <QTimer>

namespace {

// How often a refresh that had to wait looks again.
constexpr int retryMilliseconds = 100;
// How often a folder that cannot be watched (deleted, say) is looked for again.
constexpr int missingFolderMilliseconds = 500;

} // namespace

AutoRefresh::AutoRefresh(QObject* parent, std::function<void()> refresh, std::function<bool()> busy)
    : QObject(parent), refresh_(std::move(refresh)), busy_(std::move(busy)) {}

AutoRefresh::~AutoRefresh() {
    stop();
}

void AutoRefresh::watch(const NativePath& folder) {
    stop();
    changeSeen_ = false;
    pending_ = false;
    if (folder.empty())
        return;
    start(folder);
    if (watcher_->error()) {
        changeSeen_ = true;
        lookAgainLater(folder);
    }
}

void AutoRefresh::start(const NativePath& folder) {
    const int generation = generation_;
    watcher_ = std::make_unique<FolderWatcher>(folder, [this, generation] {
        changeSeen_ = true;
        QMetaObject::invokeMethod(
            this, [this, generation] { changed(generation); }, Qt::QueuedConnection);
    });
}

void AutoRefresh::lookAgainLater(const NativePath& folder) {
    const int generation = generation_;
    QTimer::singleShot(missingFolderMilliseconds, this, [this, folder, generation] {
        if (generation != generation_)
            return; // watching something else, or stopped, since
        stop();
        start(folder);
        if (watcher_->error())
            lookAgainLater(folder);
        else
            changed(generation_); // the folder is back: what it holds now is news
    });
}

void AutoRefresh::stop() {
    // Joins the watcher's thread, so no older change arrives after this.
    watcher_.reset();
    ++generation_;
}

bool AutoRefresh::changeSeen() const {
    return !watcher_ || changeSeen_;
}

void AutoRefresh::changed(int generation) {
    // A change posted by a watcher that has been replaced since is covered by the newer read.
    if (generation != generation_ || pending_)
        return;
    pending_ = true;
    runWhenIdle();
}

void AutoRefresh::runWhenIdle() {
    if (!pending_)
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || busy_()) {
        QTimer::singleShot(retryMilliseconds, this, [this] { runWhenIdle(); });
        return;
    }
    pending_ = false;
    refresh_();
}
