// The file list against the least any program pays to know a folder's files, one readdir and
// one statx per entry, timed in turns within the run:
// - ListFolder: the click on a folder in the tree until the list is filled and drawn;
// - SelectAllAfterOutsideChange: every file selected, another program creates one file, the
//   list re-reads itself, then "Select All Files" (also timed on a fresh list);
// - StartUp: launch of the window on a desktop of 100,000 files until start-up has ended and
//   the window answers input.
#include "app/ControlRoles.h"
#include "app/Fonts.h"
#include "app/TForm5.h"
#include "controls/FilterComboBox.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeModel.h"
#include "controls/ShellTreeView.h"

#include "bench/support/BenchWindow.h"
#include "bench/support/FileCounts.h"
#include "bench/support/Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;
// A home whose desktop is a folder of the benchmark's, for the launches.
QString startUpHome;
// This program, started again as the window alone.
const char* self = nullptr;
constexpr const char* startUpChild = "--start-up-child";

QModelIndex desktopFolderNode(const QString& name) {
    ShellTreeModel* model = WindowControlsOf(*form).folderTree->shellModel();
    const QModelIndex desktopIndex = model->desktopIndex();
    for (int row = 0; row < model->rowCount(desktopIndex); ++row) {
        const QModelIndex node = model->index(row, 0, desktopIndex);
        if (node.data().toString() == name)
            return node;
    }
    std::fprintf(stderr, "no folder %s on the desktop\n", qPrintable(name));
    std::exit(1);
}

void clickFolder(const QString& name) {
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = desktopFolderNode(name);
    tree->scrollTo(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
}

void drawList() {
    WindowControlsOf(*form).fileList->viewport()->repaint();
}

void waitForRows(int rows) {
    while (WindowControlsOf(*form).fileList->model()->rowCount() != rows)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// From the click on the folder in the tree to the list drawn with its rows, under a category.
void ListFolder(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    WindowControlsOf(*form).fileTypeFilter->setCurrentIndex(static_cast<int>(state.range(1)));
    const QByteArray folder = QFile::encodeName(desktop->folder(files));
    Turns turns;
    for (auto _ : state) {
        clickFolder(QStringLiteral("empty"));
        QCoreApplication::processEvents();
        turns.programMs.push_back(MsUntilAnswering([&] {
            clickFolder(QStringLiteral("files %1").arg(files));
            drawList();
        }));
        turns.floorMs.push_back(TimedMs([&] { ReaddirAndStatx(folder.constData()); }));
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
    state.counters["rows"] = WindowControlsOf(*form).fileList->model()->rowCount();
    WindowControlsOf(*form).fileTypeFilter->setCurrentIndex(0);
}

double selectAllFiles() {
    return MsUntilAnswering([] {
        FilePanelOf(*form).selectAll->click();
        drawList();
    });
}

// Every file selected; another program creates one file; the list re-reads itself, keeps
// the selection and is drawn; then "Select All Files". The figure is the time from the file's
// creation to the window answering after "Select All Files"; "Select All Files" alone is
// shown beside the same on a fresh list.
void SelectAllAfterOutsideChange(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    clickFolder(QStringLiteral("files %1").arg(files));
    QCoreApplication::processEvents();
    TShellListView* list = WindowControlsOf(*form).fileList;
    const QString folder = desktop->folder(files);
    const QByteArray madeOutside = QFile::encodeName(folder + QStringLiteral("/made outside"));
    Turns turns;
    std::vector<double> refreshMs, selectAfterChangeMs, freshSelectMs;
    for (auto _ : state) {
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
        freshSelectMs.push_back(selectAllFiles());

        const auto created = std::chrono::steady_clock::now();
        close(open(madeOutside.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        waitForRows(files + 1);
        // The re-read has ended once its rows are drawn, not when the list holds them.
        drawList();
        refreshMs.push_back(MsSince(created));
        if (form->SelectedCount() != files) {
            state.SkipWithError("the re-read did not keep every selected file");
            break;
        }
        selectAfterChangeMs.push_back(selectAllFiles());
        if (form->SelectedCount() != files + 1) {
            state.SkipWithError("not every file selected");
            break;
        }
        turns.programMs.push_back(refreshMs.back() + selectAfterChangeMs.back());
        turns.floorMs.push_back(TimedMs([&] { ReaddirAndStatx(QFile::encodeName(folder)); }));
        state.SetIterationTime(turns.programMs.back() / 1000);

        unlink(madeOutside.constData());
        waitForRows(files);
    }
    turns.report(state);
    state.counters["refresh_ms"] = Median(refreshMs);
    state.counters["select_all_ms"] = Median(selectAfterChangeMs);
    state.counters["fresh_select_all_ms"] = Median(freshSelectMs);
}

struct Launch {
    // From the launch of the window until it answers input; -1 when it failed.
    double ms = -1;
    // The window's resident peak by then.
    double peakMB = 0;
};

// Starts the window alone (this program with startUpChild) and waits until its start-up has
// ended and it answers input.
Launch launchUntilAnswering() {
    std::vector<std::string> settings;
    for (char** setting = environ; *setting; ++setting) {
        if (std::strncmp(*setting, "HOME=", 5) != 0 &&
            std::strncmp(*setting, "XDG_CONFIG_HOME=", 16) != 0)
            settings.emplace_back(*setting);
    }
    settings.push_back("HOME=" + startUpHome.toStdString());
    settings.push_back("XDG_CONFIG_HOME=" + startUpHome.toStdString() + "/.config");
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    int answer[2];
    if (pipe(answer) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, answer[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(startUpChild), nullptr};
    const auto launched = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(answer[1]);
    long long answeredAt = 0;
    Launch launch;
    FILE* said = fdopen(answer[0], "r");
    const bool told =
        spawned == 0 && std::fscanf(said, "%lld %lf", &answeredAt, &launch.peakMB) == 2;
    std::fclose(said);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    if (!told)
        return {};
    const auto since = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(answeredAt));
    launch.ms = std::chrono::duration<double, std::milli>(since - launched).count();
    return launch;
}

// The window alone, started as the program's entry starts it, on the home given; prints the
// steady clock's nanoseconds when both hand-overs of start-up have run and the window then
// answers input, and its resident peak by then, and ends.
int runStartUpChild(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    LoadLayoutFonts();
    TForm5 window;
    int ends = 0;
    QObject::connect(&window, &TForm5::loadingFinished, [&ends] {
        if (++ends != 2)
            return;
        QTimer::singleShot(0, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%lld %.1f\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        PeakMegabytes());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    window.show();
    return application.exec();
}

void StartUp(benchmark::State& state) {
    const QString shown = desktop->folder(static_cast<int>(state.range(0)));
    const QByteArray folder = QFile::encodeName(shown);
    const QString link = startUpHome + QStringLiteral("/Desktop");
    QFile::remove(link);
    QFile::link(shown, link);
    Turns turns;
    std::vector<double> peaks;
    for (auto _ : state) {
        const Launch launch = launchUntilAnswering();
        if (launch.ms < 0) {
            state.SkipWithError("the window did not start");
            break;
        }
        turns.programMs.push_back(launch.ms);
        peaks.push_back(launch.peakMB);
        turns.floorMs.push_back(TimedMs([&] { ReaddirAndStatx(folder.constData()); }));
        state.SetIterationTime(launch.ms / 1000);
    }
    turns.report(state);
    // The window's own, not this process's.
    state.counters["peak_MB"] = Median(peaks);
    state.counters.erase("rss_MB");
}

// Registers the scenarios at the file counts given: each listing under "All files", the
// largest also under "Images"; start-up at each count of its own.
void registerAt(const std::vector<int>& counts, const std::vector<int>& startUpCounts) {
    const int largest = *std::max_element(counts.begin(), counts.end());
    std::vector<std::pair<int, int>> listings;
    for (const int files : counts)
        listings.emplace_back(files, 0);
    listings.emplace_back(largest, 2);
    for (const auto& [files, category] : listings)
        TimedByHand(benchmark::RegisterBenchmark("ListFolder", ListFolder))
            ->Args({files, category})
            ->Iterations(TurnsAt(files, 10));
    for (const int files : counts)
        TimedByHand(benchmark::RegisterBenchmark("SelectAllAfterOutsideChange",
                                                 SelectAllAfterOutsideChange))
            ->Arg(files)
            ->Iterations(3);
    for (const int files : startUpCounts)
        TimedByHand(benchmark::RegisterBenchmark("StartUp", StartUp))->Arg(files)->Iterations(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], startUpChild) == 0)
        return runStartUpChild(argc, argv);
    self = "/proc/self/exe";
    const bool countsGiven = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strncmp(argument, "--files=", 8) == 0;
    });
    const std::vector<int> counts = FileCountsFrom(argc, argv, {1000, 10000, 100000});
    registerAt(counts, countsGiven ? counts : std::vector<int>{100000});
    BenchDesktop made;
    desktop = &made;
    QDir().mkpath(made.path() + QStringLiteral("/empty"));
    for (int files : counts)
        made.makeFolder(files);
    const QTemporaryDir launchHome;
    startUpHome = launchHome.path();
    UseHomeForBenchmark(made.home.path());

    const int status = RunBenchmarksOnWindow(argc, argv, form, [] {
        std::printf("peak memory after start-up: %.1f MB\n", PeakMegabytes());
    });
    std::printf("peak memory of the whole run: %.1f MB\n", PeakMegabytes());
    return status;
}
