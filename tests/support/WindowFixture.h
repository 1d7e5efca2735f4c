// A desktop of our own in a temporary folder, and the window started on it, for the window tests.
#pragma once

#include "app/TForm5.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TShellListView;
class TShellTreeView;

// Points HOME (and with it the desktop) at a temporary folder for the life of the test program.
class TestDesktop {
public:
    TestDesktop();
    // Removes the folder with everything in it, names that are not UTF-8 included, and
    // points HOME back where it was.
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;
    // The desktop folder; the tree's root.
    QString path() const { return home_.path() + QStringLiteral("/Desktop"); }
    // A new empty folder on the desktop, created before the window reads the desktop.
    QString newFolder(const QString& name) const;

private:
    QByteArray earlierHome_;
    QByteArray earlierConfig_;
    QTemporaryDir home_;
};

// The test program's one desktop, made at its first use.
TestDesktop& TheDesktop();

// What a window test program starts with: the C locale's formats, whatever the machine's, and
// its desktop made before the first window reads the home folder.
void StartWindowTests();

// Makes an empty file (and any folder on the way).
void MakeFile(const QString& path);
// A new desktop folder holding these empty files.
QString FolderWithFiles(const QString& name, const QStringList& files);

// The window, shown, with start-up finished.
std::unique_ptr<TForm5> StartedForm();

// The node called `name` under `parent` (its sub-folders read first); invalid when absent.
QModelIndex NodeNamed(TShellTreeView* tree, const QModelIndex& parent, const QString& name);
QModelIndex DesktopNode(TShellTreeView* tree);
// The node of the folder at an absolute path, as the user reaches it: under Computer, the volume
// that holds it, then folder by folder; invalid when some folder on the way is not in the tree.
QModelIndex NodeOfPath(TShellTreeView* tree, const QString& path);
// A left click on the node, as the user makes it.
void ClickNode(TShellTreeView* tree, const QModelIndex& node);
// Clicks the desktop folder `name` in the tree of `form`, so that the list shows it.
void ShowDesktopFolder(TForm5& form, const QString& name);

QStringList ListedNames(TShellListView* list);
QList<int> SelectedRows(TShellListView* list);
// Selects exactly these rows, as ctrl-clicks of the user would.
void SelectRows(TShellListView* list, const QList<int>& rows);
// The window started, showing the desktop folder `name` with these rows of its list selected.
std::unique_ptr<TForm5> FormOn(const QString& name, const QList<int>& rows);
