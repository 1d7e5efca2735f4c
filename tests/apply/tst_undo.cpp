// "Undo Last Change" and the offer at start-up to put back a change that was cut short, on real
// files: what ends up on disk, to the nanosecond, and what the user is told.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "services/shell/PathText.h"
#include "tests/support/ChangeFixture.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// What an undo must give back exactly.
struct Facts {
    // Seconds and nanoseconds are kept apart, just as stat gives them, so nothing is rounded
    // before the comparison.
    qint64 modifiedSeconds = 0, modifiedNanoseconds = 0;
    qint64 accessedSeconds = 0, accessedNanoseconds = 0;
    mode_t mode = 0;
    // Empty means that the file has no such attribute, which differs from an attribute of zero
    // length. An undo that left an empty record behind would therefore be noticed.
    std::optional<QByteArray> record;
    friend bool operator==(const Facts&, const Facts&) = default;
};

// Looks at the entry itself and doesn't follow a link. A missing file gives nullopt, which equals
// no real Facts, so a file that vanished can't pass for an unchanged one.
std::optional<Facts> factsOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (lstat(name.constData(), &status) != 0)
        return std::nullopt;
    // The values follow the order of the fields: modified, accessed, mode, record. The mask 07777
    // drops the file type and keeps the permission bits with setuid, setgid and sticky.
    Facts facts{status.st_mtim.tv_sec,  status.st_mtim.tv_nsec, status.st_atim.tv_sec,
                status.st_atim.tv_nsec, status.st_mode & 07777, std::nullopt};
    // A record has to fit in these 256 bytes; lgetxattr gives a negative size for a longer one,
    // just as for a missing one.
    char value[256];
    const ssize_t size = lgetxattr(name.constData(), "user.DOSATTRIB", value, sizeof value);
    if (size >= 0)
        facts.record = QByteArray(value, static_cast<qsizetype>(size));
    return facts;
}

// Files with times of their own to the nanosecond, the first one read-only.
QString folderWithOwnTimes(const QString& name, const QStringList& files) {
    const QString folder = FolderWithFiles(name, files);
    long n = 0;
    for (const QString& file : files) {
        const QString path = folder + QLatin1Char('/') + file;
        // utimensat takes the access time first and the modification time second. The counter
        // gives every file its own values: the first has nanoseconds 123456789 and 987654321, the
        // second 123456790 and 987654320, one second later each. Times swapped between files, or
        // cut to milliseconds, would show.
        const timespec times[2] = {{1'300'000'000 + n, 123'456'789 + n},
                                   {1'200'000'000 + n, 987'654'321 - n}};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        // The old value is compared and the counter then moves on for every file, so just the
        // first one gets mode 0444.
        if (n++ == 0)
            chmod(QFile::encodeName(path).constData(), 0444);
    }
    return folder;
}

// Hidden where the file system keeps it, otherwise read-only: either way every file changes.
void chooseHiddenOrReadOnly(TForm5& form, bool hiddenWorks) {
    FilePanelOf(form).attributes.normal->setChecked(false);
    (hiddenWorks ? FilePanelOf(form).attributes.hidden : FilePanelOf(form).attributes.readOnly)
        ->setChecked(true);
}

void pressCtrlZ(TForm5& form) {
    // The key is sent to the list, so the list has the focus first, as when the user works in it.
    WindowControlsOf(form).fileList->setFocus();
    QTest::keyClick(WindowControlsOf(form).fileList, Qt::Key_Z, Qt::ControlModifier);
}

using FactsByName = QMap<QString, std::optional<Facts>>;

// Dot files are included, so a leftover hidden file in the folder makes two maps differ. The map
// is sorted by name, which lets the tests compare keys() and first() directly.
FactsByName factsIn(const QString& folder) {
    FactsByName facts;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        facts[name] = factsOf(folder + QLatin1Char('/') + name);
    return facts;
}

// Answers a run of message boxes in turn, keeping what each said.
void answerBoxes(QList<SeenBox>& seen, QList<QMessageBox::StandardButton> answers) {
    // Ends the chain: with no answers left nothing waits for a further box.
    if (answers.isEmpty())
        return;
    // Each handler owns its copy of the remaining answers, while `seen` is held by reference and
    // must outlive the last box. With Yes and Ok, the first box takes Yes and passes on Ok; the
    // second takes Ok and passes on an empty list.
    WhenModalBox([&seen, answers](QWidget* widget) mutable {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        // Noted before the click, since the click closes the box.
        seen.append({box->windowTitle(), box->text(), box->icon(),
                     static_cast<int>(box->buttons().size()), QMessageBox::NoButton});
        const QMessageBox::StandardButton answer = answers.takeFirst();
        // The next handler is set up before the click, because the click may bring up the next box
        // before it returns.
        answerBoxes(seen, answers);
        // The answer has to be one of the box's own standard buttons: button() gives null for one
        // that isn't there.
        box->button(answer)->click();
    });
}

} // namespace

// Most tests here take the facts of a folder, let the window change it, undo the change and
// compare the facts again. Those about start-up write a journal by hand first and then start the
// window on it. They share one state folder, so the journals in it are cleared before each test.
class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void undoAfterSingleFileGivesBackTimesAttributesAndName();
    void undoAfterMultipleFilesGivesBackEveryFile();
    void fileChangedSinceIsLeftAloneAndNamed();
    void undoIsItselfUndone();
    void aChangeThatChangedNothingKeepsTheOneBeforeUndoable();
    void theEntryActedOnStaysSelected_data();
    void theEntryActedOnStaysSelected();
    void undoWithNothingToUndoSaysSo();
    void journalThatCannotBeWrittenChangesNothing();
    void startUpOffer_data();
    void startUpOffer();
    void damagedJournalIsToldAndRemoved();
    void journalOthersMayWriteIsLeftAloneAndTold();

private:
    // This has to be the folder the program itself uses under XDG_STATE_HOME; otherwise journals
    // written by hand would not be found at start-up.
    QString journalFolder() const { return state_.path() + QStringLiteral("/quorvane"); }
    QTemporaryDir state_;
};

void TestUndo::initTestCase() {
    StartWindowTests();
    // Set before the first window is made, so the tests neither see nor change the journals of the
    // user who runs them.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
}

void TestUndo::init() {
    // Runs before every test and every data row. A journal left by an earlier one would bring up
    // the start-up offer, or give the new window something to undo.
    QDir(journalFolder()).removeRecursively();
}

void TestUndo::undoAfterSingleFileGivesBackTimesAttributesAndName() {
    const QString folder =
        folderWithOwnTimes(QStringLiteral("undosingle"), {QStringLiteral("a.txt")});
    // Depends on the file system the folder is on, so it is tried there and not assumed.
    const bool hiddenWorks = UserXattrsWork(folder);
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("undosingle"), {0});
    // Nothing to undo yet; the menu has it after its three items and a separator.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(), QStringLiteral("Undo Last Change"));
    QVERIFY(!WindowControlsOf(*form).listMenu.undo->isEnabled());
    const QList<QAction*> items = WindowControlsOf(*form).listMenu.menu->actions();
    // Six entries: three items, the separator, Undo and one more after it.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0], WindowControlsOf(*form).listMenu.refresh);
    QCOMPARE(items[2], WindowControlsOf(*form).listMenu.properties);
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4], WindowControlsOf(*form).listMenu.undo);

    SetPanelTimes(*form);
    chooseHiddenOrReadOnly(*form, hiddenWorks);
    // Only the part before the dot is typed; the extension has its own field and stays, hence
    // renamed.txt below.
    FilePanelOf(*form).name->setText(QStringLiteral("renamed"));
    const BoxCatcher boxes;
    PressApply(*form);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("renamed.txt")});
    // The file has a new name, so the two maps share no key. Their first values are compared
    // instead, to show that more than the name has changed.
    QVERIFY(factsIn(folder).first() != before.first());
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
    QVERIFY(WindowControlsOf(*form).listMenu.undo->isEnabled());

    pressCtrlZ(*form);
    // Comparing the whole maps checks the name, both times, the mode and the record in one go, and
    // also that no second file is left.
    QCOMPARE(factsIn(folder), before);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    // The list and the panel show what is on disk.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(folder + QStringLiteral("/a.txt")));
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("a"));
    // folderWithOwnTimes made the first file read-only, so the panel has to show that again
    // whichever attribute was chosen above.
    QVERIFY(FilePanelOf(*form).attributes.readOnly->isChecked());
    QVERIFY(QDir(journalFolder()).isEmpty());
}

void TestUndo::undoAfterMultipleFilesGivesBackEveryFile() {
    const QStringList names{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")};
    const QString folder = folderWithOwnTimes(QStringLiteral("undomultiple"), names);
    const bool hiddenWorks = UserXattrsWork(folder);
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("undomultiple"), {0, 1, 2});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    SetPanelTimes(*form);
    chooseHiddenOrReadOnly(*form, hiddenWorks);
    SeenBox warning;
    // The answer is set up before Apply is pressed, because the question about several files comes
    // up during the press.
    AnswerMessageBox(warning, QMessageBox::Yes);
    PressApply(*form);
    for (const QString& name : names)
        QVERIFY(factsIn(folder)[name] != before[name]);
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (3 files)"));

    const BoxCatcher boxes;
    // No name is put back: the rows are what they were, and the list is not read again.
    const QSignalSpy reads(WindowControlsOf(*form).fileList->shellModel(),
                           &QAbstractItemModel::modelReset);
    WindowControlsOf(*form).listMenu.undo->trigger();
    QCOMPARE(factsIn(folder), before);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    // A reset of the model would mean the list was read again, which only a changed name calls
    // for.
    QCOMPARE(reads.count(), 0);
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), names);
}

void TestUndo::fileChangedSinceIsLeftAloneAndNamed() {
    const QString folder = folderWithOwnTimes(QStringLiteral("undochanged"),
                                              {QStringLiteral("kept"), QStringLiteral("touched")});
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("undochanged"), {0, 1});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    SetPanelTimes(*form);
    SeenBox warning;
    AnswerMessageBox(warning, QMessageBox::Yes);
    PressApply(*form);
    // Someone else changes one of them.
    const QString touched = folder + QStringLiteral("/touched");
    // These times match neither the state before the change nor the one Apply wrote, so the undo
    // can tell that someone else has been at the file.
    const timespec times[2] = {{5, 5}, {6, 6}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(touched).constData(), times, 0), 0);
    const std::optional<Facts> touchedFacts = factsOf(touched);

    SeenBox report;
    AnswerMessageBox(report, QMessageBox::Ok);
    WindowControlsOf(*form).listMenu.undo->trigger();
    QTRY_VERIFY(!report.text.isEmpty());
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.text, QStringLiteral("1 file put back:\nkept\n\n"
                                         "1 file left alone:\ntouched: it has been changed since"));
    // The two files are judged by different measures: "kept" must be back at its first state,
    // while "touched" must still have what the other program gave it.
    QCOMPARE(factsOf(folder + QStringLiteral("/kept")), before[QStringLiteral("kept")]);
    QCOMPARE(factsOf(touched), touchedFacts);
    // What was put back is the change to undo now.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
}

// An undo counts as a change of its own, so pressing Ctrl+Z again brings the change back instead
// of going one step further into the past. The file goes from u.txt to u.md, then u.txt, u.md and
// u.txt again, and at each stop the facts must be exact.
void TestUndo::undoIsItselfUndone() {
    const QString folder =
        folderWithOwnTimes(QStringLiteral("undoundo"), {QStringLiteral("u.txt")});
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("undoundo"), {0});
    SetPanelTimes(*form);
    FilePanelOf(*form).extension->setText(QStringLiteral("md"));
    const BoxCatcher boxes;
    PressApply(*form);
    // Kept so that the second Ctrl+Z can be held against what Apply really left on disk, not
    // against the values typed in.
    const FactsByName after = factsIn(folder);
    QCOMPARE(after.keys(), QStringList{QStringLiteral("u.md")});

    pressCtrlZ(*form);
    QCOMPARE(factsIn(folder), before);
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
    pressCtrlZ(*form);
    QCOMPARE(factsIn(folder), after);
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(folder + QStringLiteral("/u.md")));
    pressCtrlZ(*form);
    QCOMPARE(factsIn(folder), before);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TestUndo::aChangeThatChangedNothingKeepsTheOneBeforeUndoable() {
    const QString folder = folderWithOwnTimes(QStringLiteral("undokept"),
                                              {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    const bool hiddenWorks = UserXattrsWork(folder);
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("undokept"), {0});
    SetPanelTimes(*form);
    chooseHiddenOrReadOnly(*form, hiddenWorks);
    {
        // The catcher lives only for this Apply, so it is gone when the refusal further down is to
        // be answered.
        const BoxCatcher boxes;
        PressApply(*form);
    }
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));

    // b.txt is changed by another program while the panel shows it: its apply is refused.
    SelectRows(WindowControlsOf(*form).fileList, {1});
    const QString other = folder + QStringLiteral("/b.txt");
    const timespec times[2] = {{5, 5}, {6, 6}};
    // The order matters: b.txt was selected before this, so the panel still holds its old state
    // and Apply finds that the file no longer matches it.
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
    const std::optional<Facts> otherFacts = factsOf(other);
    SetPanelTimes(*form);
    SeenBox report;
    AnswerMessageBox(report, QMessageBox::Ok);
    PressApply(*form);
    QTRY_VERIFY(!report.text.isEmpty());
    QVERIFY2(report.text.contains(QStringLiteral("changed by another program")),
             qPrintable(report.text));
    // A refused Apply writes nothing: the file still has the times set just above, not those of
    // the panel.
    QCOMPARE(factsOf(other), otherFacts);

    // What can still be undone is the change of a.txt.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             QStringLiteral("Undo Last Change (1 file)"));
    const BoxCatcher boxes;
    WindowControlsOf(*form).listMenu.undo->trigger();
    // The undo goes to a.txt although b.txt is the selected row, so it follows the last change and
    // not the selection.
    QCOMPARE(factsOf(folder + QStringLiteral("/a.txt")), before[QStringLiteral("a.txt")]);
    QCOMPARE(factsOf(other), otherFacts);
}

// The strings choose the branches in the test and also become part of the folder's name.
void TestUndo::theEntryActedOnStaysSelected_data() {
    QTest::addColumn<QString>("second");
    QTest::newRow("Apply! refused: changed by another program") << "changed since";
    QTest::newRow("Apply! whose new name is taken") << "name taken";
    QTest::newRow("Apply! with nothing changed") << "nothing";
    QTest::newRow("renamed in place to a taken name") << "in place";
}

// a.txt is renamed z.txt; then whatever the user does to b.txt, b.txt stays selected (not z.txt,
// the file of the change before), and Undo gives a.txt its name back.
void TestUndo::theEntryActedOnStaysSelected() {
    QFETCH(QString, second);
    // remove() changes the string it is called on, so it works on a copy and `second` stays fit
    // for the comparisons below. "name taken" gives the folder actednametaken, so each row has
    // files of its own.
    const QString name = QStringLiteral("acted") + QString(second).remove(QLatin1Char(' '));
    const QString folder = folderWithOwnTimes(
        name, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    auto form = FormOn(name, {0});
    FilePanelOf(*form).name->setText(QStringLiteral("z"));
    {
        const BoxCatcher boxes;
        PressApply(*form);
    }
    // The rename moves the first file to the end of the list. The order is checked here because
    // the next step picks b.txt by its new row, 0.
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList),
                 QStringList({"b.txt", "c.txt", "z.txt"}));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    const QString b = folder + QStringLiteral("/b.txt");
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(b));

    BoxCatcher boxes;
    if (second == QLatin1String("in place")) {
        WindowControlsOf(*form).fileList->setFocus();
        QTest::keyClick(WindowControlsOf(*form).fileList, Qt::Key_F2);
        // The list has a line edit as its child only while a name is being edited, so finding none
        // means that F2 did not start an edit.
        auto* editor = WindowControlsOf(*form).fileList->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The whole name is selected so that the typed text replaces the extension too, whatever
        // the editor had selected at first.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("c.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("Rename to c.txt failed.")});
    } else {
        if (second == QLatin1String("changed since")) {
            const timespec times[2] = {{5, 5}, {6, 6}};
            QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(b).constData(), times, 0), 0);
        }
        if (second == QLatin1String("name taken"))
            FilePanelOf(*form).name->setText(QStringLiteral("c"));
        PressApply(*form);
        // Apply without a change brings up no box, so waiting for one would fail in that row.
        if (second != QLatin1String("nothing"))
            QTRY_COMPARE(boxes.texts().size(), 1);
    }
    // The list may still be catching up, so the test waits for a selected item before it reads the
    // path through the pointer.
    QTRY_VERIFY(form->SelectedListItem());
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(b));

    // The last change that changed something is the rename of a.txt.
    WindowControlsOf(*form).listMenu.undo->trigger();
    // Had the failed or empty step replaced the rename as the last change, a.txt would not come
    // back here.
    QVERIFY(QFile::exists(folder + QStringLiteral("/a.txt")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/z.txt")));
    QVERIFY(QFile::exists(b));
}

void TestUndo::undoWithNothingToUndoSaysSo() {
    folderWithOwnTimes(QStringLiteral("undonone"), {QStringLiteral("a.txt")});
    auto form = FormOn(QStringLiteral("undonone"), {0});
    // Shortcuts are matched for the active window, so the form is made active before the key is
    // sent.
    QApplication::setActiveWindow(form.get());
    SeenBox said;
    AnswerMessageBox(said, QMessageBox::Ok);
    // The menu's item is disabled while there is nothing to undo, so it is the key that leads to
    // this message.
    pressCtrlZ(*form);
    QTRY_COMPARE(said.text, QStringLiteral("There is no change to undo."));
}

void TestUndo::journalThatCannotBeWrittenChangesNothing() {
    const QString folder =
        folderWithOwnTimes(QStringLiteral("nojournal"), {QStringLiteral("n.txt")});
    const FactsByName before = factsIn(folder);
    auto form = FormOn(QStringLiteral("nojournal"), {0});
    // Taken before the attempt, to show afterwards that the refusal left the menu's offer as it
    // was.
    const QString undoText = WindowControlsOf(*form).listMenu.undo->text();
    // The journal's folder would be inside a file.
    const QString blocker = state_.path() + QStringLiteral("/blocker");
    MakeFile(blocker);
    // The window is already running, so this takes effect because the folder is looked up when a
    // change is applied.
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocker));
    SetPanelTimes(*form);
    FilePanelOf(*form).name->setText(QStringLiteral("other"));
    SeenBox refusal;
    AnswerMessageBox(refusal, QMessageBox::Ok);
    PressApply(*form);
    // Put back before the checks: a failing check leaves the function, and the later tests would
    // then run with the blocked folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    QFile::remove(blocker);

    QCOMPARE(refusal.icon, QMessageBox::Critical);
    QVERIFY2(refusal.text.startsWith(QLatin1String("Nothing was changed: the journal")),
             qPrintable(refusal.text));
    QVERIFY2(refusal.text.contains(QLatin1String("Not a directory")), qPrintable(refusal.text));
    // Neither the times nor the new name got through, so the journal has to be written before the
    // first file is touched.
    QCOMPARE(factsIn(folder), before);
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(), undoText);
}

// The two flags are independent: the user's answer, and whether the second file was changed by
// someone else after the stop. The four rows cover every pairing.
void TestUndo::startUpOffer_data() {
    QTest::addColumn<bool>("putBack");
    QTest::addColumn<bool>("touchedSince");
    QTest::newRow("put back") << true << false;
    QTest::newRow("finish") << false << false;
    QTest::newRow("put back, one changed since") << true << true;
    QTest::newRow("finish, one changed since") << false << true;
}

// A change of three files cut short: the first journaled one half-changed (its record written
// with the write permission lent, its times not yet), the second whole, the third never reached
// (not even journaled). Either answer leaves no file half-changed or writable.
void TestUndo::startUpOffer() {
    QFETCH(bool, putBack);
    QFETCH(bool, touchedSince);
    const QString folder = folderWithOwnTimes(QStringLiteral("cutshort"),
                                              {QStringLiteral("c1"), QStringLiteral("c2")});
    // The half-changed state is made by writing the record without the times, so it needs a file
    // system that keeps such a record.
    if (!UserXattrsWork(folder))
        QSKIP("this file system keeps no user extended attributes");
    const FactsByName before = factsIn(folder);
    const EntryChange change{
        981'173'106'789, 1'000'000'000'123, 1'100'000'000'456, attr::ReadOnly | attr::Hidden, {}};
    std::vector<JournalEntry> journaled;
    FactsByName after;
    for (const QString& name : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        JournalEntry entry{NativePathOf(folder + QLatin1Char('/') + name), {}, {}, {}};
        std::error_code error;
        // The first state is read while the file is still untouched; the steps that fake the stop
        // come after this loop.
        QVERIFY(ReadEntryState(entry.path, entry.before, error));
        // Worked out from the first state and the change without touching the file, so it gives
        // both the journal's entry and the facts that finishing must lead to.
        entry.after = ExpectedAfter(entry.before, change);
        const EntryState& a = entry.after;
        after[name] =
            Facts{a.modifiedExact.seconds,     a.modifiedExact.nanoseconds,
                  a.accessedExact.seconds,     a.accessedExact.nanoseconds,
                  static_cast<mode_t>(a.mode), QByteArray::fromStdString(a.storedRecord.value())};
        journaled.push_back(entry);
    }
    const QByteArray first = QFile::encodeName(folder + QStringLiteral("/c1"));
    // c1 starts as 0444. Without the write permission an ordinary user couldn't set the attribute
    // in the next step, so the mode goes to 0644 first and stays there, as after a stop at this
    // point.
    QCOMPARE(chmod(first.constData(), 0644), 0);
    const std::string& record = *journaled[0].after.storedRecord;
    QCOMPARE(setxattr(first.constData(), "user.DOSATTRIB", record.data(), record.size(), 0), 0);
    // c2 is changed by the program's own routine, and the next check confirms that the state
    // worked out beforehand is the one really on disk.
    QVERIFY(ChangeEntry(journaled[1].path, journaled[1].before, change).succeeded());
    QCOMPARE(factsOf(folder + QStringLiteral("/c2")), after[QStringLiteral("c2")]);
    QDir().mkpath(journalFolder());
    QFile left(journalFolder() + QStringLiteral("/change-1.journal"));
    QVERIFY(left.open(QIODevice::WriteOnly));
    // The 3 is the number of files in the whole change, while just two entries are written. The
    // difference is the one file "not yet reached" in the offer.
    const std::string bytes = EncodeJournal(journaled, 3);
    left.write(bytes.data(), static_cast<qint64>(bytes.size()));
    left.close();
    const QString second = folder + QStringLiteral("/c2");
    // Comes after c2 was fully changed, so the file matches neither of its two journaled states
    // and has to be left alone with either answer.
    if (touchedSince) {
        const timespec times[2] = {{5, 5}, {6, 6}};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(second).constData(), times, 0), 0);
    }
    // Taken after that touch, so for c2 it holds the other program's times, which must survive.
    const FactsByName cutShort = factsIn(folder);

    QList<SeenBox> boxes;
    // The first answer is for the offer, the second for the report after it. They are set up
    // before the window starts, since the offer comes during start-up.
    answerBoxes(boxes, {putBack ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Ok});
    auto form = StartedForm();
    QTRY_COMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].title, QStringLiteral("Quorvane"));
    QCOMPARE(boxes[0].buttons, 2);
    // The counts add up to 3: c2 changed, c1 half-changed, one not reached. If c2 was touched, it
    // moves from "changed" to "changed since". The writable read-only file is c1 with its lent
    // permission. Finishing covers the 2 journaled files and leaves 3 - 2 = 1 as it is.
    QCOMPARE(boxes[0].text,
             QStringLiteral("Quorvane was stopped in the middle of a change to 3 files: ") +
                 (touchedSince ? QStringLiteral("1 half-changed, 1 not yet reached, 1 changed "
                                                "since by someone else or gone (left alone).")
                               : QStringLiteral("1 changed, 1 half-changed, 1 not yet reached.")) +
                 QStringLiteral("\n\n1 read-only file is writable until this is done.\n\n"
                                "Finishing it changes the 2 files it had begun with; the other 1 "
                                "stay as they are.\n\n"
                                "Put everything back as it was before the change, or finish the "
                                "change? Either way nothing is left half-changed, and the journal "
                                "of the change is kept until it is done."));
    QVERIFY(!QFile::exists(left.fileName()));
    const FactsByName wanted = putBack ? before : after;
    // The mode is part of the facts, so with either answer this also shows that the lent write
    // permission was taken back.
    QCOMPARE(factsOf(folder + QStringLiteral("/c1")), wanted[QStringLiteral("c1")]);
    if (touchedSince)
        QCOMPARE(factsOf(second), cutShort[QStringLiteral("c2")]);
    else
        QCOMPARE(factsOf(second), wanted[QStringLiteral("c2")]);
    const QString leftAlone =
        QStringLiteral("\n\n1 file left alone:\nc2: it has been changed since");
    // When finishing, c2 already has its final state, so the report lists it apart from c1, the
    // file that still had to be written.
    if (putBack)
        QCOMPARE(boxes[1].text, touchedSince ? QStringLiteral("1 file put back:\nc1") + leftAlone
                                             : QStringLiteral("2 files put back:\nc1\nc2"));
    else
        QCOMPARE(boxes[1].text,
                 touchedSince ? QStringLiteral("1 file finished:\nc1") + leftAlone
                              : QStringLiteral("1 file finished:\nc1\n\n"
                                               "1 file already as the change makes them:\nc2"));
    // Putting back is a change that can be undone, with 2 files or, when c2 was left alone, 1.
    // After finishing, the menu offers nothing, so its text carries no count.
    QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
             putBack ? QStringLiteral("Undo Last Change (%1)")
                           .arg(touchedSince ? QStringLiteral("1 file") : QStringLiteral("2 files"))
                     : QStringLiteral("Undo Last Change"));
}

void TestUndo::damagedJournalIsToldAndRemoved() {
    const QString folder = folderWithOwnTimes(QStringLiteral("damaged"), {QStringLiteral("d1")});
    const FactsByName before = factsIn(folder);
    JournalEntry entry{NativePathOf(folder + QStringLiteral("/d1")), {}, {}, {}};
    std::error_code error;
    QVERIFY(ReadEntryState(entry.path, entry.before, error));
    // Both states are the same and true to the disk, so the damage made below is the one thing
    // wrong with this journal.
    entry.after = entry.before;
    std::string bytes = EncodeJournal(std::vector<JournalEntry>{entry});
    // Flips the lowest bit of the last byte. The length stays right, so the damage has to be found
    // from the content.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    QDir().mkpath(journalFolder());
    QFile left(journalFolder() + QStringLiteral("/change-2.journal"));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(bytes.data(), static_cast<qint64>(bytes.size()));
    left.close();

    QList<SeenBox> boxes;
    // One answer is enough: with a journal that can't be read there is no choice to offer, only a
    // message.
    answerBoxes(boxes, {QMessageBox::Ok});
    auto form = StartedForm();
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("Quorvane was stopped in the middle of a change, but "
                                           "its journal cannot be used (the journal is damaged): "
                                           "nothing was put back. The journal was removed."));
    // Removing it keeps the next start from telling the same thing again.
    QVERIFY(!QFile::exists(left.fileName()));
    QCOMPARE(factsIn(folder), before);
}

// A journal that others may write (or of another user) could have been made to restore chosen
// modes, times and names: it is never acted on, stays where it is, and the user is told.
void TestUndo::journalOthersMayWriteIsLeftAloneAndTold() {
    const QString folder = folderWithOwnTimes(QStringLiteral("forged"), {QStringLiteral("g1")});
    const FactsByName before = factsIn(folder);
    JournalEntry entry{NativePathOf(folder + QStringLiteral("/g1")), {}, {}, {}};
    std::error_code error;
    QVERIFY(ReadEntryState(entry.path, entry.before, error));
    entry.after = entry.before;
    // The state after the change equals the file on disk, so judged by content alone this entry
    // could be put back. Doing so would give the file the setuid bit and let everyone write it.
    entry.before.mode = 04777;
    const std::string bytes = EncodeJournal(std::span(&entry, 1));
    QDir().mkpath(journalFolder());
    QFile left(journalFolder() + QStringLiteral("/change-3.journal"));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(bytes.data(), static_cast<qint64>(bytes.size()));
    left.close();
    // Set by chmod because the mode of a newly made file depends on the umask. With 0666 the group
    // and others may write the journal, and that alone has to lead to the refusal.
    QCOMPARE(chmod(QFile::encodeName(left.fileName()).constData(), 0666), 0);

    QList<SeenBox> boxes;
    answerBoxes(boxes, {QMessageBox::Ok});
    auto form = StartedForm();
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Quorvane left the journal %1 alone: it belongs to another user, or "
                            "others may write it, so what it says cannot be trusted. Nothing was "
                            "put back.")
                 .arg(left.fileName()));
    // Unlike the damaged journal, this one stays in its place.
    QVERIFY(QFile::exists(left.fileName()));
    // The mode is compared too, so this shows that 04777 never reached the file.
    QCOMPARE(factsIn(folder), before);
    QFile::remove(left.fileName());
}

QUORVANE_TEST_MAIN(TestUndo)
#include "tst_undo.moc"
