#include "HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Absolute, and not the root itself however it is spelt.
bool UsableHome(const char* home) {
    if (!home || home[0] != '/')
        return false;
    for (const char* at = home; *at; ++at)
        if (*at != '/')
            return true;
    return false;
}

} // namespace

NativePath UsersHomeFolder() {
    const char* home = std::getenv("HOME");
    if (UsableHome(home))
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        UsableHome(found->pw_dir))
        return found->pw_dir;
    return {};
}
