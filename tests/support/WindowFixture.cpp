/*
 * Sets up a private desktop and drives the real window on it with simulated mouse clicks. HOME has
 * to point at the temporary folder before a window is made, so StartWindowTests comes first, then
 * the folders and files, then StartedForm or FormOn. The node functions walk the tree's model
 * level by level, fetching children as they go, and the click functions act on the view. Checks
 * inside these helpers leave only the helper when they fail; the calling test runs on.
 */
#include "tests/support/WindowFixture.h"

#include "app/ControlRoles.h"
#include "controls/Controls.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeModel.h"
#include "controls/ShellTreeView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <system_error>

TestDesktop::TestDesktop()
    : earlierHome_(qgetenv("HOME")), earlierConfig_(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(path());
    qputenv("HOME", QFile::encodeName(home_.path()));
    // No user-dirs file of the machine's user: the desktop is $HOME/Desktop.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + QStringLiteral("/.config")));
}

TestDesktop::~TestDesktop() {
    // Qt removes by names it decoded, which miss a name that is not UTF-8: remove by bytes.
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::filesystem::remove_all(QFile::encodeName(home_.path()).toStdString(), ignored);
    qputenv("HOME", earlierHome_);
    qputenv("XDG_CONFIG_HOME", earlierConfig_);
}

QString TestDesktop::newFolder(const QString& name) const {
    const QString folder = path() + QLatin1Char('/') + name;
    // A folder of the same name from an earlier test goes first, so that its files do not show up
    // in this one.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void MakeFile(const QString& path) {
    // QFile creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

QString FolderWithFiles(const QString& name, const QStringList& files) {
    const QString folder = TheDesktop().newFolder(name);
    for (const QString& file : files)
        MakeFile(folder + QLatin1Char('/') + file);
    return folder;
}

TestDesktop& TheDesktop() {
    // Built on the first call and destroyed at program exit, which is when the temporary folder
    // goes and HOME is put back.
    static TestDesktop made;
    return made;
}

void StartWindowTests() {
    QLocale::setDefault(QLocale::c());
    TheDesktop();
}

std::unique_ptr<TForm5> StartedForm() {
    auto form = std::make_unique<TForm5>();
    // Start-up ends twice; a test starts after both.
    QSignalSpy ends(form.get(), &TForm5::loadingFinished);
    // The spy is connected before the window is shown, so neither signal can be missed.
    form->show();
    // The Qt Test macros leave with a plain return, which a function giving back a pointer cannot
    // have; the lambda takes that return, and the form is handed over even after a failed check.
    [&] {
        QTRY_COMPARE(ends.count(), 2);
        QCOMPARE(WindowControlsOf(*form).listState->text(), QStringLiteral("Ready"));
    }();
    return form;
}

QModelIndex NodeNamed(TShellTreeView* tree, const QModelIndex& parent, const QString& name) {
    ShellTreeModel* model = tree->shellModel();
    // Children are read on demand, so without this the loop could find no rows under a node not
    // yet opened.
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (model->entry(child).item.displayName() == name)
            return child;
    }
    return {};
}

QModelIndex DesktopNode(TShellTreeView* tree) {
    return tree->shellModel()->desktopIndex();
}

QModelIndex NodeOfPath(TShellTreeView* tree, const QString& path) {
    const QModelIndex computer = NodeNamed(tree, DesktopNode(tree), QStringLiteral("Computer"));
    ShellTreeModel* model = tree->shellModel();
    if (!computer.isValid())
        return {};
    if (model->canFetchMore(computer))
        model->fetchMore(computer);
    // Volumes are named by their mount points; the deepest one that holds the path.
    QModelIndex node;
    QString volume;
    for (int row = 0; row < model->rowCount(computer); ++row) {
        const QString root = model->entry(model->index(row, 0, computer)).item.displayName();
        const bool holds =
            root == QLatin1String("/") || path == root || path.startsWith(root + QLatin1Char('/'));
        // The longest match wins: for /media/disk/a, with volumes / and /media/disk, the second is
        // taken. The root needs its own case above because adding a slash to it would give "//".
        if (holds && root.size() > volume.size()) {
            node = model->index(row, 0, computer);
            volume = root;
        }
    }
    // With volume /media/disk, the path /media/disk/a/b leaves the steps a and b. A path equal to
    // the volume leaves none and gives the volume's node; once a step is not found, the node stays
    // invalid.
    for (const QString& name : path.mid(volume.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        node = node.isValid() ? NodeNamed(tree, node, name) : node;
    return node;
}

void ClickNode(TShellTreeView* tree, const QModelIndex& node) {
    QVERIFY(node.isValid());
    // A node outside the visible part has no place in the viewport to click, so it is brought into
    // view first.
    tree->scrollTo(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
}

void ShowDesktopFolder(TForm5& form, const QString& name) {
    TShellTreeView* tree = WindowControlsOf(form).folderTree;
    ClickNode(tree, NodeNamed(tree, DesktopNode(tree), name));
}

QStringList ListedNames(TShellListView* list) {
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << list->model()->index(row, 0).data().toString();
    return names;
}

QList<int> SelectedRows(TShellListView* list) {
    QList<int> rows;
    for (const int row : list->selectedRows())
        rows << row;
    return rows;
}

void SelectRows(TShellListView* list, const QList<int>& rows) {
    list->clearSelection();
    for (const int row : rows) {
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        // A ctrl-click toggles its row, so a row given twice would end up unselected.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(index).center());
    }
}

std::unique_ptr<TForm5> FormOn(const QString& name, const QList<int>& rows) {
    auto form = StartedForm();
    ShowDesktopFolder(*form, name);
    SelectRows(WindowControlsOf(*form).fileList, rows);
    return form;
}
