// "Change Times..." on a folder of the tree, through the window: its files and, when asked, those
// below it and the folders themselves; links not followed, a folder that cannot be read or is
// another volume told and left alone, a folder replaced while the change runs, Cancel half-way.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "changetimes/ChangeTimesDialog.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellTreeView.h"
#include "tests/support/ChangeFixture.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The modified time to the nanosecond, of the entry itself (a link's own).
qint64 modifiedOf(const QString& path) {
    struct stat status {};
    if (lstat(encoded(path).constData(), &status) != 0)
        return -1;
    return status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
}

void setModified(const QString& path, qint64 seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

constexpr qint64 hour = 3600'000'000'000LL;

// Opens the dialog on the tree's selected folder with Ctrl+T in the tree and runs `act` on it.
void withTreeDialog(TForm5& form, const std::function<void(ChangeTimesDialog&)>& act) {
    WithChangeTimesDialog(form, WindowControlsOf(form).folderTree, act);
}

// Waits for the walk of the tree to end, then applies; the report's text, or empty when every
// entry was changed.
QString applyOnceRead(ChangeTimesDialog& dialog, const BoxCatcher& boxes) {
    [&] { QTRY_VERIFY_WITH_TIMEOUT(dialog.treeRead(), 20000); }();
    // The report comes and is answered before the click returns.
    dialog.apply->click();
    return boxes.texts().value(0);
}

// A folder of many files and one folder of a few, each file at `start`.
void makeFiles(const QString& folder, int count, qint64 start) {
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QByteArray path =
            encoded(folder + QStringLiteral("/f%1").arg(i, 5, 10, QLatin1Char('0')));
        const int fd = open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        const timespec times[2] = {{start, 0}, {start, 0}};
        futimens(fd, times);
        close(fd);
    }
}

} // namespace

class TestChangeTreeTimes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folderMenuAndKeyOpenTheFoldersDialog();
    void treeOfLinksAndFoldersNotEntered_data();
    void treeOfLinksAndFoldersNotEntered();
    void foldersFromTheNewestInsideDeepestFirst();
    void folderReplacedWhileTheChangeRuns();
    void cancelHalfWayThenUndo();
    void matchingFilesBySamePathBelow();
};

void TestChangeTreeTimes::initTestCase() {
    StartWindowTests();
}

void TestChangeTreeTimes::folderMenuAndKeyOpenTheFoldersDialog() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("ttmenu"));
    MakeFile(folder + QStringLiteral("/a"));
    MakeFile(folder + QStringLiteral("/below/b"));
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("ttmenu"));
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    // The list has nothing selected: Ctrl+T in the tree is the folder's, not the list's.
    QVERIFY(!WindowControlsOf(*form).listMenu.changeTimes->isEnabled());
    withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
        QVERIFY(dialog.includeSubfolders && !dialog.includeSubfolders->isChecked());
        QVERIFY(!dialog.foldersToo->isChecked() && !dialog.otherVolumes->isEnabled());
        QCOMPARE(dialog.includeSubfolders->text(), QStringLiteral("&Include subfolders"));
        QCOMPARE(dialog.foldersToo->text(), QStringLiteral("Change the folders' own &times too"));
        QCOMPARE(dialog.folderWay->itemText(1), QStringLiteral("From the newest inside"));
        QTRY_COMPARE(dialog.totals->text(), QStringLiteral("1 file, 1 folder, 0 skipped"));
        QCOMPARE(dialog.preview()->rowCount(), 1);
        dialog.includeSubfolders->setChecked(true);
        QTRY_COMPARE(dialog.totals->text(), QStringLiteral("2 files, 2 folders, 0 skipped"));
        QCOMPARE(dialog.preview()->data(dialog.preview()->index(1, 0), Qt::DisplayRole),
                 QVariant(QStringLiteral("below/b")));
    });

    // The folder's menu, on another node than the selected one: the dialog is for that node.
    const QModelIndex shown = NodeNamed(tree, DesktopNode(tree), QStringLiteral("ttmenu"));
    const QModelIndex below = NodeNamed(tree, shown, QStringLiteral("below"));
    tree->expand(shown);
    QVERIFY(below.isValid());
    bool dialogSeen = false;
    QTimer menuPoll;
    menuPoll.setInterval(10);
    connect(&menuPoll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuPoll.stop();
        QAction* changeTimes = menu->actions().value(3);
        QVERIFY(changeTimes && changeTimes->text() == QStringLiteral("Change Times..."));
        const QPointer<QTimer> poll = WhenModalBox([&](QWidget* widget) {
            auto* dialog = qobject_cast<ChangeTimesDialog*>(widget);
            QVERIFY(dialog);
            dialogSeen = true;
            QTRY_COMPARE(dialog->totals->text(), QStringLiteral("1 file, 1 folder, 0 skipped"));
            QCOMPARE(dialog->preview()->data(dialog->preview()->index(0, 0), Qt::DisplayRole),
                     QVariant(QStringLiteral("b")));
            dialog->reject();
        });
        menu->setActiveAction(changeTimes);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    menuPoll.start();
    const QPoint at = tree->visualRect(below).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &request);
    QTRY_VERIFY(dialogSeen);
}

void TestChangeTreeTimes::treeOfLinksAndFoldersNotEntered_data() {
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<bool>("otherVolumes");
    QTest::addColumn<int>("filter");
    // Relative paths changed by one hour; every other one is left as it was.
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QStringList>("told");
    const QStringList top{"pic.jpg", "top.txt", "link"};
    const QStringList below{"sub/inner.txt", "sub/deep/deeper.txt"};
    const QString unreadable = QStringLiteral("locked: not read: Permission denied");
    const QString otherVolume = QStringLiteral("mnt: on another volume: not entered");
    QTest::newRow("the folder's own files")
        << false << false << 0 << top << QStringLiteral("3 files, 1 folder, 0 skipped")
        << QStringList{};
    QTest::newRow("include subfolders")
        << true << false << 0 << top + below << QStringLiteral("5 files, 3 folders, 2 skipped")
        << QStringList{unreadable, otherVolume};
    QTest::newRow("and other volumes")
        << true << true << 0 << top + below + QStringList{"mnt/far.txt"}
        << QStringLiteral("6 files, 4 folders, 1 skipped") << QStringList{unreadable};
    QTest::newRow("the list's filter applies")
        << true << false << 2 << QStringList{"pic.jpg"}
        << QStringLiteral("1 file, 3 folders, 2 skipped") << QStringList{unreadable, otherVolume};
}

void TestChangeTreeTimes::treeOfLinksAndFoldersNotEntered() {
    QFETCH(bool, subfolders);
    QFETCH(bool, otherVolumes);
    QFETCH(int, filter);
    QFETCH(QStringList, changed);
    QFETCH(QString, totals);
    QFETCH(QStringList, told);
    const QString base = TheDesktop().newFolder(QStringLiteral("tttree"));
    const QStringList files{"pic.jpg", "top.txt", "sub/inner.txt", "sub/deep/deeper.txt",
                            "locked/hidden.txt"};
    for (const QString& file : files)
        MakeFile(base + QLatin1Char('/') + file);
    // A link to a folder is an entry of its own: changed as itself, never followed.
    QVERIFY(symlink("sub", encoded(base + QStringLiteral("/link")).constData()) == 0);
    QDir().mkpath(base + QStringLiteral("/mnt"));
    if (mount("none", encoded(base + QStringLiteral("/mnt")).constData(), "tmpfs", 0,
              "mode=0777") != 0)
        QSKIP("no tmpfs can be mounted here (the test needs root)");
    const auto unmount = qScopeGuard([&] { umount(encoded(base + QStringLiteral("/mnt"))); });
    MakeFile(base + QStringLiteral("/mnt/far.txt"));
    const QStringList all = files + QStringList{"link", "mnt/far.txt"};
    // Run as nobody, whose files they are, but for the folder that nobody may not read.
    const QString home = QFileInfo(TheDesktop().path()).path();
    QVERIFY(chmod(encoded(home).constData(), 0755) == 0);
    QVERIFY(std::system(("chown -hR nobody: '" + encoded(base) + "'").constData()) == 0);
    QVERIFY(chown(encoded(base + QStringLiteral("/locked")).constData(), 0, 0) == 0);
    QVERIFY(chmod(encoded(base + QStringLiteral("/locked")).constData(), 0700) == 0);
    QTemporaryDir nobodysState;
    QVERIFY(chown(encoded(nobodysState.path()).constData(), nobody, nobody) == 0);
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    const auto stateBack = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    qputenv("XDG_STATE_HOME", encoded(nobodysState.path()));
    const qint64 start = 1'600'000'000;
    for (const QString& file : all)
        setModified(base + QLatin1Char('/') + file, start);
    QMap<QString, qint64> before;
    for (const QString& file : all)
        before[file] = modifiedOf(base + QLatin1Char('/') + file);

    auto form = StartedForm();
    WindowControlsOf(*form).fileTypeFilter->setCurrentIndex(filter);
    ShowDesktopFolder(*form, QStringLiteral("tttree"));
    QVERIFY(setegid(nobody) == 0 && seteuid(nobody) == 0);
    // Root again however the dialog ends.
    auto backToRoot = qScopeGuard([] { (void)(seteuid(0) == 0 && setegid(0) == 0); });
    QString report;
    {
        const BoxCatcher boxes;
        withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.includeSubfolders->setChecked(subfolders);
            dialog.otherVolumes->setChecked(otherVolumes);
            dialog.hours->setValue(1);
            QTRY_COMPARE_WITH_TIMEOUT(dialog.totals->text(), totals, 20000);
            report = applyOnceRead(dialog, boxes);
        });
    }
    backToRoot.dismiss();
    QVERIFY(seteuid(0) == 0 && setegid(0) == 0);
    for (const QString& file : all)
        QVERIFY2(modifiedOf(base + QLatin1Char('/') + file) ==
                     before[file] + (changed.contains(file) ? hour : 0),
                 qPrintable(file));
    for (const QString& why : told)
        QVERIFY2(report.contains(why), qPrintable(report));
    if (told.isEmpty())
        QVERIFY2(report.isEmpty() || !report.contains(QStringLiteral("skipped")),
                 qPrintable(report));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             changed.size() == 1
                 ? QStringLiteral("Undo Last Change (1 file)")
                 : QStringLiteral("Undo Last Change (%1 files)").arg(changed.size()));
    // Root undoes it, journaled in its own folder: never in another user's.
    qputenv("XDG_STATE_HOME", stateBefore);
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (const QString& file : all)
        QCOMPARE(modifiedOf(base + QLatin1Char('/') + file), before[file]);
}

void TestChangeTreeTimes::foldersFromTheNewestInsideDeepestFirst() {
    const QString base = TheDesktop().newFolder(QStringLiteral("ttnewest"));
    // Each file's time, and what each folder takes: the newest of what it holds once shifted by
    // an hour, its sub-folders' new times included; an empty folder keeps its own.
    const QList<std::pair<QString, qint64>> files{{"old.txt", 1'500'000'000},
                                                  {"a/one.txt", 1'500'001'000},
                                                  {"a/b/two.txt", 1'500'009'000},
                                                  {"a/b/three.txt", 1'500'002'000},
                                                  {"c/four.txt", 1'500'000'500}};
    for (const auto& [file, seconds] : files)
        MakeFile(base + QLatin1Char('/') + file);
    QDir().mkpath(base + QStringLiteral("/empty"));
    for (const auto& [file, seconds] : files)
        setModified(base + QLatin1Char('/') + file, seconds);
    for (const char* folder : {"a/b", "a", "c", "empty", "."})
        setModified(base + QLatin1Char('/') + QLatin1String(folder), 1'400'000'000);
    const qint64 second = 1'000'000'000;
    const QList<std::pair<QString, qint64>> folders{{"a/b", (1'500'009'000 + 3600) * second},
                                                    {"a", (1'500'009'000 + 3600) * second},
                                                    {"c", (1'500'000'500 + 3600) * second},
                                                    {"empty", 1'400'000'000 * second},
                                                    {".", (1'500'009'000 + 3600) * second}};
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("ttnewest"));
    QString report;
    {
        const BoxCatcher boxes;
        withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.includeSubfolders->setChecked(true);
            dialog.foldersToo->setChecked(true);
            dialog.folderWay->setCurrentIndex(1);
            dialog.hours->setValue(1);
            QTRY_VERIFY(dialog.treeRead());
            // The deepest folders come first, the base last.
            TimesPreviewModel* preview = dialog.preview();
            QCOMPARE(preview->data(preview->index(5, 0), Qt::DisplayRole).toString(),
                     QStringLiteral("a/b"));
            QCOMPARE(preview->data(preview->index(9, 0), Qt::DisplayRole).toString(),
                     QStringLiteral("ttnewest"));
            QVERIFY(preview->data(preview->index(9, TimesPreviewModel::NoteColumn), Qt::DisplayRole)
                        .toString()
                        .contains(QStringLiteral("newest")));
            report = applyOnceRead(dialog, boxes);
        });
    }
    for (const auto& [file, seconds] : files)
        QCOMPARE(modifiedOf(base + QLatin1Char('/') + file), (seconds + 3600) * second);
    for (const auto& [folder, nanoseconds] : folders)
        QVERIFY2(modifiedOf(base + QLatin1Char('/') + folder) == nanoseconds, qPrintable(folder));
    QVERIFY2(report.contains(QStringLiteral("empty: skipped: nothing inside it has a modified "
                                            "time to take")),
             qPrintable(report));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (9 files)"));
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (const auto& [file, seconds] : files)
        QCOMPARE(modifiedOf(base + QLatin1Char('/') + file), seconds * second);
    for (const auto& [folder, nanoseconds] : folders)
        QVERIFY2(modifiedOf(base + QLatin1Char('/') + folder) == 1'400'000'000 * second,
                 qPrintable(folder));
}

void TestChangeTreeTimes::folderReplacedWhileTheChangeRuns() {
    const QString base = TheDesktop().newFolder(QStringLiteral("ttreplaced"));
    const qint64 start = 1'700'000'000;
    // The base's own files come first, more than one block of them (at most 4,096 are held at
    // once): the sub-folder's are read after the first block is changed.
    makeFiles(base, 5000, start);
    makeFiles(base + QStringLiteral("/sub"), 10, start);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("ttreplaced"));
    QString report;
    {
        const BoxCatcher boxes;
        withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.includeSubfolders->setChecked(true);
            dialog.hours->setValue(2);
            bool replaced = false;
            dialog.onProgress = [&](std::size_t done, Stage stage) {
                if (stage == Stage::Changing && done >= 100 && !replaced) {
                    replaced = true;
                    QVERIFY(QDir(base).rename(QStringLiteral("sub"), QStringLiteral("old")));
                    makeFiles(base + QStringLiteral("/sub"), 10, start);
                }
            };
            report = applyOnceRead(dialog, boxes);
            QVERIFY(replaced);
        });
    }
    for (const QString folder : {"sub", "old"})
        for (const QString& name : QDir(base + QLatin1Char('/') + folder).entryList(QDir::Files))
            QCOMPARE(modifiedOf(base + QLatin1Char('/') + folder + QLatin1Char('/') + name),
                     start * 1'000'000'000);
    for (const QString& name : QDir(base).entryList(QDir::Files))
        QCOMPARE(modifiedOf(base + QLatin1Char('/') + name), start * 1'000'000'000 + 2 * hour);
    QVERIFY2(report.contains(QStringLiteral("f00009: not changed: it is now another file")),
             qPrintable(report));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (5000 files)"));
}

void TestChangeTreeTimes::cancelHalfWayThenUndo() {
    const QString base = TheDesktop().newFolder(QStringLiteral("ttcancel"));
    const qint64 start = 1'700'000'000;
    // More files in one level than are handed to the window at once.
    const int folders = 20, perFolder = 1000;
    for (int i = 0; i < folders; ++i)
        makeFiles(base + QStringLiteral("/d%1").arg(i, 2, 10, QLatin1Char('0')), perFolder, start);
    const auto allFiles = [&] {
        QStringList paths;
        for (const QString& folder : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& name :
                 QDir(base + QLatin1Char('/') + folder).entryList(QDir::Files))
                paths << base + QLatin1Char('/') + folder + QLatin1Char('/') + name;
        return paths;
    };
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("ttcancel"));
    QStringList told;
    {
        const BoxCatcher boxes;
        withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.includeSubfolders->setChecked(true);
            dialog.hours->setValue(3);
            bool pressed = false;
            dialog.onProgress = [&](std::size_t done, Stage stage) {
                if (stage == Stage::Changing && done >= folders * perFolder / 2 && !pressed) {
                    pressed = true;
                    dialog.closeButton->click();
                }
            };
            QTRY_VERIFY(dialog.treeRead());
            dialog.apply->click();
            QTRY_COMPARE(boxes.texts().size(), 1);
            told = boxes.texts();
        });
    }
    int changed = 0;
    for (const QString& path : allFiles()) {
        const qint64 modified = modifiedOf(path);
        if (modified == start * 1'000'000'000 + 3 * hour)
            ++changed;
        else
            QCOMPARE(modified, start * 1'000'000'000);
    }
    QVERIFY2(changed > 0 && changed < folders * perFolder, qPrintable(QString::number(changed)));
    QCOMPARE(told[0], QStringLiteral("Cancelled: %1 of 20000 files were changed; the others were "
                                     "left as they are. \"Undo Last Change\" puts back the "
                                     "changed ones.")
                          .arg(changed));
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (%1 files)").arg(changed));
    WindowControlsOf(*form).listMenu.undo->trigger();
    for (const QString& path : allFiles())
        QCOMPARE(modifiedOf(path), start * 1'000'000'000);
}

// With "Include subfolders", each file takes the times of the file at the same path below the
// folder of matching files, and each folder those of the folder there; a file whose match is
// missing or a folder is skipped and told.
void TestChangeTreeTimes::matchingFilesBySamePathBelow() {
    const QString base = TheDesktop().newFolder(QStringLiteral("ttmatch"));
    const QString originals = TheDesktop().newFolder(QStringLiteral("ttoriginals"));
    for (const char* file : {"top.txt", "sub/inner.txt", "sub/alone.txt", "sub/was-folder"}) {
        MakeFile(base + QLatin1Char('/') + QLatin1String(file));
        setModified(base + QLatin1Char('/') + QLatin1String(file), 1'700'000'000);
    }
    setModified(base + QStringLiteral("/sub"), 1'700'000'000);
    const QList<std::pair<QString, qint64>> matched{
        {"top.txt", 1'300'000'000}, {"sub/inner.txt", 1'310'000'000}, {"sub", 1'320'000'000}};
    for (const auto& [path, seconds] : matched) {
        if (path != QStringLiteral("sub"))
            MakeFile(originals + QLatin1Char('/') + path);
    }
    QVERIFY(QDir().mkpath(originals + QStringLiteral("/sub/was-folder")));
    for (const auto& [path, seconds] : matched)
        setModified(originals + QLatin1Char('/') + path, seconds);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("ttmatch"));
    QString report;
    {
        const BoxCatcher boxes;
        withTreeDialog(*form, [&](ChangeTimesDialog& dialog) {
            dialog.includeSubfolders->setChecked(true);
            dialog.foldersToo->setChecked(true);
            dialog.matching->click();
            dialog.matchingFolder->setText(originals);
            report = applyOnceRead(dialog, boxes);
        });
    }
    const qint64 second = 1'000'000'000;
    for (const auto& [path, seconds] : matched)
        QVERIFY2(modifiedOf(base + QLatin1Char('/') + path) == seconds * second, qPrintable(path));
    for (const char* file : {"sub/alone.txt", "sub/was-folder"})
        QCOMPARE(modifiedOf(base + QLatin1Char('/') + QLatin1String(file)), 1'700'000'000 * second);
    for (const char* told :
         {"alone.txt: skipped: nothing of the same name is in the folder of matching files",
          "was-folder: skipped: its match is a folder"})
        QVERIFY2(report.contains(QLatin1String(told)), qPrintable(report));
}

QUORVANE_TEST_MAIN(TestChangeTreeTimes)
#include "tst_changetreetimes.moc"
