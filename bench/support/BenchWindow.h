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

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
