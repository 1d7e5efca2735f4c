// The panel's refresh for one selected file, and "Select All Files" over a folder of 10,000
// files on the "Multiple Files" tab until the panel is refreshed and the list drawn.
#include "app/Fonts.h"
#include "app/TForm5.h"
#include "browse/ShellListModel.h"
#include "browse/ShellListView.h"
#include "services/FileAttributes.h"
#include "services/FileSize.h"
#include "services/PlayDates.h"

#include "bench/support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;

void showFolder(int files) {
    const QString folder = desktop->folder(files);
    form->ShellListView1->showFolder(
        ShellItem{QFile::encodeName(folder).toStdString(), QFileInfo(folder).fileName(), true, {}});
    form->ShellListView1->clearSelection();
    QCoreApplication::processEvents();
}

void selectFirstRow() {
    TShellListView* list = form->ShellListView1;
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
}

// The file-system reads that `update` makes for one file, with nothing around them.
void ReadsOfOneFile(benchmark::State& state) {
    showFolder(1);
    selectFirstRow();
    const NativePath path = form->SelectedListItem()->path;
    for (auto _ : state) {
        TDateTime created = 0, modified = 0, accessed = 0;
        benchmark::DoNotOptimize(ReadFileDates(path, created, modified, accessed));
        benchmark::DoNotOptimize(ReadAttributes(path));
        benchmark::DoNotOptimize(FileSizeOf(path));
    }
}

// `update` with one file selected, on the tab given: 0 "Single File" (icon included), 1
// "Multiple Files".
void UpdateOneFile(benchmark::State& state) {
    form->TabControl1->setCurrentIndex(static_cast<int>(state.range(0)));
    showFolder(1);
    selectFirstRow();
    for (auto _ : state)
        form->update();
}

// From the click on "Select All Files", with one file selected, to the panel refreshed and the list
// drawn.
void SelectAllFiles(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    form->TabControl1->setCurrentIndex(1);
    showFolder(files);
    TShellListView* list = form->ShellListView1;
    double longestBlockMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // "Select All Files" is enabled while a file is selected.
        selectFirstRow();
        QElapsedTimer blocked;
        // Runs as soon as the window is back in its event loop: when it answers input again.
        QTimer::singleShot(
            0, [&] { longestBlockMs = std::max(longestBlockMs, blocked.nsecsElapsed() / 1e6); });
        state.ResumeTiming();
        blocked.start();
        form->Button3->click();
        list->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (form->SelectedCount() != files ||
        form->Panel1->text() != QStringLiteral("%1 Items Selected").arg(files)) {
        state.SkipWithError("not every file selected");
        return;
    }
    state.counters["selected"] = form->SelectedCount();
    state.counters["answers_input_ms"] = longestBlockMs;
}

} // namespace

BENCHMARK(ReadsOfOneFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateOneFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectAllFiles)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchDesktop made;
    desktop = &made;
    made.makeFolder(1, true);
    made.makeFolder(10000, true);
    UseHomeForBenchmark(made.home.path());

    QApplication application(argc, argv);
    TForm5 window;
    form = &window;
    StartForBenchmark(window);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
