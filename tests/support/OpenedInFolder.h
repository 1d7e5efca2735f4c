// What anyone opened in a folder while this lives, as the kernel tells it: the files in it,
// and the folder itself (once for each pass over its entries).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

class OpenedInFolder {
public:
    explicit OpenedInFolder(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenedInFolder() { close(fd_); }
    OpenedInFolder(const OpenedInFolder&) = delete;
    OpenedInFolder& operator=(const OpenedInFolder&) = delete;

    // The names of the files opened since the last look (folders not counted).
    QStringList files() {
        take();
        return std::exchange(files_, {});
    }
    // How often the folder itself was opened since the last look.
    int folderOpens() {
        take();
        return std::exchange(folderOpens_, 0);
    }

private:
    void take() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len == 0)
                    ++folderOpens_;
                else if (!(event->mask & IN_ISDIR))
                    files_ << QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_;
    QStringList files_;
    int folderOpens_ = 0;
};
