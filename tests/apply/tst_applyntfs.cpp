// "Apply!" on an NTFS volume writes NTFS's own attribute bits and creation time: what Windows
// reads after a reboot, checked on the unmounted image with ntfs-3g's own tools.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The command goes through sh so that the quotes, `&&` and redirections in it work. Just an exit
// status of 0 counts as success: a shell that can't start or crashes gives a negative result and
// so also reads as false.
bool run(const QString& command) {
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// Reads the image file itself, not the mounted folder, so the volume has to be unmounted first.
// The name is taken from the root of the volume. If the tool can't be started the text is empty,
// and the checks on it fail.
QString ntfsInfo(const QString& image, const QString& name) {
    QProcess info;
    info.start(QStringLiteral("ntfsinfo"), {QStringLiteral("-F"), QLatin1Char('/') + name, image});
    info.waitForFinished();
    return QString::fromUtf8(info.readAllStandardOutput());
}

} // namespace

class TestApplyNtfs : public QObject {
    Q_OBJECT
private slots:
    void hiddenAndCreationTimeLandInTheNtfsMetadata();
};

void TestApplyNtfs::hiddenAndCreationTimeLandInTheNtfsMetadata() {
    QLocale::setDefault(QLocale::c());
    if (geteuid() != 0)
        QSKIP("mounting an NTFS image needs root");
    static TestDesktop desktop;
    const QString folder = desktop.newFolder(QStringLiteral("windows"));
    // The image lies beside the folder, not in it, because the folder becomes the mount point.
    const QString image = folder + QStringLiteral(".img");
    if (!run(QStringLiteral("(truncate -s 32M '%1' && mkntfs -F -Q '%1' && ntfs-3g '%1' '%2') "
                            ">/dev/null 2>&1")
                 .arg(image, folder)))
        QSKIP("an NTFS image could not be mounted through FUSE here");
    QFile file(folder + QStringLiteral("/report.doc"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("report") == 6);
    file.close();
    MakeFile(folder + QStringLiteral("/other.doc"));

    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("windows"));
    SelectRows(WindowControlsOf(*form).fileList, {1});
    QCOMPARE(form->SelectedListItem()->displayName, QStringLiteral("report.doc"));
    FilePanelOf(*form).attributes.normal->setChecked(false);
    FilePanelOf(*form).attributes.hidden->setChecked(true);
    const QDateTime created(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    FilePanelOf(*form).times.created.date->setValue(created);
    FilePanelOf(*form).times.created.time->setValue(created);
    const BoxCatcher boxes;
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
    FilePanelOf(*form).apply->click();
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    // Asked while the volume is still mounted, but checked only after the unmount: a failing check
    // leaves the function at once and would leave the volume mounted.
    const bool noRecord =
        lgetxattr(QFile::encodeName(file.fileName()).constData(), "user.DOSATTRIB", nullptr, 0) < 0;
    // A volume in use can't be unmounted, so the window goes first.
    form.reset();
    QVERIFY(run(QStringLiteral("umount '%1'").arg(folder)));

    const QString report = ntfsInfo(image, QStringLiteral("report.doc"));
    const QString other = ntfsInfo(image, QStringLiteral("other.doc"));
    // Both texts are in memory by now, so a failing check below leaves no image behind.
    QFile::remove(image);
    QVERIFY(noRecord);
    // 04:05:06.789 in Berlin's winter is 03:05:06.789 UTC; ntfsinfo shows whole seconds.
    QVERIFY2(report.contains(QStringLiteral("File Creation Time:\t Sat Feb  3 03:05:06 2001 UTC")),
             qPrintable(report));
    // The whole value is compared: had the archive bit stayed set beside hidden, it would read
    // 0x00000022.
    QVERIFY2(report.contains(QStringLiteral("File attributes:\t HIDDEN (0x00000002)")),
             qPrintable(report));
    // The file that was never selected shows what the volume gives a new file.
    QVERIFY2(other.contains(QStringLiteral("File attributes:\t ARCHIVE (0x00000020)")),
             qPrintable(other));
}

QUORVANE_TEST_MAIN(TestApplyNtfs)
#include "tst_applyntfs.moc"
