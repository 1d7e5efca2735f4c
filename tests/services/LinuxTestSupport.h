// What the Linux-only service tests share: the raw stored record, permissions, running as an
// ordinary user and mounting a small file system of a given kind.
#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The entry as one read gives it; a failed read fails the test.
EntryState StateOf(const NativePath& path);
std::string StoredValue(const NativePath& path);
void Store(const NativePath& path, const std::string& value);
mode_t ModeOf(const NativePath& path);

// Runs `check` in a child as the ordinary user nobody: false where it fails or cannot change users
// (only root can).
bool AsNobody(const std::function<bool()>& check);

// Runs `check` as an ordinary user who owns `paths`: root would be allowed everything anyway.
bool AsOrdinaryOwner(const std::vector<NativePath>& paths, const std::function<bool()>& check);

// A file system mounted on a fresh folder for one test and unmounted at the end. `why` tells what
// stopped it where it could not be mounted (not root, no driver, ...).
class ScopedMount {
public:
    // `kind` is "ramfs"; "ext4-128" for a small ext4 image with 128-byte inodes (times only
    // within 1901-2038, little room for extended attributes); "fat-fuse" or "exfat-fuse" for a
    // FAT or exFAT image through FUSE; "ntfs-3g" for an NTFS image through FUSE. `options` are
    // mount options.
    ScopedMount(const std::string& kind, const std::string& options = "");
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

    bool mounted() const { return isMounted; }
    const std::string& why() const { return reason; }
    NativePath Path(const std::string& name = "") const;
    // An empty file with these permissions.
    NativePath AddFile(const std::string& name, mode_t mode) const;
    // Mounts the same file system again with other options (e.g. "ro").
    bool Remount(const std::string& options);
    // Unmounts early, so that the image can be checked by other tools.
    bool Unmount();
    const std::string& Image() const { return image; }

private:
    std::string root;
    std::string image;
    bool isMounted = false;
    std::string reason;
};
