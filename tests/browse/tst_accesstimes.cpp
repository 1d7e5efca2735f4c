// Looking changes nothing: listing entries in the tree and the list, drawing their icons and
// showing them in the panel leaves the last-access time of every file and link as it was.
// The kernel marks a link as accessed whenever it is read or followed, and a file whenever its
// contents are read, as long as the access time is older than the modified time.
#include "app/Controls.h"
#include "app/TForm5.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// 3 Feb 2001: long before any modified time here.
constexpr timespec longAgo{981158400, 0};

bool setAccessedLongAgo(const QString& path) {
    const timespec times[2] = {longAgo, {0, UTIME_OMIT}};
    return utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool accessedLongAgo(const QString& path) {
    struct stat status;
    return lstat(native(path).constData(), &status) == 0 &&
           status.st_atim.tv_sec == longAgo.tv_sec && status.st_atim.tv_nsec == longAgo.tv_nsec;
}

// Whether following a link there marks it as accessed (not so under noatime, for one).
bool followingMarksLinks(const QString& folder) {
    const QString probe = folder + QStringLiteral("/.probe");
    struct stat status;
    const bool marks = symlink(".", native(probe).constData()) == 0 && setAccessedLongAgo(probe) &&
                       stat(native(probe).constData(), &status) == 0 && !accessedLongAgo(probe);
    QFile::remove(probe);
    return marks;
}

void paint(TForm5& form) {
    QCoreApplication::processEvents();
    (void)form.grab();
}

} // namespace

class TestAccessTimes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listingAndShowingLeaveAccessTimesAlone();
};

void TestAccessTimes::initTestCase() {
    QLocale::setDefault(QLocale::c());
    TheDesktop();
}

void TestAccessTimes::listingAndShowingLeaveAccessTimesAlone() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("looked at"));
    const QString elsewhere = TheDesktop().newFolder(QStringLiteral("elsewhere"));
    if (!followingMarksLinks(folder))
        QSKIP("The temporary folder's file system does not mark a followed link as accessed");
    QFile data(folder + QStringLiteral("/data.txt"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("some contents");
    data.close();
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/inner")));
    const QList<std::pair<QString, QString>> links = {
        {QStringLiteral("link.txt"), QStringLiteral("data.txt")},
        {QStringLiteral("to folder"), elsewhere},
        {QStringLiteral("dangling"), QStringLiteral("nowhere")},
    };
    for (const auto& [name, target] : links)
        QVERIFY(QFile::link(target, folder + QLatin1Char('/') + name));
    // On the desktop, where the tree looks for folders at start-up.
    const QString onDesktop = TheDesktop().path() + QStringLiteral("/link on desktop");
    QVERIFY(QFile::link(folder, onDesktop));
    const QStringList watched = {
        folder + QStringLiteral("/data.txt"), folder + QStringLiteral("/link.txt"),
        folder + QStringLiteral("/to folder"), folder + QStringLiteral("/dangling"), onDesktop};
    for (const QString& path : watched)
        QVERIFY2(setAccessedLongAgo(path), qPrintable(path));

    const auto form = StartedForm();
    paint(*form);
    ShowDesktopFolder(*form, QStringLiteral("looked at"));
    TShellListView* list = form->ShellListView1;
    QVERIFY(ListedNames(list).contains(QStringLiteral("link.txt")));
    QList<int> everyRow;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        SelectRows(list, {row});
        paint(*form);
        everyRow << row;
    }
    SelectRows(list, everyRow);
    paint(*form);
    // The tree's look into the folder, and the desktop's own entries in the list.
    TShellTreeView* tree = form->DirectoryListBox1;
    const QModelIndex lookedAt = NodeNamed(tree, DesktopNode(tree), QStringLiteral("looked at"));
    QVERIFY(NodeNamed(tree, lookedAt, QStringLiteral("inner")).isValid());
    tree->expand(lookedAt);
    ClickNode(tree, DesktopNode(tree));
    const int linkRow = int(ListedNames(list).indexOf(QStringLiteral("link on desktop")));
    QVERIFY(linkRow >= 0);
    SelectRows(list, {linkRow});
    paint(*form);

    QStringList marked;
    for (const QString& path : watched)
        if (!accessedLongAgo(path))
            marked << path.mid(TheDesktop().path().size() + 1);
    QCOMPARE(marked.join(QStringLiteral(", ")), QString());
}

QUORVANE_TEST_MAIN(TestAccessTimes)
#include "tst_accesstimes.moc"
