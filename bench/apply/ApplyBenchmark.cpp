// "Apply!" on every file of a folder of 10,000 on the "Multiple Files" tab (three new times and
// "Hidden", then the re-read of the list), next to a plain loop of the system calls that the
// file services make for the same files followed by a plain readdir and stat of the folder.
// Every pass writes new times, so that no pass finds a stamp it can leave alone. A folder of
// 50,000 takes longer than a second, so its passes also show whether the progress was painted.
// On a busy machine run with --benchmark_repetitions=4 --benchmark_enable_random_interleaving
// so that both sides see the same load; the ratios at the end take every pass into account.
#include "app/Controls.h"
#include "app/Fonts.h"
#include "app/TForm5.h"
#include "apply/FileEdits.h"
#include "browse/ShellListModel.h"
#include "browse/ShellListView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "services/LocalTime.h"
#include "services/PlayDates.h"

#include "bench/support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr unsigned TimesMask =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
constexpr const char* StoredName = "user.DOSATTRIB";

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
    set(form->DateTimePicker4, form->DateTimePicker1, values.created);
    set(form->DateTimePicker5, form->DateTimePicker2, values.accessed);
    set(form->DateTimePicker6, form->DateTimePicker3, values.modified);
}

// "Hidden" alone, as the user clicks it.
void chooseHidden() {
    if (form->CheckBox2->isChecked())
        form->CheckBox2->click();
    form->CheckBox3->click();
}

FileEdits editsOf(int n) {
    const PanelValues values = panelValuesOf(n);
    FileEdits edits;
    edits.created = ComposeTime(values.created, values.created);
    edits.accessed = ComposeTime(values.accessed, values.accessed);
    edits.modified = ComposeTime(values.modified, values.modified);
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

std::vector<NativePath> selectEveryFile(int files) {
    form->SelectEveryItem();
    QCoreApplication::processEvents();
    std::vector<NativePath> paths = form->SelectedFilePaths();
    if (static_cast<int>(paths.size()) != files) {
        std::fprintf(stderr, "%zu files selected, not %d\n", paths.size(), files);
        std::exit(1);
    }
    return paths;
}

// The folder's files in list order, all set to the values of the current pass.
std::vector<NativePath> preparedFolder(int files) {
    const QString folder = desktop->folder(files);
    form->ShellListView1->showFolder(
        ShellItem{QFile::encodeName(folder).toStdString(), QFileInfo(folder).fileName(), true, {}});
    QCoreApplication::processEvents();
    std::vector<NativePath> paths = selectEveryFile(files);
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
    return ReadFileDates(path, created, modified, accessed) && created == *wanted.created &&
           modified == *wanted.modified && accessed == *wanted.accessed &&
           (ReadAttributes(path) & (attr::ReadOnly | attr::Hidden | attr::System)) == attr::Hidden;
}

bool everyFileShowsPass(const std::vector<NativePath>& paths, int n) {
    for (const NativePath& path : paths)
        if (!showsPass(path, n))
            return false;
    return true;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The status bar's progress as it was painted.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(QLabel* label) : label_(label) { label->installEventFilter(this); }

    int paints = 0;
    QString firstText, lastText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint &&
            label_->text().startsWith(QStringLiteral("Applying"))) {
            if (paints++ == 0)
                firstText = label_->text();
            lastText = label_->text();
        }
        return false;
    }

private:
    QLabel* label_;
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

// Summed over every pass of every repetition, per number of files, for the ratios printed at
// the end.
struct Figures {
    double windowMs = 0, windowAfterYesMs = 0;
    // The floor's re-read stats every entry; the list reads names and types only.
    double floorMs = 0, floorRereadMs = 0, namesOnlyMs = 0;
    int windowPasses = 0, floorPasses = 0;
};
std::map<int, Figures> figures;

// From the click on "Apply!", every file selected, to the handler's end: the "Warning" box
// answered, the files changed, the list re-read.
void ApplyThroughWindow(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    form->TabControl1->setCurrentIndex(1);
    const std::vector<NativePath> paths = preparedFolder(files);
    const ProgressWatch progress(form->StatusPanel1);
    int reads = 0;
    const QMetaObject::Connection counting = QObject::connect(
        form->ShellListView1->shellModel(), &QAbstractItemModel::modelReset, [&reads] { ++reads; });
    double totalMs = 0, afterYesMs = 0;
    int readsInOneClick = 0;
    Boxes boxes;
    for (auto _ : state) {
        state.PauseTiming();
        // Selecting shows the lowest file's values in the panel; the pass's values replace them.
        selectEveryFile(files);
        setPanelTimes(++pass);
        chooseHidden();
        if (!form->Button1->isEnabled()) {
            state.SkipWithError("\"Apply!\" is disabled");
            break;
        }
        reads = 0;
        boxes.clickReturned = false;
        answerWarningWithYes(boxes);
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        form->Button1->click();
        state.PauseTiming();
        boxes.clickReturned = true;
        totalMs += msSince(start);
        afterYesMs += msSince(boxes.yesAt);
        readsInOneClick = std::max(readsInOneClick, reads);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QObject::disconnect(counting);
    if (state.error_occurred())
        return;
    if (boxes.warningText.isEmpty() || !boxes.reportText.isEmpty() ||
        !everyFileShowsPass(paths, pass)) {
        const std::string why = "not every file changed: " + boxes.reportText.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    Figures& measured = figures[files];
    measured.windowMs += totalMs;
    measured.windowAfterYesMs += afterYesMs;
    measured.windowPasses += static_cast<int>(state.iterations());
    state.counters["after_yes_ms"] = afterYesMs / static_cast<double>(state.iterations());
    state.counters["list_reads_per_click"] = readsInOneClick;
    state.counters["events_inside"] = boxes.passesWithEventsInside;
    state.counters["progress_paints"] = progress.paints;
    if (progress.paints > 0)
        std::printf("progress painted %d times, first \"%s\", last \"%s\"\n", progress.paints,
                    qPrintable(progress.firstText), qPrintable(progress.lastText));
}

// The re-read that ends "Apply!" on its own, to set beside the floor's reread_ms.
void RereadListAlone(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    preparedFolder(files);
    for (auto _ : state) {
        form->RereadList();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = form->ShellListView1->model()->rowCount();
}

// What the services call for each file, in their order, with the values they write:
// ReplaceAttributes(Normal): statx, getxattr, setxattr (no chmod: the file is writable);
// WriteFileDates: statx, getxattr, utimensat, then for the creation time statx, getxattr,
// setxattr; ReplaceAttributes(Hidden): statx, getxattr, setxattr. Then the folder is read once,
// with a stat of every entry; a names-only read is timed aside.
void SystemCallFloor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::vector<NativePath> paths = preparedFolder(files);
    const QByteArray folder = QFile::encodeName(desktop->folder(files));
    double totalMs = 0, rereadMs = 0, namesOnlyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FileEdits before = editsOf(pass), after = editsOf(++pass);
        const std::int64_t createdBefore = NtTimeFromUtcMilliseconds(instantOf(*before.created));
        const std::int64_t createdAfter = NtTimeFromUtcMilliseconds(instantOf(*after.created));
        const std::string normal = FormatDosAttrib(0, createdBefore);
        const std::string newCreated = FormatDosAttrib(0, createdAfter);
        const std::string hidden = FormatDosAttrib(attr::Hidden, createdAfter);
        const timespec times[2] = {timespecOf(instantOf(*after.accessed)),
                                   timespecOf(instantOf(*after.modified))};
        const auto store = [](const char* path, const std::string& value) {
            setxattr(path, StoredName, value.data(), value.size(), 0);
        };
        char value[256];
        struct statx status;
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        for (const NativePath& native : paths) {
            const char* path = native.c_str();
            statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, TimesMask, &status);
            getxattr(path, StoredName, value, sizeof value);
            store(path, normal);
            statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, TimesMask, &status);
            getxattr(path, StoredName, value, sizeof value);
            utimensat(AT_FDCWD, path, times, 0);
            statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MODE, &status);
            getxattr(path, StoredName, value, sizeof value);
            store(path, newCreated);
            statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, TimesMask, &status);
            getxattr(path, StoredName, value, sizeof value);
            store(path, hidden);
        }
        const auto rereadStart = std::chrono::steady_clock::now();
        ReadFolderPlainly(folder, true);
        rereadMs += msSince(rereadStart);
        totalMs += msSince(start);
        state.PauseTiming();
        const auto namesStart = std::chrono::steady_clock::now();
        ReadFolderPlainly(folder, false);
        namesOnlyMs += msSince(namesStart);
        state.ResumeTiming();
    }
    if (!everyFileShowsPass(paths, pass)) {
        state.SkipWithError("the floor left files other than the services would");
        return;
    }
    Figures& measured = figures[files];
    measured.floorMs += totalMs;
    measured.floorRereadMs += rereadMs;
    measured.namesOnlyMs += namesOnlyMs;
    measured.floorPasses += static_cast<int>(state.iterations());
    state.counters["reread_ms"] = rereadMs / static_cast<double>(state.iterations());
    state.counters["names_only_ms"] = namesOnlyMs / static_cast<double>(state.iterations());
}

} // namespace

// 10,000 files as the goal names; 50,000 take long enough everywhere for the progress to show.
BENCHMARK(ApplyThroughWindow)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemCallFloor)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(RereadListAlone)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyThroughWindow)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemCallFloor)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchDesktop made;
    desktop = &made;
    QDir().mkpath(made.path());
    if (!userXattrsWork(made.path())) {
        std::fprintf(stderr,
                     "no user extended attributes under %s: \"Hidden\" cannot be stored, "
                     "so the benchmark does not run\n",
                     qPrintable(made.path()));
        return 1;
    }
    made.makeFolder(10000);
    made.makeFolder(50000);
    UseHomeForBenchmark(made.home.path());

    QApplication application(argc, argv);
    TForm5 window;
    form = &window;
    StartForBenchmark(window);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [files, measured] : figures) {
        if (measured.windowPasses == 0 || measured.floorPasses == 0)
            continue;
        const double windowMs = measured.windowMs / measured.windowPasses;
        const double afterYesMs = measured.windowAfterYesMs / measured.windowPasses;
        const double floorMs = measured.floorMs / measured.floorPasses;
        const double namesOnlyFloorMs =
            floorMs + (measured.namesOnlyMs - measured.floorRereadMs) / measured.floorPasses;
        std::printf("%d files, mean of %d passes through the window and %d of the floor:\n"
                    "  apply through the window   %8.1f ms (%.1f ms from Yes to the end)\n"
                    "  system-call floor          %8.1f ms: ratio %.2f (%.2f from Yes), goal at "
                    "most 1.5\n"
                    "  floor, names-only re-read  %8.1f ms: ratio %.2f (%.2f from Yes)\n",
                    files, measured.windowPasses, measured.floorPasses, windowMs, afterYesMs,
                    floorMs, windowMs / floorMs, afterYesMs / floorMs, namesOnlyFloorMs,
                    windowMs / namesOnlyFloorMs, afterYesMs / namesOnlyFloorMs);
    }
    return 0;
}
