#pragma once

#include "NativePath.h"

#include <functional>
#include <memory>
#include <system_error>

// Watches one folder for entries created, deleted or renamed in it (not for changed contents) on
// a thread of its own, and calls `onChange` on that thread once per burst of changes. The
// destructor stops the thread promptly.
class FolderWatcher {
public:
    using Callback = std::function<void()>;

    FolderWatcher(const NativePath& folder, Callback onChange);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Why the folder is not being watched; empty while it is.
    std::error_code error() const;

    class Backend;

private:
    std::unique_ptr<Backend> backend;
};
