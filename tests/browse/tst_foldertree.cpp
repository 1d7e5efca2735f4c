// The folder tree as the user meets it: the namespace, clicks, keys, the menu, renaming, and
// the list following the tree and the tree following the list.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeModel.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Picks the tab by its position, counted from 0, so this is the third one. Moving or inserting
// tabs before it means changing the number here.
void showFoldersTab(TForm5& form) {
    WindowControlsOf(form).tabs->setCurrentIndex(2);
}

// The texts and states of the menu the tree shows, read and then closed.
struct SeenMenu {
    // Runs in step with enabled: the same position in both lists is the same action. A separator
    // takes a place too, as an empty text.
    QStringList items;
    QList<bool> enabled;
};

// Polls every 10 ms for a popup menu, notes its actions in seen and closes it. Call it before the
// event that opens the menu, since that call may not return until the menu is closed. seen must
// live until a menu has been read.
void whenMenuShows(SeenMenu& seen) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        // Null both when no popup is open and when the popup is something other than a menu; the
        // timer then simply tries again at its next tick.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            seen.items << action->text();
            seen.enabled << action->isEnabled();
        }
        menu->close();
        // This runs from the timer's own signal, so the timer may only be deleted once control is
        // back in the event loop.
        timer->deleteLater();
    });
    timer->start();
}

// The in-place editor of a caption, while it has the keyboard.
QLineEdit* captionEditor(TShellTreeView* tree) {
    // A line edit outside the tree, such as one in a panel, does not count. Null therefore also
    // means that an editor has closed or that the focus is elsewhere.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && tree->isAncestorOf(editor) ? editor : nullptr;
}

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order they are declared here,
// not the order of the bodies below. Each test makes a form of its own and uses folder names no
// other test uses.
class TestFolderTree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsAtTheDesktopWithHomeAndComputer();
    void oneReadOfTheDesktopServesTreeAndList();
    void clickOnFolderShowsItWithNothingSelected();
    void doubleClickExpandsTheNode();
    void downArrowMovesTheListToTheNextFolder();
    void backspaceInListShowsParentAndTreeFollows();
    void rightClickOffersMenuAndKeepsSelection();
    void renamingSelectedFolderKeepsListOnIt();
    void panelNamesTheFolderTheEditorMovedTo();
    void panelFollowsTheTreeWhenItsFolderIsGone();
    void computerHasNoPathAndListsNothing();
};

void TestFolderTree::initTestCase() {
    StartWindowTests();
}

void TestFolderTree::startsAtTheDesktopWithHomeAndComputer() {
    // Made before the form starts, so that they are on disk when it reads the desktop.
    TheDesktop().newFolder(QStringLiteral("b folder"));
    TheDesktop().newFolder(QStringLiteral(".a hidden folder"));
    MakeFile(TheDesktop().path() + QStringLiteral("/on the desktop.txt"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex root = DesktopNode(tree);

    QCOMPARE(root.data().toString(), QStringLiteral("Desktop"));
    QVERIFY(tree->isExpanded(root));
    QCOMPARE(form->TreeFolder()->path, NativePathOf(TheDesktop().path()));
    const QStringList children = [&] {
        QStringList names;
        for (int row = 0; row < tree->model()->rowCount(root); ++row)
            names << tree->model()->index(row, 0, root).data().toString();
        return names;
    }();
    // Only the first two places are fixed, and they do not follow the alphabet: "b folder" would
    // sort ahead of both. What comes after is only looked up by name, as the desktop may hold
    // other folders.
    QCOMPARE(children.mid(0, 2), QStringList({"Home", "Computer"}));
    QVERIFY(children.contains(QStringLiteral(".a hidden folder")));
    QVERIFY(children.contains(QStringLiteral("b folder")));
    // The list starts on the desktop folder's own files.
    QVERIFY(ListedNames(WindowControlsOf(*form).fileList)
                .contains(QStringLiteral("on the desktop.txt")));
    QVERIFY(NodeNamed(tree, NodeNamed(tree, root, QStringLiteral("Computer")), QStringLiteral("/"))
                .isValid());
}

void TestFolderTree::oneReadOfTheDesktopServesTreeAndList() {
    TheDesktop().newFolder(QStringLiteral("read once"));
    MakeFile(TheDesktop().path() + QStringLiteral("/read once.txt"));
    // Constructed only: no event has run, so the tree has not read anything on its own.
    TForm5 form;
    TShellTreeView* tree = WindowControlsOf(form).folderTree;
    // Nothing left to fetch means the desktop's children are already in the model, so the tree
    // will not go to the disk for them when it is first shown.
    QVERIFY(!tree->shellModel()->canFetchMore(DesktopNode(tree)));
    QVERIFY(NodeNamed(tree, DesktopNode(tree), QStringLiteral("read once")).isValid());
    QVERIFY(ListedNames(WindowControlsOf(form).fileList).contains(QStringLiteral("read once.txt")));
}

void TestFolderTree::clickOnFolderShowsItWithNothingSelected() {
    const QString first = TheDesktop().newFolder(QStringLiteral("first"));
    const QString second = TheDesktop().newFolder(QStringLiteral("second"));
    MakeFile(first + QStringLiteral("/one"));
    MakeFile(second + QStringLiteral("/two"));
    MakeFile(second + QStringLiteral("/three"));
    const auto form = StartedForm();
    showFoldersTab(*form);
    ShowDesktopFolder(*form, QStringLiteral("first"));
    // Gives the form a selection to lose; without it the count of 0 further down would hold even
    // if the selection were kept.
    SelectRows(WindowControlsOf(*form).fileList, {0});

    // Attached after "first" is shown, so it counts only the resets caused by the click on
    // "second".
    QSignalSpy reads(WindowControlsOf(*form).fileList->shellModel(),
                     &QAbstractItemModel::modelReset);
    ShowDesktopFolder(*form, QStringLiteral("second"));
    QCOMPARE(form->TreeFolder()->path, NativePathOf(second));
    // The rows come sorted by name, not in the order the files were made: "two" was made first.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList({"three", "two"}));
    QCOMPARE(form->SelectedCount(), 0);
    QVERIFY(FolderPanelOf(*form).icon->holdsIcon());
    QCOMPARE(FolderPanelOf(*form).icon->iconSize(), 32);
    // The panel has followed.
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("second"));
    // Reading again within the same click would give the same rows.
    QCOMPARE(reads.count(), 1);
}

void TestFolderTree::doubleClickExpandsTheNode() {
    const QString outer = TheDesktop().newFolder(QStringLiteral("outer"));
    // Gives the node a child, as a node without children has nothing to expand.
    QDir().mkpath(outer + QStringLiteral("/inner"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("outer"));
    // Two spies tell the signals apart: the whole double-click has to give one dblClick and just
    // one click, so its second press must not count as another click.
    QSignalSpy clicks(tree, &TShellTreeView::click);
    QSignalSpy doubleClicks(tree, &TShellTreeView::dblClick);

    // Through the window system, which makes a double-click of a press, a release and a
    // second press.
    QWindow* window = form->windowHandle();
    // The events go to the window, so the centre of the node is translated from viewport to form
    // coordinates.
    const QPoint at = tree->viewport()->mapTo(form.get(), tree->visualRect(node).center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    QCOMPARE(doubleClicks.count(), 1);
    QVERIFY(tree->isExpanded(node));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(form->TreeFolder()->path, NativePathOf(outer));
    QVERIFY(FolderPanelOf(*form).icon->holdsIcon());

    // The same gesture on an open node closes it again.
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    QVERIFY(!tree->isExpanded(node));
}

void TestFolderTree::downArrowMovesTheListToTheNextFolder() {
    // Down moves by one visible row, so "p2" has to come directly below "p1". A desktop folder
    // whose name sorts between them would break this test.
    MakeFile(TheDesktop().newFolder(QStringLiteral("p1")) + QStringLiteral("/in p1"));
    MakeFile(TheDesktop().newFolder(QStringLiteral("p2")) + QStringLiteral("/in p2"));
    const auto form = StartedForm();
    showFoldersTab(*form);
    ShowDesktopFolder(*form, QStringLiteral("p1"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"in p1"});
    WindowControlsOf(*form).folderTree->setFocus();
    QTest::keyClick(WindowControlsOf(*form).folderTree, Qt::Key_Down);
    QCOMPARE(form->TreeFolder()->displayName(), QStringLiteral("p2"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"in p2"});
    // The panel shows the folder the key selected, which "Apply!" would change.
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("p2"));
}

void TestFolderTree::backspaceInListShowsParentAndTreeFollows() {
    const QString outer = TheDesktop().newFolder(QStringLiteral("up"));
    MakeFile(outer + QStringLiteral("/in up"));
    // Nothing else makes the folder "down", so the lookup below relies on MakeFile making the
    // folders on the way to the file.
    MakeFile(outer + QStringLiteral("/down/in down"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex up = NodeNamed(tree, DesktopNode(tree), QStringLiteral("up"));
    // The child needs a row on screen before it can be clicked, so its parent is opened first.
    tree->expand(up);
    ClickNode(tree, NodeNamed(tree, up, QStringLiteral("down")));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"in down"});
    showFoldersTab(*form);
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("down"));

    WindowControlsOf(*form).fileList->setFocus();
    QTest::keyClick(WindowControlsOf(*form).fileList, Qt::Key_Backspace);
    QCOMPARE(form->TreeFolder()->path, NativePathOf(outer));
    // The subfolder "down" is not among the names: the list shows the files of "up" alone.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"in up"});
    // The folder panel follows, so that its "Apply!" writes to the folder it shows.
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("up"));
}

void TestFolderTree::rightClickOffersMenuAndKeepsSelection() {
    TheDesktop().newFolder(QStringLiteral("chosen"));
    TheDesktop().newFolder(QStringLiteral("other"));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ShowDesktopFolder(*form, QStringLiteral("chosen"));

    // Sends the press, the menu request and the release one by one, because a press that QTest
    // sends to a widget does not bring a context menu event with it. The press is still needed, to
    // show that it leaves the selection alone.
    const auto rightClick = [&](const QModelIndex& node) {
        SeenMenu seen;
        whenMenuShows(seen);
        const QPoint at = tree->visualRect(node).center();
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &request);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
        // Copied without any further wait, so the menu must have been shown, read and closed by
        // the time the events above have been handled.
        return seen;
    };
    const SeenMenu onFolder =
        rightClick(NodeNamed(tree, DesktopNode(tree), QStringLiteral("other")));
    // The empty text is the separator, which counts as enabled.
    QCOMPARE(onFolder.items, QStringList({"Open", "Properties", "", "Change Times..."}));
    QCOMPARE(onFolder.enabled, QList<bool>({true, true, true, true}));
    QCOMPARE(form->TreeFolder()->displayName(), QStringLiteral("chosen"));

    const SeenMenu onComputer =
        rightClick(NodeNamed(tree, DesktopNode(tree), QStringLiteral("Computer")));
    // For Computer, which has no path, every command is disabled; the one true value is the
    // separator's.
    QCOMPARE(onComputer.enabled, QList<bool>({false, false, true, false}));
    QCOMPARE(form->TreeFolder()->displayName(), QStringLiteral("chosen"));
}

void TestFolderTree::renamingSelectedFolderKeepsListOnIt() {
    const QString before = TheDesktop().newFolder(QStringLiteral("named before"));
    MakeFile(before + QStringLiteral("/inside"));
    const QString after = TheDesktop().path() + QStringLiteral("/named after");
    // Clears away any folder that already has the new name, which would stand in the way of the
    // rename.
    QDir(after).removeRecursively();
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    showFoldersTab(*form);
    ShowDesktopFolder(*form, QStringLiteral("named before"));
    // Selects "inside" so that the check for an empty selection after the rename has something to
    // prove.
    SelectRows(WindowControlsOf(*form).fileList, {0});

    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("named before"));
    // The call an in-place editor makes when its text is accepted, here without opening one. A
    // true result means the model took the new name, and the next check looks for it on disk.
    QVERIFY(tree->model()->setData(node, QStringLiteral("named after"), Qt::EditRole));
    QVERIFY(QFile::exists(after + QStringLiteral("/inside")));
    QCOMPARE(form->TreeFolder()->path, NativePathOf(after));
    QCOMPARE(WindowControlsOf(*form).fileList->folder().path, NativePathOf(after));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"inside"});
    QCOMPARE(form->SelectedFilePaths(), std::vector<NativePath>{});
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("named after"));
}

void TestFolderTree::panelFollowsTheTreeWhenItsFolderIsGone() {
    const QString gone = TheDesktop().newFolder(QStringLiteral("goes away"));
    const auto form = StartedForm();
    showFoldersTab(*form);
    ShowDesktopFolder(*form, QStringLiteral("goes away"));
    QVERIFY(FolderPanelOf(*form).apply->isEnabled());

    // Removed behind the window's back; the tree finds out when it reads the desktop again.
    QVERIFY(QDir(gone).removeRecursively());
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    // Stands in for whatever makes the tree look at the disk again; until then its model still has
    // the removed folder.
    tree->shellModel()->rereadChildren(DesktopNode(tree));
    QVERIFY(!NodeNamed(tree, DesktopNode(tree), QStringLiteral("goes away")).isValid());
    // The tree moves on to a neighbour, and the list and the panel go with it.
    const ShellItem* now = form->TreeFolder();
    // A failed QVERIFY leaves the test function, so the lines below do not dereference null.
    QVERIFY(now);
    // Compared with whatever the tree chose instead of a fixed name, as the neighbour depends on
    // what else is on the desktop.
    QCOMPARE(WindowControlsOf(*form).fileList->folder().displayName(), now->displayName());
    QCOMPARE(FolderPanelOf(*form).name->text(), now->displayName());
    // The neighbour may be a node without a path, such as Computer, and "Apply!" is then disabled.
    QCOMPARE(FolderPanelOf(*form).apply->isEnabled(), now->hasPath());
}

void TestFolderTree::panelNamesTheFolderTheEditorMovedTo() {
    const QString dst = TheDesktop().newFolder(QStringLiteral("dst"));
    MakeFile(dst + QStringLiteral("/in dst"));
    // Holds a file despite its name, so that the list can show which folder it is on.
    MakeFile(TheDesktop().newFolder(QStringLiteral("emptydir")) + QStringLiteral("/in emptydir"));
    // An old modified time, so that the panel tells the two folders apart by more than the name.
    const QDate old(2017, 2, 3);
    // The first entry is the access time, left as it is; the second is the modified time, noon
    // local time on 3 February 2017. Noon keeps the date well clear of midnight.
    const timespec oldTimes[2] = {{0, UTIME_OMIT},
                                  {QDateTime(old, QTime(12, 0)).toSecsSinceEpoch(), 0}};
    // Comes after the file was made in "dst", since adding an entry to a folder sets the folder's
    // modified time to now.
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(dst).constData(), oldTimes, 0) == 0);
    const auto form = StartedForm();
    // captionEditor asks for the application's focus widget, and there is one only while a window
    // is active.
    QApplication::setActiveWindow(form.get());
    showFoldersTab(*form);
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex node = NodeNamed(tree, DesktopNode(tree), QStringLiteral("dst"));
    // Tab goes to the row below, so this checks first that the row really is "emptydir".
    QCOMPARE(tree->indexBelow(node).data().toString(), QStringLiteral("emptydir"));
    ClickNode(tree, node);
    QCOMPARE(FolderPanelOf(*form).times.modified.date->value().date(), old);

    // A second click on the selected folder opens its caption editor; Tab leaves it for the
    // editor of the next folder, Esc closes that one.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    ClickNode(tree, node);
    QTRY_VERIFY(captionEditor(tree));
    QTest::keyClick(captionEditor(tree), Qt::Key_Tab);
    // Shows only that an editor is open after Tab; which folder it belongs to is settled by the
    // checks after Esc.
    QTRY_VERIFY(captionEditor(tree));
    QTest::keyClick(captionEditor(tree), Qt::Key_Escape);
    QTRY_VERIFY(!captionEditor(tree));

    QCOMPARE(form->TreeFolder()->displayName(), QStringLiteral("emptydir"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"in emptydir"});
    // The panel names the folder that its "Apply!" changes, with that folder's values.
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("emptydir"));
    // "emptydir" was made during this test and so carries today's date, where "dst" would show
    // 2017.
    QCOMPARE(FolderPanelOf(*form).times.modified.date->value().date(), QDate::currentDate());
    // Passing through the editor of "dst" without typing must not have renamed it.
    QVERIFY(QFile::exists(dst));
}

void TestFolderTree::computerHasNoPathAndListsNothing() {
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("Computer"));
    QVERIFY(!form->TreeFolder()->hasPath());
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{});
    // Having nothing to list is an ordinary state here and is not reported as an error.
    QCOMPARE(WindowControlsOf(*form).listState->text(), QStringLiteral("Ready"));
    QVERIFY(FolderPanelOf(*form).icon->holdsIcon());
    // Both checks hold at once: holdsIcon() can be true while the icon itself is null, so it must
    // not be read as "there is a picture".
    QVERIFY(FolderPanelOf(*form).icon->icon().isNull());
}

QUORVANE_TEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
