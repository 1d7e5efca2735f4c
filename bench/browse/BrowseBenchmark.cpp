// Choosing a folder of many files in the tree until the list is filled and drawn, next to the
// least any program pays for the same folder: one readdir and one stat per entry.
#include "app/Fonts.h"
#include "app/TForm5.h"
#include "browse/FilterComboBox.h"
#include "browse/ShellListModel.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeModel.h"
#include "browse/ShellTreeView.h"

#include "bench/support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// A desktop in a temporary folder, holding "files N" folders and an empty one to come from.
BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QModelIndex desktopFolderNode(const QString& name) {
    TShellTreeView* tree = form->DirectoryListBox1;
    ShellTreeModel* model = tree->shellModel();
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
    TShellTreeView* tree = form->DirectoryListBox1;
    const QModelIndex node = desktopFolderNode(name);
    tree->scrollTo(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
}

void ReaddirAndStat(benchmark::State& state) {
    const QByteArray folder = QFile::encodeName(desktop->folder(static_cast<int>(state.range(0))));
    for (auto _ : state)
        ReadFolderPlainly(folder, true);
}

// From the click on the folder in the tree to the list drawn with its rows, under a category.
void ChooseFolderUntilDrawn(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    form->FilterComboBox1->setCurrentIndex(static_cast<int>(state.range(1)));
    TShellListView* list = form->ShellListView1;
    double longestBlockMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clickFolder(QStringLiteral("empty"));
        QElapsedTimer blocked;
        // Runs as soon as the window is back in its event loop: when it answers input again.
        QTimer::singleShot(
            0, [&] { longestBlockMs = std::max(longestBlockMs, blocked.nsecsElapsed() / 1e6); });
        state.ResumeTiming();
        blocked.start();
        clickFolder(QStringLiteral("files %1").arg(files));
        list->viewport()->repaint();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = list->model()->rowCount();
    state.counters["answers_input_ms"] = longestBlockMs;
    state.counters["peak_rss_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK(ReaddirAndStat)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Categories: 0 "All files", 2 "Images".
BENCHMARK(ChooseFolderUntilDrawn)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchDesktop made;
    desktop = &made;
    QDir().mkpath(made.path() + QStringLiteral("/empty"));
    made.makeFolder(1000);
    made.makeFolder(100000);
    UseHomeForBenchmark(made.home.path());

    QApplication application(argc, argv);
    TForm5 window;
    form = &window;
    StartForBenchmark(window);
    std::printf("peak memory after start-up: %.1f MB\n", peakMegabytes());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory of the whole run: %.1f MB\n", peakMegabytes());
    return 0;
}
