// A pass-through FUSE file system that fails one chosen call with an input/output error, for the
// tests of what a change, an undo or a put-back leaves when a call fails on a real mount.
//   fault_fs SOURCE MOUNTPOINT CONTROL [FUSE OPTIONS...]
// CONTROL holds "OPERATION N" (getattr, utimens, chmod, setxattr, getxattr, removexattr,
// rename): the Nth call of that operation after the file was last written fails. When it has
// failed, CONTROL.hit is made. Runs in the foreground, one call at a time.
#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Both are set once in main before fuse_main starts and only read after that; the handlers get at
// them through Real and Fails.
std::string source, control;

// The order read from the control file and the count of matching calls so far. It outlives each
// call and has no lock: main passes -s, so handlers run one at a time. `written` is the modified
// time of the control file as last read.
struct Fault {
    timespec written{};
    std::string operation;
    long nth = 0, seen = 0;
} fault;

// Whether this call of `operation` is the one to fail.
bool Fails(const char* operation) {
    struct stat status;
    // With no control file nothing fails, and the mount just passes calls through.
    if (stat(control.c_str(), &status) != 0)
        return false;
    // Compared to the nanosecond, so writing the same order again arms it again.
    if (status.st_mtim.tv_sec != fault.written.tv_sec ||
        status.st_mtim.tv_nsec != fault.written.tv_nsec) {
        // The count restarts with each new order. An empty file leaves the operation empty and N
        // at 0, which matches no call.
        fault = {status.st_mtim, {}, 0, 0};
        std::ifstream(control) >> fault.operation >> fault.nth;
    }
    // The count moves only when the operation matches. With "chmod 2" the first chmod passes at 1,
    // a setxattr is not counted, the second chmod fails at 2, and the third passes at 3: one
    // failure for each writing of the file.
    if (fault.operation != operation || ++fault.seen != fault.nth)
        return false;
    // Written and closed before the error is returned, so whoever sees the error can already find
    // the file.
    std::ofstream(control + ".hit") << operation << ' ' << fault.nth;
    return true;
}

// FUSE gives paths from the root of the mount with a leading slash: "/a.txt" under source
// "/tmp/real" becomes "/tmp/real/a.txt".
std::string Real(const char* path) {
    return source + path;
}

// FUSE takes a failure as a negative errno, while the system calls return -1. The string from Real
// lives until the caller's whole expression ends, so freeing it cannot disturb errno before it is
// read here.
int Result(int result) {
    return result < 0 ? -errno : result;
}

// libfuse also calls this to look up names, so one call by a program can add several to the
// getattr count.
int GetAttr(const char* path, struct stat* status, fuse_file_info*) {
    if (Fails("getattr"))
        return -EIO;
    return Result(lstat(Real(path).c_str(), status));
}

// Offset 0 for each entry tells libfuse that the whole listing comes in one pass, so the offset
// asked for is ignored.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    DIR* folder = opendir(Real(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent* item = readdir(folder))
        fill(buffer, item->d_name, nullptr, 0, fuse_fill_dir_flags{});
    closedir(folder);
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    const int descriptor = open(Real(path).c_str(), file->flags);
    if (descriptor < 0)
        return -errno;
    // Read, Write and Release work from this descriptor and not the path, so an open file stays
    // usable after a rename.
    file->fh = static_cast<std::uint64_t>(descriptor);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
    const int descriptor = open(Real(path).c_str(), file->flags, mode);
    if (descriptor < 0)
        return -errno;
    file->fh = static_cast<std::uint64_t>(descriptor);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t at, fuse_file_info* file) {
    return Result(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, at)));
}

int Write(const char*, const char* buffer, size_t size, off_t at, fuse_file_info* file) {
    return Result(static_cast<int>(pwrite(static_cast<int>(file->fh), buffer, size, at)));
}

int Release(const char*, fuse_file_info* file) {
    close(static_cast<int>(file->fh));
    return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info*) {
    return Result(truncate(Real(path).c_str(), size));
}

int Unlink(const char* path) {
    return Result(unlink(Real(path).c_str()));
}

int MakeFolder(const char* path, mode_t mode) {
    return Result(mkdir(Real(path).c_str(), mode));
}

int RemoveFolder(const char* path) {
    return Result(rmdir(Real(path).c_str()));
}

int Link(const char* from, const char* to) {
    return Result(link(Real(from).c_str(), Real(to).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags) {
    // As in the other handlers that can fail, the check comes before the real call: an injected
    // failure leaves the source untouched.
    if (Fails("rename"))
        return -EIO;
    return Result(renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags));
}

int Chmod(const char* path, mode_t mode, fuse_file_info*) {
    if (Fails("chmod"))
        return -EIO;
    return Result(chmod(Real(path).c_str(), mode));
}

int Chown(const char* path, uid_t owner, gid_t group, fuse_file_info*) {
    return Result(lchown(Real(path).c_str(), owner, group));
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info*) {
    if (Fails("utimens"))
        return -EIO;
    // UTIME_OMIT and UTIME_NOW pass through unchanged, and a link's own times are set, not its
    // target's.
    return Result(utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int SetXattr(const char* path, const char* name, const char* value, size_t size, int flags) {
    if (Fails("setxattr"))
        return -EIO;
    return Result(lsetxattr(Real(path).c_str(), name, value, size, flags));
}

// Asking for the length with size 0 and then reading the value makes two calls, and both count
// towards N. A missing attribute still gives its own error, distinct from the injected one.
int GetXattr(const char* path, const char* name, char* value, size_t size) {
    if (Fails("getxattr"))
        return -EIO;
    return Result(static_cast<int>(lgetxattr(Real(path).c_str(), name, value, size)));
}

int ListXattr(const char* path, char* names, size_t size) {
    return Result(static_cast<int>(llistxattr(Real(path).c_str(), names, size)));
}

int RemoveXattr(const char* path, const char* name) {
    if (Fails("removexattr"))
        return -EIO;
    return Result(lremovexattr(Real(path).c_str(), name));
}

int StatFs(const char* path, struct statvfs* volume) {
    return Result(statvfs(Real(path).c_str(), volume));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT CONTROL [FUSE OPTIONS...]\n", argv[0]);
        return 2;
    }
    source = argv[1];
    control = argv[3];
    // Zeroed first, so an operation not set below, such as symlink, is null and libfuse reports it
    // as unsupported.
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.truncate = Truncate;
    operations.unlink = Unlink;
    operations.mkdir = MakeFolder;
    operations.rmdir = RemoveFolder;
    operations.link = Link;
    operations.rename = Rename;
    operations.chmod = Chmod;
    operations.chown = Chown;
    operations.utimens = SetTimes;
    operations.setxattr = SetXattr;
    operations.getxattr = GetXattr;
    operations.listxattr = ListXattr;
    operations.removexattr = RemoveXattr;
    operations.statfs = StatFs;
    // Every look goes to the file system, so that every call can be the one that fails.
    std::vector<char*> arguments{argv[0],
                                 argv[2],
                                 const_cast<char*>("-f"),
                                 const_cast<char*>("-s"),
                                 const_cast<char*>("-o"),
                                 const_cast<char*>("attr_timeout=0,entry_timeout=0,"
                                                   "negative_timeout=0,default_permissions")};
    // SOURCE and CONTROL are left out of the list, since libfuse would try to parse them; extra
    // options start at index 4.
    for (int i = 4; i < argc; ++i)
        arguments.push_back(argv[i]);
    // Returns only once the file system is unmounted or fails to start.
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
