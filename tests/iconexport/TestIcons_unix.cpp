/*
 * Locks the folder in two stages: first by mode bits, then, if the user can still write, by the
 * immutable flag. The destructor undoes both, flag first, since an immutable folder refuses a
 * change of mode.
 */
#include "TestIcons.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string MissingFolderReason() {
    return std::strerror(ENOENT);
}

UnwritableFolder::~UnwritableFolder() {
    if (locked_) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Runs before the member parent_ is destroyed, which needs write access here to delete the
    // folder's content.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void UnwritableFolder::lock() {
    if (!isReady())
        return;
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Asks the system instead of trusting the mode: for an ordinary user the lock is complete
    // here, and locked_ stays false because no flag needs clearing.
    if (::access(QFile::encodeName(path_).constData(), W_OK) != 0)
        return;
    // Root ignores the mode: only the immutable flag stops it.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
        ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) != 0) {
        whyNot_ = QStringLiteral("the folder stays writable for this user and the file system "
                                 "refuses the immutable flag: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
    } else {
        locked_ = true;
    }
    if (fd >= 0)
        ::close(fd);
}
