// "Apply!" when the file system refuses, clamps or swaps what the user was shown: each scenario
// checks what the user is told, that nothing else changed, and that the window stays usable.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "tests/support/ChangeFixture.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The result is a temporary in the calls below, so a pointer from constData() is good just until
// the end of that statement; keep the QByteArray itself when the bytes are needed longer.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Reads the attribute of the entry itself, not of a link's target. A missing entry, a missing
// attribute, a failed read and a value above 4096 bytes all come back empty, so a check with
// isEmpty() does not prove that the file exists.
QByteArray storedValue(const QString& path) {
    QByteArray value(4096, '\0');
    const ssize_t size = lgetxattr(native(path).constData(), "user.DOSATTRIB", value.data(),
                                   static_cast<std::size_t>(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

// Describes a link itself rather than its target, and drops the file type bits: a regular file
// with st_mode 0100444 gives 0444. A failed lstat gives 0, which no expected mode in these tests
// equals, so a vanished file fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat status;
    return lstat(native(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets up the choice and writes nothing: the change waits for "Apply!". It works on the file
// panel; tests of the folder tab set the folder panel's boxes themselves.
void chooseHidden(TForm5& form) {
    FilePanelOf(form).attributes.normal->setChecked(false);
    FilePanelOf(form).attributes.hidden->setChecked(true);
}

// The text of the report box shown after "Apply!", or empty when none came; its details into
// `details` when asked.
QString applyAndReadReport(QPushButton* apply, const std::function<void()>& atWarning = {},
                           QString* details = nullptr) {
    QString report;
    // Text and details are copied out before the box is closed, and both paths below, with and
    // without a warning, end here.
    const auto read = [&](QMessageBox* box) {
        report = box->text();
        if (details)
            *details = box->detailedText();
        box->accept();
    };
    // Lives outside the handler that starts it, so that it can still be stopped after the click.
    // It stays null when no warning came, and goes null by itself if its timer is deleted.
    QPointer<QTimer> reportPoll;
    // A Yes button tells the warning from the report. A change that brings no warning goes
    // straight to the second branch, where the first box is already the report.
    const QPointer<QTimer> poll = WhenModalBox([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        if (message && message->button(QMessageBox::Yes)) {
            // Runs while the warning is still open: the user has been shown the files, but nothing
            // has been confirmed. This is the moment in which the tests swap or delete files.
            if (atWarning)
                atWarning();
            // The report comes after the warning.
            reportPoll =
                WhenModalBox([&](QWidget* next) { read(qobject_cast<QMessageBox*>(next)); });
            // The poll for the report has to be running before this click: once the warning
            // closes, the report opens inside the outer click, which could not return if nothing
            // answered the box.
            message->button(QMessageBox::Yes)->click();
        } else if (message) {
            read(message);
        }
    });
    // The warning and the report come and are answered before the click returns.
    apply->click();
    // No report is a report too: a poll still waiting must not take a later test's box.
    StopWaitingForBox(poll);
    // Both handlers hold references to locals of this function, so neither may fire after it has
    // returned.
    StopWaitingForBox(reportPoll);
    return report;
}

// The window still answers: a selection change refreshes the panel.
void checkStillUsable(TForm5& form) {
    // Failed checks in this helper return from the helper alone; the calling test is marked as
    // failed but runs on to its end.
    form.SelectEveryItem();
    QCoreApplication::processEvents();
    // An empty list leaves nothing to select, so a disabled heading is accepted when the count is
    // 0.
    QVERIFY(FilePanelOf(form).heading->isEnabled() || form.SelectedCount() == 0);
    QVERIFY(form.isVisible());
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared here. A slot
// ending in _data is no test: it fills a table, and its namesake runs once for each row. A failed
// QVERIFY or a QSKIP returns from the slot at once, which is why several scenarios undo their
// mounts, flags and environment in scope guards.
class TestApplyFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileReplacedDuringTheWarningIsNotChanged_data();
    void fileReplacedDuringTheWarningIsNotChanged();
    void folderReplacedByAFileIsNotChanged();
    void storedAttributesThatCannotBeRewrittenDisableApply_data();
    void storedAttributesThatCannotBeRewrittenDisableApply();
    void readOnlyVolumeDisablesApplyOnEveryTab();
    void linkIsChangedAsItself();
    void everyRefusedFileIsInTheReport();
    void timeTheFileSystemClampsIsReported();
    void refusedFileAmongManyIsReportedAndLeftAsItWas();
    void faultsAmongFilesChangedSideBySideAreToldForThoseOnly();
    void filesOnFatAndExfatAreChanged_data();
    void filesOnFatAndExfatAreChanged();
    void entryChangedSinceThePanelShowedItIsNotChanged_data();
    void entryChangedSinceThePanelShowedItIsNotChanged();
    void refusedFolderShowsWhatItIs_data();
    void refusedFolderShowsWhatItIs();
};

void TestApplyFaults::initTestCase() {
    StartWindowTests();
}

// What another program puts under the name while the warning is open is not the file shown:
// a folder, or a file made anew (ext4 hands out the freed index number again).
void TestApplyFaults::fileReplacedDuringTheWarningIsNotChanged_data() {
    QTest::addColumn<bool>("byFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << true << QStringLiteral("it is now a folder");
    QTest::newRow("a file made anew") << false << QStringLiteral("it is now another file");
}

void TestApplyFaults::fileReplacedDuringTheWarningIsNotChanged() {
    QFETCH(bool, byFolder);
    QFETCH(QString, reason);
    // The flag becomes a digit, so the rows work in "swapped-1" and "swapped-0" and do not meet
    // each other's files.
    const QString name = QStringLiteral("swapped-%1").arg(byFolder);
    const QString folder = TheDesktop().newFolder(name);
    MakeFile(folder + QStringLiteral("/c.txt"));
    MakeFile(folder + QStringLiteral("/d.txt"));
    // The Hidden attribute is kept in an extended attribute. Without those, d.txt would be refused
    // as well and the expected count of 1 would be wrong.
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    auto form = StartedForm();
    ShowDesktopFolder(*form, name);
    SelectRows(WindowControlsOf(*form).fileList, {0, 1});
    // Tab 0 is used for one file, tab 1 for several and tab 2 for a folder. The two file tabs are
    // both reached through FilePanelOf.
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    chooseHidden(*form);

    const QString c = folder + QStringLiteral("/c.txt");
    // The scenario depends on the warning: if none came, this swap would never run, c.txt would
    // simply be changed and the comparison of the report would fail.
    const QString report = applyAndReadReport(FilePanelOf(*form).apply, [&] {
        // The old file has to go first: mkdir fails on a name in use, and the other row needs a
        // new file, not the old one with new contents.
        QVERIFY(QFile::remove(c));
        if (byFolder)
            QVERIFY(QDir().mkdir(c));
        else
            MakeFile(c);
    });
    QCOMPARE(
        report,
        QStringLiteral("1 file could not be fully changed:\nc.txt: not changed: %1").arg(reason));
    // Shows that the change did not follow the name to whatever stands there now.
    QVERIFY(storedValue(c).isEmpty());
    // One swapped file must not stop the rest: d.txt still gets its attribute.
    QCOMPARE(ReadAttributes(native(folder + QStringLiteral("/d.txt")).toStdString()) & attr::Hidden,
             attr::Hidden);
    checkStillUsable(*form);
}

void TestApplyFaults::folderReplacedByAFileIsNotChanged() {
    const QString parent = TheDesktop().newFolder(QStringLiteral("replaced"));
    const QString target = parent + QStringLiteral("/target");
    QVERIFY(QDir().mkdir(target));
    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    // The node is looked up level by level from the desktop and clicked while the target is still
    // a folder, so the panel holds a folder's values when the swap comes.
    ClickNode(tree, NodeNamed(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("replaced")),
                              QStringLiteral("target")));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    FolderPanelOf(*form).attributes.normal->setChecked(false);
    FolderPanelOf(*form).attributes.hidden->setChecked(true);

    // Another program puts a read-only file where the folder was.
    QVERIFY(QDir(target).removeRecursively());
    // Here the swap is made before the click, so what is tested is the check "Apply!" makes
    // against the entry it had shown, without any help from a warning.
    MakeFile(target);
    // A known mode without write permission: if the folder's settings were written to this file, a
    // changed mode would show in the check below.
    QVERIFY(chmod(native(target).constData(), 0444) == 0);
    const QString report = applyAndReadReport(FolderPanelOf(*form).apply);
    QCOMPARE(report,
             QStringLiteral(
                 "1 folder could not be fully changed:\ntarget: not changed: it is now a file"));
    QCOMPARE(modeOf(target), mode_t(0444));
    QVERIFY(storedValue(target).isEmpty());
}

void TestApplyFaults::storedAttributesThatCannotBeRewrittenDisableApply_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reason");
    // The length is passed because the value contains zero bytes; without it the array would end
    // after "0x2".
    QTest::newRow("unknown version")
        << QByteArray("0x2\0\x09\0\x09\0", 8)
        << QStringLiteral("its stored attributes are in a form this program does not read");
    // Version 3 and bytes after it, 64 in all: with one more digit in its string, the last
    // bytes would move past the 64 that Wine reads.
    QByteArray full("0x2\0\x03\0\x03\0\x11\0\0\0\x02\0\0\0", 16);
    // 16 bytes and 48 more make exactly 64, the most that fits; one digit more in the string would
    // make 65. A shorter filler would let the rewritten value fit and the row would test nothing.
    full.append(48, '\x01');
    QTest::newRow("too long for Wine once rewritten")
        << full
        << QStringLiteral("its stored attributes hold more than would fit, once rewritten, in "
                          "the 64 bytes that Wine reads");
}

void TestApplyFaults::storedAttributesThatCannotBeRewrittenDisableApply() {
    QFETCH(QByteArray, value);
    QFETCH(QString, reason);
    const QString folder = TheDesktop().newFolder(QStringLiteral("unrewritable"));
    const QString file = folder + QStringLiteral("/odd.txt");
    MakeFile(file);
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // Written before the window starts, so the panel meets the odd value on its first reading. The
    // size is passed explicitly, as the value has zero bytes inside.
    QVERIFY(setxattr(native(file).constData(), "user.DOSATTRIB", value.constData(),
                     static_cast<std::size_t>(value.size()), 0) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("unrewritable"));
    SelectRows(WindowControlsOf(*form).fileList, {0});

    // The refusal is known from reading alone, so there is no click in this test: the button must
    // be disabled as soon as the file is selected.
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    // Just the end of the text is compared; what the status bar says before the reason is left
    // open.
    QVERIFY2(WindowControlsOf(*form).status->text().endsWith(
                 QStringLiteral("\"Apply!\" is disabled: ") + reason),
             qPrintable(WindowControlsOf(*form).status->text()));
    // A value that cannot be handled must not be shown as "normal" either, which would claim that
    // the file has no attributes.
    QVERIFY(!FilePanelOf(*form).attributes.normal->isChecked() &&
            !FilePanelOf(*form).attributes.hidden->isChecked());
    // Showing the file must not tidy up or rewrite its value: it is compared byte for byte.
    QCOMPARE(storedValue(file), value);
}

// Every change there would be refused: "Apply!" is not offered, and the status bar says why.
void TestApplyFaults::readOnlyVolumeDisablesApplyOnEveryTab() {
    if (geteuid() != 0)
        QSKIP("mounting an ext4 image needs root");
    const QString folder = TheDesktop().newFolder(QStringLiteral("read-only volume"));
    const QString image = folder + QStringLiteral(".img");
    // The commands are joined with &&, so the chain stops at the first failure and the result is
    // true when each step worked.
    const auto run = [](const QString& command) {
        return std::system(qPrintable(command + QStringLiteral(" >/dev/null 2>&1"))) == 0;
    };
    // The entries are made while the volume is still writable, and the remount to read-only comes
    // last. The quotes are needed because the folder's name contains a space.
    if (!run(QStringLiteral("truncate -s 16M '%1' && mkfs.ext4 -q -F '%1' && mount -o loop '%1' "
                            "'%2' && mkdir '%2/sub' && touch '%2/a.txt' '%2/b.txt' && mount -o "
                            "remount,ro '%2'")
                 .arg(image, folder)))
        QSKIP("an ext4 image could not be mounted here");
    // Unmounts on every way out from here, a failed check included. As it is declared before the
    // form, the window is destroyed first and cannot keep the volume busy. The semicolon lets the
    // image be removed even if umount fails.
    const auto unmount =
        qScopeGuard([&] { run(QStringLiteral("umount '%1'; rm -f '%2'").arg(folder, image)); });
    const QString reason =
        QStringLiteral("\"Apply!\" is disabled: its volume is mounted read-only");
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("read-only volume"));
    for (const QList<int>& rows : {QList<int>{0}, QList<int>{0, 1}}) {
        // The number of rows picks the tab: one row gives index 0, two rows give index 1.
        WindowControlsOf(*form).tabs->setCurrentIndex(rows.size() - 1);
        SelectRows(WindowControlsOf(*form).fileList, rows);
        // The check is repeated for a while, since the reason may reach the status bar some time
        // after the selection.
        QTRY_VERIFY(WindowControlsOf(*form).status->text().endsWith(reason));
        QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    }
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree,
              NodeNamed(tree,
                        NodeNamed(tree, DesktopNode(tree), QStringLiteral("read-only volume")),
                        QStringLiteral("sub")));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    QTRY_VERIFY2(WindowControlsOf(*form).status->text().endsWith(reason),
                 qPrintable(WindowControlsOf(*form).status->text()));
    QVERIFY(!FolderPanelOf(*form).apply->isEnabled());
}

void TestApplyFaults::linkIsChangedAsItself() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("links"));
    // The target lives in another folder, so the link is the single entry in the list and row 0 is
    // certain to be it.
    const QString elsewhere = TheDesktop().newFolder(QStringLiteral("elsewhere"));
    const QString target = elsewhere + QStringLiteral("/target.conf");
    MakeFile(target);
    QVERIFY(chmod(native(target).constData(), 0644) == 0);
    QVERIFY(symlink(native(target).constData(),
                    native(folder + QStringLiteral("/link.conf")).constData()) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("links"));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    // That a link keeps no attributes does not disable the button: the refusal is told after the
    // attempt, unlike that of a read-only volume.
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
    FilePanelOf(*form).attributes.normal->setChecked(false);
    FilePanelOf(*form).attributes.readOnly->setChecked(true);

    const QString report = applyAndReadReport(FilePanelOf(*form).apply);
    // Linux allows user extended attributes on regular files and folders but not on symbolic
    // links, so this step cannot succeed on the link itself.
    QCOMPARE(report, QStringLiteral("1 file could not be fully changed:\nlink.conf: attributes "
                                    "(a symbolic link keeps no attributes of its own)"));
    // An ordinary chmod follows links. Had Read-only been applied that way, the target would have
    // lost its write permission and no longer be 0644.
    QCOMPARE(modeOf(target), mode_t(0644));
    QVERIFY(storedValue(target).isEmpty());
}

// An entry's birth time in milliseconds, the link's own where it is one.
qint64 birthMilliseconds(const QString& path) {
    // Nanoseconds are cut, not rounded: 5 s and 7,900,000 ns give 5007. A failed call gives -1.
    // Where the file system keeps no birth time the fields stay zero, so all links compare as
    // equal.
    struct statx st {};
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME,
              &st) != 0)
        return -1;
    return st.stx_btime.tv_sec * 1000 + st.stx_btime.tv_nsec / 1'000'000;
}

void TestApplyFaults::everyRefusedFileIsInTheReport() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("many links"));
    const QString target = TheDesktop().newFolder(QStringLiteral("linked")) + QStringLiteral("/t");
    MakeFile(target);
    // Must be above 20, the number of lines the box shows, so that the shortened list and the full
    // details differ.
    const int links = 25;
    QStringList lines;
    QList<int> rows;
    for (int n = 0; n < links; ++n) {
        // Two digits with a leading zero make the order by name the order by number, link00 to
        // link24, so these lines can be compared with the report as they stand.
        lines << QStringLiteral("link%1: attributes (a symbolic link keeps no attributes of its "
                                "own)")
                     .arg(n, 2, 10, QLatin1Char('0'));
        rows << n;
    }
    // The panel shows one link's creation time and Apply! gives it to all: made within one
    // millisecond, every link has it already, so only their attributes are refused.
    const auto makeLinks = [&] {
        for (int n = 0; n < links; ++n) {
            const QString link = folder + QStringLiteral("/link%1").arg(n, 2, 10, QLatin1Char('0'));
            // An earlier attempt may have left this link, and QFile::link does not replace an
            // existing name.
            QFile::remove(link);
            if (!QFile::link(target, link))
                return false;
        }
        // The links are made one after another, so when the first and the last share a
        // millisecond, those between share it too. The last number, 24, needs no padding.
        return birthMilliseconds(folder + QStringLiteral("/link00")) ==
               birthMilliseconds(folder + QStringLiteral("/link%1").arg(links - 1));
    };
    bool madeAtOnce = false;
    // A pause while the links are made can spread them over two milliseconds, so the whole set is
    // made again, at most 20 times, until one set fits.
    for (int attempt = 0; attempt < 20 && !madeAtOnce; ++attempt)
        madeAtOnce = makeLinks();
    QVERIFY(madeAtOnce);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("many links"));
    SelectRows(WindowControlsOf(*form).fileList, rows);
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    chooseHidden(*form);

    QString details;
    const QString report = applyAndReadReport(FilePanelOf(*form).apply, {}, &details);
    // 25 files less the 20 shown leave "and 5 more"; the complete list is expected in the details,
    // in the same order.
    QCOMPARE(report, QStringLiteral("25 files could not be fully changed:\n") +
                         lines.first(20).join(QLatin1Char('\n')) + QStringLiteral("\nand 5 more"));
    QCOMPARE(details, lines.join(QLatin1Char('\n')));
    checkStillUsable(*form);
}

void TestApplyFaults::timeTheFileSystemClampsIsReported() {
    if (geteuid() != 0)
        QSKIP("mounting a small ext4 image needs root");
    const QString folder = TheDesktop().newFolder(QStringLiteral("clamped"));
    const QString image = folder + QStringLiteral(".img");
    const auto run = [](const QString& command) {
        return std::system(qPrintable(command + QStringLiteral(" >/dev/null 2>&1"))) == 0;
    };
    // 128-byte inodes keep times only up to 2038.
    if (!run(QStringLiteral("truncate -s 16M %1 && mkfs.ext4 -q -F -I 128 -b 1024 %1 && mount "
                            "-o loop %1 %2")
                 .arg(image, folder)))
        QSKIP("an ext4 image could not be mounted here");
    MakeFile(folder + QStringLiteral("/late.txt"));
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("clamped"));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    // Date and time are separate controls and both get the full value, so neither keeps a part of
    // the old time.
    FilePanelOf(*form).times.modified.date->setValue(
        QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC));
    FilePanelOf(*form).times.modified.time->setValue(
        QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC));
    const QString report = applyAndReadReport(FilePanelOf(*form).apply);
    // The window goes first, because anything it held open on the volume would make umount fail as
    // busy.
    form.reset();
    // Unmounted before the comparison, since a failed QCOMPARE returns at once and would leave the
    // image mounted.
    run(QStringLiteral("umount %1 && rm -f %2").arg(folder, image));
    // The largest signed 32-bit second, 2147483647, is 03:14:07 UTC on 2038-01-19, so the expected
    // 04:14:07 is local time in a zone one hour ahead of UTC.
    QCOMPARE(report, QStringLiteral("1 file could not be fully changed:\nlate.txt: modified time "
                                    "stored as 2038-01-19 04:14:07, not 2050-01-01 00:00:00"));
}

// These volumes give the listing made-up index numbers: a change must still find its file.
void TestApplyFaults::filesOnFatAndExfatAreChanged_data() {
    QTest::addColumn<QString>("mountCommand");
    // In these commands %1 stands for the image and %2 for the folder it is mounted on. The exFAT
    // row needs a loop device, which losetup creates and names within the command.
    QTest::newRow("FAT") << QStringLiteral("mkfs.vfat %1 && TZ=UTC fusefat -o rw+ %1 %2");
    QTest::newRow("exFAT") << QStringLiteral(
        "mkfs.exfat %1 && mount.exfat-fuse $(losetup -f --show %1) %2");
}

void TestApplyFaults::filesOnFatAndExfatAreChanged() {
    QFETCH(QString, mountCommand);
    if (geteuid() != 0)
        QSKIP("mounting a FUSE file system image here needs root");
    const QString folder =
        TheDesktop().newFolder(QStringLiteral("fuse-%1").arg(QTest::currentDataTag()));
    const QString image = folder + QStringLiteral(".img");
    const auto run = [](const QString& command) {
        return std::system(qPrintable(command + QStringLiteral(" >/dev/null 2>&1"))) == 0;
    };
    // Each part fills in its own placeholders before they are joined, so the %1 of truncate and
    // that of the mount command do not get mixed up.
    if (!run(QStringLiteral("truncate -s 32M %1 && ").arg(image) + mountCommand.arg(image, folder)))
        QSKIP("the image could not be mounted here");
    const auto unmount = qScopeGuard([&] {
        // Commands are parted by semicolons so that each runs whatever became of the one before.
        // losetup -j finds the loop device that the exFAT row left on the image; for FAT there is
        // none, and xargs -r then runs nothing.
        run(QStringLiteral("umount %1; losetup -j %2 | cut -d: -f1 | xargs -r losetup -d; rm -f %2")
                .arg(folder, image));
    });
    MakeFile(folder + QStringLiteral("/a.txt"));
    MakeFile(folder + QStringLiteral("/b.txt"));
    // exfat-fuse stamps a file it is still closing with the time of that moment.
    QTest::qWait(300);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QFileInfo(folder).fileName());
    const QDateTime wanted(QDate(2011, 5, 6), QTime(10, 20, 30));
    // First one file, then both. In the second round a.txt already has the wanted time, so b.txt
    // is the one that proves the change of several.
    for (const bool multiple : {false, true}) {
        SelectRows(WindowControlsOf(*form).fileList, multiple ? QList<int>{0, 1} : QList<int>{0});
        WindowControlsOf(*form).tabs->setCurrentIndex(multiple ? 1 : 0);
        FilePanelOf(*form).times.modified.date->setValue(wanted);
        FilePanelOf(*form).times.modified.time->setValue(wanted);
        // Neither volume has a place for a creation time, which each file's own may need.
        const QString report = applyAndReadReport(FilePanelOf(*form).apply);
        // The report may well not be empty here, so it is searched for the steps that must succeed
        // instead of being compared as a whole.
        for (const char* step : {"not changed", "modified", "attributes"})
            QVERIFY2(!report.contains(QLatin1String(step)), qPrintable(report));
        for (const char* name : {"a.txt", "b.txt"}) {
            // In the first round b.txt was not selected, so it still has the time of its making.
            if (!multiple && QLatin1String(name) == QLatin1String("b.txt"))
                continue;
            const QDateTime modified =
                QFileInfo(folder + QLatin1Char('/') + QLatin1String(name)).lastModified();
            // FAT keeps modification times in steps of two seconds, hence the tolerance.
            QVERIFY2(qAbs(modified.secsTo(wanted)) <= 2, qPrintable(modified.toString()));
        }
    }
}

// Another program changes the entry after the panel showed it: "Apply!" would put the panel's
// old values back over that change, so it writes nothing, says so, and shows the entry afresh.
void TestApplyFaults::entryChangedSinceThePanelShowedItIsNotChanged_data() {
    QTest::addColumn<bool>("folderTab");
    QTest::addColumn<QString>("outside");
    QTest::newRow("file, touch") << false << QStringLiteral("touch");
    QTest::newRow("file, chmod") << false << QStringLiteral("chmod");
    QTest::newRow("folder, touch") << true << QStringLiteral("touch");
    QTest::newRow("folder, chmod") << true << QStringLiteral("chmod");
}

void TestApplyFaults::entryChangedSinceThePanelShowedItIsNotChanged() {
    QFETCH(bool, folderTab);
    QFETCH(QString, outside);
    const QString folder =
        TheDesktop().newFolder(QStringLiteral("stale-%1-%2").arg(folderTab).arg(outside));
    // The folder is called c.txt as well, so the expected reports of the rows differ in just the
    // word "file" or "folder".
    const QString entry = folder + QStringLiteral("/c.txt");
    if (folderTab)
        QVERIFY(QDir().mkdir(entry));
    else
        MakeFile(entry);
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // Sets a known start mode, different from the one the chmod rows set later, so that their
    // chmod is a real change.
    QVERIFY(chmod(native(entry).constData(), folderTab ? 0755 : 0644) == 0);
    auto form = StartedForm();
    QPushButton* apply = FilePanelOf(*form).apply;
    if (folderTab) {
        TShellTreeView* tree = WindowControlsOf(*form).folderTree;
        ClickNode(tree,
                  NodeNamed(tree, NodeNamed(tree, DesktopNode(tree), QFileInfo(folder).fileName()),
                            QStringLiteral("c.txt")));
        WindowControlsOf(*form).tabs->setCurrentIndex(2);
        FolderPanelOf(*form).attributes.normal->setChecked(false);
        FolderPanelOf(*form).attributes.readOnly->setChecked(true);
        apply = FolderPanelOf(*form).apply;
    } else {
        ShowDesktopFolder(*form, QFileInfo(folder).fileName());
        SelectRows(WindowControlsOf(*form).fileList, {0});
        chooseHidden(*form);
        // A new name is asked for along with the attribute, so the test also shows that the rename
        // is held back. The field takes the name without its extension: "renamed" would give
        // renamed.txt.
        FilePanelOf(*form).name->setText(QStringLiteral("renamed"));
    }
    // The change from outside must give the entry a change time other than the one shown: the
    // file system's clock moves on in steps of a few milliseconds.
    QTest::qWait(20);
    // chmod leaves the modification time alone and moves the change time, while touch moves both.
    // The chmod rows would therefore fail if the modification time alone were compared.
    const mode_t changedMode = folderTab ? 0700 : 0600;
    if (outside == QStringLiteral("chmod"))
        QVERIFY(chmod(native(entry).constData(), changedMode) == 0);
    else
        QVERIFY(utimes(native(entry).constData(), nullptr) == 0);
    // Taken after the change from outside, so the checks below ask whether that change survived,
    // not whether the entry is as it was at the start.
    struct stat before;
    QVERIFY(lstat(native(entry).constData(), &before) == 0);

    const QString report = applyAndReadReport(apply);
    QCOMPARE(report, QStringLiteral("1 %1 could not be fully changed:\nc.txt: not changed: it "
                                    "was changed by another program since it was shown")
                         .arg(folderTab ? QStringLiteral("folder") : QStringLiteral("file")));
    struct stat after;
    QVERIFY(lstat(native(entry).constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QVERIFY(storedValue(entry).isEmpty());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/renamed.txt")));
    // The panel shows the entry as it is now.
    if (folderTab)
        QVERIFY(FolderPanelOf(*form).attributes.normal->isChecked() &&
                !FolderPanelOf(*form).attributes.readOnly->isChecked());
    else
        QVERIFY(!FilePanelOf(*form).attributes.hidden->isChecked() &&
                FilePanelOf(*form).name->text() == QStringLiteral("c"));
}

void TestApplyFaults::refusedFolderShowsWhatItIs_data() {
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("reason");
    // The two rows meet different errors: the immutable flag gives EPERM even to root, and a
    // missing write permission gives EACCES when the attribute is set.
    QTest::newRow("immutable") << false << QStringLiteral("Operation not permitted");
    QTest::newRow("root's folder, as nobody") << true << QStringLiteral("Permission denied");
}

void TestApplyFaults::refusedFolderShowsWhatItIs() {
    QFETCH(bool, asNobody);
    QFETCH(QString, reason);
    const QString parent = TheDesktop().newFolder(QStringLiteral("refused folders"));
    const QString folder = parent + QStringLiteral("/rodir2");
    QVERIFY(QDir().mkdir(folder));
    if (!UserXattrsWork(parent))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // Runs chattr for the immutable row alone; a result other than 0 means that the flag could not
    // be set.
    if (!asNobody && std::system(("chattr +i '" + native(folder) + "' 2>/dev/null").constData()))
        QSKIP("The immutable flag cannot be set here");
    // The flag has to come off on every way out, or the temporary folder could not be deleted
    // afterwards.
    const auto mutableAgain = qScopeGuard([&] {
        if (!asNobody)
            std::system(("chattr -i '" + native(folder) + "'").constData());
    });
    // Nobody must reach the folder to be refused by it, not by the private home on the way, and
    // keeps the journal of the change in a folder of its own.
    const QString home = QFileInfo(TheDesktop().path()).path();
    // Opens the way for other users: without the search permission on this folder, nobody would be
    // stopped here and the refusal would come from the wrong place.
    QVERIFY(chmod(native(home).constData(), 0755) == 0);
    QTemporaryDir nobodysState;
    // QTemporaryDir makes a folder that only its owner may enter, so it is handed over to the user
    // who will have to write in it.
    QVERIFY(chown(native(nobodysState.path()).constData(), 65534, 65534) == 0);
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    const auto stateBack = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    if (asNobody)
        qputenv("XDG_STATE_HOME", native(nobodysState.path()));
    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree,
              NodeNamed(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("refused folders")),
                        QStringLiteral("rodir2")));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    FolderPanelOf(*form).attributes.normal->setChecked(false);
    FolderPanelOf(*form).attributes.hidden->setChecked(true);

    // The group goes first: once the effective user is no longer root, the process may not change
    // its group. The real user stays root, which makes the way back possible.
    if (asNobody)
        QVERIFY(setegid(65534) == 0 && seteuid(65534) == 0);
    const QString report = applyAndReadReport(FolderPanelOf(*form).apply);
    // In reverse order: root has to be regained before the group can be set. No check stands
    // between the two switches, so no early return can leave the process as nobody.
    if (asNobody)
        QVERIFY(seteuid(0) == 0 && setegid(0) == 0);
    QCOMPARE(report, QStringLiteral("1 folder could not be fully changed:\nrodir2: attributes (%1)")
                         .arg(reason));
    QVERIFY(storedValue(folder).isEmpty());
    // The panel shows the folder as it is, not the choice that was refused.
    QVERIFY(FolderPanelOf(*form).attributes.normal->isChecked());
    QVERIFY(!FolderPanelOf(*form).attributes.hidden->isChecked());
    // A refusal by the file system is no lasting verdict: the user may put the cause right and try
    // again.
    QVERIFY(FolderPanelOf(*form).apply->isEnabled());
}

// Many files on a local disk are read and changed on several threads at once: a file refused,
// one put in another's place and one gone, each in another part of the list, are told and left
// as they are; every other file is changed once, and the change undone whole.
void TestApplyFaults::faultsAmongFilesChangedSideBySideAreToldForThoseOnly() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("side by side"));
    const int count = 2000;
    // Four digits with leading zeros, as in f0130, keep the order by name equal to the order by
    // number, which the sorted report lines below rely on.
    const auto nameOf = [](int n) { return QStringLiteral("f%1").arg(n, 4, 10, QLatin1Char('0')); };
    for (int n = 0; n < count; ++n)
        MakeFile(folder + QLatin1Char('/') + nameOf(n));
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    const QString refusing = folder + QLatin1Char('/') + nameOf(130);
    const QString replaced = folder + QLatin1Char('/') + nameOf(777);
    const QString gone = folder + QLatin1Char('/') + nameOf(1501);
    if (std::system(("chattr +i '" + native(refusing) + "' 2>/dev/null").constData()) != 0)
        QSKIP("The immutable flag cannot be set here");
    // Keeps the file immutable through both the change and the undo, and frees it on every way out
    // so that the folder can be deleted.
    const auto unlock =
        qScopeGuard([&] { std::system(("chattr -i '" + native(refusing) + "'").constData()); });
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("side by side"));
    form->SelectEveryItem();
    // Makes sure that the whole folder is listed and selected before the click; with a part of it,
    // the three chosen files might not be among those changed.
    QCOMPARE(form->SelectedCount(), count);
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    chooseHidden(*form);

    // f0130 has refused since before the window opened, while f0777 is replaced and f1501 removed
    // after the files were shown.
    const QString report = applyAndReadReport(FilePanelOf(*form).apply, [&] {
        QVERIFY(QFile::remove(replaced));
        MakeFile(replaced);
        QVERIFY(QFile::remove(gone));
    });
    QStringList told = report.split(QLatin1Char('\n'));
    QCOMPARE(told.takeFirst(), QStringLiteral("3 files could not be fully changed:"));
    // The test does not rely on the order in which the threads tell their faults. Sorted by name,
    // f0130, f0777 and f1501 are at 0, 1 and 2.
    told.sort();
    QCOMPARE(told.size(), 3);
    // Each step is tried and told by itself: a refusal of the times does not keep the attributes
    // from being tried.
    QCOMPARE(told[0], nameOf(130) + QStringLiteral(": times (Operation not permitted); creation "
                                                   "time (Operation not permitted); attributes "
                                                   "(Operation not permitted)"));
    QCOMPARE(told[1], nameOf(777) + QStringLiteral(": not changed: it is now another file"));
    // Only the start of the line is fixed; the wording for a file that is gone is left open.
    QVERIFY2(told[2].startsWith(nameOf(1501) + QStringLiteral(": not changed: ")),
             qPrintable(told[2]));
    QVERIFY(storedValue(refusing).isEmpty());
    QVERIFY(storedValue(replaced).isEmpty());
    QVERIFY(!QFile::exists(gone));
    for (int n = 0; n < count; ++n) {
        const QString path = folder + QLatin1Char('/') + nameOf(n);
        if (path != refusing && path != replaced && path != gone)
            QVERIFY2(ReadAttributes(native(path).toStdString()) & attr::Hidden, qPrintable(path));
    }
    // The refused file was tried, so it is in the change to undo; the other two are not.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (%1 files)").arg(count - 2));
    // Has to exist before the undo starts, to catch any box it brings. None may come, although
    // f0130 is still immutable at this point.
    const BoxCatcher boxes;
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (int n = 0; n < count; ++n) {
        const QString path = folder + QLatin1Char('/') + nameOf(n);
        // The replaced file is checked too: the undo must not write anything to the newcomer under
        // that name.
        if (path != gone)
            QVERIFY2(storedValue(path).isEmpty(), qPrintable(path));
    }
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

// The class is declared in this .cpp, so its moc output is included right below; without it the
// Q_OBJECT parts would be missing at link time. The slot defined after it is found through its
// declaration in the class.
QUORVANE_TEST_MAIN(TestApplyFaults)
#include "tst_applyfaults.moc"

void TestApplyFaults::refusedFileAmongManyIsReportedAndLeftAsItWas() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("refusing"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    const QString refusing = folder + QStringLiteral("/b.txt");
    // Has to come before chattr, since the immutable flag would refuse this chmod as well.
    QVERIFY(chmod(native(refusing).constData(), 0644) == 0);
    // The immutable flag makes the file system refuse every change, even to root.
    if (std::system(("chattr +i '" + native(refusing) + "' 2>/dev/null").constData()) != 0)
        QSKIP("The immutable flag cannot be set here");
    struct stat before;
    // Taken with the flag already set, so the comparison afterwards covers nothing but the time of
    // "Apply!".
    QVERIFY(lstat(native(refusing).constData(), &before) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("refusing"));
    SelectRows(WindowControlsOf(*form).fileList, {0, 1, 2});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    chooseHidden(*form);

    const QString report = applyAndReadReport(FilePanelOf(*form).apply);
    // Cleared at once, before the checks on the report: a failed check returns, and the flag left
    // on would keep the temporary folder from being deleted.
    QCOMPARE(std::system(("chattr -i '" + native(refusing) + "'").constData()), 0);
    QVERIFY2(report.startsWith(QStringLiteral("1 file could not be fully changed:\nb.txt: ")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Operation not permitted")), qPrintable(report));
    QVERIFY(storedValue(refusing).isEmpty());
    QCOMPARE(modeOf(refusing), mode_t(0644));
    struct stat after;
    QVERIFY(lstat(native(refusing).constData(), &after) == 0);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // These stand before and after b.txt in the list, so a refusal in the middle must neither end
    // the run nor undo what came before it.
    for (const char* name : {"a.txt", "c.txt"})
        QCOMPARE(
            ReadAttributes(native(folder + QLatin1Char('/') + QLatin1String(name)).toStdString()) &
                attr::Hidden,
            attr::Hidden);
    // The list still shows the three names in their order: the refused file was not dropped from
    // it.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList),
             QStringList({"a.txt", "b.txt", "c.txt"}));
    checkStillUsable(*form);
}
