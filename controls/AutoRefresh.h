// A control's automatic refresh: watches one folder for entries created, deleted or renamed and
// runs the refresh on the user-interface thread, never while a modal box, a menu or an editor
// is open (it waits for them to close), and once for any number of changes seen meanwhile.
#pragma once

#include "services/NativePath.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class FolderWatcher;

class AutoRefresh : public QObject {
    Q_OBJECT
public:
    // `busy` tells whether the control is in the middle of something the refresh must not break.
    AutoRefresh(QObject* parent, std::function<void()> refresh, std::function<bool()> busy);
    ~AutoRefresh() override;

    // Watches `folder` from now on; an empty path watches nothing.
    void watch(const NativePath& folder);
    void stop();
    // True when changes may have happened since watch() that no refresh has taken in yet: a
    // change was seen, or nothing watches the folder.
    bool changeSeen() const;

private:
    void start(const NativePath& folder);
    // A folder that cannot be watched is looked for again until it can, and then refreshed.
    void lookAgainLater(const NativePath& folder);
    void changed(int generation);
    void runWhenIdle();

    std::function<void()> refresh_;
    std::function<bool()> busy_;
    std::unique_ptr<FolderWatcher> watcher_;
    std::atomic<bool> changeSeen_{false};
    int generation_ = 0;
    bool pending_ = false;
};
