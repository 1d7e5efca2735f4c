// "Apply!" on real files: what ends up on disk, and what the user is told.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "apply/ApplyProgress.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/FileAttributes.h"
#include "services/PlayDates.h"
#include "services/shell/PathText.h"
#include "tests/support/ChangeFixture.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A new QFileInfo is made on every call, so the time comes from disk rather than from a cached
// stat. Two results can be compared as plain integers, to the millisecond.
qint64 modifiedMs(const QString& path) {
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// Copies the clock reading field by field and labels it UTC without converting anything.
// PanelTimes are compared the same way, so a reading such as 03:30:00.776 is matched as written
// and the local zone's clock changes cannot shift it during the comparison.
QDateTime plainOf(TDateTime value) {
    const DateTimeFields f = SplitDateTime(value);
    return QDateTime(QDate(f.year, f.month, f.day),
                     QTime(f.hour, f.minute, f.second, f.millisecond), Qt::UTC);
}

// The state that choose() and chooseFolder() bring a panel into. None means "Normal" unticked and
// no radio button chosen. Test data carries these values as int and casts them back.
enum class Choice { Normal, None, ReadOnly, Hidden, System };

// An expected outcome: the attributes the entry had before.
constexpr std::uint32_t keptAsItWas = ~0u;

// Sets the tick of "Normal" first, then at most one radio button. Checking a radio button clears
// its siblings through their auto-exclusive group, so the previous choice needs no explicit reset.
void choose(TForm5& form, Choice choice) {
    FilePanelOf(form).attributes.normal->setChecked(choice == Choice::Normal);
    if (choice == Choice::ReadOnly)
        FilePanelOf(form).attributes.readOnly->setChecked(true);
    if (choice == Choice::Hidden)
        FilePanelOf(form).attributes.hidden->setChecked(true);
    if (choice == Choice::System)
        FilePanelOf(form).attributes.system->setChecked(true);
    if (choice == Choice::None) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked from code.
        // Exclusivity is therefore lifted from each button while it is cleared, then put back so
        // that later choices exclude each other again.
        for (QRadioButton* radio :
             {FilePanelOf(form).attributes.readOnly, FilePanelOf(form).attributes.hidden,
              FilePanelOf(form).attributes.system}) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    }
}

// The counterpart of choose() for the folder panel, with the same way of reaching "nothing
// chosen". At most one of the branches runs, so their order does not matter.
void chooseFolder(TForm5& form, Choice choice) {
    FolderPanelOf(form).attributes.normal->setChecked(choice == Choice::Normal);
    if (choice == Choice::None) {
        for (QRadioButton* radio :
             {FolderPanelOf(form).attributes.readOnly, FolderPanelOf(form).attributes.system,
              FolderPanelOf(form).attributes.hidden}) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    }
    if (choice == Choice::ReadOnly)
        FolderPanelOf(form).attributes.readOnly->setChecked(true);
    if (choice == Choice::Hidden)
        FolderPanelOf(form).attributes.hidden->setChecked(true);
    if (choice == Choice::System)
        FolderPanelOf(form).attributes.system->setChecked(true);
}

// Starts a file read-only and, where the file system keeps it, system too, so that every
// outcome must clear something.
void giveMixedAttributes(const QString& path) {
    // The error is filled but not looked at: a file system that cannot keep the system attribute
    // still leaves a usable read-only file, and callers read back what was really kept.
    std::error_code error;
    // This comes before the chmod because user extended attributes can be written only while the
    // file grants write permission. With mode 0444 set first, an ordinary user could no longer
    // store the record.
    ReplaceAttributes(NativePathOf(path), attr::System, error);
    QVERIFY(chmod(QFile::encodeName(path).constData(), 0444) == 0);
}

// Keeps the three attributes that the panels offer and drops others such as Directory or Archive,
// so results compare directly with one expected value. A failed read is handed on as
// attr::Invalid, because masking it could make it look like a real set of attributes.
std::uint32_t settableBits(const QString& path) {
    const std::uint32_t bits = ReadAttributes(NativePathOf(path));
    return bits == attr::Invalid ? bits : bits & (attr::ReadOnly | attr::Hidden | attr::System);
}

// Keeps the report box that an apply shows; on Multiple Files "Yes" is the answer to the question
// that comes first.
void catchReport(SeenBox& report, bool asked) {
    if (!asked) {
        AnswerMessageBox(report, QMessageBox::Ok);
        return;
    }
    // The catcher for the report is armed inside the question's handler and before "Yes" is
    // clicked. Armed at the start, it would meet the question instead; armed after the click, it
    // could come too late, since the click lets the apply go on.
    WhenModalBox([&report](QWidget* question) {
        AnswerMessageBox(report, QMessageBox::Ok);
        qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
    });
}

// What a write to an entry would change: its status change time, times, permissions, record.
struct Written {
    // Kept as seconds and nanoseconds, so that a rewrite within the same millisecond still shows.
    statx_timestamp changed{}, modified{}, accessed{};
    mode_t mode = 0;
    QByteArray record;
    // Tells a missing record from an empty one, as both leave the byte array empty.
    bool hasRecord = false;

    // Takes a snapshot of the entry itself, not of what a link points to. Both calls below avoid
    // following links, because the link used in nothingChangedWritesNothing() points to a name
    // that does not exist.
    static Written of(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        struct statx status {};
        statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status);
        // The values are matched to the fields by position. The three timestamps share a type, so
        // swapping two of them would compile and mislabel the differences.
        Written written{
            status.stx_ctime, status.stx_mtime, status.stx_atime, status.stx_mode, {}, false};
        char value[256];
        const ssize_t size = lgetxattr(native.constData(), "user.DOSATTRIB", value, sizeof value);
        // lgetxattr returns -1 when there is no record to read and 0 for an empty one, so zero
        // still counts as having a record.
        written.hasRecord = size >= 0;
        if (size > 0)
            written.record = QByteArray(value, int(size));
        return written;
    }
    // Returns the names of what differs, such as "change time, permissions", or an empty string
    // when the two snapshots agree. Comparing the result with QString() thus makes a failing test
    // print what was written.
    QString differences(const Written& other) const {
        QStringList parts;
        const auto same = [](const statx_timestamp& a, const statx_timestamp& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        // The most sensitive of these checks: the kernel moves the change time on any change to an
        // entry's metadata, even when a write puts back the same value that was there before.
        if (!same(changed, other.changed))
            parts << QStringLiteral("change time");
        if (!same(modified, other.modified))
            parts << QStringLiteral("modified time");
        if (!same(accessed, other.accessed))
            parts << QStringLiteral("accessed time");
        if (mode != other.mode)
            parts << QStringLiteral("permissions");
        if (hasRecord != other.hasRecord || record != other.record)
            parts << QStringLiteral("stored record");
        return parts.join(QStringLiteral(", "));
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase(). A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row;
// such pairs must keep matching names.
class TestApply : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void singleFileWritesTimesAttributeAndName();
    void attributeOutcomes_data();
    void attributeOutcomes();
    void unchangedNameIsNotRenamed();
    void emptiedExtensionLeavesNoTrailingDot();
    void invalidNameChangesNothing_data();
    void invalidNameChangesNothing();
    void nameThatIsNotUtf8KeepsItsBytes();
    void multipleFilesNoTouchesNothing();
    void multipleFilesYesChangesEverySelectedFile();
    void vanishedFileIsReportedAndOthersStillChange();
    void folderOutcomes_data();
    void folderOutcomes();
    void arrowsChooseTheRadioReached_data();
    void arrowsChooseTheRadioReached();
    void dotNameStaysHiddenAndSaysWhy_data();
    void dotNameStaysHiddenAndSaysWhy();
    void skippedLocalTimesAreToldOncePerStamp_data();
    void skippedLocalTimesAreToldOncePerStamp();
    void longApplyShowsItsProgressInABar();
    void nothingChangedWritesNothing_data();
    void nothingChangedWritesNothing();
    void renameOutOfADotNameKeepsHiddenChosen();
};

void TestApply::initTestCase() {
    StartWindowTests();
}

// Applies times, an attribute and a new name in one go, then looks for all of them under the new
// name. This shows that the parts do not undo one another, for example that the rename does not
// lose the times.
void TestApply::singleFileWritesTimesAttributeAndName() {
    const QString folder = FolderWithFiles(QStringLiteral("single"),
                                           {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // Decides how much can be expected. Without user extended attributes the test falls back to
    // read-only, which permissions alone can hold, and leaves the creation time unchecked.
    const bool hiddenWorks = UserXattrsWork(folder);
    giveMixedAttributes(folder + QStringLiteral("/b.txt"));
    // Row 1 is b.txt, as a.txt sorts before it.
    auto form = FormOn(QStringLiteral("single"), {1});
    const PanelTimes times;
    SetPanelTimes(*form, times);
    choose(*form, hiddenWorks ? Choice::Hidden : Choice::ReadOnly);
    FilePanelOf(*form).name->setText(QStringLiteral("renamed"));
    FilePanelOf(*form).extension->setText(QStringLiteral("md"));
    // Has to exist before the press, because a message box would appear while "Apply!" is still
    // running. No text collected means that nothing was reported.
    const BoxCatcher boxes;
    PressApply(*form);

    const QString renamed = folder + QStringLiteral("/renamed.md");
    QVERIFY(!QFile::exists(folder + QStringLiteral("/b.txt")));
    QVERIFY(QFile::exists(renamed));
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    TDateTime created, modified, accessed;
    QVERIFY(ReadFileDates(NativePathOf(renamed), created, modified, accessed));
    QCOMPARE(plainOf(modified), times.modified);
    QCOMPARE(plainOf(accessed), times.accessed);
    if (hiddenWorks) {
        QCOMPARE(plainOf(created), times.created);
        QCOMPARE(settableBits(renamed), attr::Hidden);
    } else {
        QCOMPARE(settableBits(renamed), attr::ReadOnly);
    }
    // The renamed file is selected again, wherever the new name sorts.
    QCOMPARE(form->SelectedCount(), 1);
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(renamed));
}

// Makes ten rows: the five cases below, once on the single-file tab and once on the multiple-files
// tab. The row names read like "multiple, hidden".
void TestApply::attributeOutcomes_data() {
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<int>("choice");
    QTest::addColumn<std::uint32_t>("expected");
    QTest::addColumn<bool>("needsXattrs");
    const struct {
        const char* name;
        Choice choice;
        std::uint32_t bits;
        bool xattrs;
    } cases[] = {
        {"normal checked", Choice::Normal, 0, false},
        // The panel shows no attribute chosen: each file keeps its own.
        {"nothing checked", Choice::None, keptAsItWas, false},
        {"read-only", Choice::ReadOnly, attr::ReadOnly, false},
        {"hidden", Choice::Hidden, attr::Hidden, true},
        {"system", Choice::System, attr::System, true},
    };
    // The choice is passed as an int because the column was declared so; the test casts it back to
    // Choice.
    for (bool multiple : {false, true})
        for (const auto& c : cases)
            QTest::addRow("%s, %s", multiple ? "multiple" : "single", c.name)
                << multiple << int(c.choice) << c.bits << c.xattrs;
}

void TestApply::attributeOutcomes() {
    QFETCH(bool, multiple);
    QFETCH(int, choice);
    QFETCH(std::uint32_t, expected);
    QFETCH(bool, needsXattrs);
    const QString folder =
        FolderWithFiles(QStringLiteral("outcomes"), {QStringLiteral("f1"), QStringLiteral("f2")});
    if (needsXattrs && !UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // Both files start with the same attributes, so one expected value serves for both, including
    // the "nothing checked" rows.
    for (const char* name : {"/f1", "/f2"})
        giveMixedAttributes(folder + QLatin1String(name));
    // The marker is replaced by what the file really holds, read back before the form touches it.
    // That is read-only plus system where the record could be stored, and read-only alone
    // otherwise.
    if (expected == keptAsItWas)
        expected = settableBits(folder + QStringLiteral("/f1"));
    auto form = FormOn(QStringLiteral("outcomes"), multiple ? QList<int>{0, 1} : QList<int>{0});
    if (multiple)
        WindowControlsOf(*form).tabs->setCurrentIndex(1);
    choose(*form, Choice(choice));
    SeenBox warning;
    // Only the multiple-files tab asks first. The answer is arranged before the press, since the
    // modal box blocks the call that opens it.
    if (multiple)
        AnswerMessageBox(warning, QMessageBox::Yes);
    PressApply(*form);
    QCOMPARE(settableBits(folder + QStringLiteral("/f1")), expected);
    if (multiple) {
        QCOMPARE(warning.title, QStringLiteral("Warning"));
        // The wording is compared exactly, including the carriage returns that separate its lines.
        QCOMPARE(warning.text, QStringLiteral("Warning!\rThis Will Apply These Setting To ALL OF "
                                              "THE SELECTED FILES\rDo You Want To Continue"));
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.defaultButton, QMessageBox::Yes);
        QCOMPARE(settableBits(folder + QStringLiteral("/f2")), expected);
    }
}

// Presses "Apply!" with the name fields as the form filled them. Treating the unchanged name as a
// rename onto itself could end in a "File exists" refusal, which the box catcher would show.
void TestApply::unchangedNameIsNotRenamed() {
    const QString folder =
        FolderWithFiles(QStringLiteral("unchanged"), {QStringLiteral("keep.txt")});
    auto form = FormOn(QStringLiteral("unchanged"), {0});
    // Writing attributes or times leaves the birth time alone, while a file recreated under the
    // same name gets a new one. Comparing it before and after detects such a replacement, which
    // the folder listing could not show.
    const qint64 before =
        QFileInfo(folder + QStringLiteral("/keep.txt")).birthTime().toMSecsSinceEpoch();
    const BoxCatcher boxes;
    PressApply(*form);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    QCOMPARE(QFileInfo(folder + QStringLiteral("/keep.txt")).birthTime().toMSecsSinceEpoch(),
             before);
    QCOMPARE(form->SelectedListItem()->path, NativePathOf(folder + QStringLiteral("/keep.txt")));
}

// With the extension emptied, notes.txt has to become "notes" and not "notes.", so the dot goes
// together with the extension. Comparing the whole listing also shows that the old name is gone.
void TestApply::emptiedExtensionLeavesNoTrailingDot() {
    const QString folder = FolderWithFiles(QStringLiteral("noext"), {QStringLiteral("notes.txt")});
    auto form = FormOn(QStringLiteral("noext"), {0});
    FilePanelOf(*form).extension->clear();
    PressApply(*form);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("notes")});
}

// A name that cannot be given is refused before anything is written: not a name at all, taken
// by another file, too long for the volume.
void TestApply::invalidNameChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("told");
    // The expected text is a fragment that the message must contain, so a row need not spell out
    // the file name or the rest of the sentence.
    const QString notAName = QStringLiteral("is not a valid file name");
    QTest::newRow("separator") << "sub/name"
                               << "txt" << notAName;
    QTest::newRow("empty") << ""
                           << "" << notAName;
    QTest::newRow("dot") << "."
                         << "" << notAName;
    QTest::newRow("dot dot") << ".."
                             << "" << notAName;
    // y.txt is the second file that the test creates, so the new name is well formed but already
    // in use.
    QTest::newRow("taken") << "y"
                           << "txt"
                           << "x.txt cannot be renamed to \"y.txt\" (File exists): nothing was "
                              "changed.";
    // With ".txt" the name comes to 304 bytes, above the 255 that Linux file systems commonly
    // allow for one name.
    QTest::newRow("too long") << QString(300, QLatin1Char('n')) << "txt"
                              << "(File name too long): nothing was changed.";
}

// Asks for new times, a hidden attribute and an impossible name together. The refusal must come
// before any of these is written, so the test checks the listing, the modified time and the stored
// record in turn.
void TestApply::invalidNameChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, told);
    const QString folder = FolderWithFiles(QStringLiteral("invalid"),
                                           {QStringLiteral("x.txt"), QStringLiteral("y.txt")});
    const QString path = folder + QStringLiteral("/x.txt");
    const qint64 before = modifiedMs(path);
    auto form = FormOn(QStringLiteral("invalid"), {0});
    SetPanelTimes(*form, PanelTimes());
    // Hidden too, where a record would be written first.
    FilePanelOf(*form).attributes.normal->setChecked(false);
    // "Normal" is unticked on the line before, so the panel shows hidden as the one attribute
    // wanted.
    FilePanelOf(*form).attributes.hidden->setChecked(true);
    FilePanelOf(*form).name->setText(name);
    FilePanelOf(*form).extension->setText(extension);
    SeenBox refusal;
    AnswerMessageBox(refusal, QMessageBox::Ok);
    PressApply(*form);
    QVERIFY2(refusal.text.contains(told), qPrintable(refusal.text));
    QCOMPARE(refusal.icon, QMessageBox::Critical);
    // Directories are listed too, so a "sub" folder made for the name "sub/name" would be noticed.
    // y.txt must also still be there, which the "taken" row depends on.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("x.txt"), QStringLiteral("y.txt")}));
    QCOMPARE(modifiedMs(path), before);
    char record[64];
    // A result of -1 means that no record can be read. The same value comes back where extended
    // attributes are not supported, so this check needs no skip.
    QCOMPARE(
        lgetxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", record, sizeof record),
        -1);
}

// Changes only the extension of a file whose name cannot be decoded as UTF-8. The base name must
// reach the disk byte for byte, not with a replacement character or re-encoded as proper UTF-8.
void TestApply::nameThatIsNotUtf8KeepsItsBytes() {
    const QString folder = FolderWithFiles(QStringLiteral("bytes"), {});
    const QByteArray folderBytes = QFile::encodeName(folder);
    // The byte E9 is a complete letter in Latin-1, but in UTF-8 it opens a three-byte sequence.
    // The dot that follows cannot continue one, so the name is invalid UTF-8.
    const QByteArray latin1Name = folderBytes + "/caf\xe9.txt";
    // Checks that the folder can be written through its decoded path before the special name is
    // tried. The probe is removed again so that row 0 is the file under test.
    QVERIFY(QFile(QString::fromUtf8(folderBytes) + QStringLiteral("/probe"))
                .open(QIODevice::WriteOnly));
    QFile::remove(QString::fromUtf8(folderBytes) + QStringLiteral("/probe"));
    // Opened with the C library because it takes raw bytes; a path passed as a QString would be
    // encoded again on its way to disk.
    FILE* made = fopen(latin1Name.constData(), "w");
    QVERIFY(made);
    fclose(made);
    auto form = FormOn(QStringLiteral("bytes"), {0});
    FilePanelOf(*form).extension->setText(QStringLiteral("md"));
    PressApply(*form);
    const QByteArray expected = folderBytes + "/caf\xe9.md";
    struct stat info;
    // Looked up by raw bytes as well, so Qt's decoding cannot hide a name that was changed.
    QVERIFY2(stat(expected.constData(), &info) == 0, "the name kept its original bytes");
    QVERIFY(stat(latin1Name.constData(), &info) != 0);
}

// Declining the question has to stop the apply before the first write. The panel holds new times
// and a new attribute, so going ahead would show in both.
void TestApply::multipleFilesNoTouchesNothing() {
    const QString folder =
        FolderWithFiles(QStringLiteral("multino"), {QStringLiteral("m1"), QStringLiteral("m2")});
    const qint64 before = modifiedMs(folder + QStringLiteral("/m1"));
    auto form = FormOn(QStringLiteral("multino"), {0, 1});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    SetPanelTimes(*form, PanelTimes());
    choose(*form, Choice::ReadOnly);
    // Dismisses the question with Escape instead of a button, which has to count as declining.
    WhenModalBox([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    PressApply(*form);
    QCOMPARE(modifiedMs(folder + QStringLiteral("/m1")), before);
    // Zero is what a newly made file has: none of the three settable attributes.
    QCOMPARE(settableBits(folder + QStringLiteral("/m1")), 0u);
    QCOMPARE(settableBits(folder + QStringLiteral("/m2")), 0u);
}

void TestApply::multipleFilesYesChangesEverySelectedFile() {
    const QString folder =
        FolderWithFiles(QStringLiteral("multiyes"),
                        {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")});
    // Rows 0 and 2 are n1 and n3. The gap in the selection lets n2 show that a neighbour between
    // two changed files is left alone.
    auto form = FormOn(QStringLiteral("multiyes"), {0, 2});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    const PanelTimes times;
    SetPanelTimes(*form, times);
    choose(*form, Choice::ReadOnly);
    SeenBox warning;
    AnswerMessageBox(warning, QMessageBox::Yes);
    PressApply(*form);
    for (const char* changed : {"/n1", "/n3"}) {
        TDateTime created, modified, accessed;
        QVERIFY(ReadFileDates(NativePathOf(folder + QLatin1String(changed)), created, modified,
                              accessed));
        QCOMPARE(plainOf(modified), times.modified);
        QCOMPARE(plainOf(accessed), times.accessed);
        QCOMPARE(settableBits(folder + QLatin1String(changed)), attr::ReadOnly);
    }
    QCOMPARE(settableBits(folder + QStringLiteral("/n2")), 0u);
    // n2 was created during this run, so its date differs from the panel's unless the apply
    // reached it.
    QVERIFY(QFileInfo(folder + QStringLiteral("/n2")).lastModified().date() !=
            times.modified.date());
    // The list shows the same files, with the first of those changed selected.
    QCOMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList({"n1", "n2", "n3"}));
    QCOMPARE(SelectedRows(WindowControlsOf(*form).fileList), QList<int>{0});
}

// One file in the selection fails and the other must still be changed. "gone" sorts before
// "stays", so the failure is met ahead of a file that can still be changed.
void TestApply::vanishedFileIsReportedAndOthersStillChange() {
    const QString folder = FolderWithFiles(QStringLiteral("vanished"),
                                           {QStringLiteral("gone"), QStringLiteral("stays")});
    auto form = FormOn(QStringLiteral("vanished"), {0, 1});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    const PanelTimes times;
    SetPanelTimes(*form, times);
    // Removed after the form has selected it, so the selection still holds a path that no longer
    // exists when "Apply!" runs.
    QVERIFY(QFile::remove(folder + QStringLiteral("/gone")));
    SeenBox warning, report;
    // Arms the catcher for the report before answering the question, in the same order as
    // catchReport().
    WhenModalBox([&](QWidget* box) {
        AnswerMessageBox(report, QMessageBox::Ok);
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
    PressApply(*form);
    QTRY_VERIFY(!report.text.isEmpty());
    // A heading with the number of failures comes first, then one line with the name and the
    // reason. The file that succeeded is not mentioned.
    QVERIFY2(report.text == QLatin1String("1 file could not be fully changed:\ngone: not changed: "
                                          "No such file or directory"),
             qPrintable(report.text));
    QCOMPARE(QFileInfo(folder + QStringLiteral("/stays")).lastModified().date(),
             times.modified.date());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/gone")));
    // Retried while events are processed, because the list may drop the vanished file some time
    // after the apply returns.
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList), QStringList{"stays"});
}

// All five rows need extended attributes, even "read-only" and "nothing chosen", because the test
// first gives the folder a system or hidden attribute that only a stored record can hold.
void TestApply::folderOutcomes_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<std::uint32_t>("expected");
    QTest::addColumn<bool>("needsXattrs");
    QTest::newRow("normal folder") << int(Choice::Normal) << 0u << true;
    QTest::newRow("hidden folder") << int(Choice::Hidden) << attr::Hidden << true;
    QTest::newRow("system folder") << int(Choice::System) << attr::System << true;
    QTest::newRow("read-only") << int(Choice::ReadOnly) << attr::ReadOnly << true;
    QTest::newRow("nothing chosen") << int(Choice::None) << keptAsItWas << true;
}

// Applies an attribute to a folder chosen in the tree and checks how far the change reaches: the
// folder's own attributes change, while its modified time and the file inside it stay as they
// were.
void TestApply::folderOutcomes() {
    QFETCH(int, choice);
    QFETCH(std::uint32_t, expected);
    QFETCH(bool, needsXattrs);
    const QString parent = FolderWithFiles(QStringLiteral("folders"), {});
    const QString folder = parent + QStringLiteral("/target");
    MakeFile(folder + QStringLiteral("/inside.txt"));
    if (needsXattrs && !UserXattrsWork(parent))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // The folder starts with another attribute than the one applied, so that every row shows
    // that something was written.
    std::error_code error;
    // The system row starts hidden and the others start as system, so start and goal differ
    // wherever something is to be written. For "nothing chosen" the start value then becomes the
    // expected one.
    const std::uint32_t before = expected == attr::System ? attr::Hidden : attr::System;
    QVERIFY(ReplaceAttributes(NativePathOf(folder), before, error));
    const bool changes = expected != keptAsItWas;
    if (!changes)
        expected = before;
    // Recorded once the set-up is complete, because creating a file in the folder moves the
    // folder's modified time.
    const qint64 modifiedBefore = modifiedMs(folder);
    const qint64 insideBefore = modifiedMs(folder + QStringLiteral("/inside.txt"));

    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    // Walks down the tree one level at a time, from the Desktop to "folders" to "target", and
    // clicks the last node to make it the folder the panel works on.
    ClickNode(tree, NodeNamed(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("folders")),
                              QStringLiteral("target")));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    chooseFolder(*form, Choice(choice));
    const BoxCatcher boxes;
    QVERIFY(FolderPanelOf(*form).apply->isEnabled());
    FolderPanelOf(*form).apply->click();
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));

    // Read without settableBits(), which would drop the Directory bit. That bit must survive the
    // change of the other attributes.
    const std::uint32_t bits = ReadAttributes(NativePathOf(folder));
    QVERIFY(bits & attr::Directory);
    QCOMPARE(bits & (attr::ReadOnly | attr::Hidden | attr::System), expected);
    QCOMPARE(modifiedMs(folder), modifiedBefore);
    QCOMPARE(modifiedMs(folder + QStringLiteral("/inside.txt")), insideBefore);
    QCOMPARE(settableBits(folder + QStringLiteral("/inside.txt")), 0u);
    // The undo entry is checked only when something was to be written; for "nothing chosen" there
    // is no expectation about it.
    if (changes)
        QCOMPARE(WindowControlsOf(*form).listMenu.undo->text(),
                 QStringLiteral("Undo Last Change (1 folder)"));
}

// Rows give the tab and the keys to press, but not which radio button is reached. The test takes
// that from the keyboard focus, so it does not depend on how the buttons are laid out.
void TestApply::arrowsChooseTheRadioReached_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("single file, Down from Normal") << 0 << QList<int>{Qt::Key_Down};
    QTest::newRow("single file, Right then Down") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Down};
    QTest::newRow("multiple files, Right then Up") << 1 << QList<int>{Qt::Key_Right, Qt::Key_Up};
    QTest::newRow("folders, Down then Right") << 2 << QList<int>{Qt::Key_Down, Qt::Key_Right};
}

// With "Normal" unticked and no radio button chosen, the arrow keys choose the radio button they
// reach, and "Apply!" writes what the panel then shows chosen.
void TestApply::arrowsChooseTheRadioReached() {
    QFETCH(int, tab);
    QFETCH(QList<int>, keys);
    const QString name = QStringLiteral("arrows%1").arg(tab);
    const QString folder = FolderWithFiles(name, {QStringLiteral("a1"), QStringLiteral("a2")});
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    // On the folders tab the folder itself is changed; on the other tabs the first file is
    // examined, and a2 is checked too when several files are selected.
    const QString target = tab == FoldersTab ? folder : folder + QStringLiteral("/a1");
    std::unique_ptr<TForm5> form;
    if (tab == FoldersTab) {
        form = StartedForm();
        ClickNode(WindowControlsOf(*form).folderTree,
                  NodeNamed(WindowControlsOf(*form).folderTree,
                            DesktopNode(WindowControlsOf(*form).folderTree), name));
    } else {
        form = FormOn(name, tab == MultipleFilesTab ? QList<int>{0, 1} : QList<int>{0});
    }
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    // A widget can hold keyboard focus only in the active window, and the focus checks and key
    // presses below rely on it.
    QApplication::setActiveWindow(form.get());
    const AttributeControls controls =
        tab == FoldersTab ? FolderAttributeControls(*form) : FileAttributeControls(*form);
    if (tab == FoldersTab)
        chooseFolder(*form, Choice::None);
    else
        choose(*form, Choice::None);
    controls.normal->setFocus();
    QTRY_VERIFY(controls.normal->hasFocus());

    // Every key goes to the widget that has the focus at that moment. For Right then Down, the
    // first key is sent to "Normal" and the second to whatever the first one reached.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    auto* reached = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    // The cast fails if the keys left the radio buttons, for example by staying on "Normal".
    QVERIFY(reached);
    QVERIFY2(reached->isChecked(), qPrintable(reached->text()));
    const std::pair<QRadioButton*, std::uint32_t> bits[] = {{controls.readOnly, attr::ReadOnly},
                                                            {controls.hidden, attr::Hidden},
                                                            {controls.system, attr::System}};
    std::uint32_t chosen = 0;
    // Turns the button reached into its attribute bit, so the value expected on disk follows from
    // what the panel shows.
    for (const auto& [radio, bit] : bits)
        if (radio == reached)
            chosen = bit;

    SeenBox warning;
    if (tab == MultipleFilesTab)
        AnswerMessageBox(warning, QMessageBox::Yes);
    if (tab == FoldersTab)
        FolderPanelOf(*form).apply->click();
    else
        PressApply(*form);
    QTRY_COMPARE(settableBits(target), chosen);
    if (tab == MultipleFilesTab)
        QCOMPARE(settableBits(folder + QStringLiteral("/a2")), chosen);
}

// Covers choices that would clear hidden from a name starting with a dot. Read-only is among them,
// as it replaces hidden instead of adding to it.
void TestApply::dotNameStaysHiddenAndSaysWhy_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("choice");
    QTest::newRow("single file, normal") << 0 << int(Choice::Normal);
    QTest::newRow("single file, read-only") << 0 << int(Choice::ReadOnly);
    QTest::newRow("multiple files, normal") << 1 << int(Choice::Normal);
    QTest::newRow("folder, normal") << 2 << int(Choice::Normal);
}

void TestApply::dotNameStaysHiddenAndSaysWhy() {
    QFETCH(int, tab);
    QFETCH(int, choice);
    const QString folder = FolderWithFiles(QStringLiteral("dots"), {QStringLiteral(".cfg")});
    QDir().mkpath(folder + QStringLiteral("/.conf.d"));
    const bool onFolder = tab == 2;
    const QString entry =
        folder + (onFolder ? QStringLiteral("/.conf.d") : QStringLiteral("/.cfg"));
    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex dots = NodeNamed(tree, DesktopNode(tree), QStringLiteral("dots"));
    // For the folders tab the dot-folder itself is clicked in the tree. Otherwise its parent is
    // opened, and .cfg, the only file there, is then selected as row 0 of the list.
    ClickNode(tree, onFolder ? NodeNamed(tree, dots, QStringLiteral(".conf.d")) : dots);
    if (!onFolder)
        SelectRows(WindowControlsOf(*form).fileList, {0});
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    if (onFolder)
        chooseFolder(*form, Choice(choice));
    else
        choose(*form, Choice(choice));

    SeenBox report;
    // Tab 1 is the one that asks before it applies, so only there is a question answered ahead of
    // the report.
    catchReport(report, tab == 1);
    (onFolder ? FolderPanelOf(*form).apply : FilePanelOf(*form).apply)->click();

    QTRY_VERIFY(!report.text.isEmpty());
    // Skips the first line, the heading, and compares the rest: the entry's name followed by the
    // reason.
    QCOMPARE(report.text.section(QLatin1Char('\n'), 1),
             QFileInfo(entry).fileName() +
                 QStringLiteral(": stays hidden: a name that starts with a dot always reads as "
                                "hidden"));
    // The panel shows what is true now.
    const AttributeControls shown =
        onFolder ? FolderAttributeControls(*form) : FileAttributeControls(*form);
    QVERIFY(shown.hidden->isChecked());
    QVERIFY(!shown.normal->isChecked());
    // Confirms on disk what the panel shows. The attribute is still read as hidden, since the name
    // has not changed.
    QCOMPARE(ReadAttributes(NativePathOf(entry)) & attr::Hidden, attr::Hidden);
}

void TestApply::skippedLocalTimesAreToldOncePerStamp_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("single file") << 0;
    QTest::newRow("multiple files") << 1;
}

// Local times of Europe/Berlin, which CTest pins with TZ: on 2026-03-29 the clocks go from 02:00
// to 03:00, on 2026-10-25 from 03:00 back to 02:00.
void TestApply::skippedLocalTimesAreToldOncePerStamp() {
    QFETCH(int, tab);
    // Offsets are in seconds: two hours ahead of UTC in summer and one in winter. Both are needed,
    // as a zone fixed at either offset would pass one test but have no skipped hour.
    if (QDateTime(QDate(2026, 3, 29), QTime(12, 0)).offsetFromUtc() != 7200 ||
        QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() != 3600)
        QSKIP("the local time zone is not Europe/Berlin (CTest sets TZ)");
    const QString name = QStringLiteral("gap%1").arg(tab);
    const QString folder = FolderWithFiles(name, {QStringLiteral("g1"), QStringLiteral("g2")});
    const bool createdKept = UserXattrsWork(folder);
    auto form = FormOn(name, tab == 1 ? QList<int>{0, 1} : QList<int>{0});
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    PanelTimes times;
    // The file's milliseconds, kept under a typed time and never quoted: the pickers show none.
    times.created = QDateTime(QDate(2026, 3, 29), QTime(2, 15, 30, 776), Qt::UTC);
    // 02:30 falls in the hour that is skipped on this date, so it is expected back one hour later,
    // as 03:30, with its 776 milliseconds kept.
    times.modified = QDateTime(QDate(2026, 3, 29), QTime(2, 30, 0, 776), Qt::UTC);
    times.accessed = QDateTime(QDate(2026, 10, 25), QTime(2, 30), Qt::UTC); // occurs twice
    SetPanelTimes(*form, times);

    SeenBox report;
    catchReport(report, tab == 1);
    PressApply(*form);

    QTRY_VERIFY(!report.text.isEmpty());
    // Seconds are quoted only when they are not zero: 02:30:00 is told as "02:30", while the
    // created time appears as "02:15:30".
    const QString modifiedNote = QStringLiteral("modified time 02:30 does not exist on 2026-03-29 "
                                                "here (clocks go forward); stored as 03:30");
    if (createdKept) {
        // One line for each moved time and no file names. The same text is expected for one file
        // and for two, so a second file must not repeat the notes.
        QCOMPARE(report.text, QStringLiteral("created time 02:15:30 does not exist on 2026-03-29 "
                                             "here (clocks go forward); stored as 03:15:30\n") +
                                  modifiedNote);
        // The files were changed as far as the clock allows, so the box informs and does not warn.
        QCOMPARE(report.icon, QMessageBox::Information);
    } else {
        // The creation time fails on each file; the moved time is still told, once.
        QVERIFY2(report.text.endsWith(QLatin1String("\n\n") + modifiedNote),
                 qPrintable(report.text));
    }
    const QStringList files =
        tab == 1 ? QStringList{QStringLiteral("g1"), QStringLiteral("g2")} : QStringList{"g1"};
    for (const QString& file : files) {
        TDateTime created, modified, accessed;
        QVERIFY(ReadFileDates(NativePathOf(folder + QLatin1Char('/') + file), created, modified,
                              accessed));
        // The disk must hold the time that the note announced, for each file and not just the
        // first.
        QCOMPARE(plainOf(modified), QDateTime(QDate(2026, 3, 29), QTime(3, 30, 0, 776), Qt::UTC));
        // 02:30 on this date occurs twice, so it exists and is stored as typed, without a note.
        QCOMPARE(plainOf(accessed), times.accessed);
        if (createdKept)
            QCOMPARE(plainOf(created),
                     QDateTime(QDate(2026, 3, 29), QTime(3, 15, 30, 776), Qt::UTC));
    }
}

namespace {

// What the status bar showed each time a progress bar in it was painted.
class ProgressSeen : public QObject {
public:
    // The filter goes on the whole application because the progress bar does not exist yet when
    // the test starts watching. QObject takes the filter away again when this object is destroyed.
    explicit ProgressSeen(QLabel* status) : status_(status) { qApp->installEventFilter(this); }

    struct Paint {
        int value, maximum;
        QString status;
    };
    QList<Paint> paints;

protected:
    // Called before the bar handles its paint event, so value and status text are those about to
    // be shown. Returning false lets the event go on, and the bar is painted as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* bar = qobject_cast<QProgressBar*>(watched); bar && event->type() == QEvent::Paint)
            paints.append({bar->value(), bar->maximum(), status_->text()});
        return false;
    }

private:
    // Not owned. The form that holds the label has to outlive this object, which the test ensures
    // by creating the form first.
    QLabel* status_;
};

} // namespace

void TestApply::longApplyShowsItsProgressInABar() {
    // The bar from the start, and enough files that it moves several times on any machine.
    const qint64 shownAfterMs = ApplyProgress::shownAfterMs;
    // This delay is shared by the whole program, so it must be put back for the tests that follow.
    // The guard below does that on leaving the function, also when a failed check returns early.
    ApplyProgress::shownAfterMs = 0;
    const auto restore =
        qScopeGuard([shownAfterMs] { ApplyProgress::shownAfterMs = shownAfterMs; });
    const int files = 100000;
    const QString folder = TheDesktop().newFolder(QStringLiteral("many"));
    for (int i = 0; i < files; ++i) {
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("/f%1").arg(i));
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // Starts from one selected file and then selects everything on the multiple-files tab; the
    // count checked below proves that the selection is complete before the timing starts.
    auto form = FormOn(QStringLiteral("many"), {0});
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    form->SelectEveryItem();
    QCOMPARE(form->SelectedCount(), files);
    // Taken after the selection is made, because this is the text that has to return once the bar
    // is gone.
    const QString statusBefore = WindowControlsOf(*form).status->text();
    const ProgressSeen seen(WindowControlsOf(*form).status);
    SeenBox warning;
    AnswerMessageBox(warning, QMessageBox::Yes);
    QElapsedTimer clock;
    clock.start();
    PressApply(*form);
    qInfo("applied to %d files in %lld ms, the progress bar painted %lld times", files,
          clock.elapsed(), seen.paints.size());

    QVERIFY(seen.paints.size() >= 2);
    int last = 0;
    // The bar may stand still between two paints but must not go back, and its maximum stays at
    // the number of files. Values such as 400, 400, 900 would pass; 900, 400 would not.
    for (const ProgressSeen::Paint& paint : seen.paints) {
        QCOMPARE(paint.maximum, files);
        QVERIFY(paint.value >= last && paint.value <= files);
        QCOMPARE(paint.status, QStringLiteral("Applying to 100000 files"));
        last = paint.value;
    }
    // The first paint must already show some progress and the last one more. A bar painted
    // repeatedly at one value would satisfy the loop above but fail here.
    QVERIFY(seen.paints.front().value > 0 && seen.paints.back().value > seen.paints.front().value);
    // Afterwards the bar is gone and the status bar says what it said before.
    QVERIFY(WindowControlsOf(*form).statusBar->findChildren<QProgressBar*>().isEmpty());
    QCOMPARE(WindowControlsOf(*form).status->text(), statusBefore);
    QDir(folder).removeRecursively();
}

// Twelve rows: four kinds of file on each of the two file tabs, and four kinds of folder. They
// differ in where the attributes come from: the name, a stored record or the permissions.
void TestApply::nothingChangedWritesNothing_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::uint32_t>("bits"); // the attributes it starts with
    for (const int tab : {0, 1}) {
        const char* tabName = tab == 0 ? "single file" : "multiple files";
        QTest::addRow("%s, dot-file", tabName) << tab << QStringLiteral(".cfg") << 0u;
        // Archive is not offered by the panel. Rewriting the record from the panel's choice alone
        // could drop it, which would show as a changed record.
        QTest::addRow("%s, file with a record", tabName)
            << tab << QStringLiteral("kept.txt") << (attr::Hidden | attr::Archive);
        // Read-only by its permissions alone, with no record.
        QTest::addRow("%s, read-only file", tabName) << tab << QStringLiteral("fixed.txt") << 0u;
        QTest::addRow("%s, link", tabName) << tab << QStringLiteral("link.txt") << 0u;
    }
    QTest::newRow("folders, folder") << 2 << QStringLiteral("plain") << 0u;
    QTest::newRow("folders, dot-folder") << 2 << QStringLiteral(".conf.d") << 0u;
    QTest::newRow("folders, folder with a record")
        << 2 << QStringLiteral("marked") << (attr::System | attr::Archive);
    // Unlike fixed.txt, this folder is made read-only through ReplaceAttributes, since its bits
    // are not zero.
    QTest::newRow("folders, read-only folder") << 2 << QStringLiteral("fixed") << attr::ReadOnly;
}

// "Apply!" with nothing changed writes nothing to the entry, whatever the panel shows of it.
void TestApply::nothingChangedWritesNothing() {
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(std::uint32_t, bits);
    // The row's name is part of the folder name, so each row works in a folder of its own.
    const QString parentName = QStringLiteral("unchanged %1").arg(QTest::currentDataTag());
    const QString folder = TheDesktop().newFolder(parentName);
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    const QString path = folder + QLatin1Char('/') + name;
    // The link's target does not exist, so anything that follows the link fails instead of quietly
    // changing another file.
    if (name == QStringLiteral("link.txt"))
        QVERIFY(QFile::link(QStringLiteral("nowhere"), path));
    else if (tab == 2)
        QVERIFY(QDir().mkdir(path));
    else
        MakeFile(path);
    std::error_code error;
    if (bits != 0)
        QVERIFY2(ReplaceAttributes(NativePathOf(path), bits, error), error.message().c_str());
    if (name == QStringLiteral("fixed.txt"))
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0444) == 0);
    // Must come after the last step of the set-up, as each of those steps moves the change time.
    const Written before = Written::of(path);

    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex parent = NodeNamed(tree, DesktopNode(tree), parentName);
    if (tab == 2) {
        ClickNode(tree, NodeNamed(tree, parent, name));
    } else {
        ClickNode(tree, parent);
        // The row is looked up by name, so the test does not rely on where the list sorts a
        // dot-file or a link.
        SelectRows(WindowControlsOf(*form).fileList,
                   {int(ListedNames(WindowControlsOf(*form).fileList).indexOf(name))});
    }
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    // Left empty at first on the multiple-files tab, so that the expected question is not
    // collected as if it were a report.
    std::optional<BoxCatcher> boxes;
    if (tab == 1)
        WhenModalBox([&boxes](QWidget* question) {
            // The catcher starts before "Yes" is clicked, because the apply goes on from that
            // click and could show a report straight away.
            boxes.emplace();
            qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
        });
    else
        boxes.emplace();
    QPushButton* apply = tab == 2 ? FolderPanelOf(*form).apply : FilePanelOf(*form).apply;
    QVERIFY(apply->isEnabled());
    apply->click();
    // On the multiple-files tab this also proves that the question appeared; on the others the
    // catcher is already there and the check passes at once.
    QTRY_VERIFY(boxes.has_value());

    QVERIFY2(boxes->texts().isEmpty(), qPrintable(boxes->texts().join('\n')));
    // Covers times, permissions and record together. Because the change time is included, writing
    // identical values back would fail as well.
    QCOMPARE(Written::of(path).differences(before), QString());
}

// A dot-file renamed to a name without the dot, with "Hidden" left chosen, stays hidden.
void TestApply::renameOutOfADotNameKeepsHiddenChosen() {
    const QString folder = FolderWithFiles(QStringLiteral("undotted"), {QStringLiteral(".cfg")});
    if (!UserXattrsWork(folder))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    auto form = FormOn(QStringLiteral("undotted"), {0});
    // The starting point of the test: hidden is shown for .cfg because of its name alone, without
    // the test having stored a record.
    QVERIFY(FilePanelOf(*form).attributes.hidden->isChecked());
    // Both fields are set, so the outcome is "cfg" however the form had divided ".cfg" between
    // them.
    FilePanelOf(*form).name->setText(QStringLiteral("cfg"));
    FilePanelOf(*form).extension->clear();
    const BoxCatcher boxes;
    PressApply(*form);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    // The new name has no leading dot, so hidden can now come only from a stored record. The apply
    // must have written one although the choice in the panel did not change.
    QCOMPARE(settableBits(folder + QStringLiteral("/cfg")), attr::Hidden);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class definition.
QUORVANE_TEST_MAIN(TestApply)
#include "tst_apply.moc"
