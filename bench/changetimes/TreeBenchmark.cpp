// "Change Times..." on a folder of the tree, through the real dialog, in turns with a bare walk
// doing the same work: a tree of 1,000,000 files in 10,000 folders, the modified time +1 h with
// "Include subfolders". The program's time runs from the tick of "Include subfolders" (the walk
// starts) through Apply to the window answering again; the floor walks the tree with
// openat + getdents (readdir), statx and utimensat per file, on one thread. Beside it: when the
// preview's totals were shown, the longest the dialog kept the user waiting meanwhile, the
// processor time of all threads, and the peak memory once the tree was read and at the end
// (which holds the change kept for "Undo Last Change").
#include "app/TForm5.h"
#include "changetimes/ChangeTimesDialog.h"

#include "bench/support/BenchWindow.h"
#include "bench/support/Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <dirent.h>
#include <sys/stat.h>

namespace {

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;
constexpr int TopFolders = 100;
constexpr int FoldersEach = 99; // below each top folder, which holds files too
constexpr int FilesEach = 100;  // in every folder
constexpr int Files = TopFolders * (FoldersEach + 1) * FilesEach;

QString treeFolder() {
    return desktop->path() + QStringLiteral("/tree");
}

void makeFiles(const QByteArray& folder) {
    mkdir(folder.constData(), 0755);
    for (int n = 0; n < FilesEach; ++n) {
        const QByteArray name = folder + "/file" + QByteArray::number(n) + ".txt";
        const int made = open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (made < 0) {
            std::perror(name.constData());
            std::exit(1);
        }
        close(made);
    }
}

void makeTree() {
    const QByteArray base = QFile::encodeName(treeFolder());
    mkdir(base.constData(), 0755);
    for (int top = 0; top < TopFolders; ++top) {
        const QByteArray folder = base + "/top" + QByteArray::number(top);
        makeFiles(folder);
        for (int below = 0; below < FoldersEach; ++below)
            makeFiles(folder + "/below" + QByteArray::number(below));
    }
}

// The floor: every folder opened below its parent and read, each file's metadata read and its
// modified time moved by `seconds`; gives how many files were moved.
std::size_t shiftTreeBarely(int folder, long seconds) {
    DIR* dir = fdopendir(folder);
    if (!dir)
        return 0;
    std::size_t moved = 0;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct statx facts;
        if (statx(dirfd(dir), name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &facts) !=
            0)
            continue;
        if (S_ISDIR(facts.stx_mode)) {
            const int below =
                openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0)
                moved += shiftTreeBarely(below, seconds);
            continue;
        }
        const timespec times[2] = {
            {0, UTIME_OMIT},
            {facts.stx_mtime.tv_sec + seconds, static_cast<long>(facts.stx_mtime.tv_nsec)}};
        utimensat(dirfd(dir), name, times, AT_SYMLINK_NOFOLLOW);
        ++moved;
    }
    closedir(dir);
    return moved;
}

std::size_t shiftTreeBarely(long seconds) {
    return shiftTreeBarely(
        open(QFile::encodeName(treeFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
        seconds);
}

long modifiedSeconds(const QString& path) {
    struct stat facts {};
    lstat(QFile::encodeName(path).constData(), &facts);
    return facts.st_mtim.tv_sec;
}

// What one turn of the program measured.
struct TreeTurn {
    double totalsMs = 0;
    double longestWaitMs = 0;
    double applyMs = 0;
    // The process's peak memory once the tree is read, before the change.
    double peakReadMB = 0;
};

// Opens the dialog on the tree's folder as its menu does, ticks "Include subfolders" and sets
// +1 h; once the totals are shown, Apply.
TreeTurn shiftTree() {
    TreeTurn turn;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ChangeTimesDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        dialog->hours->setValue(1);
        QCoreApplication::processEvents();
        // The dialog answers while the tree is read: a timer due every millisecond tells the
        // longest it had to wait.
        QElapsedTimer clock, sinceTick;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            turn.longestWaitMs =
                std::max(turn.longestWaitMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        clock.start();
        sinceTick.start();
        ticks.start();
        dialog->includeSubfolders->setChecked(true);
        while (!dialog->treeRead())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turn.totalsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        turn.peakReadMB = PeakMegabytes();
        ticks.stop();
        if (dialog->totals->text() != QStringLiteral("%1 files, %2 folders, 0 skipped")
                                          .arg(Files)
                                          .arg(TopFolders * (FoldersEach + 1) + 1)) {
            std::fprintf(stderr, "totals: %s\n", qPrintable(dialog->totals->text()));
            std::exit(1);
        }
        const auto start = std::chrono::steady_clock::now();
        dialog->apply->click();
        MsUntilAnswering([] {});
        turn.applyMs = MsSince(start);
    });
    poll.start();
    ShellItem folder{
        QFile::encodeName(treeFolder()).toStdString(), QStringLiteral("tree"), true, {}};
    form->DirectoryListBox1ChangeTimes(folder);
    return turn;
}

void ShiftTree(benchmark::State& state) {
    const QString last = treeFolder() + QStringLiteral("/top%1/below%2/file%3.txt")
                                            .arg(TopFolders - 1)
                                            .arg(FoldersEach - 1)
                                            .arg(FilesEach - 1);
    Turns turns;
    std::vector<double> totalsMs, longestWaitMs;
    double peakReadMB = 0;
    for (auto _ : state) {
        const long before = modifiedSeconds(last);
        std::size_t moved = 0;
        turns.floorMs.push_back(TimedMs([&] { moved = shiftTreeBarely(3600); }));
        const double cpuBefore = ProcessCpuMs();
        const TreeTurn turn = shiftTree();
        turns.programCpuMs.push_back(ProcessCpuMs() - cpuBefore);
        turns.programMs.push_back(turn.totalsMs + turn.applyMs);
        totalsMs.push_back(turn.totalsMs);
        longestWaitMs.push_back(turn.longestWaitMs);
        if (peakReadMB == 0)
            peakReadMB = turn.peakReadMB;
        if (moved != Files || modifiedSeconds(last) != before + 2 * 3600) {
            state.SkipWithError("the last file was not shifted by the floor and the program");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
    state.counters["totals_ms"] = Median(totalsMs);
    state.counters["longest_wait_ms"] = Median(longestWaitMs);
    state.counters["peak_rss_MB"] = PeakMegabytes();
    // In the first turn: what reading the tree took, before any change was made.
    state.counters["peak_read_MB"] = peakReadMB;
}

} // namespace

BENCHMARK(ShiftTree)->Arg(Files)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchDesktop made;
    desktop = &made;
    QDir().mkpath(made.path());
    makeTree();
    UseHomeForBenchmark(made.home.path());
    return RunBenchmarksOnWindow(argc, argv, form);
}
