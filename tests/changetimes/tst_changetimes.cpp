// "Change Times..." on real files through the window: the menu item and its keys, the preview,
// each way of working out new times, the journal and "Undo Last Change", Cancel half-way.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "changetimes/ChangeTimesDialog.h"
#include "controls/ShellListView.h"
#include "services/Entry.h"
#include "services/shell/Shell.h"
#include "tests/support/ChangeFixture.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TestVideos.h"
#include "tests/support/WindowFixture.h"

#include "controls/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <QScopeGuard>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Seconds and nanoseconds since 1970 of a local Berlin time (CTest pins TZ).
qint64 berlin(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"))
        .toSecsSinceEpoch();
}

void setTimes(const QString& path, timespec modified, timespec accessed = {1'000'000'000, 0}) {
    const timespec times[2] = {accessed, modified};
    QCOMPARE(utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A stamp to the nanosecond as the file system keeps it, in seconds and nanoseconds since 1970:
// years past 2262 do not fit in one 64-bit count of nanoseconds.
struct Stamp {
    qint64 seconds = 0, nanoseconds = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
    friend Stamp operator-(const Stamp& a, const Stamp& b) {
        const qint64 nanoseconds = a.nanoseconds - b.nanoseconds;
        const qint64 borrow = nanoseconds < 0 ? 1 : 0;
        return {a.seconds - b.seconds - borrow, nanoseconds + borrow * 1'000'000'000};
    }
    friend char* toString(const Stamp& stamp) {
        return QTest::toString(
            QStringLiteral("%1 s %2 ns").arg(stamp.seconds).arg(stamp.nanoseconds));
    }
};

constexpr Stamp at(qint64 seconds, qint64 nanoseconds = 0) {
    return {seconds, nanoseconds};
}

struct Stamps {
    Stamp modified, accessed;
    friend bool operator==(const Stamps&, const Stamps&) = default;
};

Stamps stampsOf(const QString& path) {
    struct stat status {};
    lstat(encoded(path).constData(), &status);
    return {at(status.st_mtim.tv_sec, status.st_mtim.tv_nsec),
            at(status.st_atim.tv_sec, status.st_atim.tv_nsec)};
}

// Sets or clears the immutable flag, which refuses every change even to root; false where the
// file system has no such flag.
bool setImmutable(const QString& path, bool immutable) {
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool done =
        fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        ::ioctl(fd, FS_IOC_SETFLAGS,
                &(flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

QString previewText(ChangeTimesDialog& dialog, int row, int column) {
    TimesPreviewModel* model = dialog.preview();
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// The preview's row of the file of that name.
int rowOf(ChangeTimesDialog& dialog, const QString& name) {
    for (int row = 0; row < dialog.preview()->rowCount(); ++row)
        if (previewText(dialog, row, TimesPreviewModel::FileColumn) == name)
            return row;
    return -1;
}

QString localText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone("Europe/Berlin"))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Opens the dialog on the list's selection with Ctrl+T and runs `act` on it while it is open.
void withDialog(TForm5& form, const std::function<void(ChangeTimesDialog&)>& act) {
    WithChangeTimesDialog(form, WindowControlsOf(form).fileList, act);
}

void pressEnter(ChangeTimesDialog& dialog, QWidget* focused) {
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

} // namespace

class TestChangeTimes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuItemKeysAndNames();
    void shiftAcrossTheNightsTheClocksChangeThenUndo();
    void copyOneStampToAnother();
    void dateTakenSkipsFilesWithoutOne();
    void dateTakenLeavesTheAccessTimeAlone();
    void referenceFileThatIsALinkAFolderOrGone();
    void browseChoosesInTheProgramsOwnDialog();
    void resultOutOfRangeIsToldAndNothingWrapped();
    void timeTheFileSystemCannotKeepIsTold();
    void filesReplacedOrRefusedAreToldAndLeftAlone();
    void cancelHalfWayThenUndo();
    void fromTheFileNameReadsItsDateOrSkipsIt();
    void fromMatchingFilesTakesTheirTimesOrSkips();
};

void TestChangeTimes::initTestCase() {
    StartWindowTests();
}

void TestChangeTimes::menuItemKeysAndNames() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctmenu"));
    for (const char* name : {"a", "b"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    auto form = FormOn(QStringLiteral("ctmenu"), {});
    // After the three items, the separator and "Undo Last Change".
    const QList<QAction*> items = WindowControlsOf(*form).listMenu.menu->actions();
    QCOMPARE(items.size(), 6);
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4], WindowControlsOf(*form).listMenu.undo);
    QCOMPARE(items[5], WindowControlsOf(*form).listMenu.changeTimes);
    QCOMPARE(WindowControlsOf(*form).listMenu.changeTimes->text(),
             QStringLiteral("Change Times..."));
    QVERIFY(!WindowControlsOf(*form).listMenu.changeTimes->isEnabled());
    SelectRows(WindowControlsOf(*form).fileList, {0, 1});
    QVERIFY(WindowControlsOf(*form).listMenu.changeTimes->isEnabled());

    const Stamps before = stampsOf(folder + QStringLiteral("/a"));
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Times"));
        QCOMPARE(dialog.preview()->rowCount(), 2);
        QVERIFY(!dialog.created->isChecked() && !dialog.accessed->isChecked());
        QVERIFY(dialog.modified->isChecked() && dialog.shift->isChecked());
        QVERIFY(dialog.explanation->text().contains(QStringLiteral("elapsed time")));
        // Every control is reached with Tab and has a name a screen reader says.
        QSet<QWidget*> reached;
        // The dialog may be shown before the window system has made it the active window.
        QApplication::setActiveWindow(&dialog);
        dialog.created->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), dialog.created);
        for (int i = 0; i < 60; ++i) {
            reached << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&dialog) ||
                qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const QString name = button ? button->text() : control->accessibleName();
            QVERIFY2(!name.isEmpty(), control->metaObject()->className());
            // The ways' controls are enabled with their way; the shift's are.
            if (control->isEnabled() && !qobject_cast<QRadioButton*>(control))
                QVERIFY2(reached.contains(control), qPrintable(name));
        }
        // Every button, check box and way, and every label of a box, has an Alt key of its own
        // (as the guide says), which reaches it.
        QMap<QChar, QString> keys;
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const auto* label = qobject_cast<QLabel*>(control);
            // Not the preview's corner button, which takes no focus.
            if (!(button && button->focusPolicy() != Qt::NoFocus) && !(label && label->buddy()))
                continue;
            const QString text = button ? button->text() : label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            const QChar key = text.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(keys.value(key) + " and " + text));
            keys.insert(key, text);
        }
        dialog.copy->setFocus();
        // Each way's box is reached once its way is chosen.
        const std::pair<char, QWidget*> reachedByKey[] = {{'n', dialog.fileName},
                                                          {'e', dialog.dateOnlyTime},
                                                          {'h', dialog.matching},
                                                          {'s', dialog.shift},
                                                          {'f', dialog.direction}};
        for (const auto& [key, control] : reachedByKey) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget(), control);
            if (auto* way = qobject_cast<QRadioButton*>(control))
                QTRY_VERIFY(way->isChecked());
        }
        // Esc closes and changes nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(stampsOf(folder + QStringLiteral("/a")).modified, before.modified);
    QVERIFY(!WindowControlsOf(*form).listMenu.undo->isEnabled());
}

void TestChangeTimes::shiftAcrossTheNightsTheClocksChangeThenUndo() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctshift"));
    // 01:30 CET the night the clocks go forward, 02:30 CEST the night they go back, a plain day.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
    };
    const qint64 starts[] = {utc(3, 31, 0, 30), utc(10, 27, 0, 30), utc(1, 15, 9, 0)};
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << folder + QStringLiteral("/f%1").arg(i);
        MakeFile(paths.last());
        setTimes(paths.last(), {starts[i], 250'123'456});
    }
    QList<Stamps> before;
    for (const QString& path : paths)
        before << stampsOf(path);
    auto form = FormOn(QStringLiteral("ctshift"), {0, 1, 2});
    const BoxCatcher boxes;
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedBefore),
                 QStringLiteral("2024-03-31 01:30:00.250"));
        // Typed: one hour, then 90 minutes earlier instead; the preview follows each key.
        QTest::keyClick(dialog.hours, Qt::Key_Up);
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter),
                 QStringLiteral("2024-03-31 03:30:00.250"));
        QCOMPARE(previewText(dialog, 1, TimesPreviewModel::ModifiedAfter),
                 QStringLiteral("2024-10-27 02:30:00.250"));
        dialog.minutes->setFocus();
        dialog.minutes->selectAll();
        QTest::keyClicks(dialog.minutes, QStringLiteral("30"));
        QCOMPARE(previewText(dialog, 2, TimesPreviewModel::ModifiedAfter),
                 QStringLiteral("2024-01-15 11:30:00.250"));
        dialog.direction->setCurrentIndex(1);
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter),
                 QStringLiteral("2024-03-31 00:00:00.250"));
        QCOMPARE(previewText(dialog, 1, TimesPreviewModel::ModifiedAfter),
                 QStringLiteral("2024-10-27 01:00:00.250"));
        // The accessed time is not chosen: its "after" column is hidden.
        QVERIFY(dialog.table->isColumnHidden(TimesPreviewModel::AccessedAfter));
        pressEnter(dialog, dialog.minutes);
    });
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    for (int i = 0; i < 3; ++i) {
        const Stamps now = stampsOf(paths[i]);
        // Exactly 90 minutes: what lies past the millisecond is kept.
        QCOMPARE(now.modified, at(starts[i] - 5400, 250'123'456));
        QCOMPARE(now.accessed, before[i].accessed);
    }
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (3 files)"));
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(stampsOf(paths[i]).modified, before[i].modified);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TestChangeTimes::copyOneStampToAnother() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctcopy"));
    const QString path = folder + QStringLiteral("/c");
    MakeFile(path);
    // The accessed time differs only past the millisecond: the copy still changes it.
    setTimes(path, {1'600'000'000, 123'456'789}, {1'600'000'000, 123'000'001});
    auto form = FormOn(QStringLiteral("ctcopy"), {0});
    const BoxCatcher boxes;
    // Accessed := Modified, then Created := Accessed where a creation time can be stored.
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.copy->click();
        QVERIFY(dialog.copyFrom->isEnabled() && !dialog.days->isEnabled());
        dialog.modified->setChecked(false);
        dialog.accessed->setChecked(true);
        dialog.copyFrom->setCurrentIndex(2);
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::AccessedAfter),
                 previewText(dialog, 0, TimesPreviewModel::ModifiedBefore));
        pressEnter(dialog, dialog.copyFrom);
    });
    QCOMPARE(stampsOf(path).accessed, at(1'600'000'000, 123'456'789));
    QCOMPARE(stampsOf(path).modified, at(1'600'000'000, 123'456'789));
    if (!UserXattrsWork(folder))
        QSKIP("this file system keeps no user extended attributes, so no creation time");
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.copy->click();
        dialog.modified->setChecked(false);
        dialog.created->setChecked(true);
        dialog.copyFrom->setCurrentIndex(1);
        pressEnter(dialog, dialog.copyFrom);
    });
    EntryState state;
    std::error_code error;
    QVERIFY(ReadEntryState(encoded(path).toStdString(), state, error));
    QCOMPARE(state.created, std::optional<UtcMilliseconds>(1'600'000'000'123));
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TestChangeTimes::dateTakenSkipsFilesWithoutOne() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("cttaken"));
    const QString dated = folder + QStringLiteral("/1 dated.jpg");
    MakePhoto(encoded(dated).toStdString(), {{"Exif.Photo.DateTimeOriginal", "2023:08:01 09:15:30"},
                                             {"Exif.Photo.OffsetTimeOriginal", "-07:00"}});
    const QString plain = folder + QStringLiteral("/2 plain.jpg");
    MakePhoto(encoded(plain).toStdString());
    const QString text = folder + QStringLiteral("/3 text.jpg");
    WriteBytes(encoded(text).toStdString(), "not a picture\n");
    const Stamps plainBefore = stampsOf(plain);
    auto form = FormOn(QStringLiteral("cttaken"), {0, 1, 2});
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.dateTaken->click();
            // The camera's clock was two minutes fast.
            dialog.direction->setCurrentIndex(1);
            dialog.minutes->setValue(2);
            // 16:13:30 UTC is 18:13:30 in Berlin (CEST).
            QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter),
                     QStringLiteral("2023-08-01 18:13:30.000"));
            QCOMPARE(previewText(dialog, 1, TimesPreviewModel::NoteColumn),
                     QStringLiteral("skipped: it holds no EXIF data"));
            QCOMPARE(previewText(dialog, 2, TimesPreviewModel::NoteColumn),
                     QStringLiteral("skipped: it is not an image of a kind that holds a date "
                                    "taken"));
            pressEnter(dialog, dialog.dateTaken);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    QCOMPARE(stampsOf(dated).modified,
             at(QDateTime(QDate(2023, 8, 1), QTime(16, 13, 30), Qt::UTC).toSecsSinceEpoch(), 0));
    QCOMPARE(stampsOf(plain).modified, plainBefore.modified);
    QVERIFY2(reports[0].contains(QStringLiteral("2 plain.jpg: skipped: it holds no EXIF data")),
             qPrintable(reports[0]));
    QVERIFY2(reports[0].contains(QStringLiteral("3 text.jpg: skipped: it is not an image")),
             qPrintable(reports[0]));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
}

// Reading the date taken, for the preview and for the change, marks no photo or video accessed,
// so the journal keeps the access time each had and "Undo Last Change" leaves it so.
void TestChangeTimes::dateTakenLeavesTheAccessTimeAlone() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctuntouched"));
    if (!PlainReadMarksAccess(encoded(folder).toStdString()))
        QSKIP("this file system does not mark reads (noatime)");
    const QString photoPath = folder + QStringLiteral("/photo.jpg");
    MakePhoto(encoded(photoPath).toStdString(),
              {{"Exif.Photo.DateTimeOriginal", "2023:08:01 09:15:30"},
               {"Exif.Photo.OffsetTimeOriginal", "+00:00"}});
    // The same moment in Apple's creation date of a video, with its own offset.
    const QString videoPath = folder + QStringLiteral("/video.mov");
    if (const std::string why = MakeVideo(encoded(videoPath).toStdString(),
                                          {"-movflags", "use_metadata_tags", "-metadata",
                                           "com.apple.quicktime.creationdate="
                                           "2023-08-01T11:15:30+0200"});
        !why.empty())
        QSKIP(qPrintable(QStringLiteral("no video can be made here: %1").arg(why.c_str())));
    const QString paths[] = {photoPath, videoPath};
    Stamp modified[2];
    qint64 accessed[2];
    for (int i = 0; i < 2; ++i) {
        modified[i] = stampsOf(paths[i]).modified;
        accessed[i] = AgeAccessTime(encoded(paths[i]).toStdString());
    }
    auto form = FormOn(QStringLiteral("ctuntouched"), {0, 1});
    const BoxCatcher boxes;
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.dateTaken->click();
        for (int row = 0; row < 2; ++row)
            QCOMPARE(previewText(dialog, row, TimesPreviewModel::ModifiedAfter),
                     QStringLiteral("2023-08-01 11:15:30.000"));
    });
    for (int i = 0; i < 2; ++i)
        QCOMPARE(AccessTimeOf(encoded(paths[i]).toStdString()), accessed[i]);
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.dateTaken->click();
        pressEnter(dialog, dialog.dateTaken);
    });
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(stampsOf(paths[i]).modified,
                 at(QDateTime(QDate(2023, 8, 1), QTime(9, 15, 30), Qt::UTC).toSecsSinceEpoch()));
        QCOMPARE(AccessTimeOf(encoded(paths[i]).toStdString()), accessed[i]);
    }
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(stampsOf(paths[i]).modified, modified[i]);
        QCOMPARE(AccessTimeOf(encoded(paths[i]).toStdString()), accessed[i]);
    }
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TestChangeTimes::referenceFileThatIsALinkAFolderOrGone() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctreference"));
    const QString target = folder + QStringLiteral("/target");
    MakeFile(target);
    MakeFile(folder + QStringLiteral("/sub/inside"));
    const QString reference =
        TheDesktop().newFolder(QStringLiteral("ctreferenced")) + QStringLiteral("/model");
    MakeFile(reference);
    setTimes(reference, {1'400'000'000, 500'000'000}, {1'450'000'000, 0});
    const QString link = QFileInfo(reference).path() + QStringLiteral("/link");
    QVERIFY(QFile::link(reference, link));
    setTimes(link, {5, 0}, {5, 0});
    auto form = FormOn(QStringLiteral("ctreference"), {0});
    auto boxes = std::make_unique<BoxCatcher>();
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.reference->click();
        QVERIFY(!dialog.apply->isEnabled());
        QCOMPARE(dialog.explanation->text(), QStringLiteral("Choose a reference file."));
        // No reference: no file shows a new time, each the reason.
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter), QString());
        QCOMPARE(previewText(dialog, 0, TimesPreviewModel::NoteColumn),
                 QStringLiteral("Choose a reference file."));
        dialog.referencePath->setText(folder + QStringLiteral("/sub"));
        QCOMPARE(dialog.explanation->text(),
                 QStringLiteral("The reference is a folder: choose a file."));
        QVERIFY(!dialog.apply->isEnabled());
        dialog.referencePath->setText(folder + QStringLiteral("/gone"));
        QCOMPARE(dialog.explanation->text(),
                 QStringLiteral("The reference file cannot be read: No such file or directory."));
        QVERIFY(!dialog.apply->isEnabled());
        // A link gives the times of the file it points to, as it says.
        dialog.referencePath->setText(link);
        QVERIFY(dialog.apply->isEnabled());
        QVERIFY2(dialog.referenceTimes->text().startsWith(
                     QStringLiteral("A link: the times of %1: ").arg(reference)),
                 qPrintable(dialog.referenceTimes->text()));
        dialog.accessed->setChecked(true);
        // All from its accessed time.
        dialog.referenceMapping->setCurrentIndex(2);
        pressEnter(dialog, dialog.referencePath);
    });
    QCOMPARE(stampsOf(target).modified, at(1'450'000'000, 0));
    QCOMPARE(stampsOf(target).accessed, at(1'450'000'000, 0));
    QVERIFY2(boxes->texts().isEmpty(), qPrintable(boxes->texts().join('\n')));
    boxes.reset();
    // Each from its same stamp; the reference is gone by the time Apply is pressed.
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        dialog.reference->click();
        dialog.referencePath->setText(reference);
        QVERIFY(dialog.apply->isEnabled());
        QFile::remove(reference);
        SeenBox told;
        AnswerMessageBox(told, QMessageBox::Ok);
        dialog.apply->click();
        QCOMPARE(told.text, QStringLiteral("The reference file cannot be read: No such file or "
                                           "directory. Nothing was changed."));
        QVERIFY(!dialog.apply->isEnabled());
    });
    QCOMPARE(stampsOf(target).modified, at(1'450'000'000, 0));
}

// Each Browse... chooses in a dialog like the save dialog's (Qt's own, with the names' icons, so
// that no file is opened for its icon), and the path shows with the system's separators.
void TestChangeTimes::browseChoosesInTheProgramsOwnDialog() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctbrowse"));
    MakeFile(folder + QStringLiteral("/file"));
    const QString reference =
        TheDesktop().newFolder(QStringLiteral("ctbrowsed")) + QStringLiteral("/model");
    MakeFile(reference);
    auto form = FormOn(QStringLiteral("ctbrowse"), {0});
    withDialog(*form, [&](ChangeTimesDialog& dialog) {
        // The reference file's Browse..., then the folder of matching files'.
        const struct {
            QRadioButton* way;
            QPushButton* browse;
            QLineEdit* field;
            QString chosen;
        } choices[] = {{dialog.reference, dialog.browse, dialog.referencePath, reference},
                       {dialog.matching, dialog.browseMatching, dialog.matchingFolder,
                        QFileInfo(reference).path()}};
        for (const auto& choice : choices) {
            choice.way->click();
            bool seen = false;
            const QPointer<QTimer> poll = WhenModalBox([&](QWidget* widget) {
                auto* chooser = qobject_cast<QFileDialog*>(widget);
                QVERIFY2(chooser, "Browse... showed no file dialog of Qt's own");
                seen = true;
                QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
                QCOMPARE(chooser->iconProvider(), &NameOnlyIconProvider());
                // The path typed into its name field, as a user does.
                auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(choice.chosen);
                QMetaObject::invokeMethod(chooser, &QDialog::accept);
            });
            choice.browse->click();
            StopWaitingForBox(poll);
            QVERIFY(seen);
            QCOMPARE(choice.field->text(), QDir::toNativeSeparators(choice.chosen));
        }
    });
}

void TestChangeTimes::resultOutOfRangeIsToldAndNothingWrapped() {
    // This disk keeps times from 1901 to 2446 only; tmpfs keeps the whole range.
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctrange"));
    if (mount("none", encoded(folder).constData(), "tmpfs", 0, nullptr) != 0)
        QSKIP("a tmpfs cannot be mounted here (the test needs root)");
    const auto unmount = qScopeGuard([&] { umount2(encoded(folder).constData(), MNT_DETACH); });
    const QString late = folder + QStringLiteral("/late");
    MakeFile(late);
    setTimes(late, {berlin(9999, 12, 31, 12, 0), 0});
    const QString early = folder + QStringLiteral("/early");
    MakeFile(early);
    setTimes(early, {berlin(1601, 1, 2, 12, 0), 0});
    const Stamps lateBefore = stampsOf(late);
    const Stamps earlyBefore = stampsOf(early);
    auto form = FormOn(QStringLiteral("ctrange"), {0, 1});
    const QString outside = QStringLiteral("its new modified time would lie outside the years "
                                           "1601 to 9999");
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.days->setValue(1);
            // In list order: early, late.
            QCOMPARE(previewText(dialog, 1, TimesPreviewModel::NoteColumn),
                     QStringLiteral("skipped: ") + outside);
            QCOMPARE(previewText(dialog, 1, TimesPreviewModel::ModifiedAfter), QStringLiteral("-"));
            dialog.direction->setCurrentIndex(1);
            dialog.days->setValue(2);
            QCOMPARE(previewText(dialog, 0, TimesPreviewModel::NoteColumn),
                     QStringLiteral("skipped: ") + outside);
            QVERIFY(previewText(dialog, 1, TimesPreviewModel::NoteColumn).isEmpty());
            pressEnter(dialog, dialog.days);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    QVERIFY2(reports[0].contains(QStringLiteral("early: skipped: ") + outside),
             qPrintable(reports[0]));
    QCOMPARE(stampsOf(early).modified, earlyBefore.modified);
    QCOMPARE(stampsOf(late).modified, lateBefore.modified - at(2 * 86400));
}

void TestChangeTimes::timeTheFileSystemCannotKeepIsTold() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctkept"));
    const QString path = folder + QStringLiteral("/f");
    MakeFile(path);
    setTimes(path, {berlin(2446, 5, 9, 12, 0), 0});
    if (stampsOf(path).modified != at(berlin(2446, 5, 9, 12, 0)))
        QSKIP("this file system does not keep a time in 2446");
    if (setTimes(path, {berlin(2446, 5, 12, 12, 0), 0}),
        stampsOf(path).modified == at(berlin(2446, 5, 12, 12, 0)))
        QSKIP("this file system keeps times after 2446");
    setTimes(path, {berlin(2446, 5, 9, 12, 0), 0});
    auto form = FormOn(QStringLiteral("ctkept"), {0});
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.days->setValue(3);
            QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter),
                     QStringLiteral("2446-05-12 12:00:00.000"));
            pressEnter(dialog, dialog.days);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    QVERIFY2(reports[0].contains(QStringLiteral("f: modified time stored as 2446-05-1")),
             qPrintable(reports[0]));
    QVERIFY2(reports[0].contains(QStringLiteral("not 2446-05-12 12:00:00")),
             qPrintable(reports[0]));
}

// Between the dialog's opening and Apply another program puts a new file in one's place, and
// another file refuses every change: both are told and left as they are; the rest is changed.
void TestChangeTimes::filesReplacedOrRefusedAreToldAndLeftAlone() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctrefused"));
    const QString kept = folder + QStringLiteral("/kept");
    const QString replaced = folder + QStringLiteral("/replaced");
    const QString locked = folder + QStringLiteral("/locked");
    for (const QString& path : {kept, replaced, locked}) {
        MakeFile(path);
        setTimes(path, {1'500'000'000, 0});
    }
    auto form = FormOn(QStringLiteral("ctrefused"), {0, 1, 2});
    Stamps replacedBefore, lockedBefore;
    bool lockable = false;
    const auto unlock = qScopeGuard([&] { setImmutable(locked, false); });
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.hours->setValue(1);
            QFile::remove(replaced);
            MakeFile(replaced);
            setTimes(replaced, {1'600'000'000, 0});
            replacedBefore = stampsOf(replaced);
            lockable = setImmutable(locked, true);
            lockedBefore = stampsOf(locked);
            pressEnter(dialog, dialog.hours);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    QCOMPARE(stampsOf(kept).modified, at(1'500'003'600));
    QCOMPARE(stampsOf(replaced), replacedBefore);
    QVERIFY2(reports[0].contains(QStringLiteral("replaced: not changed: it is now another file")),
             qPrintable(reports[0]));
    if (lockable) {
        QCOMPARE(stampsOf(locked), lockedBefore);
        QVERIFY2(reports[0].contains(QStringLiteral("locked: ")) &&
                     reports[0].contains(QStringLiteral("Operation not permitted")),
                 qPrintable(reports[0]));
    }
    // The change to undo holds what was changed or tried; the file put in another's place is
    // not in it.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (2 files)"));
    if (!lockable)
        QSKIP("this file system has no immutable flag: only the replaced file was tried");
}

void TestChangeTimes::cancelHalfWayThenUndo() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctcancel"));
    const int count = 10'000;
    const timespec start{1'700'000'000, 0};
    for (int i = 0; i < count; ++i) {
        const QByteArray path =
            encoded(folder + QStringLiteral("/f%1").arg(i, 5, 10, QLatin1Char('0')));
        const int fd = open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        const timespec times[2] = {start, start};
        futimens(fd, times);
        close(fd);
    }
    auto form = FormOn(QStringLiteral("ctcancel"), {});
    form->SelectEveryItem();
    QCOMPARE(form->SelectedCount(), count);
    QStringList told;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.hours->setValue(3);
            // Cancel half-way through the changes is pressed, as the user would, while the run
            // goes on.
            bool pressed = false;
            dialog.onProgress = [&](std::size_t done, Stage stage) {
                if (stage == Stage::Changing && done >= std::size_t(count) / 2 && !pressed) {
                    pressed = true;
                    QCOMPARE(dialog.closeButton->text(), QStringLiteral("Cancel"));
                    QVERIFY(dialog.progress->isVisible());
                    dialog.closeButton->click();
                }
            };
            pressEnter(dialog, dialog.hours);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        told = boxes.texts();
    }
    int changed = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const Stamp modified = stampsOf(folder + QLatin1Char('/') + name).modified;
        if (modified == at(start.tv_sec + 3 * 3600))
            ++changed;
        else
            QCOMPARE(modified, at(start.tv_sec));
    }
    QVERIFY2(changed > 0 && changed < count, qPrintable(QString::number(changed)));
    QCOMPARE(told[0], QStringLiteral("Cancelled: %1 of 10000 files were changed; the others were "
                                     "left as they are. \"Undo Last Change\" puts back the "
                                     "changed ones.")
                          .arg(changed));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (%1 files)").arg(changed));
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QCOMPARE(stampsOf(folder + QLatin1Char('/') + name).modified, at(start.tv_sec));
}

void TestChangeTimes::fromTheFileNameReadsItsDateOrSkipsIt() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ctname"));
    const QStringList names = {
        QStringLiteral("IMG_20210314_101112.jpg"), QStringLiteral("IMG-20220121-WA0004.jpg"),
        QStringLiteral("PXL_20250711_154426209.mp4"), QStringLiteral("notes.txt"),
        QStringLiteral("IMG_20211341_101112.jpg")};
    for (const QString& name : names) {
        MakeFile(folder + QLatin1Char('/') + name);
        setTimes(folder + QLatin1Char('/') + name, {1'500'000'000, 0});
    }
    auto form = FormOn(QStringLiteral("ctname"), {0, 1, 2, 3, 4});
    const struct {
        QString name;
        QString after;
        QString note;
    } expected[] = {
        {names[0], QStringLiteral("2021-03-14 10:11:12.000"),
         QStringLiteral("read \"20210314_101112\"")},
        // A date alone, at the time of day typed into the dialog.
        {names[1], QStringLiteral("2022-01-21 07:08:09.000"), QStringLiteral("read \"20220121\"")},
        {names[2], QStringLiteral("2025-07-11 15:44:26.209"),
         QStringLiteral("read \"20250711_154426209\"")},
        {names[3], QStringLiteral("-"), QStringLiteral("skipped: its name holds no date")},
        {names[4], QStringLiteral("-"),
         QStringLiteral("skipped: its name holds 2021-13-41 10:11:12, which is not a real date")},
    };
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            QVERIFY(!dialog.dateOnlyTime->isEnabled());
            dialog.fileName->click();
            QVERIFY(dialog.dateOnlyTime->isEnabled() && !dialog.days->isEnabled());
            QCOMPARE(dialog.dateOnlyTime->value().time(), QTime(12, 0));
            dialog.dateOnlyTime->setValue(QDateTime(QDate(2000, 1, 1), QTime(7, 8, 9)));
            for (const auto& row : expected) {
                const int at = rowOf(dialog, row.name);
                QVERIFY2(at >= 0, qPrintable(row.name));
                QCOMPARE(previewText(dialog, at, TimesPreviewModel::ModifiedAfter), row.after);
                QCOMPARE(previewText(dialog, at, TimesPreviewModel::NoteColumn), row.note);
            }
            pressEnter(dialog, dialog.fileName);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    for (const auto& row : expected) {
        const Stamps now = stampsOf(folder + QLatin1Char('/') + row.name);
        if (row.after == QStringLiteral("-")) {
            QCOMPARE(now.modified, at(1'500'000'000));
            QVERIFY2(reports[0].contains(row.name + QStringLiteral(": ") + row.note),
                     qPrintable(reports[0]));
        } else {
            QCOMPARE(localText(now.modified.seconds).left(19), row.after.left(19));
            QCOMPARE(now.modified.nanoseconds, row.after.right(3).toLongLong() * 1'000'000);
        }
    }
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (3 files)"));
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (const QString& name : names)
        QCOMPARE(stampsOf(folder + QLatin1Char('/') + name).modified, at(1'500'000'000));
}

// Copies that lost their times take them from their originals, file by file; a copy without an
// original, or whose original is a folder or a link, is skipped and told.
void TestChangeTimes::fromMatchingFilesTakesTheirTimesOrSkips() {
    const QString copies = TheDesktop().newFolder(QStringLiteral("ctcopies"));
    const QString originals = TheDesktop().newFolder(QStringLiteral("ctoriginals"));
    for (const char* name : {"a", "b", "c", "d"}) {
        MakeFile(copies + QLatin1Char('/') + QLatin1String(name));
        setTimes(copies + QLatin1Char('/') + QLatin1String(name), {1'700'000'000, 0},
                 {1'700'000'000, 0});
    }
    MakeFile(originals + QStringLiteral("/a"));
    setTimes(originals + QStringLiteral("/a"), {1'300'000'000, 123'456'789}, {1'310'000'000, 0});
    QVERIFY(QDir(originals).mkdir(QStringLiteral("c")));
    MakeFile(originals + QStringLiteral("/elsewhere"));
    QVERIFY(
        QFile::link(originals + QStringLiteral("/elsewhere"), originals + QStringLiteral("/d")));
    const Stamps originalBefore = stampsOf(originals + QStringLiteral("/a"));
    auto form = FormOn(QStringLiteral("ctcopies"), {0, 1, 2, 3});
    const QString skipped[][2] = {
        {QStringLiteral("b"),
         QStringLiteral("skipped: nothing of the same name is in the folder of matching files")},
        {QStringLiteral("c"), QStringLiteral("skipped: its match is a folder")},
        {QStringLiteral("d"),
         QStringLiteral("skipped: its match is a symbolic link, and links are not followed")},
    };
    QStringList reports;
    {
        const BoxCatcher boxes;
        withDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.matching->click();
            dialog.accessed->setChecked(true);
            // No folder yet: no new time, and why.
            QVERIFY(!dialog.apply->isEnabled());
            QCOMPARE(dialog.explanation->text(),
                     QStringLiteral("Choose the folder of the matching files."));
            QCOMPARE(previewText(dialog, 0, TimesPreviewModel::ModifiedAfter), QString());
            QCOMPARE(previewText(dialog, 0, TimesPreviewModel::NoteColumn),
                     QStringLiteral("Choose the folder of the matching files."));
            dialog.matchingFolder->setText(originals + QStringLiteral("/a"));
            QCOMPARE(dialog.explanation->text(),
                     QStringLiteral("The folder of the matching files is not a folder: choose "
                                    "one."));
            QVERIFY(!dialog.apply->isEnabled());
            dialog.matchingFolder->setText(originals);
            QVERIFY(dialog.apply->isEnabled());
            QCOMPARE(previewText(dialog, rowOf(dialog, QStringLiteral("a")),
                                 TimesPreviewModel::ModifiedAfter),
                     localText(1'300'000'000).left(20) + QStringLiteral("123"));
            for (const auto& [name, note] : skipped)
                QCOMPARE(previewText(dialog, rowOf(dialog, name), TimesPreviewModel::NoteColumn),
                         note);
            pressEnter(dialog, dialog.matchingFolder);
        });
        QTRY_COMPARE(boxes.texts().size(), 1);
        reports = boxes.texts();
    }
    // To the nanosecond; the original itself is left as it was.
    QCOMPARE(stampsOf(copies + QStringLiteral("/a")).modified, at(1'300'000'000, 123'456'789));
    QCOMPARE(stampsOf(copies + QStringLiteral("/a")).accessed, at(1'310'000'000));
    QCOMPARE(stampsOf(originals + QStringLiteral("/a")), originalBefore);
    for (const auto& [name, note] : skipped) {
        QCOMPARE(stampsOf(copies + QLatin1Char('/') + name).modified, at(1'700'000'000));
        QVERIFY2(reports[0].contains(name + QStringLiteral(": ") + note), qPrintable(reports[0]));
    }
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
    WindowControlsOf(*form).listMenu.undo->trigger();
    QCOMPARE(stampsOf(copies + QStringLiteral("/a")).modified, at(1'700'000'000));
}

QUORVANE_TEST_MAIN(TestChangeTimes)
#include "tst_changetimes.moc"