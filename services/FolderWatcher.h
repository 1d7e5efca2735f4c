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

    // The platform's watching, which stops when it is destroyed.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Set when watching could not start.
        std::error_code error;
    };

private:
    // Defined by each platform's back-end.
    static std::unique_ptr<Backend> Start(const NativePath& folder, Callback onChange);

    std::unique_ptr<Backend> backend;
};
