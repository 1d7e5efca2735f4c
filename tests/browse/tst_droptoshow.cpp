// Files and folders dropped on the window from a file manager are shown: the tree goes to their
// folder and the list selects the files; the drop is never taken as a move.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QUrl>

namespace {

QStringList selectedNames(TShellListView* list) {
    QStringList names;
    for (const int row : SelectedRows(list))
        names << ListedNames(list).at(row);
    return names;
}

// Drags these paths over `target` and drops them there, as a file manager does, offering
// `offered`. Gives the action the window took the drop as; IgnoreAction when it refused it.
Qt::DropAction dropOn(QWidget* target, const QStringList& paths, Qt::DropActions offered) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // File managers offer the names as text as well, which a text box would take.
    data.setText(paths.join(QLatin1Char('\n')));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

class TestDropToShow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void droppedEntriesAreShown_data();
    void droppedEntriesAreShown();
    void aMoveIsRefusedAndChangesNothing();
    void whatCannotBeShownIsTold_data();
    void whatCannotBeShownIsTold();

private:
    QString outer_;
    QTemporaryDir elsewhere_;
};

void TestDropToShow::initTestCase() {
    QLocale::setDefault(QLocale::c());
    outer_ = TheDesktop().newFolder(QStringLiteral("outer"));
    for (const char* name : {"inner/a.txt", "inner/b.txt", "inner/c.txt", "inner/deeper/d.txt"})
        MakeFile(outer_ + QLatin1Char('/') + QLatin1String(name));
    MakeFile(elsewhere_.path() + QStringLiteral("/far/e.txt"));
}

void TestDropToShow::droppedEntriesAreShown_data() {
    QTest::addColumn<QStringList>("dropped"); // relative to the desktop's "outer", or absolute
    QTest::addColumn<QString>("folder");      // that the tree then shows
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("target"); // the control dropped on
    QTest::newRow("a file on the list")
        << QStringList{"inner/b.txt"} << "inner" << QStringList{"b.txt"} << "list";
    QTest::newRow("two files on the name box")
        << QStringList{"inner/c.txt", "inner/a.txt"} << "inner" << QStringList{"a.txt", "c.txt"}
        << "name box";
    QTest::newRow("a folder on the tree")
        << QStringList{"inner/deeper"} << "inner/deeper" << QStringList{} << "tree";
    QTest::newRow("a file outside the desktop and home")
        << QStringList{elsewhere_.path() + "/far/e.txt"} << elsewhere_.path() + "/far"
        << QStringList{"e.txt"} << "status bar";
}

void TestDropToShow::droppedEntriesAreShown() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, folder);
    QFETCH(QStringList, selected);
    QFETCH(QString, target);
    const auto inOuter = [this](const QString& path) {
        return QDir::isAbsolutePath(path) ? path : outer_ + QLatin1Char('/') + path;
    };
    QStringList paths;
    for (const QString& path : dropped)
        paths << inOuter(path);
    const auto form = StartedForm();
    FilePanelOf(*form).name->setText(QStringLiteral("typed"));
    QWidget* on = target == QLatin1String("list") ? WindowControlsOf(*form).fileList->viewport()
                  : target == QLatin1String("name box") ? FilePanelOf(*form).name
                  : target == QLatin1String("tree")
                      ? WindowControlsOf(*form).folderTree->viewport()
                      : static_cast<QWidget*>(WindowControlsOf(*form).statusBar);

    QCOMPARE(dropOn(on, paths, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    QCOMPARE(form->TreeFolder()->path, NativePathOf(inOuter(folder)));
    QCOMPARE(selectedNames(WindowControlsOf(*form).fileList), selected);
    QCOMPARE(WindowControlsOf(*form).tabs->currentIndex(), 0);
    // The panel shows what is selected; the name box took no dropped text.
    QCOMPARE(FilePanelOf(*form).name->text(),
             selected.isEmpty() ? QStringLiteral("typed") : QFileInfo(selected.first()).baseName());
}

void TestDropToShow::aMoveIsRefusedAndChangesNothing() {
    const auto form = StartedForm();
    const QString file = outer_ + QStringLiteral("/inner/a.txt");
    QCOMPARE(dropOn(WindowControlsOf(*form).fileList->viewport(), {file}, Qt::MoveAction),
             Qt::IgnoreAction);
    QCOMPARE(form->TreeFolder()->path, NativePathOf(TheDesktop().path()));
    QVERIFY(QFile::exists(file));
    // Dragged text is no file: the name box takes it as text, as before.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent enter({}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FilePanelOf(*form).name, &enter);
    QCOMPARE(form->TreeFolder()->path, NativePathOf(TheDesktop().path()));
}

void TestDropToShow::whatCannotBeShownIsTold_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("category"); // of the filter box
    QTest::addColumn<QString>("told");
    QTest::newRow("gone") << QStringList{"inner/never.txt"} << 0 << "does not exist";
    QTest::newRow("filtered out") << QStringList{"inner/a.txt"} << 2 << "file type";
    QTest::newRow("from two folders")
        << QStringList{"inner/a.txt", "inner/deeper/d.txt"} << 0 << "one folder at a time";
}

void TestDropToShow::whatCannotBeShownIsTold() {
    QFETCH(QStringList, dropped);
    QFETCH(int, category);
    QFETCH(QString, told);
    QStringList paths;
    for (const QString& path : dropped)
        paths << outer_ + QLatin1Char('/') + path;
    const auto form = StartedForm();
    WindowControlsOf(*form).fileTypeFilter->setCurrentIndex(category);
    emit WindowControlsOf(*form).fileTypeFilter->activated(category);
    QString text;
    WhenModalBox([&](QWidget* box) {
        text = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    QCOMPARE(dropOn(WindowControlsOf(*form).fileList->viewport(), paths, Qt::CopyAction),
             Qt::CopyAction);
    QVERIFY2(text.contains(told), qPrintable(text));
}

QUORVANE_TEST_MAIN(TestDropToShow)
#include "tst_droptoshow.moc"
