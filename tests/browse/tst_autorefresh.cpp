// The list and the tree re-read themselves when entries of their folder come or go, and only
// then, never while a box is open, and keep the same file selected.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/AutoRefresh.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeModel.h"
#include "controls/ShellTreeView.h"
#include "tests/support/ModalBox.h"
#include "tests/support/OpenedInFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Longer than the watcher takes to report a change and the refresh to run: how long a test
// that nothing must come waits before it looks (where something must come, it waits for that).
constexpr int settleMilliseconds = 800;

// Waits until the automatic refresh of `view` has seen a change on disk and the event loop has
// had its news: by then a refresh that nothing holds back has run.
void waitUntilChangeSeen(QWidget* view) {
    auto* refresh = view->findChild<AutoRefresh*>();
    QVERIFY(refresh);
    QTRY_VERIFY(refresh->changeSeen());
    QCoreApplication::processEvents();
}

} // namespace

class TestAutoRefresh : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entriesMadeOutsideAppearWithoutAction();
    void changedTimesOrModeDoNotReread();
    void refreshKeepsTheSameFileSelected();
    void refreshKeepsEverySelectedFileAndTheUsersEdits();
    void aFileReplacedUnderItsNameIsNoLongerSelected();
    void refreshKeepsRunsOfSelectedFilesAsRanges();
    void refreshUnderAFilterKeepsTheSelectedFiles();
    void refreshWaitsWhileABoxIsOpen();
    void rereadUnlessUnchangedReadsOnlyWhenItWouldDiffer();
    void vanishedFolderLeavesListEmptyAndSaysSo();
    void unreadableFolderLeavesListEmpty();
    void treeShowsSubFolderMadeOutside();
    void aLookReadsTheFolderOnceForTreeAndList();
    void desktopIsWatchedFromTheStart();
    void subFolderMadeOutsideShowsTheNodesExpandButton();
    void fileComingAndGoingLeavesNoExpandButton();
    void nodeShowsItsSubFoldersAsTheyAreNow_data();
    void nodeShowsItsSubFoldersAsTheyAreNow();
    void shownFolderMadeAgainIsReadAgain();
};

void TestAutoRefresh::initTestCase() {
    StartWindowTests();
}

void TestAutoRefresh::entriesMadeOutsideAppearWithoutAction() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("outside"));
    MakeFile(folder + QStringLiteral("/b"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("outside"));
    TShellListView* list = WindowControlsOf(*form).fileList;

    MakeFile(folder + QStringLiteral("/a"));
    QTRY_COMPARE(ListedNames(list), QStringList({"a", "b"}));
    QVERIFY(QFile::rename(folder + QStringLiteral("/b"), folder + QStringLiteral("/c")));
    QTRY_COMPARE(ListedNames(list), QStringList({"a", "c"}));
    QVERIFY(QFile::remove(folder + QStringLiteral("/a")));
    QTRY_COMPARE(ListedNames(list), QStringList({"c"}));
}

void TestAutoRefresh::changedTimesOrModeDoNotReread() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("quiet"));
    const QString file = folder + QStringLiteral("/file");
    MakeFile(file);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("quiet"));
    QSignalSpy reads(WindowControlsOf(*form).fileList->shellModel(),
                     &QAbstractItemModel::modelReset);

    const QByteArray path = QFile::encodeName(file);
    QCOMPARE(utime(path.constData(), nullptr), 0);
    QCOMPARE(chmod(path.constData(), 0600), 0);
    {
        QFile appended(file);
        QVERIFY(appended.open(QIODevice::Append));
        appended.write("more");
    }
    QTest::qWait(settleMilliseconds);
    QCOMPARE(reads.count(), 0);
}

void TestAutoRefresh::refreshKeepsTheSameFileSelected() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("same"));
    for (const char* name : {"b", "c", "d"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("same"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {1});
    QCOMPARE(form->SelectedListItem()->displayName(), QStringLiteral("c"));

    // A new file sorts in front: the position would now name "b".
    MakeFile(folder + QStringLiteral("/a"));
    QTRY_COMPARE(ListedNames(list), QStringList({"a", "b", "c", "d"}));
    QCOMPARE(SelectedRows(list), QList<int>{2});
    QCOMPARE(form->SelectedListItem()->displayName(), QStringLiteral("c"));

    // Once the file is gone nothing is selected, rather than its neighbour.
    QVERIFY(QFile::remove(folder + QStringLiteral("/c")));
    QTRY_COMPARE(ListedNames(list), QStringList({"a", "b", "d"}));
    QCOMPARE(SelectedRows(list), QList<int>{});
}

void TestAutoRefresh::refreshKeepsEverySelectedFileAndTheUsersEdits() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("edits"));
    for (const char* name : {"b.doc", "c.doc", "d.doc", "e.doc"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("edits"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {0, 2, 3});
    FilePanelOf(*form).name->setText(QStringLiteral("renamed"));

    // Another program adds a file: the same three files stay selected, and the panel keeps
    // what the user typed, since nothing the panel shows was selected anew.
    MakeFile(folder + QStringLiteral("/a.doc"));
    QTRY_COMPARE(ListedNames(list), QStringList({"a.doc", "b.doc", "c.doc", "d.doc", "e.doc"}));
    QCOMPARE(SelectedRows(list), QList<int>({1, 3, 4}));
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("renamed"));

    // One of them goes: the panel follows the selection that is left.
    QVERIFY(QFile::remove(folder + QStringLiteral("/b.doc")));
    QTRY_COMPARE(ListedNames(list), QStringList({"a.doc", "c.doc", "d.doc", "e.doc"}));
    QCOMPARE(SelectedRows(list), QList<int>({2, 3}));
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("d"));
}

void TestAutoRefresh::aFileReplacedUnderItsNameIsNoLongerSelected() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("replacing"));
    for (const char* name : {"c.txt", "d.txt", "other.txt"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("replacing"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {0, 1});
    FilePanelOf(*form).name->setText(QStringLiteral("typed"));

    // Another program moves a different file over c.txt; then, in a second folder, deletes a
    // file and makes a new one under its name (ext4 hands out the freed index number again).
    QVERIFY(std::rename(qPrintable(folder + QStringLiteral("/other.txt")),
                        qPrintable(folder + QStringLiteral("/c.txt"))) == 0);
    QTRY_COMPARE(ListedNames(list), QStringList({"c.txt", "d.txt"}));
    QCOMPARE(SelectedRows(list), QList<int>{1});
    QCOMPARE(form->SelectedListItem()->displayName(), QStringLiteral("d.txt"));

    SelectRows(list, {0});
    QVERIFY(QFile::remove(folder + QStringLiteral("/c.txt")));
    MakeFile(folder + QStringLiteral("/c.txt"));
    // Read again (the removal and the new file may come as one change or two), with the new
    // file not selected.
    QTRY_VERIFY(ListedNames(list) == QStringList({"c.txt", "d.txt"}) &&
                SelectedRows(list).isEmpty());
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
}

void TestAutoRefresh::refreshKeepsRunsOfSelectedFilesAsRanges() {
    // The selection comes back as one range per run of adjacent rows, whatever the change
    // does to the runs: a selection of single rows makes every later change of it crawl.
    struct Case {
        const char* folder;
        QList<int> selected;
        const char* made;    // created from outside, or null
        QStringList removed; // removed from outside
        QStringList selectedAfter;
        int rangesAfter;
    };
    const QStringList names = {"a", "b", "c", "d", "e", "f", "g", "h"};
    const Case cases[] = {
        {"gaps", {0, 1, 2, 5, 6}, "0", {}, {"a", "b", "c", "f", "g"}, 2},
        {"ends", {0, 7}, "d0", {}, {"a", "h"}, 2},
        {"split", {0, 1, 2, 3, 4, 5, 6, 7}, "d0", {}, names, 2},
        {"joined", {0, 1, 2, 4, 5, 6, 7}, nullptr, {"d"}, {"a", "b", "c", "e", "f", "g", "h"}, 1},
        {"shrunk", {0, 1, 2, 3, 4, 5, 6, 7}, nullptr, {"h"}, names.mid(0, 7), 1},
        {"gone", {7}, nullptr, {"h"}, {}, 0},
        // Neighbours that go at once, one selected file among others gone, a new file among
        // unselected ones.
        {"two gone", {1, 2, 3, 4, 5}, nullptr, {"c", "d"}, {"b", "e", "f"}, 1},
        {"one of three", {0, 2, 4, 6}, "b0", {"a", "c"}, {"e", "g"}, 2},
    };
    for (const Case& c : cases) {
        const QString folder = TheDesktop().newFolder(QString::fromLatin1(c.folder));
        for (const QString& name : names)
            MakeFile(folder + QLatin1Char('/') + name);
    }
    const auto form = StartedForm();
    TShellListView* list = WindowControlsOf(*form).fileList;
    for (const Case& c : cases) {
        const QString folder =
            TheDesktop().path() + QLatin1Char('/') + QString::fromLatin1(c.folder);
        ShowDesktopFolder(*form, QString::fromLatin1(c.folder));
        SelectRows(list, c.selected);
        const int rowsAfter =
            static_cast<int>(names.size()) + (c.made ? 1 : 0) - static_cast<int>(c.removed.size());
        if (c.made)
            MakeFile(folder + QLatin1Char('/') + QLatin1String(c.made));
        for (const QString& removed : c.removed)
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + removed));
        QTRY_COMPARE(list->model()->rowCount(), rowsAfter);
        QStringList selectedAfter;
        for (int row : SelectedRows(list))
            selectedAfter << list->shellModel()->item(row).displayName();
        QCOMPARE(selectedAfter, c.selectedAfter);
        QCOMPARE(list->selectionModel()->selection().size(), c.rangesAfter);
    }
}

void TestAutoRefresh::refreshUnderAFilterKeepsTheSelectedFiles() {
    // Only the images are rows, while the read meets every file in the system's order: the
    // selection must follow the files listed, not every file read.
    const QString folder = TheDesktop().newFolder(QStringLiteral("filtered"));
    for (int n = 1; n <= 20; ++n)
        MakeFile(folder + QStringLiteral("/t%1.txt").arg(n, 2, 10, QLatin1Char('0')));
    for (int n = 1; n <= 6; ++n)
        MakeFile(folder + QStringLiteral("/i%1.jpg").arg(n));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("filtered"));
    constexpr int images = 2;
    WindowControlsOf(*form).fileTypeFilter->setCurrentIndex(images);
    emit WindowControlsOf(*form).fileTypeFilter->activated(images);
    TShellListView* list = WindowControlsOf(*form).fileList;
    QCOMPARE(ListedNames(list),
             QStringList({"i1.jpg", "i2.jpg", "i3.jpg", "i4.jpg", "i5.jpg", "i6.jpg"}));
    SelectRows(list, {1, 2, 4});

    MakeFile(folder + QStringLiteral("/t00.txt"));
    MakeFile(folder + QStringLiteral("/i0.jpg"));
    QTRY_COMPARE(list->model()->rowCount(), 7);
    QStringList selectedAfter;
    for (int row : SelectedRows(list))
        selectedAfter << list->shellModel()->item(row).displayName();
    QCOMPARE(selectedAfter, QStringList({"i2.jpg", "i3.jpg", "i5.jpg"}));
}

void TestAutoRefresh::refreshWaitsWhileABoxIsOpen() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("boxed"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("boxed"));
    TShellListView* list = WindowControlsOf(*form).fileList;

    QStringList listedWhileOpen{QStringLiteral("not looked")};
    WhenModalBox([&](QWidget* box) {
        MakeFile(folder + QStringLiteral("/made"));
        waitUntilChangeSeen(list);
        listedWhileOpen = ListedNames(list);
        box->close();
    });
    QMessageBox::information(form.get(), QStringLiteral("Box"), QStringLiteral("Open"));
    QCOMPARE(listedWhileOpen, QStringList{});
    QTRY_COMPARE(ListedNames(list), QStringList{"made"});
}

void TestAutoRefresh::rereadUnlessUnchangedReadsOnlyWhenItWouldDiffer() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("handover"));
    MakeFile(folder + QStringLiteral("/a"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("handover"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    QSignalSpy reads(list->shellModel(), &QAbstractItemModel::modelReset);

    list->rereadUnlessUnchanged();
    QCOMPARE(reads.count(), 0);
    // A re-read keeps only the lowest selected row: with a row selected it is made.
    SelectRows(list, {0});
    list->rereadUnlessUnchanged();
    QCOMPARE(reads.count(), 1);
    list->clearSelection();

    // A change that the automatic refresh has not taken in yet (a box holds it back).
    QStringList listed;
    WhenModalBox([&](QWidget* box) {
        MakeFile(folder + QStringLiteral("/b"));
        waitUntilChangeSeen(list);
        list->rereadUnlessUnchanged();
        listed = ListedNames(list);
        box->close();
    });
    QMessageBox::information(form.get(), QStringLiteral("Box"), QStringLiteral("Open"));
    QCOMPARE(listed, QStringList({"a", "b"}));
}

void TestAutoRefresh::vanishedFolderLeavesListEmptyAndSaysSo() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("vanishing"));
    MakeFile(folder + QStringLiteral("/file"));
    MakeFile(TheDesktop().newFolder(QStringLiteral("staying")) + QStringLiteral("/kept"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("vanishing"));
    SelectRows(WindowControlsOf(*form).fileList, {0});

    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{});
    QCOMPARE(form->SelectedCount(), 0);
    QVERIFY(WindowControlsOf(*form).listState->text() != QStringLiteral("Ready"));
    QVERIFY(
        WindowControlsOf(*form).listState->toolTip().contains(QStringLiteral("could not be read")));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    ShowDesktopFolder(*form, QStringLiteral("staying"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"kept"});
    QCOMPARE(WindowControlsOf(*form).listState->text(), QStringLiteral("Ready"));
}

void TestAutoRefresh::unreadableFolderLeavesListEmpty() {
    if (geteuid() == 0)
        QSKIP("Permissions do not keep the superuser out of a folder");
    const QString folder = TheDesktop().newFolder(QStringLiteral("locked"));
    MakeFile(folder + QStringLiteral("/file"));
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0), 0);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("locked"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{});
    QVERIFY(WindowControlsOf(*form).listState->text() != QStringLiteral("Ready"));
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0700), 0);
}

void TestAutoRefresh::treeShowsSubFolderMadeOutside() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("growing"));
    QDir().mkpath(folder + QStringLiteral("/first"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("growing"));
    ClickNode(tree, node);
    tree->expand(node);
    QCOMPARE(tree->model()->rowCount(node), 1);

    QVERIFY(QDir().mkdir(folder + QStringLiteral("/second")));
    QTRY_COMPARE(tree->model()->rowCount(node), 2);
    QCOMPARE(tree->model()->index(1, 0, node).data().toString(), QStringLiteral("second"));
    QVERIFY(QDir(folder + QStringLiteral("/first")).removeRecursively());
    QTRY_COMPARE(tree->model()->rowCount(node), 1);
}

void TestAutoRefresh::aLookReadsTheFolderOnceForTreeAndList() {
    // A click on a folder, and a change on disk that the tree and the list both see, make one
    // pass over the folder: the tree takes its sub-folders from the list's.
    const QString folder = TheDesktop().newFolder(QStringLiteral("looked at"));
    QDir().mkpath(folder + QStringLiteral("/inner"));
    MakeFile(folder + QStringLiteral("/a file"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    TShellListView* list = WindowControlsOf(*form).fileList;
    OpenedInFolder opened(folder);
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("looked at"));
    ClickNode(tree, node);
    QCOMPARE(ListedNames(list), QStringList{"a file"});
    QCOMPARE(tree->model()->rowCount(node), 1);
    QCOMPARE(opened.folderOpens(), 1);

    SelectRows(list, {0});
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/second")));
    QTRY_COMPARE(tree->model()->rowCount(node), 2);
    QCOMPARE(tree->model()->index(1, 0, node).data().toString(), QStringLiteral("second"));
    // A second pass would have come by now.
    QTest::qWait(settleMilliseconds);
    QCOMPARE(opened.folderOpens(), 1);
    QCOMPARE(SelectedRows(list), QList<int>{0});

    // While the list's caption editor is open the list does not read: the tree reads itself.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(QDir().rmdir(folder + QStringLiteral("/inner")));
    QTRY_COMPARE(tree->model()->rowCount(node), 1);
    QCOMPARE(list->findChild<QLineEdit*>(), editor);
}

void TestAutoRefresh::desktopIsWatchedFromTheStart() {
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    QVERIFY(tree->isExpanded(DesktopNode(tree)));
    TheDesktop().newFolder(QStringLiteral("arrived after start-up"));
    QTRY_VERIFY(
        NodeNamed(tree, DesktopNode(tree), QStringLiteral("arrived after start-up")).isValid());
}

// Gathers what a widget repaints.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void TestAutoRefresh::subFolderMadeOutsideShowsTheNodesExpandButton() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("sprouting"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("sprouting"));
    ClickNode(tree, node);
    QVERIFY(!tree->model()->hasChildren(node));
    const QRect caption = tree->visualRect(node);
    // Where the expand button is drawn, left of the caption.
    const QRect button(0, caption.top(), caption.left(), caption.height());

    for (const bool made : {true, false}) {
        QTest::qWait(100); // what the click left to paint is painted
        PaintedRegion painted(tree->viewport());
        if (made)
            QVERIFY(QDir().mkdir(folder + QStringLiteral("/shoot")));
        else
            QVERIFY(QDir().rmdir(folder + QStringLiteral("/shoot")));
        QTRY_COMPARE(tree->model()->hasChildren(node), made);
        QTRY_VERIFY(painted.region.contains(button));
        QVERIFY(!tree->isExpanded(node));
    }
}

void TestAutoRefresh::fileComingAndGoingLeavesNoExpandButton() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("leaf"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("leaf"));
    ClickNode(tree, node);
    QVERIFY(!tree->model()->hasChildren(node));

    MakeFile(folder + QStringLiteral("/passing"));
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"passing"});
    QVERIFY(QFile::remove(folder + QStringLiteral("/passing")));
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{});
    QTest::qWait(settleMilliseconds);
    QVERIFY(!tree->model()->hasChildren(node));
}

void TestAutoRefresh::nodeShowsItsSubFoldersAsTheyAreNow_data() {
    // The same stale node is brought up to date in two ways, by a click and by expanding it.
    QTest::addColumn<bool>("bySelecting");
    QTest::newRow("selected") << true;
    QTest::newRow("expanded") << false;
}

void TestAutoRefresh::nodeShowsItsSubFoldersAsTheyAreNow() {
    QFETCH(bool, bySelecting);
    const QString folder = TheDesktop().newFolder(QStringLiteral("parent"));
    QDir().mkpath(folder + QStringLiteral("/old"));
    TheDesktop().newFolder(QStringLiteral("elsewhere"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("parent"));
    tree->expand(node);
    QVERIFY(NodeNamed(tree, node, QStringLiteral("old")).isValid());
    tree->collapse(node);
    // Changed while another folder is shown: nothing watches "parent".
    ShowDesktopFolder(*form, QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/new")));
    QVERIFY(QDir(folder + QStringLiteral("/old")).removeRecursively());

    if (bySelecting)
        ClickNode(tree, node);
    else
        tree->expand(node);
    QVERIFY(NodeNamed(tree, node, QStringLiteral("new")).isValid());
    QVERIFY(!NodeNamed(tree, node, QStringLiteral("old")).isValid());
    QCOMPARE(tree->model()->rowCount(node), 1);
}

void TestAutoRefresh::shownFolderMadeAgainIsReadAgain() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("phoenix"));
    MakeFile(folder + QStringLiteral("/before"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("phoenix"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"before"});

    QVERIFY(QDir(folder).removeRecursively());
    QTRY_VERIFY(WindowControlsOf(*form).listState->text() != QStringLiteral("Ready"));
    MakeFile(folder + QStringLiteral("/after"));
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"after"});
    QCOMPARE(WindowControlsOf(*form).listState->text(), QStringLiteral("Ready"));
}

QUORVANE_TEST_MAIN(TestAutoRefresh)
#include "tst_autorefresh.moc"
