// "Apply!" on every file of a folder on the "Multiple Files" tab (three new times and
// "Hidden"), in turns with the least any program pays for the same change: chmod, utimensat
// and setxattr per file; and with GNU `touch -d` on the same files, the tool a user would
// otherwise pick (it sets two of the times and nothing else); and beside both, the bare calls
// with the reads before each write that "Apply!" makes so that it never writes over a value it
// has not read. Every turn writes new times, so
// that no pass finds a stamp it can leave alone. The figure is the time from the "Yes" of the
// warning to the window answering input again, the refresh of the list included.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "apply/ChangeReport.h"
#include "controls/Controls.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "services/LocalTime.h"
#include "services/PlayDates.h"

#include "bench/support/BenchWindow.h"
#include "bench/support/FileCounts.h"
#include "bench/support/Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {

bool userXattrsWork(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/xattr-probe"));
    const int made = open(probe.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    close(made);
    const bool works = setxattr(probe.constData(), "user.quorvane-probe", "1", 1, 0) == 0;
    unlink(probe.constData());
    return works;
}

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;
// Every file of the benchmark folder carries the times of this pass and "Hidden".
int pass = 0;

// The pickers' values of a pass: a whole plain calendar value each, to the millisecond.
struct PanelValues {
    QDateTime created, accessed, modified;
};

PanelValues panelValuesOf(int n) {
    return {QDateTime(QDate(2001, 2, 3).addDays(n), QTime(4, 5, 6, 7), Qt::UTC),
            QDateTime(QDate(2011, 7, 15).addDays(n), QTime(16, 17, 18, 190), Qt::UTC),
            QDateTime(QDate(2021, 12, 24).addDays(n), QTime(21, 22, 23, 240), Qt::UTC)};
}

void setPanelTimes(int n) {
    const PanelValues values = panelValuesOf(n);
    const auto set = [](TDateTimePicker* date, TDateTimePicker* time, const QDateTime& value) {
        date->setValue(value);
        time->setValue(value);
    };
    set(FilePanelOf(*form).times.created.date, FilePanelOf(*form).times.created.time,
        values.created);
    set(FilePanelOf(*form).times.accessed.date, FilePanelOf(*form).times.accessed.time,
        values.accessed);
    set(FilePanelOf(*form).times.modified.date, FilePanelOf(*form).times.modified.time,
        values.modified);
}

// "Hidden" alone, as the user clicks it.
void chooseHidden() {
    if (FilePanelOf(*form).attributes.normal->isChecked())
        FilePanelOf(*form).attributes.normal->click();
    FilePanelOf(*form).attributes.hidden->click();
}

FileEdits editsOf(int n) {
    const PanelValues values = panelValuesOf(n);
    FileEdits edits;
    edits.times.emplace(ComposeTime(values.created, values.created),
                        ComposeTime(values.modified, values.modified),
                        ComposeTime(values.accessed, values.accessed));
    edits.attributes = attr::Hidden;
    return edits;
}

UtcMilliseconds instantOf(TDateTime value) {
    const auto instant = InstantOfLocal(value);
    if (!instant) {
        std::fprintf(stderr, "no instant for a benchmark time\n");
        std::exit(1);
    }
    return *instant;
}

timespec timespecOf(UtcMilliseconds ms) {
    return {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1'000'000)};
}

// The folder's files in list order, all set to the values of the current pass.
std::vector<NativePath> preparedFolder(int files) {
    const QString folder = desktop->folder(files);
    WindowControlsOf(*form).fileList->showFolder(
        ShellItem{QFile::encodeName(folder).toStdString(), QFileInfo(folder).fileName(), true, {}});
    QCoreApplication::processEvents();
    std::vector<NativePath> paths = SelectEveryFile(*form, files);
    const FileEdits edits = editsOf(pass);
    ApplyReport report;
    for (const NativePath& path : paths)
        ApplyEdits({path, false, {}}, edits, report);
    if (!report.empty()) {
        std::fprintf(stderr, "preparing the files failed: %s\n", qPrintable(report.text()));
        std::exit(1);
    }
    return paths;
}

// A file shows the times of pass `n` and "Hidden" alone.
bool showsPass(const NativePath& path, int n) {
    const FileEdits wanted = editsOf(n);
    TDateTime created = 0, modified = 0, accessed = 0;
    return ReadFileDates(path, created, modified, accessed) && created == wanted.times->created() &&
           modified == wanted.times->modified() && accessed == wanted.times->accessed() &&
           (ReadAttributes(path) & (attr::ReadOnly | attr::Hidden | attr::System)) == attr::Hidden;
}

bool everyFileShowsPass(const std::vector<NativePath>& paths, int n) {
    for (const NativePath& path : paths)
        if (!showsPass(path, n))
            return false;
    return true;
}

// How often the status bar's progress bar was painted.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QProgressBar*>(watched))
            ++paints;
        return false;
    }
};

// What one pass through the window saw of its boxes.
struct Boxes {
    QString warningText;
    QString reportText;
    std::chrono::steady_clock::time_point yesAt;
    bool clickReturned = false;
    // Passes in which a timer due at once after Yes ran before "Apply!" had ended.
    int passesWithEventsInside = 0;
};

// Answers "Warning" with Yes as soon as it is shown, and then closes any box that follows,
// keeping its text. The timer that does the latter is due at once: it runs inside the handler
// only if something there lets events run.
void answerWarningWithYes(Boxes& boxes) {
    QTimer::singleShot(0, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->windowTitle() != QStringLiteral("Warning")) {
            answerWarningWithYes(boxes);
            return;
        }
        boxes.warningText = box->text();
        QTimer::singleShot(0, [&boxes] {
            if (auto* report = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.reportText = report->text();
                report->reject();
            } else if (!boxes.clickReturned) {
                ++boxes.passesWithEventsInside;
            }
        });
        boxes.yesAt = std::chrono::steady_clock::now();
        box->button(QMessageBox::Yes)->click();
    });
}

// Each file gets the mode, times and stored attributes that "Apply!" gives it for pass `n`,
// by `write`.
template <class Write> void writeBarely(const std::vector<NativePath>& paths, int n, Write write) {
    const FileEdits edits = editsOf(n);
    const std::string hidden =
        FormatDosAttrib(attr::Hidden, NtTimeFromUtcMilliseconds(instantOf(edits.times->created())));
    const timespec times[2] = {timespecOf(instantOf(edits.times->accessed())),
                               timespecOf(instantOf(edits.times->modified()))};
    for (const NativePath& path : paths)
        write(path.c_str(), times, hidden);
}

// The floor: chmod, utimensat and setxattr per file.
void writeBarely(const std::vector<NativePath>& paths, int n) {
    writeBarely(paths, n,
                [](const char* path, const timespec(&times)[2], const std::string& hidden) {
                    ChmodUtimensatSetxattr(path, 0644, times, hidden);
                });
}

// Beside it: the same with the reads before that "Apply!" may not leave out.
void writeBarelyWithChecks(const std::vector<NativePath>& paths, int n) {
    writeBarely(paths, n, ReadThenWrite);
}

// GNU touch on every file, its arguments handed over by xargs from a list of the paths.
double touchEveryFile(const std::string& pathList, int n) {
    // Appended to, not "@" + a temporary: GCC 12 sees a false overlap there (-Wrestrict).
    std::string when = "@";
    when += std::to_string(1'600'000'000 + n);
    const char* argv[] = {"xargs", "-0",         "-a", pathList.c_str(), "touch",
                          "-d",    when.c_str(), "--", nullptr};
    return TimedMs([&] {
        pid_t child = 0;
        if (posix_spawnp(&child, "xargs", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            std::perror("xargs");
            std::exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "touch -d failed\n");
            std::exit(1);
        }
    });
}

void ApplyToAll(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    const std::vector<NativePath> paths = preparedFolder(files);
    const std::string pathList = QFile::encodeName(desktop->path()).toStdString() + "/paths";
    {
        std::ofstream list(pathList, std::ios::binary);
        for (const NativePath& path : paths)
            list << path << '\0';
    }
    const ProgressWatch progress;
    int reads = 0;
    const QMetaObject::Connection counting =
        QObject::connect(WindowControlsOf(*form).fileList->shellModel(),
                         &QAbstractItemModel::modelReset, [&reads] { ++reads; });
    Turns turns;
    std::vector<double> touchMs, checkedMs;
    int readsInOneClick = 0;
    Boxes boxes;
    for (auto _ : state) {
        turns.floorMs.push_back(TimedMs([&] { writeBarely(paths, ++pass); }));
        if (turns.floorMs.size() == 1 && !everyFileShowsPass(paths, pass)) {
            state.SkipWithError("the floor left files other than \"Apply!\" would");
            break;
        }
        touchMs.push_back(touchEveryFile(pathList, pass));
        checkedMs.push_back(TimedMs([&] { writeBarelyWithChecks(paths, ++pass); }));

        // Selecting shows the lowest file's values in the panel; the pass's values replace them.
        SelectEveryFile(*form, files);
        setPanelTimes(++pass);
        chooseHidden();
        if (!FilePanelOf(*form).apply->isEnabled()) {
            state.SkipWithError("\"Apply!\" is disabled");
            break;
        }
        reads = 0;
        boxes.clickReturned = false;
        answerWarningWithYes(boxes);
        const double cpuBefore = ProcessCpuMs();
        FilePanelOf(*form).apply->click();
        boxes.clickReturned = true;
        turns.programMs.push_back(MsSince(boxes.yesAt));
        turns.programCpuMs.push_back(ProcessCpuMs() - cpuBefore);
        readsInOneClick = std::max(readsInOneClick, reads);
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    QObject::disconnect(counting);
    std::remove(pathList.c_str());
    if (state.error_occurred())
        return;
    if (boxes.warningText.isEmpty() || !boxes.reportText.isEmpty() ||
        !everyFileShowsPass(paths, pass)) {
        const std::string why = "not every file changed: " + boxes.reportText.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    turns.report(state);
    const double touch = Median(touchMs);
    state.counters["touch_ms"] = touch;
    state.counters["ratio_to_touch"] = touch > 0 ? Median(turns.programMs) / touch : 0;
    const double checked = Median(checkedMs);
    state.counters["checked_ms"] = checked;
    state.counters["ratio_to_checked"] = checked > 0 ? Median(turns.programMs) / checked : 0;
    state.counters["list_reads_per_click"] = readsInOneClick;
    state.counters["events_inside"] = boxes.passesWithEventsInside;
    state.counters["progress_paints"] = progress.paints;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = FileCountsFrom(argc, argv, {1000, 10000, 100000});
    for (const int files : counts)
        TimedByHand(benchmark::RegisterBenchmark("ApplyToAll", ApplyToAll))
            ->Arg(files)
            ->Iterations(files >= 1'000'000 ? 3
                         : files >= 100'000 ? 2
                         : files >= 10'000  ? 7
                                            : 5);
    BenchDesktop made;
    QDir().mkpath(made.path());
    if (!userXattrsWork(made.path())) {
        std::fprintf(stderr,
                     "no user extended attributes under %s: \"Hidden\" cannot be stored, "
                     "so the benchmark does not run\n",
                     qPrintable(made.path()));
        return 1;
    }
    desktop = &made;
    for (int files : counts)
        made.makeFolder(files);
    UseHomeForBenchmark(made.home.path());

    return RunBenchmarksOnWindow(argc, argv, form);
}
