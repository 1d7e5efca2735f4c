/*
 * Stands in front of the C library calls that write attributes, times and modes or that rename and
 * remove, so that a test can step in. Each wrapper looks at the moment of the call in the one
 * SystemCallHooks object that Hooks() shares across the program. With no hook set, it passes its
 * arguments on to the next definition, which Next looks up once and a static keeps.
 */
#include "SystemCallHooks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

SystemCallHooks& Hooks() {
    static SystemCallHooks hooks;
    return hooks;
}

namespace {

// RTLD_NEXT searches past this program's own definitions; a plain call by name would come back to
// the wrapper without end.
template <class Function> Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void AfterSetxattr(int result, const char* path) {
    if (result == 0 && Hooks().afterSetxattr) {
        // Taken out and cleared before it runs, so a setxattr made by the hook itself does not run
        // it again. It serves one successful call and must then be set anew.
        const auto hook = std::move(Hooks().afterSetxattr);
        Hooks().afterSetxattr = nullptr;
        hook(path);
    }
}

} // namespace

// These definitions take the place of the C library's for the whole test program.
extern "C" {

int setxattr(const char* path, const char* name, const void* value, size_t size,
             int flags) noexcept {
    static auto* next = Next<int(const char*, const char*, const void*, size_t, int)>("setxattr");
    const int result = next(path, name, value, size, flags);
    AfterSetxattr(result, path);
    return result;
}

int fsetxattr(int descriptor, const char* name, const void* value, size_t size,
              int flags) noexcept {
    static auto* next = Next<int(int, const char*, const void*, size_t, int)>("fsetxattr");
    // Holds the arguments by reference: a hook may run it or not, but must not keep it past its
    // own return.
    const auto call = [&] { return next(descriptor, name, value, size, flags); };
    const int result = Hooks().fsetxattr ? Hooks().fsetxattr(call) : call();
    AfterSetxattr(result, nullptr);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned int flags) noexcept {
    if (Hooks().renameat2)
        return Hooks().renameat2(from, to);
    static auto* next = Next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) noexcept {
    if (Hooks().unlink)
        return Hooks().unlink(path);
    static auto* next = Next<int(const char*)>("unlink");
    return next(path);
}

int futimens(int descriptor, const struct timespec times[2]) noexcept {
    static auto* next = Next<int(int, const struct timespec*)>("futimens");
    const auto call = [&] { return next(descriptor, times); };
    return Hooks().setTimes ? Hooks().setTimes(call) : call();
}

int utimensat(int folder, const char* path, const struct timespec times[2], int flags) noexcept {
    static auto* next = Next<int(int, const char*, const struct timespec*, int)>("utimensat");
    const auto call = [&] { return next(folder, path, times, flags); };
    return Hooks().setTimes ? Hooks().setTimes(call) : call();
}

int fchmod(int descriptor, mode_t mode) noexcept {
    static auto* next = Next<int(int, mode_t)>("fchmod");
    const auto call = [&] { return next(descriptor, mode); };
    return Hooks().fchmod ? Hooks().fchmod(call) : call();
}
}
