// The file list as the user meets it: what a folder lists, the file-type filter, the re-read
// rule, the selection queries, the menu, keys and in-place rename, on real temporary folders.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cstdio>
#include <unistd.h>

namespace {

// Positions of the filter box's categories.
enum Category {
    // The values are spelled out because they skip: positions 4, 5, 8, 10, 12 and 13 are used by
    // no test here. They go straight to setCurrentIndex, so a category inserted or moved in the
    // box shifts the numbers that belong here.
    AllFiles = 0,
    OfficeDocuments = 1,
    Images = 2,
    TextFiles = 3,
    WebPages = 6,
    SourceCode = 7,
    Archives = 9,
    Video = 11,
    BackupFiles = 14,
};

// Picks a category as a user would. QComboBox emits activated only for a user's choice, not for
// setCurrentIndex, so the signal is emitted by hand. It goes out even when the index stays the
// same, which the "same category" row of the re-read test relies on.
void chooseCategory(TForm5& form, int category) {
    WindowControlsOf(form).fileTypeFilter->setCurrentIndex(category);
    emit WindowControlsOf(form).fileTypeFilter->activated(category);
}

// The files of the filter's folder: the cases of every category side by side.
QStringList filterFolderNames() {
    // Most categories have a near miss beside their match: clip.mpe beside clip.mpeg, main.hpp
    // beside main.h, report.docx beside report.DOC. "README" and "trailing." have no extension at
    // all. A name added here must also be added to the row of any category that lists it, while
    // the "all files" row picks it up by itself.
    return {".bak",       "a.JPG",  "b.jpeg",     "backup.tar.gz", "c.Gif",     "clip.mpe",
            "clip.mpeg",  "d.dib",  "data.7Z",    "e.tiff",        "f.ico",     "g.jpe",
            "h.svg",      "main.h", "Main.H",     "main.hpp",      "page.htm",  "page.HTML",
            "page.shtml", "README", "report.DOC", "report.docx",   "trailing.", "x.txt"};
}

// Works on its own copy, by plain QString order. Applied to both sides of a comparison, it leaves
// only the question of which names are there, not how the list sorts them.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// A paint device that keeps the texts drawn on it, as they are drawn: cut short or whole.
class DrawnTexts : public QPaintDevice {
public:
    // Keeps a reference to the widget, which must therefore outlive this device.
    explicit DrawnTexts(const QWidget& like) : like_(like) {}
    QStringList texts;
    // QPaintDevice declares this method const but it hands out a pointer that can be written
    // through, hence the mutable engine_.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // The sizes and resolutions are the widget's own, so that text is measured and laid out here
    // as it is on the widget. With other values a name could be cut in one place and whole in the
    // other. Metrics that are not named fall through to the base class.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return like_.width();
        case PdmHeight:
            return like_.height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return like_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return like_.logicalDpiY();
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Paints nothing: every drawing call but the one for text is swallowed. begin must return
    // true, or QPainter refuses to start and no text would ever reach drawTextItem.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts) : texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // The item carries the text after any shortening, so a cut name arrives with its ellipsis
        // and no longer equals the full name. That difference is what the tests look for.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts_;
    };
    const QWidget& like_;
    // Holds a reference to the public texts list, which is declared earlier and so already exists
    // when the engine is built. Texts pile up over several renders; a caller who wants one
    // render's texts uses a new device.
    mutable Engine engine_{texts};
};

// The names of the rows that the list shows whole within its viewport.
QStringList namesInView(TShellListView* list) {
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The whole rectangle must lie inside the viewport. A row that is half scrolled out is
        // left out, since its name may rightly be missing or partial in the drawing.
        if (list->viewport()->rect().contains(list->visualRect(index)))
            names << index.data().toString();
    }
    return names;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// supplies rows. The tests share one desktop, and those that need a folder create it before
// starting the form that shows it, because the form reads the desktop as it starts.
class TestFileList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsFilesOnlyHiddenIncludedInNameOrder();
    void filterListsByExtension_data();
    void filterListsByExtension();
    void rereadKeepsLowestSelectedPosition_data();
    void rereadKeepsLowestSelectedPosition();
    void selectedFilePathsFollowListOrder();
    void selectAllInEmptyFolderSelectsNothing();
    void menuEnablesOpenAndPropertiesWithSelection();
    void keysRereadAndAskForProperties();
    void openingThatFailsSaysSo_data();
    void openingThatFailsSaysSo();
    void renameInPlaceRenamesTheFile();
    void clickInASelectionSelectsThatFileAndRenamesOnlyOnTheNext();
    void refusedRenameSaysSoAndKeepsTheName_data();
    void refusedRenameSaysSoAndKeepsTheName();
    void nameThatIsNotUtf8IsListedAndSelectable();
    void typingInFolderNameChangesNothing();
    void folderThatCannotBeReadIsToldUntilItCanAgain();
    void namesAreDrawnWholeInColumns();
    void namesListedAtStartUpAreDrawnWhole();
    void aCutNameIsShownWholeInATooltip();
    void theWidestNameIsDrawnWholeWhereItsLettersRoundDown();
    void keysWithNothingSelectedStartAtTheFirstFile_data();
    void keysWithNothingSelectedStartAtTheFirstFile();
    void renameInPlaceSelectsTheNameBeforeTheExtension_data();
    void renameInPlaceSelectsTheNameBeforeTheExtension();
    void testDesktopLeavesNothingBehind();
};

// Qt Test calls this once, before any other slot, so the bus address is already replaced when the
// first form starts.
void TestFileList::initTestCase() {
    StartWindowTests();
    // No file manager answers here, whatever the machine runs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
}

void TestFileList::listsFilesOnlyHiddenIncludedInNameOrder() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("order"));
    // The names are chosen for the order: "A.txt" before "b.txt" and "File2" between its
    // neighbours show that case is ignored, and "file10" after "File2" shows that digits compare
    // as numbers, 2 before 10, not character by character.
    for (const char* name : {"file10", "File2", "file1", ".hidden", "b.txt", "A.txt"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    // The real sub folder must be missing from the list, while the link that leads to it must be
    // there.
    QDir().mkpath(folder + QStringLiteral("/sub folder"));
    QVERIFY(QFile::link(folder + QStringLiteral("/sub folder"), folder + QStringLiteral("/link")));
    QVERIFY(QFile::link(folder + QStringLiteral("/gone"), folder + QStringLiteral("/dangling")));

    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("order"));
    // A link is listed as itself, wherever it leads.
    QCOMPARE(
        ListedNames(WindowControlsOf(*form).fileList),
        QStringList({".hidden", "A.txt", "b.txt", "dangling", "file1", "File2", "file10", "link"}));
    // Entering a folder selects nothing; the tests that start from an empty selection build on
    // this.
    QVERIFY(SelectedRows(WindowControlsOf(*form).fileList).isEmpty());
}

void TestFileList::filterListsByExtension_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("listed");
    const QStringList all = filterFolderNames();
    QTest::newRow("all files") << int(AllFiles) << all;
    // Case does not matter, so a.JPG and c.Gif pass. g.jpe and h.svg stay out, although they are
    // pictures too: only the extensions the category names count.
    QTest::newRow("images") << int(Images)
                            << QStringList{"a.JPG", "b.jpeg", "c.Gif", "d.dib", "e.tiff", "f.ico"};
    QTest::newRow("office") << int(OfficeDocuments) << QStringList{"report.DOC"};
    // backup.tar.gz is not listed here, so neither "gz" nor "tar.gz" is taken as a match.
    QTest::newRow("archives") << int(Archives) << QStringList{"data.7Z"};
    QTest::newRow("source") << int(SourceCode) << QStringList{"main.h", "Main.H"};
    QTest::newRow("web pages") << int(WebPages) << QStringList{"page.htm", "page.HTML"};
    QTest::newRow("video") << int(Video) << QStringList{"clip.mpeg"};
    // A name that is nothing but a dot and letters still has an extension for the filter: ".bak"
    // matches as "bak". In-place rename treats such a name the other way, as a name without
    // extension.
    QTest::newRow("backup") << int(BackupFiles) << QStringList{".bak"};
    QTest::newRow("text") << int(TextFiles) << QStringList{"x.txt"};
}

void TestFileList::filterListsByExtension() {
    QFETCH(int, category);
    QFETCH(QStringList, listed);
    const QString folder = TheDesktop().newFolder(QStringLiteral("filter"));
    const QStringList all = filterFolderNames();
    for (const QString& name : all)
        MakeFile(folder + QLatin1Char('/') + name);
    // A dot in a folder's name is no extension of the files inside it.
    const QString dotted = TheDesktop().newFolder(QStringLiteral("old.stuff"));
    // The file itself has no extension. If the filter searched the whole path for the last dot, it
    // would find "stuff/notes" behind the dot of "old.stuff".
    MakeFile(dotted + QStringLiteral("/notes"));

    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("filter"));
    chooseCategory(*form, category);
    // Both sides are sorted because the expected names are written down by category, not in the
    // list's order, which has a test of its own.
    QCOMPARE(sorted(ListedNames(WindowControlsOf(*form).fileList)), sorted(listed));

    // The category is not chosen again, so this also shows that it outlasts a change of folder:
    // "notes" appears under "all files" and the list is empty under each other category.
    ShowDesktopFolder(*form, QStringLiteral("old.stuff"));
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList),
             category == AllFiles ? QStringList{"notes"} : QStringList{});

    // Back to every file, through the re-read of the category change.
    ShowDesktopFolder(*form, QStringLiteral("filter"));
    chooseCategory(*form, AllFiles);
    QCOMPARE(sorted(ListedNames(WindowControlsOf(*form).fileList)), sorted(all));
}

void TestFileList::rereadKeepsLowestSelectedPosition_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QList<int>>("selectedAfter");
    // Eight text files and two images: rows 2, 5 and 7 are text files.
    QTest::newRow("three rows or more") << int(TextFiles) << QList<int>{2};
    // The images list has only rows 0 and 1. The lowest selected position was 2, which no longer
    // exists, so nothing is selected, rather than the nearest row.
    QTest::newRow("fewer than three rows") << int(Images) << QList<int>{};
    // What is kept is the position, not the file. Over all ten files row 2 is t1.txt, after a.png
    // and b.png, and stays so here; under the text filter the same row 2 is t3.txt.
    QTest::newRow("same category") << int(AllFiles) << QList<int>{2};
}

void TestFileList::rereadKeepsLowestSelectedPosition() {
    QFETCH(int, category);
    QFETCH(QList<int>, selectedAfter);
    const QString folder = TheDesktop().newFolder(QStringLiteral("reread"));
    for (int n = 1; n <= 8; ++n)
        MakeFile(folder + QStringLiteral("/t%1.txt").arg(n));
    MakeFile(folder + QStringLiteral("/a.png"));
    MakeFile(folder + QStringLiteral("/b.png"));

    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("reread"));
    // Three rows are selected so that the result can tell the lowest position from the highest and
    // from keeping them all: of 2, 5 and 7 only 2 may come back.
    SelectRows(WindowControlsOf(*form).fileList, {2, 5, 7});
    QCOMPARE(SelectedRows(WindowControlsOf(*form).fileList), QList<int>({2, 5, 7}));
    chooseCategory(*form, category);
    QCOMPARE(SelectedRows(WindowControlsOf(*form).fileList), selectedAfter);
    // The form's own count must agree with the view's selection, which the line above read
    // directly.
    QCOMPARE(form->SelectedCount(), selectedAfter.size());

    // The last row alone, re-read in the same folder, is the last row again.
    const int last = WindowControlsOf(*form).fileList->model()->rowCount() - 1;
    // By now the list holds eight, two or ten rows according to the category, so this is row 7, 1
    // or 9. The re-read leaves the number of rows alone, and the position is therefore still
    // valid, right up to the edge.
    SelectRows(WindowControlsOf(*form).fileList, {last});
    form->Refresh1Click();
    QCOMPARE(SelectedRows(WindowControlsOf(*form).fileList), QList<int>{last});
}

void TestFileList::selectedFilePathsFollowListOrder() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("paths"));
    // Created in reverse, so that a list or a path query that merely followed the order of
    // creation would show up.
    for (const char* name : {"e", "d", "c", "b", "a"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("paths"));
    // With nothing selected, the paths are an empty vector and the single item is a null pointer.
    // Callers must test that pointer before using it.
    QVERIFY(form->SelectedFilePaths().empty());
    QCOMPARE(form->SelectedListItem(), nullptr);

    // The rows are selected as d, a, c, and the paths must still come back as a, c, d, in list
    // order and not in order of selection.
    SelectRows(WindowControlsOf(*form).fileList, {3, 0, 2});
    // Paths are compared as the file system's bytes, so the folder's name is encoded the way Qt
    // encodes file names.
    const NativePath base = QFile::encodeName(folder).toStdString();
    QCOMPARE(form->SelectedFilePaths(),
             (std::vector<NativePath>{base + "/a", base + "/c", base + "/d"}));
    // With several files selected, the single item is the first one in list order, here "a",
    // although "d" was selected before it.
    QCOMPARE(form->SelectedListItem()->path, base + "/a");

    form->Button3Click();
    QCOMPARE(form->SelectedCount(), 5);
    QCOMPARE(form->SelectedFilePaths().size(), std::size_t(5));
}

void TestFileList::selectAllInEmptyFolderSelectsNothing() {
    TheDesktop().newFolder(QStringLiteral("empty"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("empty"));
    // Selecting all where there are no rows must leave the count at zero and the item null, just
    // as if nothing had been done.
    form->Button3Click();
    QCOMPARE(form->SelectedCount(), 0);
    QCOMPARE(form->SelectedListItem(), nullptr);
}

void TestFileList::menuEnablesOpenAndPropertiesWithSelection() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("menu"));
    MakeFile(folder + QStringLiteral("/one"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("menu"));
    TShellListView* list = WindowControlsOf(*form).fileList;

    const auto enabledItems = [&] {
        // The event is built by hand because a simulated right click does not itself bring a
        // context menu request. It is sent to the viewport, where the view receives its mouse
        // input, with the same point in local and in screen coordinates.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(200, 400),
                                  list->viewport()->mapToGlobal(QPoint(200, 400)));
        QCoreApplication::sendEvent(list->viewport(), &request);
        // QTRY_VERIFY leaves with a plain return when it fails, which would not compile in a
        // lambda that returns a list. The inner lambda returns nothing and takes that return; the
        // failure is still recorded.
        [&] { QTRY_VERIFY(WindowControlsOf(*form).listMenu.menu->isVisible()); }();
        QList<bool> enabled;
        for (QAction* action : WindowControlsOf(*form).listMenu.menu->actions())
            enabled << action->isEnabled();
        // Closed again, so that the next call sees the menu open for its own request and not left
        // over from this one.
        WindowControlsOf(*form).listMenu.menu->close();
        return enabled;
    };
    // Refresh, Open, Properties, the separator, Undo Last Change with nothing to undo, and
    // Change Times... for the selected files.
    QCOMPARE(enabledItems(), QList<bool>({true, false, false, true, false, false}));
    // Only the selection differs between the two calls; the request comes at the same point. So
    // the change in Open, Properties and Change Times... is down to the selection.
    SelectRows(list, {0});
    QCOMPARE(enabledItems(), QList<bool>({true, true, true, true, false, true}));
}

void TestFileList::keysRereadAndAskForProperties() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("keys"));
    MakeFile(folder + QStringLiteral("/file"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("keys"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    list->setFocus();

    // Counts resets of the model as the sign of a re-read. The count is compared straight after
    // the key, so the re-read has to happen within the key press, and exactly once.
    QSignalSpy reads(list->shellModel(), &QAbstractItemModel::modelReset);
    QTest::keyClick(list, Qt::Key_F5);
    QCOMPARE(reads.count(), 1);

    // Nothing selected: Alt+Enter does nothing.
    QTest::keyClick(list, Qt::Key_Return, Qt::AltModifier);
    // A box that opened with a delay would be missed by an immediate look, so it gets a tenth of a
    // second to appear.
    QTest::qWait(100);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    SelectRows(list, {0});
    SeenBox seen;
    // The answer is set up before the key is pressed: a modal box holds up the code that opened
    // it, and nothing after the key click would run to close it. The text is then compared without
    // waiting.
    AnswerMessageBox(seen, QMessageBox::Ok);
    QTest::keyClick(list, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(seen.text, QStringLiteral("No Properties dialog is available."));
}

void TestFileList::openingThatFailsSaysSo_data() {
    QTest::addColumn<QString>("opener"); // the xdg-open on the PATH; none when empty
    QTest::addColumn<QString>("told");   // the box's text, %1 the file; none when empty
    QTest::newRow("no opener") << ""
                               << "No program is available to open \"%1\".";
    QTest::newRow("the opener fails")
        << "exit 3"
        << "\"%1\" could not be opened: xdg-open ended with status 3.";
    QTest::newRow("the opener starts the program") << "exit 0"
                                                   << "";
}

void TestFileList::openingThatFailsSaysSo() {
    QFETCH(QString, opener);
    QFETCH(QString, told);
    // The script line is part of the folder's name, so each row works in a folder of its own, such
    // as "open exit 3".
    const QString folder = TheDesktop().newFolder(QStringLiteral("open ") + opener);
    const QString file = folder + QStringLiteral("/report.doc");
    MakeFile(file);
    QTemporaryDir bin;
    if (!opener.isEmpty()) {
        QFile script(bin.path() + QStringLiteral("/xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >\"%1/asked\"\n%2\n")
                         .arg(bin.path(), opener)
                         .toUtf8());
        // Closed before it is run: the text must be written out, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // The PATH holds only the temporary folder, so an xdg-open installed on the machine cannot be
    // found. In the "no opener" row the folder is empty and the search finds nothing.
    qputenv("PATH", QFile::encodeName(bin.path()));
    // Restores the PATH on every way out, including the early return of a failed check; otherwise
    // the tests after this one would run with a PATH that no longer exists.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QFileInfo(folder).fileName());
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {0});

    // From the key and from the button alike.
    for (const bool byKey : {true, false}) {
        // Removes the mark of the previous pass. Left in place, it would satisfy the wait for the
        // button although only the key had started the opener.
        QFile::remove(bin.path() + QStringLiteral("/asked"));
        const BoxCatcher boxes;
        if (byKey) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            FilePanelOf(*form).open->click();
        }
        if (!opener.isEmpty())
            QTRY_VERIFY(QFile::exists(bin.path() + QStringLiteral("/asked")));
        if (told.isEmpty()) {
            // Proving that no box comes takes a wait: the result of the opener arrives after the
            // key or click has returned, so half a second must pass without one.
            QVERIFY(!QTest::qWaitFor([&boxes] { return !boxes.texts().isEmpty(); }, 500));
        } else {
            // The exact list is compared, so a second box for the same failure would fail the test
            // as well as a missing one.
            QTRY_COMPARE(boxes.texts(), QStringList{told.arg(file)});
        }
    }
}

void TestFileList::renameInPlaceRenamesTheFile() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("rename"));
    for (const char* name : {"b", "c", "d"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("rename"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    // Row 2 is "d", the last file. Renamed to "a" it must travel to row 0, so a selection that
    // stayed at its old position would be noticed.
    SelectRows(list, {2});

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The whole text is selected first, so that typing replaces the name instead of depending on
    // what the editor selects when it opens.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The renamed file moves to where its name sorts and stays selected.
    QTRY_COMPARE(ListedNames(list), QStringList({"a", "b", "c"}));
    QVERIFY(QFile::exists(folder + QStringLiteral("/a")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/d")));
    QCOMPARE(SelectedRows(list), QList<int>{0});

    // The rename is the change to undo: it gives the file its name back.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
    // Undo is checked on the disk as well as in the list, since a list that only changed its own
    // text would look right.
    WindowControlsOf(*form).listMenu.undo->trigger();
    QTRY_COMPARE(ListedNames(list), QStringList({"b", "c", "d"}));
    QVERIFY(QFile::exists(folder + QStringLiteral("/d")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/a")));
}

void TestFileList::clickInASelectionSelectsThatFileAndRenamesOnlyOnTheNext() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("reselect"));
    for (const char* name : {"f1", "f2", "f3"})
        MakeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const auto form = StartedForm();
    QApplication::setActiveWindow(form.get());
    ShowDesktopFolder(*form, QStringLiteral("reselect"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {0, 1, 2});
    const QPoint f2 = list->visualRect(list->model()->index(1, 0)).center();
    // Visibility is checked too, because an editor that has been closed can remain a child of the
    // list until Qt deletes it later.
    const auto editorOpen = [list] {
        const auto* editor = list->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    // Two presses within the double-click interval would count as a double click. The pause keeps
    // them apart, and the 50 ms on top also gives an editor started by a delayed click time to
    // show itself.
    const auto waitPastDoubleClick = [] { QTest::qWait(QApplication::doubleClickInterval() + 50); };

    // The press keeps the selection, so that a drag could take it along; the release makes f2
    // the only one, and no editor follows.
    waitPastDoubleClick();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, f2);
    // Checked between press and release, since only here can it be seen that the press alone has
    // not yet reduced the selection.
    QCOMPARE(SelectedRows(list), QList<int>({0, 1, 2}));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, f2);
    QCOMPARE(SelectedRows(list), QList<int>{1});
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("f2"));
    waitPastDoubleClick();
    // Without the pause before it this would pass too early, as an editor may open only after the
    // double-click interval.
    QVERIFY(!editorOpen());

    // A second click on the file that is the only one selected opens the editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, f2);
    QTRY_VERIFY(editorOpen());
    // Escape drops the edit, so the names compared at the end must be unchanged.
    QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);
    QTRY_VERIFY(!editorOpen());
    QCOMPARE(ListedNames(list), QStringList({"f1", "f2", "f3"}));
}

void TestFileList::refusedRenameSaysSoAndKeepsTheName_data() {
    QTest::addColumn<QString>("newName");
    QTest::newRow("name taken") << QStringLiteral("taken");
    // The folder "sub" does exist, so the system's own rename would accept this name and move the
    // file there. The refusal therefore has to come from a check of the name itself.
    QTest::newRow("a path") << QStringLiteral("sub/x");
    QTest::newRow("dot dot") << QStringLiteral("..");
}

void TestFileList::refusedRenameSaysSoAndKeepsTheName() {
    QFETCH(QString, newName);
    const QString folder = TheDesktop().newFolder(QStringLiteral("refused"));
    MakeFile(folder + QStringLiteral("/mine"));
    MakeFile(folder + QStringLiteral("/taken"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("refused"));
    ShellListModel* model = WindowControlsOf(*form).fileList->shellModel();

    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Ok);
    // The model is called directly, without an editor, as the view would call it on commit. The
    // false result says that the edit was not taken.
    QVERIFY(!model->setData(model->index(0), newName, Qt::EditRole));
    // Waits for the text because the box may open only after setData has returned.
    QTRY_COMPARE(seen.text, QStringLiteral("Rename to %1 failed.").arg(newName));
    QCOMPARE(seen.title, QStringLiteral("Quorvane"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList({"mine", "taken"}));
    QVERIFY(QFile::exists(folder + QStringLiteral("/mine")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/sub/x")));
}

void TestFileList::nameThatIsNotUtf8IsListedAndSelectable() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("bytes"));
    const NativePath base = QFile::encodeName(folder).toStdString();
    // The byte E9 is the letter é in Latin-1. In UTF-8 it would have to be followed by
    // continuation bytes, and a dot is none, so the name is not valid UTF-8.
    const NativePath odd = base + "/caf\xe9.txt";
    {
        // Made with fopen, as a QString file name could not carry this byte to the file system.
        FILE* made = fopen(odd.c_str(), "w");
        QVERIFY(made);
        fclose(made);
    }
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("bytes"));
    // For display the bad byte becomes U+FFFD. That cannot be turned back into the byte, so the
    // shown name must not be used to find the file.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList),
             QStringList{QStringLiteral("caf\uFFFD.txt")});
    SelectRows(WindowControlsOf(*form).fileList, {0});
    // The paths handed on keep the original bytes, which is what lets such a file still be opened
    // or changed.
    QCOMPARE(form->SelectedFilePaths(), std::vector<NativePath>{odd});
    QCOMPARE(form->SelectedListItem()->path, odd);
    // Its type, and so its icon, comes from the extension, plain ASCII here.
    QVERIFY(!WindowControlsOf(*form)
                 .fileList->model()
                 ->index(0, 0)
                 .data(Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    QVERIFY(!FilePanelOf(*form).icon->icon().isNull());
    // The filter reads the extension from the bytes.
    chooseCategory(*form, TextFiles);
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList).size(), 1);
    // Text cannot name this file, so the temporary folder's own clean-up could not remove it.
    QCOMPARE(unlink(odd.c_str()), 0);
}

void TestFileList::typingInFolderNameChangesNothing() {
    const auto form = StartedForm();
    const QString before = FolderPanelOf(*form).name->text();
    // A disabled field takes no keys at all, and the test would pass for that reason alone.
    // Enabled, the field itself has to ignore the typing.
    FolderPanelOf(*form).name->setEnabled(true);
    QTest::keyClicks(FolderPanelOf(*form).name, QStringLiteral("typed"));
    // Backspace is tried as well, since a field could refuse new letters and still let the old
    // ones be deleted.
    QTest::keyClick(FolderPanelOf(*form).name, Qt::Key_Backspace);
    QCOMPARE(FolderPanelOf(*form).name->text(), before);
}

void TestFileList::folderThatCannotBeReadIsToldUntilItCanAgain() {
    const QString folder = TheDesktop().newFolder(QStringLiteral("vanishing"));
    MakeFile(folder + QStringLiteral("/kept.txt"));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("vanishing"));
    QLabel* status = WindowControlsOf(*form).listState;
    QCOMPARE(status->text(), QStringLiteral("Ready"));

    // The folder goes while the form is showing it, so the next re-read is the first to meet the
    // missing folder.
    QVERIFY(QDir(folder).removeRecursively());
    WindowControlsOf(*form).listMenu.refresh->trigger();
    QCOMPARE(status->text(), QStringLiteral("Unreadable"));
    QCOMPARE(status->toolTip(),
             QStringLiteral("The folder could not be read: No such file or directory"));
    QVERIFY(ListedNames(WindowControlsOf(*form).fileList).isEmpty());
    // The end of start-up says "Ready" only over a list that could be read.
    form->FinishLoading();
    // FinishLoading must leave the failure standing; overwriting it would present an empty list as
    // a folder without files.
    QCOMPARE(status->text(), QStringLiteral("Unreadable"));

    QVERIFY(QDir().mkpath(folder));
    MakeFile(folder + QStringLiteral("/back.txt"));
    // The same path is readable again, and one refresh must clear both the text and the tool tip
    // of the earlier failure.
    WindowControlsOf(*form).listMenu.refresh->trigger();
    QCOMPARE(status->text(), QStringLiteral("Ready"));
    QVERIFY(status->toolTip().isEmpty());
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"back.txt"});
}

void TestFileList::namesAreDrawnWholeInColumns() {
    // Short names, and more of them than one column holds.
    const QString folder = TheDesktop().newFolder(QStringLiteral("short names"));
    QStringList names = {"archive.zip", "budget.xls", "disk.iso",   "index.html", "main.cpp",
                         "notes.txt",   "photo.png",  "report.doc", "setup.exe",  "song.mp3"};
    // With the ten names above this makes forty, so that the list is likely to need more than one
    // column.
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("file-%1.txt").arg(i);
    for (const QString& name : names)
        MakeFile(folder + QLatin1Char('/') + name);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("short names"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    // The cell size after the first read is the measure for all three rounds: neither a re-read
    // nor a new file with a short name may change it.
    const QSize grid = list->gridSize();

    for (const char* after : {"the first read", "a re-read", "an outside change"}) {
        if (after == QLatin1String("a re-read"))
            list->reread();
        else if (after == QLatin1String("an outside change"))
            MakeFile(folder + QStringLiteral("/zz.txt"));
        // Nothing asks for a re-read in this round. The list has to notice the new file by itself,
        // which takes a moment, hence the wait.
        if (after == QLatin1String("an outside change"))
            QTRY_VERIFY(ListedNames(list).contains(QStringLiteral("zz.txt")));
        QCOMPARE(list->gridSize(), grid);
        const QStringList shown = namesInView(list);
        // The division gives the full rows one column can hold. With a viewport 400 high and cells
        // of 20 that is 20, so 21 or more names in view prove a second column.
        QVERIFY2(shown.size() > list->viewport()->height() / grid.height(),
                 qPrintable(QStringLiteral("one column after %1").arg(after)));
        DrawnTexts drawn(*list->viewport());
        list->viewport()->render(&drawn);
        // Each name in view must appear among the drawn texts exactly as it is; a shortened one is
        // a different string and fails.
        for (const QString& name : shown)
            QVERIFY2(drawn.texts.contains(name),
                     qPrintable(QStringLiteral("%1 cut short after %2: %3")
                                    .arg(name, after, drawn.texts.join(QLatin1Char(' ')))));
    }
}

void TestFileList::namesListedAtStartUpAreDrawnWhole() {
    // The desktop is read before the window is laid out: its names must still fit once it is.
    const QStringList names = {QStringLiteral("a name longer at start-up.txt"),
                               QStringLiteral("another start-up name.txt")};
    for (const QString& name : names)
        MakeFile(TheDesktop().path() + QLatin1Char('/') + name);
    // These files lie on the desktop that all tests share, so they are removed even when a check
    // fails, and later forms do not list them.
    const auto removed = qScopeGuard([&names] {
        for (const QString& name : names)
            QFile::remove(TheDesktop().path() + QLatin1Char('/') + name);
    });
    const auto form = StartedForm();
    TShellListView* list = WindowControlsOf(*form).fileList;
    // Makes sure the form starts on the desktop's files; without them in the list the drawing
    // would have nothing to prove.
    QVERIFY(ListedNames(list).contains(names.first()));
    DrawnTexts drawn(*list->viewport());
    list->viewport()->render(&drawn);
    for (const QString& name : names)
        QVERIFY2(drawn.texts.contains(name), qPrintable(drawn.texts.join(QLatin1Char(' '))));
}

void TestFileList::theWidestNameIsDrawnWholeWhereItsLettersRoundDown() {
    // Summed in whole pixels, a name of letters whose advances round down looks narrower than
    // one of letters that round up, though it is the wider as drawn.
    auto form = StartedForm();
    const QFontMetrics whole(WindowControlsOf(*form).fileList->font());
    const QFontMetricsF exact(WindowControlsOf(*form).fileList->font());
    const int viewportWidth = WindowControlsOf(*form).fileList->viewport()->width();
    QChar down, up;
    qreal mostDown = 0, mostUp = 0;
    // Finds the letter that loses most by rounding and the one that gains most. An exact advance
    // of 6.4 measured as 6 gives +0.4 and is a candidate for down; 6.6 measured as 7 gives -0.4
    // and is one for up.
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const qreal rounding =
            exact.horizontalAdvance(QChar(letter)) - whole.horizontalAdvance(QChar(letter));
        if (rounding > mostDown)
            mostDown = rounding, down = QChar(letter);
        if (rounding < mostUp)
            mostUp = rounding, up = QChar(letter);
    }
    const auto inWholePixels = [&whole](const QString& name) {
        int sum = 0;
        for (const QChar c : name)
            sum += whole.horizontalAdvance(c);
        return sum;
    };
    QString wider, looksWider;
    for (int downs = 4; downs <= 30 && wider.isEmpty(); ++downs) {
        for (int ups = 2; ups <= 30 && wider.isEmpty(); ++ups) {
            const QString a = QString(downs, down) + QStringLiteral(".txt");
            const QString b = QString(ups, up) + QStringLiteral(".txt");
            // Looks for a pair where whole pixels give the wrong winner. With advances of 6.4 and
            // 6.6, suffix aside, twelve downs measure 72 and eleven ups 77, yet drawn they are
            // 76.8 and 72.6. The second condition makes a cell sized by the first sum too narrow
            // even for b, and the third wants a clear pixel between the two. The 48 pixels keep
            // the name well inside the viewport, so that it cannot be cut merely for lack of room.
            if (inWholePixels(b) > inWholePixels(a) &&
                inWholePixels(a) < exact.horizontalAdvance(b) &&
                exact.horizontalAdvance(a) > exact.horizontalAdvance(b) + 1 &&
                exact.horizontalAdvance(a) + 48 < viewportWidth)
                wider = a, looksWider = b;
        }
    }
    // Depends on the machine's font: where all advances are whole numbers no such pair exists, and
    // the test is skipped rather than failed.
    if (wider.isEmpty())
        QSKIP("the list's font has no letters whose advances round far enough apart");
    const QString folder = TheDesktop().newFolder(QStringLiteral("rounded letters"));
    for (const QString& name : {wider, looksWider, QStringLiteral("a.txt")})
        MakeFile(folder + QLatin1Char('/') + name);
    // Started again, to see the new folder on the desktop.
    form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("rounded letters"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    QCOMPARE(list->model()->rowCount(), 3);
    // All three names are asked about, so a width taken from the wrong one shows up as a cut name,
    // which the message then gives.
    for (int row = 0; row < 3; ++row)
        QVERIFY2(!list->nameIsCut(list->model()->index(row, 0)),
                 qPrintable(list->model()->index(row, 0).data().toString()));
}

void TestFileList::aCutNameIsShownWholeInATooltip() {
    // At 124 characters with its suffix, the name is meant to be too long for its cell in the
    // list.
    const QString longName = QString(120, QLatin1Char('n')) + QStringLiteral(".txt");
    const QString folder = TheDesktop().newFolder(QStringLiteral("cut name"));
    MakeFile(folder + QStringLiteral("/a.txt"));
    MakeFile(folder + QLatin1Char('/') + longName);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("cut name"));
    TShellListView* list = WindowControlsOf(*form).fileList;
    QApplication::setActiveWindow(form.get());
    // Sends the tool tip request itself instead of resting the mouse and waiting. A tip that is
    // not visible gives an empty string, whatever text QToolTip may still hold.
    const auto tipOver = [list](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(ListedNames(list), QStringList({"a.txt", longName}));
    // The short name is drawn whole: no tool tip.
    QCOMPARE(tipOver(0), QString());
    // The long name comes second on purpose: its tip, still showing, could otherwise be taken for
    // one over the short name.
    QCOMPARE(tipOver(1), longName);
}

void TestFileList::keysWithNothingSelectedStartAtTheFirstFile_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    // Without a selection there is no row to go up from, so Up starts at the first file just as
    // Down does. Only End goes elsewhere, to row 2, the last of the three.
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 2;
}

void TestFileList::keysWithNothingSelectedStartAtTheFirstFile() {
    QFETCH(int, key);
    QFETCH(int, row);
    // The name of the key goes into the folder's name, so each row gets a fresh folder, such as
    // "keys start Home".
    const QString folder = TheDesktop().newFolder(QStringLiteral("keys start ") +
                                                  QString::fromLatin1(QTest::currentDataTag()));
    for (const char* name : {"/a", "/b", "/c"})
        MakeFile(folder + QLatin1String(name));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QFileInfo(folder).fileName());
    TShellListView* list = WindowControlsOf(*form).fileList;
    QApplication::setActiveWindow(form.get());
    list->setFocus();
    // Key handling depends on the focus, which may arrive a little after it is asked for, so the
    // test waits for it.
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(SelectedRows(list).isEmpty());
    QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(SelectedRows(list), QList<int>{row});
    // The form's own idea of the selected file must match the row the view has selected.
    QCOMPARE(form->SelectedListItem()->displayName(), ListedNames(list)[row]);
}

void TestFileList::renameInPlaceSelectsTheNameBeforeTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::newRow("one extension") << "report.doc"
                                   << "report";
    // Only the part behind the last dot is the extension, so "tar" stays in the selection.
    QTest::newRow("two dots") << "archive.tar.gz"
                              << "archive.tar";
    QTest::newRow("no extension") << "README"
                                  << "README";
    // A dot at the very start begins no extension. Otherwise the selection before it would be
    // empty, and typing would put the new name in front of ".profile".
    QTest::newRow("a dot file") << ".profile"
                                << ".profile";
}

void TestFileList::renameInPlaceSelectsTheNameBeforeTheExtension() {
    QFETCH(QString, name);
    QFETCH(QString, selected);
    const QString folder = TheDesktop().newFolder(QStringLiteral("f2 ") + name);
    MakeFile(folder + QLatin1Char('/') + name);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QFileInfo(folder).fileName());
    TShellListView* list = WindowControlsOf(*form).fileList;
    SelectRows(list, {0});
    QApplication::setActiveWindow(form.get());
    list->setFocus();
    // F2 alone sets the selection that is checked here; nothing is selected by hand, unlike in the
    // test that renames.
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), name);
    QCOMPARE(editor->selectedText(), selected);
    // Escape leaves the editor without a rename, and the file must still have its name on disk.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(QFile::exists(folder + QLatin1Char('/') + name));
}

void TestFileList::testDesktopLeavesNothingBehind() {
    const QByteArray home = qgetenv("HOME");
    QString made;
    {
        // A second desktop beside the shared one, in a block of its own, so that its clean-up has
        // run by the time of the checks below.
        const TestDesktop scoped;
        // The folder that holds the desktop, one level up. Checking it rather than the desktop
        // alone also covers what lies around the desktop.
        made = QFileInfo(scoped.path()).path();
        // A name that is not valid UTF-8 is the hard case for the clean-up: a removal that goes
        // through QString cannot name the file, and the folder would then stay because it is not
        // empty.
        const QByteArray latin1Name = QFile::encodeName(scoped.path()) + "/caf\xe9.md";
        FILE* file = fopen(latin1Name.constData(), "w");
        QVERIFY(file);
        fclose(file);
    }
    QVERIFY2(!QFileInfo::exists(made), qPrintable(made));
    // The HOME in force before the block has to be in force again, since the tests' shared desktop
    // goes on being used under it.
    QCOMPARE(qgetenv("HOME"), home);
}

QUORVANE_TEST_MAIN(TestFileList)
#include "tst_filelist.moc"
