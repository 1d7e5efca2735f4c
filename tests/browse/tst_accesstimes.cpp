// Looking changes nothing: starting on the desktop, listing folders in the tree and the list,
// refreshing them, drawing icons, showing files and folders in the panel and applying a change
// to other entries leave every time stamp of every file, link and folder as it was, and the
// Folders tab shows a folder's last access as it was before the program looked.
// The kernel marks a folder as accessed whenever its entries are read, a link whenever it is
// read or followed, and a file whenever its contents are read, as long as the access time is
// older than the modified time.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/FileAttributes.h"
#include "services/shell/PathText.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// 3 Feb 2001, noon UTC: long before any modified time here, the same date in every time zone.
constexpr timespec longAgo{981201600, 0};

bool setAccessedLongAgo(const QString& path) {
    const timespec times[2] = {longAgo, {0, UTIME_OMIT}};
    return utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Every time stamp of an entry (a link's own).
struct Stamps {
    statx_timestamp accessed{}, modified{}, changed{}, born{};
};

Stamps stampsOf(const QString& path) {
    struct statx status {};
    statx(AT_FDCWD, native(path).constData(), AT_SYMLINK_NOFOLLOW,
          STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME, &status);
    return {status.stx_atime, status.stx_mtime, status.stx_ctime, status.stx_btime};
}

bool same(const statx_timestamp& a, const statx_timestamp& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether following a link there marks it as accessed (not so under noatime, for one).
bool followingMarksLinks(const QString& folder) {
    const QString probe = folder + QStringLiteral("/.probe");
    struct stat status;
    const bool marks = symlink(".", native(probe).constData()) == 0 && setAccessedLongAgo(probe) &&
                       stat(native(probe).constData(), &status) == 0 &&
                       !same(stampsOf(probe).accessed, {longAgo.tv_sec, 0, 0});
    QFile::remove(probe);
    return marks;
}

void paint(TForm5& form) {
    QCoreApplication::processEvents();
    (void)form.grab();
}

// The entries watched, and the stamps they are to keep.
class Watched {
public:
    explicit Watched(QStringList paths) : paths_(std::move(paths)) {}

    bool setAccessedLongAgo() const {
        for (const QString& path : paths_)
            if (!::setAccessedLongAgo(path))
                return false;
        return true;
    }
    void takeAsTheyAre() {
        kept_.clear();
        for (const QString& path : paths_)
            kept_ << stampsOf(path);
    }
    // What `look` moved, as "look: entry (stamp)".
    QStringList movedBy(const QString& look) const {
        QStringList moved;
        for (int i = 0; i < paths_.size(); ++i) {
            const Stamps now = stampsOf(paths_[i]);
            const Stamps& kept = kept_[i];
            for (const auto& [name, a, b] : {std::tuple{"accessed", now.accessed, kept.accessed},
                                             std::tuple{"modified", now.modified, kept.modified},
                                             std::tuple{"changed", now.changed, kept.changed},
                                             std::tuple{"born", now.born, kept.born}})
                if (!same(a, b))
                    moved << QStringLiteral("%1: %2 (%3)")
                                 .arg(look, nameOf(paths_[i]), QLatin1String(name));
        }
        return moved;
    }

private:
    static QString nameOf(const QString& path) {
        const QString desktop = TheDesktop().path();
        return path == desktop ? QStringLiteral("the desktop") : path.mid(desktop.size() + 1);
    }

    QStringList paths_;
    QList<Stamps> kept_;
};

int rowNamed(TShellListView* list, const QString& name) {
    return int(ListedNames(list).indexOf(name));
}

} // namespace

class TestAccessTimes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLookLeavesEveryStampAsItWas();
};

void TestAccessTimes::initTestCase() {
    StartWindowTests();
}

void TestAccessTimes::everyLookLeavesEveryStampAsItWas() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("looked at"));
    const QString elsewhere = TheDesktop().newFolder(QStringLiteral("elsewhere"));
    const QString changed = TheDesktop().newFolder(QStringLiteral("changed"));
    if (!followingMarksLinks(folder))
        QSKIP("The temporary folder's file system does not mark a followed link as accessed");
    QFile data(folder + QStringLiteral("/data.txt"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("some contents");
    data.close();
    MakeFile(folder + QStringLiteral("/other.txt"));
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/inner")));
    MakeFile(folder + QStringLiteral("/inner/deeper/file.txt"));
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
    const auto at = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    Watched watched({TheDesktop().path(), folder, at("inner"), at("inner/deeper"), elsewhere,
                     at("data.txt"), at("link.txt"), at("to folder"), at("dangling"), onDesktop});
    QVERIFY(watched.setAccessedLongAgo());
    watched.takeAsTheyAre();

    std::unique_ptr<TForm5> form;
    TShellTreeView* tree = nullptr;
    TShellListView* list = nullptr;
    const auto lookedAtNode = [&] {
        return NodeNamed(tree, DesktopNode(tree), QStringLiteral("looked at"));
    };
    const QList<std::pair<QString, std::function<void()>>> looks = {
        {QStringLiteral("starting on the desktop"),
         [&] {
             form = StartedForm();
             tree = WindowControlsOf(*form).folderTree;
             list = WindowControlsOf(*form).fileList;
             paint(*form);
         }},
        {QStringLiteral("clicking the folder in the tree"),
         [&] {
             ShowDesktopFolder(*form, QStringLiteral("looked at"));
             paint(*form);
         }},
        {QStringLiteral("opening its branches in the tree"),
         [&] {
             const QModelIndex inner = NodeNamed(tree, lookedAtNode(), QStringLiteral("inner"));
             tree->expand(lookedAtNode());
             tree->expand(inner);
             QVERIFY(NodeNamed(tree, inner, QStringLiteral("deeper")).isValid());
             paint(*form);
         }},
        {QStringLiteral("showing each file on Single File"),
         [&] {
             for (int row = 0; row < list->model()->rowCount(); ++row) {
                 SelectRows(list, {row});
                 paint(*form);
             }
         }},
        {QStringLiteral("showing them all on Multiple Files"),
         [&] {
             WindowControlsOf(*form).tabs->setCurrentIndex(1);
             FilePanelOf(*form).selectAll->click();
             paint(*form);
         }},
        {QStringLiteral("F5 in the list"),
         [&] {
             QTest::keyClick(list, Qt::Key_F5);
             paint(*form);
         }},
        {QStringLiteral("the list's refresh after another program's change"),
         [&] {
             MakeFile(at("new.txt"));
             // What the other program changed is its own doing.
             watched.takeAsTheyAre();
             QTRY_VERIFY(ListedNames(list).contains(QStringLiteral("new.txt")));
             paint(*form);
         }},
        {QStringLiteral("showing the folders on Folders"),
         [&] {
             WindowControlsOf(*form).tabs->setCurrentIndex(2);
             for (const QModelIndex& node :
                  {lookedAtNode(), NodeNamed(tree, lookedAtNode(), QStringLiteral("inner")),
                   DesktopNode(tree), lookedAtNode()}) {
                 ClickNode(tree, node);
                 paint(*form);
             }
             // The last access as it was before the program looked.
             QCOMPARE(FolderTimeControls(*form).accessed.date->value().date(), QDate(2001, 2, 3));
         }},
        {QStringLiteral("Apply! to another file"),
         [&] {
             WindowControlsOf(*form).tabs->setCurrentIndex(0);
             SelectRows(list, {rowNamed(list, QStringLiteral("other.txt"))});
             FilePanelOf(*form).times.modified.date->setValue(
                 QDateTime(QDate(2010, 5, 6), QTime(7, 8)));
             const BoxCatcher boxes;
             FilePanelOf(*form).apply->click();
             QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
             paint(*form);
         }},
        {QStringLiteral("Apply! to another folder"),
         [&] {
             WindowControlsOf(*form).tabs->setCurrentIndex(2);
             ClickNode(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("changed")));
             FolderPanelOf(*form).attributes.normal->setChecked(false);
             FolderPanelOf(*form).attributes.system->setChecked(true);
             const BoxCatcher boxes;
             FolderPanelOf(*form).apply->click();
             QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
             QCOMPARE(ReadAttributes(NativePathOf(changed)) & attr::System, attr::System);
             ClickNode(tree, lookedAtNode());
             paint(*form);
         }},
        {QStringLiteral("showing the link on the desktop"),
         [&] {
             WindowControlsOf(*form).tabs->setCurrentIndex(0);
             ClickNode(tree, DesktopNode(tree));
             SelectRows(list, {rowNamed(list, QStringLiteral("link on desktop"))});
             paint(*form);
         }},
    };
    QStringList moved;
    for (const auto& [look, act] : looks) {
        act();
        moved << watched.movedBy(look);
        if (QTest::currentTestFailed()) {
            qWarning("Moved until then:\n%s", qPrintable(moved.join(QLatin1Char('\n'))));
            return;
        }
    }
    QCOMPARE(moved.join(QLatin1Char('\n')), QString());
}

QUORVANE_TEST_MAIN(TestAccessTimes)
#include "tst_accesstimes.moc"
