// "Apply!" when the file system refuses, clamps or swaps what the user was shown: each scenario
// checks what the user is told, that nothing else changed, and that the window stays usable.
#include "app/Controls.h"
#include "app/TForm5.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

TestDesktop& desktop() {
    static TestDesktop made;
    return made;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QByteArray storedValue(const QString& path) {
    QByteArray value(4096, '\0');
    const ssize_t size = lgetxattr(native(path).constData(), "user.DOSATTRIB", value.data(),
                                   static_cast<std::size_t>(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

mode_t modeOf(const QString& path) {
    struct stat status;
    return lstat(native(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool userXattrsWork(const QString& folder) {
    const QByteArray probe = native(folder + QStringLiteral("/.xattr-probe"));
    QFile(QString::fromUtf8(probe)).open(QIODevice::WriteOnly);
    const bool works = setxattr(probe.constData(), "user.quorvane-probe", "1", 1, 0) == 0;
    QFile::remove(QString::fromUtf8(probe));
    return works;
}

void chooseHidden(TForm5& form) {
    form.CheckBox2->setChecked(false);
    form.CheckBox3->setChecked(true);
}

// The text of the report box shown after "Apply!", or empty when none came; its details into
// `details` when asked.
QString applyAndReadReport(QPushButton* apply, const std::function<void()>& atWarning = {},
                           QString* details = nullptr) {
    QString report;
    const auto read = [&](QMessageBox* box) {
        report = box->text();
        if (details)
            *details = box->detailedText();
        box->accept();
    };
    WhenModalBox([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        if (message && message->button(QMessageBox::Yes)) {
            if (atWarning)
                atWarning();
            // The report comes after the warning.
            WhenModalBox([&](QWidget* next) { read(qobject_cast<QMessageBox*>(next)); });
            message->button(QMessageBox::Yes)->click();
        } else if (message) {
            read(message);
        }
    });
    apply->click();
    QTest::qWait(50);
    return report;
}

// The window still answers: a selection change refreshes the panel.
void checkStillUsable(TForm5& form) {
    form.SelectEveryItem();
    QCoreApplication::processEvents();
    QVERIFY(form.Panel1->isEnabled() || form.SelectedCount() == 0);
    QVERIFY(form.isVisible());
}

} // namespace

class TestApplyFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileReplacedByAFolderDuringTheWarningIsNotChanged();
    void folderReplacedByAFileIsNotChanged();
    void storedAttributesInAnUnknownFormDisableApply();
    void linkIsChangedAsItself();
    void everyRefusedFileIsInTheReport();
    void timeTheFileSystemClampsIsReported();
    void refusedFileAmongManyIsReportedAndLeftAsItWas();
};

void TestApplyFaults::initTestCase() {
    QLocale::setDefault(QLocale::c());
    desktop();
}

void TestApplyFaults::fileReplacedByAFolderDuringTheWarningIsNotChanged() {
    const QString folder = desktop().newFolder(QStringLiteral("swapped"));
    MakeFile(folder + QStringLiteral("/c.txt"));
    MakeFile(folder + QStringLiteral("/d.txt"));
    if (!userXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("swapped"));
    SelectRows(form->ShellListView1, {0, 1});
    form->TabControl1->setCurrentIndex(1);
    chooseHidden(*form);

    const QString c = folder + QStringLiteral("/c.txt");
    const QString report = applyAndReadReport(form->Button1, [&] {
        QVERIFY(QFile::remove(c));
        QVERIFY(QDir().mkdir(c));
    });
    QCOMPARE(report,
             QStringLiteral("1 file could not be fully changed:\nc.txt: not changed: it is now a "
                            "folder"));
    QVERIFY(storedValue(c).isEmpty());
    QCOMPARE(ReadAttributes(native(folder + QStringLiteral("/d.txt")).toStdString()) & attr::Hidden,
             attr::Hidden);
    checkStillUsable(*form);
}

void TestApplyFaults::folderReplacedByAFileIsNotChanged() {
    const QString parent = desktop().newFolder(QStringLiteral("replaced"));
    const QString target = parent + QStringLiteral("/target");
    QVERIFY(QDir().mkdir(target));
    auto form = StartedForm();
    TShellTreeView* tree = form->DirectoryListBox1;
    ClickNode(tree, NodeNamed(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("replaced")),
                              QStringLiteral("target")));
    form->TabControl1->setCurrentIndex(2);
    form->CheckBox5->setChecked(false);
    form->CheckBox8->setChecked(true);

    // Another program puts a read-only file where the folder was.
    QVERIFY(QDir(target).removeRecursively());
    MakeFile(target);
    QVERIFY(chmod(native(target).constData(), 0444) == 0);
    const QString report = applyAndReadReport(form->Button15);
    QCOMPARE(report,
             QStringLiteral(
                 "1 file could not be fully changed:\ntarget: not changed: it is now a file"));
    QCOMPARE(modeOf(target), mode_t(0444));
    QVERIFY(storedValue(target).isEmpty());
}

void TestApplyFaults::storedAttributesInAnUnknownFormDisableApply() {
    const QString folder = desktop().newFolder(QStringLiteral("unknownform"));
    const QString file = folder + QStringLiteral("/odd.txt");
    MakeFile(file);
    if (!userXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    const QByteArray odd("0x2\0\x09\0\x09\0", 8);
    QVERIFY(setxattr(native(file).constData(), "user.DOSATTRIB", odd.constData(),
                     static_cast<std::size_t>(odd.size()), 0) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("unknownform"));
    SelectRows(form->ShellListView1, {0});

    QVERIFY(!form->Button1->isEnabled());
    QVERIFY2(form->StatusPanel1->text().endsWith(
                 QStringLiteral("\"Apply!\" is disabled: its stored attributes are in a form "
                                "this program does not read")),
             qPrintable(form->StatusPanel1->text()));
    QVERIFY(!form->CheckBox2->isChecked() && !form->CheckBox3->isChecked());
    QCOMPARE(storedValue(file), odd);
}

void TestApplyFaults::linkIsChangedAsItself() {
    const QString folder = desktop().newFolder(QStringLiteral("links"));
    const QString elsewhere = desktop().newFolder(QStringLiteral("elsewhere"));
    const QString target = elsewhere + QStringLiteral("/target.conf");
    MakeFile(target);
    QVERIFY(chmod(native(target).constData(), 0644) == 0);
    QVERIFY(symlink(native(target).constData(),
                    native(folder + QStringLiteral("/link.conf")).constData()) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("links"));
    SelectRows(form->ShellListView1, {0});
    QVERIFY(form->Button1->isEnabled());
    form->CheckBox2->setChecked(false);
    form->CheckBox1->setChecked(true);

    const QString report = applyAndReadReport(form->Button1);
    QCOMPARE(report, QStringLiteral("1 file could not be fully changed:\nlink.conf: attributes "
                                    "(a symbolic link keeps no attributes of its own)"));
    QCOMPARE(modeOf(target), mode_t(0644));
    QVERIFY(storedValue(target).isEmpty());
}

void TestApplyFaults::everyRefusedFileIsInTheReport() {
    const QString folder = desktop().newFolder(QStringLiteral("many links"));
    const QString target = desktop().newFolder(QStringLiteral("linked")) + QStringLiteral("/t");
    MakeFile(target);
    const int links = 25;
    QStringList lines;
    QList<int> rows;
    for (int n = 0; n < links; ++n) {
        const QString name = QStringLiteral("link%1").arg(n, 2, 10, QLatin1Char('0'));
        QVERIFY(QFile::link(target, folder + QLatin1Char('/') + name));
        lines << name + QStringLiteral(": attributes (a symbolic link keeps no attributes of its "
                                       "own)");
        rows << n;
    }
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("many links"));
    SelectRows(form->ShellListView1, rows);
    form->TabControl1->setCurrentIndex(1);
    chooseHidden(*form);

    QString details;
    const QString report = applyAndReadReport(form->Button1, {}, &details);
    QCOMPARE(report, QStringLiteral("25 files could not be fully changed:\n") +
                         lines.first(20).join(QLatin1Char('\n')) + QStringLiteral("\nand 5 more"));
    QCOMPARE(details, lines.join(QLatin1Char('\n')));
    checkStillUsable(*form);
}

void TestApplyFaults::timeTheFileSystemClampsIsReported() {
    if (geteuid() != 0)
        QSKIP("mounting a small ext4 image needs root");
    const QString folder = desktop().newFolder(QStringLiteral("clamped"));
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
    SelectRows(form->ShellListView1, {0});
    form->DateTimePicker6->setValue(QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC));
    form->DateTimePicker3->setValue(QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC));
    const QString report = applyAndReadReport(form->Button1);
    form.reset();
    run(QStringLiteral("umount %1 && rm -f %2").arg(folder, image));
    QCOMPARE(report, QStringLiteral("1 file could not be fully changed:\nlate.txt: modified time "
                                    "stored as 2038-01-19 04:14:07, not 2050-01-01 00:00:00"));
}

QUORVANE_TEST_MAIN(TestApplyFaults)
#include "tst_applyfaults.moc"

void TestApplyFaults::refusedFileAmongManyIsReportedAndLeftAsItWas() {
    const QString folder = desktop().newFolder(QStringLiteral("refusing"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    if (!userXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    const QString refusing = folder + QStringLiteral("/b.txt");
    QVERIFY(chmod(native(refusing).constData(), 0644) == 0);
    // The immutable flag makes the file system refuse every change, even to root.
    if (std::system(("chattr +i '" + native(refusing) + "' 2>/dev/null").constData()) != 0)
        QSKIP("The immutable flag cannot be set here");
    struct stat before;
    QVERIFY(lstat(native(refusing).constData(), &before) == 0);
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("refusing"));
    SelectRows(form->ShellListView1, {0, 1, 2});
    form->TabControl1->setCurrentIndex(1);
    chooseHidden(*form);

    const QString report = applyAndReadReport(form->Button1);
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
    for (const char* name : {"a.txt", "c.txt"})
        QCOMPARE(
            ReadAttributes(native(folder + QLatin1Char('/') + QLatin1String(name)).toStdString()) &
                attr::Hidden,
            attr::Hidden);
    QCOMPARE(ListedNames(form->ShellListView1), QStringList({"a.txt", "b.txt", "c.txt"}));
    checkStillUsable(*form);
}
