// Steps into chosen system calls of the code under test, to force a race or a failure at an
// exact point on a real file system. Each hook runs once per call while set; calls go to the
// system as usual otherwise.
#pragma once

#include <functional>

struct SystemCallHooks {
    // Runs after a successful setxattr or fsetxattr, with the path it was given (none for
    // fsetxattr).
    std::function<void(const char* path)> afterSetxattr;
    // Runs instead of renameat2 when set; returns what the call returns (errno set by the hook).
    std::function<int(const char* from, const char* to)> renameat2;
    // Runs instead of unlink when set.
    std::function<int(const char* path)> unlink;
    // Run instead of fsetxattr and fchmod when set; `call` makes the call itself.
    std::function<int(const std::function<int()>& call)> fsetxattr;
    std::function<int(const std::function<int()>& call)> fchmod;
    // Run instead of futimens and utimensat when set (the times of an entry open or named).
    std::function<int(const std::function<int()>& call)> setTimes;
};

// The hooks in force; cleared by a ScopedHooks at the end of a test.
SystemCallHooks& Hooks();

class ScopedHooks {
public:
    ScopedHooks() = default;
    ~ScopedHooks() { Hooks() = {}; }
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;
};
