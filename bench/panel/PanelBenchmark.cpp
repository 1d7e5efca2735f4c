// The panel's refresh (`update`) for one selected file, in turns with the least any program
// pays to read what it shows: one statx and one getxattr.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"

#include "bench/support/BenchWindow.h"
#include "bench/support/Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

namespace {

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;
// Calls per turn: one call alone is too short to time. The benchmark's time is per call.
constexpr int callsPerTurn = 50;

void showFirstFileOfFolder(int files) {
    const QString folder = desktop->folder(files);
    TShellListView* list = WindowControlsOf(*form).fileList;
    list->showFolder(
        ShellItem{QFile::encodeName(folder).toStdString(), QFileInfo(folder).fileName(), true, {}});
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
}

// `update` with one file selected, on the tab given: 0 "Single File" (icon included), 1
// "Multiple Files".
void UpdateOneFile(benchmark::State& state) {
    WindowControlsOf(*form).tabs->setCurrentIndex(static_cast<int>(state.range(0)));
    showFirstFileOfFolder(1);
    const std::string path = form->SelectedListItem()->path;
    Turns turns;
    for (auto _ : state) {
        turns.programMs.push_back(TimedMs([] {
                                      for (int i = 0; i < callsPerTurn; ++i)
                                          form->update();
                                  }) /
                                  callsPerTurn);
        turns.floorMs.push_back(TimedMs([&] {
                                    for (int i = 0; i < callsPerTurn; ++i)
                                        StatxAndGetxattr(path.c_str());
                                }) /
                                callsPerTurn);
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
}

} // namespace

BENCHMARK(UpdateOneFile)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    BenchDesktop made;
    desktop = &made;
    made.makeFolder(1, true);
    UseHomeForBenchmark(made.home.path());

    return RunBenchmarksOnWindow(argc, argv, form);
}
