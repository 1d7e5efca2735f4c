// "Change Times..." through the real dialog, in turns with the least any program pays for the
// same work:
// - ShiftModified: +1 h on the modified time of every file of a folder, from the click on
//   Apply to the window answering again, against statx + utimensat per file, and beside it the
//   calls that a safe change makes;
// - DateTakenOfPhotos: the modified time of small JPEGs set to their date taken, against a loop
// that
//   opens each file with libexiv2, reads the date and sets the time;
// - Preview: from the menu's "Change Times..." to the preview drawn, and from one key in the
//   offset to the preview drawn again, beside readdir + statx of the whole folder (what a
//   preview that read every file would pay at least);
// - FileNameOfNamedFiles: the modified time of 100,000 files set to the date in their names,
//   against the shift of the same files by the same dialog in the same turns;
// - DateTakenOfVideos: the modified time of small MP4s set to their movie header's creation
//   time, against a loop that opens each file with libavformat, reads the date and sets the
//   time; beside it the bytes read per video.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "changetimes/ChangeTimesDialog.h"
#include "controls/ShellListView.h"
#include "services/ChangeJournal.h"

#include "bench/support/BenchWindow.h"
#include "bench/support/FileCounts.h"
#include "bench/support/Floors.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TestVideos.h"

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
extern "C" {
#include <libavformat/avformat.h>
}

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

BenchDesktop* desktop = nullptr;
TForm5* form = nullptr;
constexpr int PhotoCount = 10000;
constexpr int NamedCount = 100000;
constexpr int VideoCount = 1000;
// 2019-06-01 10:00:00 UTC.
constexpr std::time_t FirstTaken = 1'559'383'200;

QString photoFolder() {
    return desktop->path() + QStringLiteral("/photos %1").arg(PhotoCount);
}

// Small JPEGs whose EXIF names the moment they were taken, each a minute after the one before.
void makePhotos() {
    QDir().mkpath(photoFolder());
    const std::string model = QFile::encodeName(photoFolder() + "/model.jpg").toStdString();
    MakePhoto(model, {{"Exif.Photo.DateTimeOriginal", "2019:06:01 10:00:00"}});
    std::string bytes;
    {
        std::ifstream in(model, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::remove(model.c_str());
    const std::size_t date = bytes.find("2019:06:01 10:00:00");
    if (date == std::string::npos) {
        std::fprintf(stderr, "the model photo holds no date\n");
        std::exit(1);
    }
    for (int n = 0; n < PhotoCount; ++n) {
        char when[20];
        std::snprintf(when, sizeof when, "2019:06:%02d %02d:%02d:00", 1 + n / 1440, n / 60 % 24,
                      n % 60);
        bytes.replace(date, 19, when);
        WriteBytes(
            QFile::encodeName(photoFolder() + QStringLiteral("/photo%1.jpg").arg(n)).toStdString(),
            bytes);
    }
}

QString namedFolder() {
    return desktop->path() + QStringLiteral("/named %1").arg(NamedCount);
}

QString videoFolder() {
    return desktop->path() + QStringLiteral("/videos %1").arg(VideoCount);
}

// Empty files named as a phone names its photos, each a minute after the one before.
void makeNamedFiles() {
    const QByteArray folder = QFile::encodeName(namedFolder());
    QDir().mkpath(namedFolder());
    for (int n = 0; n < NamedCount; ++n) {
        const std::time_t taken = FirstTaken + n * 60;
        std::tm fields{};
        gmtime_r(&taken, &fields);
        char name[64];
        std::strftime(name, sizeof name, "/IMG_%Y%m%d_%H%M%S.jpg", &fields);
        const int made = open((folder + name).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (made < 0) {
            std::perror(name);
            std::exit(1);
        }
        close(made);
    }
}

// Small MP4s (a fifth of a second, about 2 KB) whose movie headers name the moment they were
// taken, each a minute after the one before: one made by ffmpeg, the others its copies with
// the header's creation time (seconds since 1904, big-endian) changed.
void makeVideos() {
    QDir().mkpath(videoFolder());
    const std::string model = QFile::encodeName(videoFolder() + "/model.mp4").toStdString();
    if (const std::string why =
            MakeVideo(model, {"-metadata", "creation_time=2019-06-01T10:00:00Z"});
        !why.empty()) {
        std::fprintf(stderr, "no video can be made: %s\n", why.c_str());
        std::exit(1);
    }
    std::string bytes;
    {
        std::ifstream in(model, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::remove(model.c_str());
    const std::size_t header = bytes.find("mvhd");
    if (header == std::string::npos || bytes[header + 4] != 0) {
        std::fprintf(stderr, "the model video holds no movie header of version 0\n");
        std::exit(1);
    }
    for (int n = 0; n < VideoCount; ++n) {
        const std::uint32_t since1904 =
            static_cast<std::uint32_t>(FirstTaken + n * 60 + 2'082'844'800);
        for (int i = 0; i < 4; ++i)
            bytes[header + 8 + static_cast<std::size_t>(i)] =
                static_cast<char>(since1904 >> (24 - 8 * i));
        WriteBytes(
            QFile::encodeName(videoFolder() + QStringLiteral("/video%1.mp4").arg(n)).toStdString(),
            bytes);
    }
}

std::vector<NativePath> showAndSelectAll(const QString& folder, int files) {
    WindowControlsOf(*form).fileList->showFolder(
        ShellItem{QFile::encodeName(folder).toStdString(), QFileInfo(folder).fileName(), true, {}});
    QCoreApplication::processEvents();
    return SelectEveryFile(*form, files);
}

// Counts the preview's paints, whichever dialog holds it.
class PreviewPaints : public QObject {
public:
    PreviewPaints() { qApp->installEventFilter(this); }
    ~PreviewPaints() override { qApp->removeEventFilter(this); }
    int painted = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->objectName() == QLatin1String("Preview"))
            // Counted once the paint has ended.
            QTimer::singleShot(0, this, [this] { ++painted; });
        return false;
    }
};

// Runs `act` on the next message box titled `title` other than `besides`, once it is shown.
void WhenBox(const QString& title, const std::function<void(QMessageBox&)>& act,
             const QMessageBox* besides = nullptr) {
    QTimer::singleShot(0, [title, act, besides] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == besides || box->windowTitle() != title || !box->isVisible()) {
            WhenBox(title, act, besides);
            return;
        }
        act(*box);
    });
}

void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Opens "Change Times..." on the selected files as the menu does and runs `act` on the dialog
// once its preview is drawn; gives the time from the opening to the preview drawn.
double withDialog(const std::function<void(ChangeTimesDialog&)>& act) {
    PreviewPaints paints;
    QElapsedTimer clock;
    double drawnMs = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ChangeTimesDialog*>(QApplication::activeModalWidget());
        if (!dialog || paints.painted == 0)
            return;
        poll.stop();
        drawnMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    clock.start();
    form->ChangeTimes1Click();
    return drawnMs;
}

// Clicks Apply and gives the time until the window answers input again after the run (the
// dialog itself answers all along, every 50 ms, for its Cancel).
double applyMs(ChangeTimesDialog& dialog) {
    if (!dialog.apply->isEnabled()) {
        std::fprintf(stderr, "Apply is disabled\n");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    dialog.apply->click();
    MsUntilAnswering([] {});
    return MsSince(start);
}

struct timespec modifiedOf(const char* path) {
    struct statx facts;
    statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_MTIME, &facts);
    return {facts.stx_mtime.tv_sec, facts.stx_mtime.tv_nsec};
}

// The floor of a shift: statx and utimensat per file, the modified time moved by `seconds`.
void shiftBarely(const std::vector<NativePath>& paths, long seconds) {
    for (const NativePath& path : paths) {
        struct statx facts;
        statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &facts);
        const timespec times[2] = {
            {0, UTIME_OMIT},
            {facts.stx_mtime.tv_sec + seconds, static_cast<long>(facts.stx_mtime.tv_nsec)}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// Beside it: the same with the calls a safe change makes, a batch of files at a time as the
// program holds them: each file opened, its metadata and stored attributes read, then, after
// the whole batch was read, looked at once more (unchanged since?), written and closed.
void shiftWithChecks(const std::vector<NativePath>& paths, long seconds) {
    constexpr std::size_t batch = 4096;
    std::vector<int> held;
    for (std::size_t first = 0; first < paths.size(); first += batch) {
        held.clear();
        for (std::size_t i = first; i < std::min(paths.size(), first + batch); ++i) {
            const int entry =
                open(paths[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct statx facts;
            statx(entry, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &facts);
            char value[256];
            benchmark::DoNotOptimize(fgetxattr(entry, StoredAttributesName, value, sizeof value));
            held.push_back(entry);
        }
        for (const int entry : held) {
            struct statx facts;
            statx(entry, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_CTIME,
                  &facts);
            const timespec times[2] = {
                {0, UTIME_OMIT},
                {facts.stx_mtime.tv_sec + seconds, static_cast<long>(facts.stx_mtime.tv_nsec)}};
            futimens(entry, times);
            close(entry);
        }
    }
}

void ShiftModified(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::vector<NativePath> paths = showAndSelectAll(desktop->folder(files), files);
    Turns turns;
    std::vector<double> checkedMs;
    for (auto _ : state) {
        const timespec before = modifiedOf(paths.back().c_str());
        turns.floorMs.push_back(TimedMs([&] { shiftBarely(paths, 3600); }));
        checkedMs.push_back(TimedMs([&] { shiftWithChecks(paths, 3600); }));
        SelectEveryFile(*form, files);
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.hours->setValue(1);
            const double cpuBefore = ProcessCpuMs();
            turns.programMs.push_back(applyMs(dialog));
            turns.programCpuMs.push_back(ProcessCpuMs() - cpuBefore);
        });
        if (modifiedOf(paths.back().c_str()).tv_sec != before.tv_sec + 3 * 3600) {
            state.SkipWithError("the last file was not shifted by the floor and the program");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
    const double checked = Median(checkedMs);
    state.counters["checked_ms"] = checked;
    state.counters["ratio_to_checked"] = checked > 0 ? Median(turns.programMs) / checked : 0;
}

// "Undo Last Change" of a shift of +1 h, from the click on the menu's item to the window
// answering again, against the same floor as the shift (the undo moves every time back by as
// much). Each turn shifts through the dialog first, untimed.
void UndoShift(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::vector<NativePath> paths = showAndSelectAll(desktop->folder(files), files);
    Turns turns;
    std::vector<double> peaks;
    for (auto _ : state) {
        const timespec before = modifiedOf(paths.back().c_str());
        turns.floorMs.push_back(TimedMs([&] { shiftBarely(paths, 3600); }));
        SelectEveryFile(*form, files);
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.hours->setValue(1);
            applyMs(dialog);
        });
        ResetPeakMemory();
        const double cpuBefore = ProcessCpuMs();
        turns.programMs.push_back(
            MsUntilAnswering([] { WindowControlsOf(*form).listMenu.undo->trigger(); }));
        turns.programCpuMs.push_back(ProcessCpuMs() - cpuBefore);
        peaks.push_back(PeakMegabytes());
        if (modifiedOf(paths.back().c_str()).tv_sec != before.tv_sec + 3600) {
            state.SkipWithError("the last file was not put back by the undo");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    if (peaks.empty())
        return;
    turns.report(state);
    // The undo's own peak, not the shift's before it.
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
}

// The put-back at start-up of a shift of +1 h that was cut short (its journal left behind, the
// files shifted), from the "Yes" of the question to the report shown, against the same floor as
// the shift.
void PutBackAtStartUp(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::vector<NativePath> paths = showAndSelectAll(desktop->folder(files), files);
    const NativePath journalPath = ChildOf(JournalFolder(), "change-1.journal");
    Turns turns;
    std::vector<double> peaks;
    for (auto _ : state) {
        const timespec before = modifiedOf(paths.back().c_str());
        {
            std::vector<JournalEntry> journaled(paths.size());
            for (std::size_t at = 0; at < paths.size(); ++at) {
                JournalEntry& entry = journaled[at];
                entry.path = paths[at];
                std::error_code error;
                if (!ReadEntryState(entry.path, entry.before, error)) {
                    state.SkipWithError("a file could not be read");
                    return;
                }
                EntryChange shift;
                shift.modified = entry.before.modified + 3'600'000;
                shift.finer.modified = SubMillisecondsOf(entry.before.modifiedExact);
                entry.after = ExpectedAfter(entry.before, shift);
            }
            std::filesystem::create_directories(JournalFolder());
            WriteBytes(journalPath, EncodeJournal(journaled));
        }
        turns.floorMs.push_back(TimedMs([&] { shiftBarely(paths, 3600); }));
        std::chrono::steady_clock::time_point yesAt, reportAt;
        WhenBox(QStringLiteral("Quorvane"), [&](QMessageBox& question) {
            WhenBox(
                QStringLiteral("Quorvane"),
                [&](QMessageBox& report) {
                    reportAt = std::chrono::steady_clock::now();
                    peaks.push_back(PeakMegabytes());
                    report.accept();
                },
                &question);
            ResetPeakMemory();
            yesAt = std::chrono::steady_clock::now();
            question.button(QMessageBox::Yes)->click();
        });
        form->OfferPutBackOfCutShortChanges();
        turns.programMs.push_back(
            std::chrono::duration<double, std::milli>(reportAt - yesAt).count());
        if (modifiedOf(paths.back().c_str()).tv_sec != before.tv_sec) {
            state.SkipWithError("the last file was not put back");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    if (peaks.empty())
        return;
    turns.report(state);
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
}

// The floor of the date taken: each file opened with libexiv2, its date read (as local time)
// and given to its modified time.
void dateTakenBarely(const std::vector<NativePath>& paths, long extraSeconds) {
    const Exiv2::ExifKey key("Exif.Photo.DateTimeOriginal");
    for (const NativePath& path : paths) {
        const std::unique_ptr<Exiv2::Image> image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        const auto found = image->exifData().findKey(key);
        if (found == image->exifData().end())
            continue;
        std::tm fields{};
        if (!strptime(found->toString().c_str(), "%Y:%m:%d %H:%M:%S", &fields))
            continue;
        fields.tm_isdst = -1;
        const timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&fields) + extraSeconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

void DateTakenOfPhotos(benchmark::State& state) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const std::vector<NativePath> paths = showAndSelectAll(photoFolder(), PhotoCount);
    Turns turns;
    // Every turn gives other times, so that no pass finds a stamp it can leave alone.
    int pass = 0;
    for (auto _ : state) {
        turns.floorMs.push_back(TimedMs([&] { dateTakenBarely(paths, ++pass); }));
        SelectEveryFile(*form, PhotoCount);
        ++pass;
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.dateTaken->click();
            dialog.seconds->setValue(pass);
            turns.programMs.push_back(applyMs(dialog));
        });
        if (modifiedOf(paths.front().c_str()).tv_sec % 60 != pass) {
            state.SkipWithError("the first photo does not have its date taken");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
}

// In turns: the shift of every file by one hour, then the date in each name, through the same
// dialog; the shift is the floor.
void FileNameOfNamedFiles(benchmark::State& state) {
    const std::vector<NativePath> paths = showAndSelectAll(namedFolder(), NamedCount);
    Turns turns;
    for (auto _ : state) {
        SelectEveryFile(*form, NamedCount);
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.hours->setValue(1);
            turns.floorMs.push_back(applyMs(dialog));
        });
        SelectEveryFile(*form, NamedCount);
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.fileName->click();
            const double cpuBefore = ProcessCpuMs();
            turns.programMs.push_back(applyMs(dialog));
            turns.programCpuMs.push_back(ProcessCpuMs() - cpuBefore);
        });
        if (modifiedOf(paths.back().c_str()).tv_sec != FirstTaken + (NamedCount - 1) * 60) {
            state.SkipWithError("the last file does not have the date in its name");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
}

// The floor of a video's date taken: each file opened with libavformat by its path (its
// QuickTime reader named, as the program does), the header's creation time read and given to
// its modified time.
void videoDateBarely(const std::vector<NativePath>& paths, long extraSeconds) {
    const AVInputFormat* mov = av_find_input_format("mov");
    for (const NativePath& path : paths) {
        AVFormatContext* context = nullptr;
        if (avformat_open_input(&context, path.c_str(), mov, nullptr) < 0)
            continue;
        const AVDictionaryEntry* created =
            av_dict_get(context->metadata, "creation_time", nullptr, 0);
        std::tm fields{};
        if (created && strptime(created->value, "%Y-%m-%dT%H:%M:%S", &fields)) {
            const timespec times[2] = {{0, UTIME_OMIT}, {timegm(&fields) + extraSeconds, 0}};
            utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        avformat_close_input(&context);
    }
}

void DateTakenOfVideos(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    const std::vector<NativePath> paths = showAndSelectAll(videoFolder(), VideoCount);
    Turns turns;
    std::vector<double> bytesPerVideo;
    int pass = 0;
    for (auto _ : state) {
        turns.floorMs.push_back(TimedMs([&] { videoDateBarely(paths, ++pass); }));
        SelectEveryFile(*form, VideoCount);
        ++pass;
        withDialog([&](ChangeTimesDialog& dialog) {
            dialog.dateTaken->click();
            dialog.seconds->setValue(pass);
            const long long before = BytesReadSoFar();
            turns.programMs.push_back(applyMs(dialog));
            bytesPerVideo.push_back(static_cast<double>(BytesReadSoFar() - before) / VideoCount);
        });
        if (modifiedOf(paths.front().c_str()).tv_sec != FirstTaken + pass) {
            state.SkipWithError("the first video does not have its date taken");
            break;
        }
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
    state.counters["bytes_per_file"] = Median(bytesPerVideo);
}

void Preview(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    showAndSelectAll(desktop->folder(files), files);
    const QByteArray folder = QFile::encodeName(desktop->folder(files));
    Turns turns;
    std::vector<double> keyMs;
    std::size_t filesRead = 0;
    for (auto _ : state) {
        turns.floorMs.push_back(TimedMs([&] { ReaddirAndStatx(folder.constData()); }));
        turns.programMs.push_back(withDialog([&](ChangeTimesDialog& dialog) {
            dialog.hours->setFocus();
            QCoreApplication::processEvents();
            PreviewPaints paints;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(dialog.hours, Qt::Key_Up);
            waitFor([&] { return paints.painted > 0; });
            keyMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            filesRead = dialog.preview()->filesRead();
        }));
        state.SetIterationTime(turns.programMs.back() / 1000);
    }
    turns.report(state);
    state.counters["key_ms"] = Median(keyMs);
    state.counters["files_read"] = static_cast<double>(filesRead);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = FileCountsFrom(argc, argv, {100000});
    for (const int files : counts) {
        TimedByHand(benchmark::RegisterBenchmark("ShiftModified", ShiftModified))
            ->Arg(files)
            ->Iterations(3);
        TimedByHand(benchmark::RegisterBenchmark("UndoShift", UndoShift))
            ->Arg(files)
            ->Iterations(3);
        TimedByHand(benchmark::RegisterBenchmark("PutBackAtStartUp", PutBackAtStartUp))
            ->Arg(files)
            ->Iterations(3);
    }
    TimedByHand(benchmark::RegisterBenchmark("DateTakenOfPhotos", DateTakenOfPhotos))
        ->Iterations(3);
    for (const int files : counts)
        TimedByHand(benchmark::RegisterBenchmark("Preview", Preview))->Arg(files)->Iterations(5);
    TimedByHand(benchmark::RegisterBenchmark("FileNameOfNamedFiles", FileNameOfNamedFiles))
        ->Iterations(3);
    TimedByHand(benchmark::RegisterBenchmark("DateTakenOfVideos", DateTakenOfVideos))
        ->Iterations(5);
    BenchDesktop made;
    desktop = &made;
    for (const int files : counts)
        made.makeFolder(files);
    makePhotos();
    makeNamedFiles();
    makeVideos();
    UseHomeForBenchmark(made.home.path());
    return RunBenchmarksOnWindow(argc, argv, form);
}
