// What the window's benchmarks share: a desktop of their own, the window started on it, and
// the time until the window answers input.
#pragma once

#include "app/Fonts.h"
#include "app/TForm5.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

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
    // Headless unless told otherwise (QT_QPA_PLATFORM=xcb for a virtual display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    // The journals of the benchmark's changes stay in its home too.
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
}

// Shows the window and waits until start-up has ended: both hand-overs have run.
inline void StartForBenchmark(TForm5& window) {
    LoadLayoutFonts();
    int ends = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &TForm5::loadingFinished, [&ends] { ++ends; });
    window.show();
    while (ends < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(counting);
}

// Starts the window, points `form` at it and runs the registered benchmarks; `started` runs
// between the start and the first benchmark.
inline int RunBenchmarksOnWindow(int argc, char** argv, TForm5*& form,
                                 const std::function<void()>& started = {}) {
    QApplication application(argc, argv);
    TForm5 window;
    form = &window;
    StartForBenchmark(window);
    if (started)
        started();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form = nullptr;
    return 0;
}

// Selects every file of the list shown and gives their paths; `files` is how many there must be.
// (Selected again after each change: a change's re-read of the list keeps only the selection it
// can see.)
inline std::vector<NativePath> SelectEveryFile(TForm5& form, int files) {
    form.SelectEveryItem();
    QCoreApplication::processEvents();
    std::vector<NativePath> paths = form.SelectedFilePaths();
    if (static_cast<int>(paths.size()) != files) {
        std::fprintf(stderr, "%zu files selected, not %d\n", paths.size(), files);
        std::exit(1);
    }
    return paths;
}

// Runs `action` as input of the user would, and gives the time until the window answers input
// again: until a timer that was due at once when the action began has run.
template <class Action> double MsUntilAnswering(Action action) {
    bool answered = false;
    double ms = 0;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        answered = true;
    });
    clock.start();
    action();
    // The timer's functor, run by processEvents(), sets it.
    while (!answered) // NOLINT(bugprone-infinite-loop)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ms;
}
