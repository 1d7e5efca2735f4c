// The properties panel following a real selection: files and folders in temporary folders,
// their times, attributes and sizes as the file system holds them.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/DosAttrib.h"
#include "services/FileAttributes.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "tests/support/ModalBox.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

QString inFolder(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// Gives the file its length through resize, without writing any data. The QVERIFY macros return
// from this helper alone: a failure is recorded, but the calling test runs on. They also need a
// void function, as do the ones in the other helpers here.
void makeFileOfSize(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY(file.resize(size));
}

// The local moment as the pickers hold it: a plain calendar value.
QDateTime plain(const QDateTime& local) {
    // Keeps the calendar digits and changes only the label: 2021-07-04 05:06:07.089 local becomes
    // 05:06:07.089 UTC, with no conversion. QDateTime compares moments, so comparing a picker with
    // the local value itself would fail in any zone that is off UTC.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// Sets both times with millisecond precision, for folders as well as files. Writing to the file
// afterwards would move its modified time to now, so this has to come after the contents are made.
void setAccessedAndModified(const QString& path, const QDateTime& accessed,
                            const QDateTime& modified) {
    const auto toTimespec = [](const QDateTime& at) {
        // Splits milliseconds into whole seconds and nanoseconds: a moment ending in .250 leaves
        // 250, which becomes 250,000,000 ns. This holds for moments from 1970 on, as the tests
        // here use; before that the remainder would be negative.
        const qint64 ms = at.toMSecsSinceEpoch();
        return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    };
    // utimensat fixes the order: access time first, modified time second.
    const timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Hidden and system as Samba and Wine keep them; false where the file system has no user
// extended attributes.
bool storeAttributes(const QString& path, std::uint32_t bits, const QDateTime& created) {
    // Attribute bits and creation time travel in the one value, so a test that wants only the bits
    // still has to pass some creation time.
    const std::string value =
        FormatDosAttrib(bits, NtTimeFromUtcMilliseconds(created.toMSecsSinceEpoch()));
    // The length is passed explicitly, so no closing zero is stored, and the flags of 0 let the
    // call create the attribute or replace an earlier one. Any failure comes back as false and
    // leaves it to the test to skip or to check less.
    return setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value.data(),
                    value.size(), 0) == 0;
}

// Read-only is kept in the permission bits, not in the stored attribute: 0444 leaves everyone read
// access and nobody write access. Storing a user attribute needs write permission, so
// storeAttributes has to run before this.
void makeReadOnly(const QString& path) {
    QVERIFY(chmod(QFile::encodeName(path).constData(), 0444) == 0);
}

void selectOnly(TForm5& form, int row) {
    SelectRows(WindowControlsOf(form).fileList, {row});
}

// Closes every modal box that comes while it lives.
class BoxCloser {
public:
    BoxCloser() {
        // A modal box opened with exec() runs its own event loop, in which this timer still fires;
        // that is how a box gets closed while the test itself is blocked inside the call that
        // opened it. The connection ends with timer_, so the captured pointer does not outlive the
        // object.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++closed;
                box->close();
            }
        });
        timer_.start(10);
    }
    // Goes up with each close request. Tests read it both to prove that an error box came and to
    // prove that none did.
    int closed = 0;

private:
    QTimer timer_;
};

// A snapshot of the file panel's attribute buttons. radiosEnabled tells about the read-only,
// hidden and system choices, not about the normal one, which can stay enabled while those are
// grey.
struct RadioStates {
    bool normal, readOnly, hidden, system, radiosEnabled;
};

RadioStates fileRadios(const TForm5& form) {
    return {FilePanelOf(form).attributes.normal->isChecked(),
            FilePanelOf(form).attributes.readOnly->isChecked(),
            FilePanelOf(form).attributes.hidden->isChecked(),
            FilePanelOf(form).attributes.system->isChecked(),
            FilePanelOf(form).attributes.readOnly->isEnabled()};
}

} // namespace

class TestPanelSelection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpRefreshesThePanelInTheSingleFileLayout();
    void singleFileShowsWhatTheFileSystemHolds();
    void nameAndExtensionFollowTheName_data();
    void nameAndExtensionFollowTheName();
    void attributesShowByPrecedence_data();
    void attributesShowByPrecedence();
    void multipleFilesShowCountAndPlaceholder();
    void deselectionGreysAndKeepsTheValues();
    void useCurrentLeavesTheFileAlone();
    void vanishedFileShowsNothingAsReadAndDisablesApply();
    void timeAfterYear9999DisablesApplyAndSaysWhy();
    void folderTimeAfterYear9999DisablesBothApplies();
    void foldersTabShowsTheTreeFolder();
    void virtualFolderShowsNoAttributes();
    void foldersTabSaysWhyApplyIsDisabled_data();
    void foldersTabSaysWhyApplyIsDisabled();
    void statusSpeaksOfWhatTheTabApplies();
    void propertiesButtonSaysWhenThereIsNoDialog();
    void applyKeepsTheKeyboardFocus();
};

void TestPanelSelection::initTestCase() {
    StartWindowTests();
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
}

void TestPanelSelection::startUpRefreshesThePanelInTheSingleFileLayout() {
    const auto form = StartedForm();
    QCOMPARE(FilePanelOf(*form).heading->text(),
             QStringLiteral("Please Select A File From The List"));
    QVERIFY(!FilePanelOf(*form).frame->isEnabled());
    QVERIFY(FilePanelOf(*form).selectAll->isHidden());
    QCOMPARE(FilePanelOf(*form).open->geometry(), QRect(4, 359, 344, 26));
    QCOMPARE(FilePanelOf(*form).properties->geometry(), QRect(4, 387, 344, 26));
}

void TestPanelSelection::singleFileShowsWhatTheFileSystemHolds() {
    const QString folder = FolderWithFiles(QStringLiteral("single"), {});
    const QString path = inFolder(folder, QStringLiteral("report.doc"));
    makeFileOfSize(path, 1500);
    const QDateTime accessed(QDate(2020, 1, 15), QTime(14, 0, 0, 250), Qt::LocalTime);
    const QDateTime modified(QDate(2021, 7, 4), QTime(5, 6, 7, 89), Qt::LocalTime);
    const QDateTime created(QDate(2019, 12, 31), QTime(23, 59, 58, 7), Qt::LocalTime);
    const bool createdStored = storeAttributes(path, 0, created);
    setAccessedAndModified(path, accessed, modified);

    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("single"));
    const QDate timePickerDate = FilePanelOf(*form).times.modified.time->value().date();
    selectOnly(*form, 0);

    QCOMPARE(FilePanelOf(*form).heading->text(), QStringLiteral("report.doc Properties"));
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("report"));
    QCOMPARE(FilePanelOf(*form).extension->text(), QStringLiteral("doc"));
    QVERIFY(FilePanelOf(*form).icon->holdsIcon());
    QVERIFY(FilePanelOf(*form).icon->isEnabled() && FilePanelOf(*form).saveIcon->isEnabled());
    QCOMPARE(FilePanelOf(*form).times.modified.date->value(), plain(modified));
    // The time picker takes the time of day and keeps its own date.
    QCOMPARE(FilePanelOf(*form).times.modified.time->value(),
             QDateTime(timePickerDate, modified.time(), Qt::UTC));
    QCOMPARE(FilePanelOf(*form).times.accessed.date->value(), plain(accessed));
    QCOMPARE(FilePanelOf(*form).times.accessed.time->value().time(), accessed.time());
    if (createdStored) {
        QCOMPARE(FilePanelOf(*form).times.created.date->value(), plain(created));
        QCOMPARE(FilePanelOf(*form).times.created.time->value().time(), created.time());
    }
    QCOMPARE(form->StoredFileSize(), 1500);
    QCOMPARE(FilePanelOf(*form).size->text(), QStringLiteral("1500"));
    QCOMPARE(WindowControlsOf(*form).status->text(), path);
    QVERIFY(FilePanelOf(*form).attributes.normal->isChecked());
    QVERIFY(!FilePanelOf(*form).attributes.readOnly->isEnabled());
    QVERIFY(FilePanelOf(*form).apply->isEnabled());

    // The unit picked later shows the same stored size again.
    FilePanelOf(*form).sizeUnit->setCurrentIndex(
        FilePanelOf(*form).sizeUnit->findText(QStringLiteral("Kb")));
    QCOMPARE(FilePanelOf(*form).size->text(), QStringLiteral("2"));
}

// The rows pin the split at the last dot of the file name. The dot goes to neither part, and a
// name without one has an empty extension.
void TestPanelSelection::nameAndExtensionFollowTheName_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("archive.tar.gz") << "names"
                                    << "archive.tar.gz"
                                    << "archive.tar"
                                    << "gz";
    QTest::newRow("README") << "names"
                            << "README"
                            << "README"
                            << "";
    // The dot belongs to the folder. A split made on the whole path would find it and cut the name
    // in the wrong place.
    QTest::newRow("notes in docs.old") << "docs.old"
                                       << "notes"
                                       << "notes"
                                       << "";
    // The leading dot is also the last one, so the name part is empty and everything after the dot
    // is the extension.
    QTest::newRow(".profile") << "names"
                              << ".profile"
                              << ""
                              << "profile";
    QTest::newRow("colon is a character") << "names"
                                          << "a:b.txt"
                                          << "a:b"
                                          << "txt";
}

void TestPanelSelection::nameAndExtensionFollowTheName() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    const QString path = inFolder(FolderWithFiles(folder, {file}), file);
    // An access time before the modified one is renewed by any read of the data.
    const QDateTime accessed(QDate(2016, 6, 7), QTime(8, 9, 10), Qt::LocalTime);
    setAccessedAndModified(path, accessed, accessed.addDays(1));
    const auto form = StartedForm();
    ShowDesktopFolder(*form, folder);
    selectOnly(*form, 0);
    QCOMPARE(FilePanelOf(*form).name->text(), name);
    QCOMPARE(FilePanelOf(*form).extension->text(), extension);
    QCOMPARE(FilePanelOf(*form).heading->text(), file + QStringLiteral(" Properties"));
    // The icon comes from the name: the file's data is never read.
    QVERIFY(FilePanelOf(*form).icon->holdsIcon());
    QCOMPARE(FilePanelOf(*form).times.accessed.date->value(), plain(accessed));
}

void TestPanelSelection::attributesShowByPrecedence_data() {
    QTest::addColumn<uint>("stored");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("readOnlyShown");
    QTest::addColumn<bool>("hiddenShown");
    QTest::addColumn<bool>("systemShown");
    QTest::newRow("read-only + hidden") << attr::Hidden << true << false << false << true << false;
    QTest::newRow("all three") << (attr::Hidden | attr::System) << true << false << false << false
                               << true;
    QTest::newRow("read-only") << 0u << true << false << true << false << false;
    QTest::newRow("archive only") << attr::Archive << false << true << false << false << false;
    QTest::newRow("none") << 0u << false << true << false << false << false;
}

void TestPanelSelection::attributesShowByPrecedence() {
    QFETCH(uint, stored);
    QFETCH(bool, readOnly);
    QFETCH(bool, normal);
    QFETCH(bool, readOnlyShown);
    QFETCH(bool, hiddenShown);
    QFETCH(bool, systemShown);
    const QString folder = FolderWithFiles(QStringLiteral("attributes"), {QStringLiteral("f")});
    const QString path = inFolder(folder, QStringLiteral("f"));
    if (stored != 0 && !storeAttributes(path, stored, QDateTime::currentDateTime()))
        QSKIP("The temporary folder's file system keeps no user extended attributes");
    if (readOnly)
        makeReadOnly(path);

    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("attributes"));
    // The previous state must not matter: start from the opposite of what is expected.
    FilePanelOf(*form).attributes.normal->setChecked(!normal);
    selectOnly(*form, 0);

    const RadioStates shown = fileRadios(*form);
    QCOMPARE(shown.normal, normal);
    QCOMPARE(shown.readOnly, readOnlyShown);
    QCOMPARE(shown.hidden, hiddenShown);
    QCOMPARE(shown.system, systemShown);
    QCOMPARE(shown.radiosEnabled, !normal);
    QVERIFY(FilePanelOf(*form).attributes.normal->isEnabled());
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
}

void TestPanelSelection::multipleFilesShowCountAndPlaceholder() {
    FolderWithFiles(QStringLiteral("many"), {"a.txt", "b.doc", "c.png", "d.gz", "e.txt", "f.txt"});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("many"));
    WindowControlsOf(*form).tabs->setCurrentIndex(1);

    SelectRows(WindowControlsOf(*form).fileList, {1, 2, 3, 4, 5});
    QCOMPARE(FilePanelOf(*form).heading->text(), QStringLiteral("5 Items Selected"));
    QVERIFY(!FilePanelOf(*form).icon->holdsIcon());
    QCOMPARE(FilePanelOf(*form).icon->bitmap().cacheKey(),
             WindowControlsOf(*form).placeholder->bitmap().cacheKey());
    QVERIFY(!FilePanelOf(*form).icon->isEnabled() && !FilePanelOf(*form).iconCaption->isEnabled() &&
            !FilePanelOf(*form).saveIcon->isEnabled());
    // The values are those of the selected item with the lowest position.
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("b"));
    QCOMPARE(FilePanelOf(*form).extension->text(), QStringLiteral("doc"));

    SelectRows(WindowControlsOf(*form).fileList, {4});
    QCOMPARE(FilePanelOf(*form).heading->text(), QStringLiteral("1 Item Selected"));

    WindowControlsOf(*form).tabs->setCurrentIndex(0);
    QCOMPARE(FilePanelOf(*form).heading->text(), QStringLiteral("e.txt Properties"));
    QVERIFY(FilePanelOf(*form).icon->holdsIcon());
    QVERIFY(FilePanelOf(*form).icon->isEnabled());
}

void TestPanelSelection::deselectionGreysAndKeepsTheValues() {
    const QString folder = FolderWithFiles(QStringLiteral("deselect"), {});
    makeFileOfSize(inFolder(folder, QStringLiteral("kept.txt")), 4321);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("deselect"));
    selectOnly(*form, 0);
    const QDateTime modified = FilePanelOf(*form).times.modified.date->value();
    const QString status = WindowControlsOf(*form).status->text();

    WindowControlsOf(*form).fileList->clearSelection();
    QCOMPARE(FilePanelOf(*form).heading->text(),
             QStringLiteral("Please Select A File From The List"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             FilePanelOf(*form).frame, FilePanelOf(*form).apply, FilePanelOf(*form).open,
             FilePanelOf(*form).properties, FilePanelOf(*form).sizeUnit,
             FilePanelOf(*form).times.modified.date, FilePanelOf(*form).attributes.normal,
             FilePanelOf(*form).useCurrent.modified, FilePanelOf(*form).size})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("kept"));
    QCOMPARE(FilePanelOf(*form).extension->text(), QStringLiteral("txt"));
    QCOMPARE(FilePanelOf(*form).times.modified.date->value(), modified);
    QCOMPARE(FilePanelOf(*form).size->text(), QStringLiteral("4321"));
    QCOMPARE(form->StoredFileSize(), 4321);
    QCOMPARE(WindowControlsOf(*form).status->text(), status);
}

void TestPanelSelection::useCurrentLeavesTheFileAlone() {
    const QString folder = FolderWithFiles(QStringLiteral("usecurrent"), {"t.txt"});
    const QString path = inFolder(folder, QStringLiteral("t.txt"));
    const QDateTime modified(QDate(2018, 5, 6), QTime(7, 8, 9), Qt::LocalTime);
    setAccessedAndModified(path, modified, modified);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("usecurrent"));
    selectOnly(*form, 0);

    QTest::mouseClick(FilePanelOf(*form).useCurrent.modified, Qt::LeftButton);
    QCOMPARE(FilePanelOf(*form).times.modified.date->value().date(), QDate::currentDate());
    QCOMPARE(FilePanelOf(*form).times.accessed.date->value(), plain(modified));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void TestPanelSelection::vanishedFileShowsNothingAsReadAndDisablesApply() {
    const QString folder = FolderWithFiles(QStringLiteral("vanish"), {"gone.txt", "stays.txt"});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("vanish"));
    selectOnly(*form, 0);
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
    FilePanelOf(*form).attributes.normal->setChecked(false);
    FilePanelOf(*form).attributes.system->setChecked(true);

    // Gone between the list's read and the panel's: the list still shows it selected.
    QVERIFY(QFile::remove(inFolder(folder, QStringLiteral("gone.txt"))));
    form->update();

    for (TDateTimePicker* picker :
         {FilePanelOf(*form).times.created.time, FilePanelOf(*form).times.accessed.time,
          FilePanelOf(*form).times.modified.time, FilePanelOf(*form).times.created.date,
          FilePanelOf(*form).times.accessed.date, FilePanelOf(*form).times.modified.date})
        QVERIFY2(picker->isNotRead(), qPrintable(picker->objectName()));
    const RadioStates shown = fileRadios(*form);
    QVERIFY(!shown.normal && !shown.readOnly && !shown.hidden && !shown.system);
    QVERIFY(!FilePanelOf(*form).attributes.readOnly->isEnabled() &&
            !FilePanelOf(*form).attributes.normal->isEnabled() &&
            !FilePanelOf(*form).attributes.hidden->isEnabled() &&
            !FilePanelOf(*form).attributes.system->isEnabled());
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    QVERIFY(WindowControlsOf(*form).status->text().contains(QStringLiteral("could not be read")));

    // The next file that reads well gets "Apply!" back.
    QTRY_COMPARE(ListedNames(WindowControlsOf(*form).fileList),
                 QStringList{QStringLiteral("stays.txt")});
    selectOnly(*form, 0);
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
    QVERIFY(FilePanelOf(*form).attributes.normal->isEnabled() &&
            FilePanelOf(*form).attributes.normal->isChecked());
    QVERIFY(!FilePanelOf(*form).times.modified.date->isNotRead());
    QCOMPARE(WindowControlsOf(*form).status->text(), inFolder(folder, QStringLiteral("stays.txt")));
}

void TestPanelSelection::timeAfterYear9999DisablesApplyAndSaysWhy() {
    // tmpfs keeps time stamps far beyond the year 9999; ext4 stops at 2446.
    QTemporaryDir memory(QStringLiteral("/dev/shm/quorvane-panel-XXXXXX"));
    if (!memory.isValid())
        QSKIP("No /dev/shm to hold a file from after the year 9999");
    const QString future = inFolder(memory.path(), QStringLiteral("b.txt"));
    MakeFile(future);
    const QDateTime year11000(QDate(11000, 1, 1), QTime(0, 0), Qt::UTC);
    setAccessedAndModified(future, year11000, year11000);
    if (QFileInfo(future).lastModified().date().year() < 10000)
        QSKIP("/dev/shm does not keep a time stamp after the year 9999");

    MakeFile(inFolder(memory.path(), QStringLiteral("a.txt")));
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeOfPath(tree, memory.path()));
    selectOnly(*form, 0);
    QVERIFY(FilePanelOf(*form).apply->isEnabled());

    // Selected without a click, so that one refresh runs and one error box comes.
    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Ok);
    WindowControlsOf(*form).fileList->selectionModel()->select(
        WindowControlsOf(*form).fileList->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect);
    QTRY_VERIFY(!seen.title.isEmpty());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(seen.text.contains(QStringLiteral("9999")));
    // What the panel shows is a.txt's, not b.txt's: it must not be written to b.txt.
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    QVERIFY(
        WindowControlsOf(*form).status->text().contains(QStringLiteral("\"Apply!\" is disabled")));
}

void TestPanelSelection::folderTimeAfterYear9999DisablesBothApplies() {
    QTemporaryDir memory(QStringLiteral("/dev/shm/quorvane-panel-XXXXXX"));
    if (!memory.isValid())
        QSKIP("No /dev/shm to hold a folder from after the year 9999");
    const QString futureFolder = inFolder(memory.path(), QStringLiteral("future folder"));
    QVERIFY(QDir().mkdir(futureFolder));
    const QDateTime year11000(QDate(11000, 1, 1), QTime(0, 0), Qt::UTC);
    setAccessedAndModified(futureFolder, year11000, year11000);
    if (QFileInfo(futureFolder).lastModified().date().year() < 10000)
        QSKIP("/dev/shm does not keep a time stamp after the year 9999");
    FolderWithFiles(QStringLiteral("today"), {"a.txt"});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("today"));
    selectOnly(*form, 0);
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    QVERIFY(FolderPanelOf(*form).apply->isEnabled());

    // Every refresh on this folder stops at its times; each one shows the error.
    BoxCloser boxes;
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeOfPath(tree, futureFolder));
    QTRY_VERIFY(boxes.closed > 0);
    // The folder panel still holds the earlier folder's attributes, the file panel the file of a
    // folder no longer shown: neither may be applied.
    QVERIFY(!FolderPanelOf(*form).apply->isEnabled());
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    QVERIFY(
        WindowControlsOf(*form).status->text().contains(QStringLiteral("\"Apply!\" is disabled")));

    // The tab strip and the panels stay together even when the refresh fails.
    WindowControlsOf(*form).tabs->setCurrentIndex(1);
    QVERIFY(FolderPanelOf(*form).frame->isHidden());
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    QVERIFY(!FolderPanelOf(*form).frame->isHidden());
}

void TestPanelSelection::foldersTabShowsTheTreeFolder() {
    const QString folder = FolderWithFiles(QStringLiteral("shown folder"), {});
    const QDateTime modified(QDate(2017, 2, 3), QTime(4, 5, 6, 700), Qt::LocalTime);
    const bool hidden = storeAttributes(folder, 0x12, QDateTime::currentDateTime());
    setAccessedAndModified(folder, modified, modified);
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("shown folder"));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);

    QVERIFY(!FolderPanelOf(*form).frame->isHidden());
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("shown folder"));
    QVERIFY(FolderPanelOf(*form).icon->holdsIcon() && !FolderPanelOf(*form).icon->icon().isNull());
    QCOMPARE(FolderPanelOf(*form).times.modified.date->value(), plain(modified));
    QCOMPARE(FolderPanelOf(*form).times.modified.time->value().time(), modified.time());
    QVERIFY(FolderPanelOf(*form).apply->isEnabled() &&
            FolderPanelOf(*form).properties->isEnabled());
    QVERIFY(!FolderPanelOf(*form).times.modified.date->isEnabled() &&
            !FolderPanelOf(*form).useCurrent.modified->isEnabled());
    if (hidden) {
        QVERIFY(FolderPanelOf(*form).attributes.hidden->isChecked());
        QVERIFY(!FolderPanelOf(*form).attributes.normal->isChecked());
        QVERIFY(FolderPanelOf(*form).attributes.readOnly->isEnabled());
    } else {
        QVERIFY(FolderPanelOf(*form).attributes.normal->isChecked());
        QVERIFY(!FolderPanelOf(*form).attributes.readOnly->isEnabled());
    }
}

void TestPanelSelection::virtualFolderShowsNoAttributes() {
    const auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    ClickNode(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("Computer")));

    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("Computer"));
    QVERIFY(!FolderPanelOf(*form).attributes.normal->isChecked() &&
            !FolderPanelOf(*form).attributes.readOnly->isChecked() &&
            !FolderPanelOf(*form).attributes.system->isChecked() &&
            !FolderPanelOf(*form).attributes.hidden->isChecked());
    QVERIFY(!FolderPanelOf(*form).attributes.normal->isEnabled() &&
            !FolderPanelOf(*form).attributes.system->isEnabled());
    QVERIFY(!FolderPanelOf(*form).apply->isEnabled() &&
            !FolderPanelOf(*form).properties->isEnabled());
    QVERIFY(FolderPanelOf(*form).times.created.date->isNotRead() &&
            FolderPanelOf(*form).times.modified.time->isNotRead());
}

void TestPanelSelection::foldersTabSaysWhyApplyIsDisabled_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("said");
    QTest::newRow("Computer") << QStringLiteral("Computer") << false
                              << QStringLiteral("Computer - \"Apply!\" is disabled: it is not a "
                                                "folder on disk");
    // The reason the system gave, as for a path longer than it takes.
    QTest::newRow("deleted folder") << QStringLiteral("gone") << true
                                    << QStringLiteral(" - \"Apply!\" is disabled: its attributes "
                                                      "could not be read (No such file or "
                                                      "directory)");
}

void TestPanelSelection::foldersTabSaysWhyApplyIsDisabled() {
    QFETCH(QString, node);
    QFETCH(bool, deleted);
    QFETCH(QString, said);
    const QString folder = FolderWithFiles(QStringLiteral("gone"), {});
    FolderWithFiles(QStringLiteral("last file"), {QStringLiteral("last.txt")});
    const auto form = StartedForm();
    // The status bar shows the path of a file first.
    ShowDesktopFolder(*form, QStringLiteral("last file"));
    selectOnly(*form, 0);
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    const QModelIndex shown = NodeNamed(tree, DesktopNode(tree), node);
    ClickNode(tree, shown);
    if (deleted)
        QVERIFY(QDir(folder).removeRecursively());
    WindowControlsOf(*form).tabs->setCurrentIndex(2);

    QVERIFY(!FolderPanelOf(*form).apply->isEnabled());
    const QString expected = deleted ? folder + said : said;
    QCOMPARE(WindowControlsOf(*form).status->text(), expected);
}

void TestPanelSelection::statusSpeaksOfWhatTheTabApplies() {
    const QString folder = FolderWithFiles(QStringLiteral("status file"), {"status.txt"});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("status file"));
    selectOnly(*form, 0);
    const QString file = inFolder(folder, QStringLiteral("status.txt"));
    QCOMPARE(WindowControlsOf(*form).status->text(), file);

    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("Computer")));
    QCOMPARE(WindowControlsOf(*form).status->text(),
             QStringLiteral("Computer - \"Apply!\" is disabled: it is not a folder on disk"));
    // A folder that "Apply!" can change: the status names it, nothing is left of Computer.
    ClickNode(tree, NodeNamed(tree, DesktopNode(tree), QStringLiteral("Home")));
    QVERIFY(FolderPanelOf(*form).apply->isEnabled());
    QCOMPARE(WindowControlsOf(*form).status->text(), QDir::homePath());

    // The file tabs speak of the file their panel still shows, greyed.
    WindowControlsOf(*form).tabs->setCurrentIndex(0);
    QCOMPARE(FilePanelOf(*form).name->text(), QStringLiteral("status"));
    QCOMPARE(WindowControlsOf(*form).status->text(), file);
}

void TestPanelSelection::propertiesButtonSaysWhenThereIsNoDialog() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("A session bus may have a file manager that shows a real dialog");
    FolderWithFiles(QStringLiteral("properties"), {"p.txt"});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("properties"));
    selectOnly(*form, 0);

    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Ok);
    QTest::mouseClick(FilePanelOf(*form).properties, Qt::LeftButton);
    QTRY_VERIFY(!seen.text.isEmpty());
    QCOMPARE(seen.text, QStringLiteral("No Properties dialog is available."));
    QCOMPARE(seen.title, QStringLiteral("Quorvane"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
}

void TestPanelSelection::applyKeepsTheKeyboardFocus() {
    FolderWithFiles(QStringLiteral("focus"), {QStringLiteral("kept.txt")});
    const auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("focus"));
    selectOnly(*form, 0);
    QApplication::setActiveWindow(form.get());
    FilePanelOf(*form).apply->setFocus();
    QVERIFY(FilePanelOf(*form).apply->hasFocus());
    const BoxCloser boxes;
    // Space on the focused "Apply!": the panel is filled again from the file just written.
    QTest::keyClick(FilePanelOf(*form).apply, Qt::Key_Space);
    QCOMPARE(boxes.closed, 0);
    QCOMPARE(WindowControlsOf(*form).status->text(),
             inFolder(TheDesktop().path() + QStringLiteral("/focus"), QStringLiteral("kept.txt")));
    QVERIFY(FilePanelOf(*form).apply->isEnabled());
    QCOMPARE(QApplication::focusWidget(), FilePanelOf(*form).apply);
}

QUORVANE_TEST_MAIN(TestPanelSelection)
#include "tst_panelselection.moc"
