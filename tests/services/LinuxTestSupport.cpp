#include "LinuxTestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

EntryState StateOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << path << ": " << error.message();
    return state;
}

// An empty result means a missing attribute, an empty one or a failed read. A value above 4096
// bytes is such a failure too, since getxattr refuses a buffer that is too small.
std::string StoredValue(const NativePath& path) {
    std::string value(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size());
    return size < 0 ? std::string() : value.substr(0, static_cast<std::size_t>(size));
}

void Store(const NativePath& path, const std::string& value) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask drops the
// file type and keeps the permission, set-ID and sticky bits.
mode_t ModeOf(const NativePath& path) {
    struct stat status;
    EXPECT_EQ(lstat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

namespace {

const uid_t nobody = 65534;

} // namespace

bool AsNobody(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        // Changing users leaves the process's own /proc entries to root; a program the user
        // starts has them as its own.
        prctl(PR_SET_DUMPABLE, 1);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool AsOrdinaryOwner(const std::vector<NativePath>& paths, const std::function<bool()>& check) {
    if (geteuid() != 0)
        return check();
    for (const NativePath& path : paths)
        if (lchown(path.c_str(), nobody, nobody) != 0)
            return false;
    return AsNobody(check);
}

namespace {

// Goes through the shell, so pipes and && work, and the output is thrown away. A missing tool is
// just another failure.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Needs root. An unknown kind matches no branch and ends like a failed mount, with a reason set
// and nothing mounted.
ScopedMount::ScopedMount(const std::string& kind, const std::string& options) {
    if (geteuid() != 0) {
        reason = "mounting needs root";
        return;
    }
    char pattern[] = "/tmp/quorvane-mount-XXXXXX";
    if (!mkdtemp(pattern)) {
        reason = "no temporary folder";
        return;
    }
    root = pattern;
    image = root + ".img";
    // Begins the shell command of each image-based kind: the formatting tool runs only after the
    // 32 MB image file exists.
    const std::string made = "truncate -s 32M " + image + " && ";
    if (kind == "ramfs") {
        isMounted = mount("none", root.c_str(), "ramfs", 0, options.c_str()) == 0;
    } else if (kind == "ext4-128") {
        isMounted = Run(made + "mkfs.ext4 -q -F -I 128 -b 1024 " + image) &&
                    Run("mount -o loop" + (options.empty() ? "" : "," + options) + " " + image +
                        " " + root);
    } else if (kind == "fat-fuse") {
        // Its driver turns local times into FAT's by a rule of its own that is an hour off in
        // Berlin's winter: in UTC it keeps what it takes.
        isMounted =
            Run(made + "mkfs.vfat " + image) && Run("TZ=UTC fusefat -o rw+ " + image + " " + root);
    } else if (kind == "ntfs-3g") {
        isMounted =
            Run(made + "mkntfs -F -Q " + image) &&
            Run("ntfs-3g " + (options.empty() ? "" : "-o " + options + " ") + image + " " + root);
    } else if (kind == "exfat-fuse") {
        // The FUSE driver wants a block device.
        isMounted = Run(made + "mkfs.exfat " + image) &&
                    Run("mount.exfat-fuse $(losetup -f --show " + image + ") " + root);
    }
    if (!isMounted)
        reason = kind + " could not be mounted here";
}

// The order matters: the file system goes first, then the loop device, then the image, and the
// folder last, because rmdir fails on a mount point. MNT_DETACH lets the unmount succeed even
// while a file is still open.
ScopedMount::~ScopedMount() {
    if (isMounted)
        umount2(root.c_str(), MNT_DETACH);
    // A loop device made for the image is let go with it.
    Run("losetup -j " + image + " | cut -d: -f1 | xargs -r losetup -d");
    if (!image.empty())
        std::filesystem::remove(image);
    if (!root.empty())
        rmdir(root.c_str());
}

NativePath ScopedMount::Path(const std::string& name) const {
    return name.empty() ? root : root + "/" + name;
}

NativePath ScopedMount::AddFile(const std::string& name, mode_t mode) const {
    const NativePath path = Path(name);
    const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
    EXPECT_GE(file, 0) << path;
    close(file);
    return path;
}

// Unlike the destructor, this is an ordinary unmount that fails while the file system is busy.
// Success clears the flag, so the destructor does not unmount a second time.
bool ScopedMount::Unmount() {
    isMounted = !Run("umount " + root);
    return !isMounted;
}

bool ScopedMount::Remount(const std::string& options) {
    return Run("mount -o remount," + options + " " + root);
}
