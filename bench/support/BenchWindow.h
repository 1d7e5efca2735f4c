// What the window's benchmarks share: a desktop of their own, the window started on it, and
// the least any program pays to read a folder.
#pragma once

#include "app/Fonts.h"
#include "app/TForm5.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A home of the benchmark's own, whose desktop holds folders "files N" of N empty files with
// a mix of extensions ("file0.txt", "file1.jpg", ...).
struct BenchDesktop {
    QTemporaryDir home;

    QString path() const { return home.path() + QStringLiteral("/Desktop"); }
    QString folder(int files) const { return path() + QStringLiteral("/files %1").arg(files); }

    // With `sized`, file n holds 1000 + n bytes (sparse), so sizes differ.
    void makeFolder(int files, bool sized = false) const {
        static const char* const extensions[] = {".txt", ".jpg", ".doc", ".cpp",
                                                 ".png", ".mp3", "",     ".html"};
        const QByteArray folderName = QFile::encodeName(folder(files));
        QDir().mkpath(folder(files));
        for (int n = 0; n < files; ++n) {
            const QByteArray name =
                folderName + "/file" + QByteArray::number(n) + extensions[n % 8];
            const int made = open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (made < 0 || (sized && ftruncate(made, 1000 + n) != 0)) {
                std::perror(name.constData());
                std::exit(1);
            }
            close(made);
        }
    }
};

// Points HOME, and with it the desktop, at `home`, with a private runtime folder inside it;
// to be called before the application object exists.
inline void UseHomeForBenchmark(const QString& home) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
}

// Shows the window and waits until start-up has ended.
inline void StartForBenchmark(TForm5& window) {
    LoadLayoutFonts();
    window.show();
    while (window.StatusPanel0->text() != QStringLiteral("Ready"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One readdir of the folder, with or without a stat of each entry.
inline void ReadFolderPlainly(const QByteArray& folder, bool statEach) {
    DIR* dir = opendir(folder.constData());
    int entries = 0;
    while (const dirent* entry = readdir(dir)) {
        struct stat facts;
        if (statEach)
            fstatat(dirfd(dir), entry->d_name, &facts, AT_SYMLINK_NOFOLLOW);
        benchmark::DoNotOptimize(facts);
        ++entries;
    }
    closedir(dir);
    benchmark::DoNotOptimize(entries);
}
