// The window on the kernel's own FAT, exFAT, NTFS (ntfs3), SMB and CD volumes, as their desktop
// user: what "Apply!" writes on each tab is checked from outside the program (the driver's own
// call, the unmounted NTFS image, the SMB server), what another system set is shown, and on a CD
// "Apply!" stays disabled with the reason in the status bar.
#include "KernelVolumes.h"

#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/FileAttributes.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The settable bits of each entry as the volume keeps them, seen from outside the program.
std::map<std::string, std::uint32_t> outsideBits(const std::string& volume,
                                                 const std::vector<std::string>& names) {
    std::map<std::string, std::uint32_t> bits;
    if (volume == "ntfs3" || volume == "smb") {
        // Both tools take all the names in one call and answer by the same root-relative names, so
        // the volume's entries are read in one go. For ntfs3 that call unmounts the volume and
        // mounts it again, so no other access to it may be under way.
        for (const auto& [name, view] : volume == "ntfs3" ? NtfsView(names) : SmbView(names))
            bits[name] = view.attributes & attr::Settable;
        return bits;
    }
    for (const std::string& name : names)
        bits[name] = FatBitsOf(VolumeSetting(volume) + "/" + name).value_or(0xFF) & attr::Settable;
    return bits;
}

// A bit other than read-only and hidden falls through to the System button, so callers must pass
// exactly one of these three bits; Archive or a combination would pick System too.
QRadioButton* choiceOn(const AttributeControls& controls, std::uint32_t bit) {
    return bit == attr::ReadOnly ? controls.readOnly
           : bit == attr::Hidden ? controls.hidden
                                 : controls.system;
}

// Presses "Apply!" and gives the report's text, empty when none came; a question before it is
// answered Yes. Every box of the apply comes and goes before the click returns.
QString applyAndReport(QPushButton* apply) {
    QString report;
    // The click below does not return while a modal box is open, so the boxes are answered from
    // this timer, which keeps firing inside the box's own event loop. The timer is declared after
    // the report it writes to and is destroyed first, so the lambda's reference stays valid.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&report] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick can come when no box is open, when the modal widget is not a message box, or
        // before the box is on screen; it then does nothing and the next tick, 10 ms later, looks
        // again.
        if (!box || !box->isVisible())
            return;
        // A Yes button marks a question. It is answered and the tick ends, so its text never lands
        // in the report; the box that follows is handled by a later tick.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
            return;
        }
        // A box without Yes is taken as the report. If several came, the text of the last one
        // would be returned.
        report = box->text();
        box->accept();
    });
    // The timer has to run before the click: started afterwards, it would never get a turn while
    // the first box holds the click.
    answer.start();
    apply->click();
    return report;
}

} // namespace

// Qt Test runs initTestCase once before the tests, and each test with a `_data` partner once for
// every row that partner adds. Tests that write make their entries in a fresh folder first and
// start the window afterwards, so it finds them in place. The class is declared in a .cpp with
// Q_OBJECT, which is why the moc output is included at the end, after the class.
class TestApplyVolumes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachTabWritesTheVolumesOwnBits_data();
    void eachTabWritesTheVolumesOwnBits();
    void creationTimeIsSetOrRefusedNamingTheVolume_data();
    void creationTimeIsSetOrRefusedNamingTheVolume();
    void bitsSetElsewhereAreShown();
    void dotNameIsNotHiddenWhereTheVolumeKeepsItsBits_data();
    void dotNameIsNotHiddenWhereTheVolumeKeepsItsBits();
    void discIsShownReadOnlyWithApplyDisabled_data();
    void discIsShownReadOnlyWithApplyDisabled();
};

void TestApplyVolumes::initTestCase() {
    // This comes before any window is made, so that texts formatted with the default locale do not
    // vary with the guest's settings; reports are compared word for word.
    QLocale::setDefault(QLocale::c());
}

void TestApplyVolumes::eachTabWritesTheVolumesOwnBits_data() {
    QTest::addColumn<QString>("volume");
    // The index of the tab in the window: 0 is Single File, 1 is Multiple Files and 2 is Folders.
    QTest::addColumn<int>("tab");
    QTest::addColumn<uint>("bit");
    // Three rows for each of four volumes, and two for each of three below, make 18. Read-only is
    // asked of files only, as exFAT refuses it on a folder.
    for (const char* volume : {"vfat", "exfat", "ntfs3", "smb"}) {
        QTest::addRow("%s, Single File, hidden", volume) << volume << 0 << uint(attr::Hidden);
        QTest::addRow("%s, Multiple Files, read-only", volume)
            << volume << 1 << uint(attr::ReadOnly);
        QTest::addRow("%s, Folders, hidden", volume) << volume << 2 << uint(attr::Hidden);
    }
    // exFAT lets only its administrator set System.
    for (const char* volume : {"vfat", "ntfs3", "smb"}) {
        QTest::addRow("%s, Single File, system", volume) << volume << 0 << uint(attr::System);
        QTest::addRow("%s, Folders, system", volume) << volume << 2 << uint(attr::System);
    }
}

void TestApplyVolumes::eachTabWritesTheVolumesOwnBits() {
    QFETCH(QString, volume);
    QFETCH(int, tab);
    QFETCH(uint, bit);
    const std::string name = volume.toStdString();
    if (const std::string why = WhyNoVolume(name); !why.empty())
        QSKIP(why.c_str());
    // Without the driver's attribute calls there would be no outside reading to compare with, so
    // the rows for exFAT are skipped. The probe folder is made only on exFAT, because the name is
    // tested first.
    if (name == "exfat" && !FatBitsOf(FreshFolder(name, "probe")))
        QSKIP("this exFAT driver keeps no attributes but a file's read-only");
    // Tab and bit together give each row of a volume its own folder, such as "tab0-2" for hidden
    // (2) on Single File, so bits left by one row cannot be mistaken for another's.
    const std::string folder = "tab" + std::to_string(tab) + "-" + std::to_string(bit);
    const std::string path = FreshFolder(name, folder);
    // Three files and a folder leave entries that must stay untouched whichever tab is used: b, c
    // and sub on Single File, c and sub on Multiple Files, and the three files on Folders.
    for (const char* file : {"/a.txt", "/b.txt", "/c.txt"})
        MakeFileAt(path + file);
    MakeFolderAt(path + "/sub");

    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    // The Folders tab works on the folder chosen in the tree, so there "sub" itself is clicked;
    // the file tabs need its parent, whose files fill the list.
    const QString shown = QString::fromStdString(tab == 2 ? path + "/sub" : path);
    ClickNode(tree, NodeOfPath(tree, shown));
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    if (tab == 0)
        SelectRows(WindowControlsOf(*form).fileList, {0});
    if (tab == 1)
        SelectRows(WindowControlsOf(*form).fileList, {0, 1});
    const AttributeControls controls =
        tab == 2 ? FolderAttributeControls(*form) : FileAttributeControls(*form);
    QPushButton* apply = tab == 2 ? FolderPanelOf(*form).apply : FilePanelOf(*form).apply;
    // The window enables "Apply!" only once it has taken in the selection, so this waits while
    // events run; on a timeout the status bar's text tells why it stayed disabled.
    QTRY_VERIFY2(apply->isEnabled(), qPrintable(WindowControlsOf(*form).status->text()));
    controls.normal->setChecked(false);
    choiceOn(controls, bit)->setChecked(true);
    // Multiple Files gives every file the creation time shown, which only SMB sets from Linux:
    // the other files' own are told as kept.
    QStringList told = applyAndReport(apply).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The report that is let through has exactly two lines, the heading and b.txt's creation time.
    // A line about a.txt, or any further one, makes the count 3 and still fails below. No report
    // at all gives an empty list, which passes as well.
    if (tab == 1 && name != "smb" && told.size() == 2 &&
        told[1].startsWith(QStringLiteral("b.txt: creation time (")))
        told.clear();
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));

    const std::vector<std::string> names = {folder + "/a.txt", folder + "/b.txt", folder + "/c.txt",
                                            folder + "/sub"};
    const std::map<std::string, std::uint32_t> bits = outsideBits(name, names);
    const std::set<std::string> changed = tab == 0   ? std::set<std::string>{names[0]}
                                          : tab == 1 ? std::set<std::string>{names[0], names[1]}
                                                     : std::set<std::string>{names[3]};
    // Checked both ways: a changed entry must have the bit and every other must lack it. Only the
    // tested bit counts, so an Archive bit that the volume gives to new files does no harm. For
    // read-only on Multiple Files, a and b must have it, c and sub must not.
    for (const std::string& entry : names)
        QVERIFY2(((bits.at(entry) & bit) != 0) == (changed.count(entry) == 1),
                 qPrintable(QString::fromStdString(entry) +
                            QStringLiteral(": bits %1").arg(bits.at(entry), 0, 16)));
}

void TestApplyVolumes::creationTimeIsSetOrRefusedNamingTheVolume_data() {
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("report");
    QTest::newRow("vfat") << "vfat"
                          << "1 file could not be fully changed:\nfile.txt: creation time (FAT "
                             "volumes keep no creation time that can be set from Linux)";
    QTest::newRow("exfat") << "exfat"
                           << "1 file could not be fully changed:\nfile.txt: creation time "
                              "(exFAT volumes keep no creation time that can be set from Linux)";
    QTest::newRow("ntfs3") << "ntfs3"
                           << "1 file could not be fully changed:\nfile.txt: creation time (this "
                              "NTFS volume is mounted by the kernel's ntfs3 driver, which sets no "
                              "creation time)";
    // An empty report means that no box came up: the time was set. The test also takes it as the
    // sign to expect the new time instead of the old one.
    QTest::newRow("smb") << "smb" << QString();
}

void TestApplyVolumes::creationTimeIsSetOrRefusedNamingTheVolume() {
    QFETCH(QString, volume);
    QFETCH(QString, report);
    const std::string name = volume.toStdString();
    if (const std::string why = WhyNoVolume(name); !why.empty())
        QSKIP(why.c_str());
    const std::string path = FreshFolder(name, "creation");
    MakeFileAt(path + "/file.txt");
    // Read before the window starts, as the value that a refused change must leave in place.
    const std::int64_t birth = BirthOf(path + "/file.txt");

    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeOfPath(tree, QString::fromStdString(path)));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    QTRY_VERIFY2(FilePanelOf(*form).apply->isEnabled(),
                 qPrintable(WindowControlsOf(*form).status->text()));
    // 04:05:06 in Berlin's winter is 03:05:06 UTC.
    const QDateTime created(QDate(2001, 2, 3), QTime(4, 5, 6));
    FilePanelOf(*form).times.created.date->setValue(created);
    FilePanelOf(*form).times.created.time->setValue(created);
    QCOMPARE(applyAndReport(FilePanelOf(*form).apply), report);
    // The window is closed before the outside view is taken, since NtfsView unmounts the volume.
    form.reset();

    // The outside tools' times are compared in whole seconds, so the kernel's milliseconds are cut
    // down: 1,600,000,000,123 becomes 1,600,000,000. The other value is 2001-02-03 03:05:06 UTC.
    const std::int64_t expected = report.isEmpty() ? 981'169'506 : birth / 1000;
    if (name == "ntfs3" || name == "smb") {
        const OutsideView view =
            (name == "ntfs3" ? NtfsView({"creation/file.txt"}) : SmbView({"creation/file.txt"}))
                .at("creation/file.txt");
        QVERIFY2(view.createdSeconds == expected, view.raw.c_str());
    } else {
        // FAT and exFAT have no outside view of the creation time here, so the kernel's birth time
        // must equal the earlier one to the millisecond.
        QCOMPARE(BirthOf(path + "/file.txt"), birth);
    }
}

// Hidden and system set by another system are what the panel shows, not Normal.
void TestApplyVolumes::bitsSetElsewhereAreShown() {
    for (const char* volume : {"vfat", "smb"}) {
        // Skipping with QSKIP would end the whole test; passing over one volume still lets the
        // other be checked.
        if (!WhyNoVolume(volume).empty())
            continue;
        const std::string path = FreshFolder(volume, "elsewhere");
        MakeFileAt(path + "/marked.txt");
        if (std::string(volume) == "vfat") {
            const int file = open((path + "/marked.txt").c_str(), O_RDONLY | O_CLOEXEC);
            // The driver's call replaces the attributes as a whole rather than adding to them, so
            // Archive is given along with the two bits under test.
            std::uint32_t bits = attr::Hidden | attr::System | attr::Archive;
            QVERIFY(ioctl(file, FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0);
            close(file);
        } else {
            // This changes the bits on the server, not through the mount, so the kernel's client
            // does not learn of it by itself. The path is relative to the share's root, where
            // FreshFolder made "elsewhere".
            QVERIFY(std::system(("smbclient -U desk%desk " + VolumeSetting("smb_share") +
                                 " -c 'setmode elsewhere/marked.txt +hs' >/dev/null")
                                    .c_str()) == 0);
            QTest::qWait(1100); // the client's cache of the server's bits lasts a second
        }
        auto form = StartedForm();
        TShellTreeView* tree = WindowControlsOf(*form).folderTree;
        ClickNode(tree, NodeOfPath(tree, QString::fromStdString(path)));
        SelectRows(WindowControlsOf(*form).fileList, {0});
        const AttributeControls controls = FileAttributeControls(*form);
        QTRY_VERIFY(FilePanelOf(*form).apply->isEnabled());
        QVERIFY2(!controls.normal->isChecked(), volume);
        // One choice shows at a time: system wins over hidden, as on Windows's panel.
        QVERIFY2(controls.hidden->isChecked() || controls.system->isChecked(), volume);
    }
}

void TestApplyVolumes::dotNameIsNotHiddenWhereTheVolumeKeepsItsBits_data() {
    QTest::addColumn<QString>("volume");
    // Not SMB: Samba marks a dot-name hidden itself ("hide dot files"), and Windows shows that.
    for (const char* volume : {"vfat", "exfat", "ntfs3"})
        QTest::newRow(volume) << volume;
}

// Windows shows a dot-name as the volume's bits say: not hidden, and Normal makes it so without a
// word about its name.
void TestApplyVolumes::dotNameIsNotHiddenWhereTheVolumeKeepsItsBits() {
    QFETCH(QString, volume);
    const std::string name = volume.toStdString();
    if (const std::string why = WhyNoVolume(name); !why.empty())
        QSKIP(why.c_str());
    const std::string path = FreshFolder(name, "dot");
    MakeFileAt(path + "/.profile");
    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeOfPath(tree, QString::fromStdString(path)));
    // The dot-name is the folder's only file, so row 0 also shows that the list does not leave it
    // out.
    SelectRows(WindowControlsOf(*form).fileList, {0});
    const AttributeControls controls = FileAttributeControls(*form);
    QTRY_VERIFY2(FilePanelOf(*form).apply->isEnabled(),
                 qPrintable(WindowControlsOf(*form).status->text()));
    QVERIFY(!controls.hidden->isChecked());
    controls.normal->setChecked(true);
    const QString report = applyAndReport(FilePanelOf(*form).apply);
    QVERIFY2(report.isEmpty(), qPrintable(report));
}

void TestApplyVolumes::discIsShownReadOnlyWithApplyDisabled_data() {
    QTest::addColumn<QString>("volume");
    QTest::newRow("CD (iso9660)") << "iso9660";
    QTest::newRow("DVD (udf)") << "udf";
}

void TestApplyVolumes::discIsShownReadOnlyWithApplyDisabled() {
    QFETCH(QString, volume);
    if (const std::string why = WhyNoVolume(volume.toStdString()); !why.empty())
        QSKIP(why.c_str());
    const QString disc = QString::fromStdString(VolumeSetting(volume.toStdString()));
    // Only the end of the status text is compared, so whatever the window puts before the reason
    // is left open.
    const QString reason =
        QStringLiteral("\"Apply!\" is disabled: it is on a CD or DVD, which cannot be changed");
    auto form = StartedForm();
    TShellTreeView* tree = WindowControlsOf(*form).folderTree;
    ClickNode(tree, NodeOfPath(tree, disc));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    const AttributeControls file = FileAttributeControls(*form);
    // The disabled button alone would prove little, as it is also disabled before a selection is
    // taken in. Once Read-only is ticked the panel shows the disc's entry, and the button and
    // reason checked next belong to it.
    QTRY_VERIFY(file.readOnly->isChecked());
    QVERIFY(!FilePanelOf(*form).apply->isEnabled());
    QVERIFY2(WindowControlsOf(*form).status->text().endsWith(reason),
             qPrintable(WindowControlsOf(*form).status->text()));

    // The same again for a folder. The Folders tab has its own controls and its own "Apply!", so
    // its Read-only needs a wait of its own.
    ClickNode(tree, NodeOfPath(tree, disc + QStringLiteral("/folder")));
    WindowControlsOf(*form).tabs->setCurrentIndex(2);
    QTRY_VERIFY(FolderAttributeControls(*form).readOnly->isChecked());
    QVERIFY(!FolderPanelOf(*form).apply->isEnabled());
    QVERIFY2(WindowControlsOf(*form).status->text().endsWith(reason),
             qPrintable(WindowControlsOf(*form).status->text()));
}

QUORVANE_TEST_MAIN(TestApplyVolumes)
#include "tst_applyvolumes.moc"
