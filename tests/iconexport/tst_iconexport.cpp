// The two "save icon" buttons as the user meets them: the shared save dialog, its questions
// and the messages of the handlers.
#include "TestIcons.h"
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "controls/SaveDialog.h"
#include "tests/support/ModalBox.h"
#include "tests/support/OpenedInFolder.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList shownChoices = {QStringLiteral("Jpeg(*.jpg;*.jpeg;)"),
                                  QStringLiteral("Icons(*.ico)"),
                                  QStringLiteral("Metafiles(*.emf;*.wmf)"),
                                  QStringLiteral("Bitmap(*.bmp)"), QStringLiteral("Gif(*.gif)")};

QLineEdit* nameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Cancels the dialog when a check inside an answer fails and returns early, so the test
// reports the failure instead of waiting for the dialog.
class RejectWhenDone {
public:
    explicit RejectWhenDone(QDialog* dialog) : dialog_(dialog) {}
    ~RejectWhenDone() {
        if (dialog_->isVisible() && QApplication::activeModalWidget() == dialog_)
            dialog_->reject();
    }
    RejectWhenDone(const RejectWhenDone&) = delete;
    RejectWhenDone& operator=(const RejectWhenDone&) = delete;

private:
    QDialog* dialog_;
};

// Each step handed over at start-up puts the placeholder into the file panel, and the first
// activation of the window starts one more: the window stays hidden, so once "Ready" shows
// no step is left to overwrite the icons a test puts in.
void waitUntilReady(TForm5& form) {
    QTRY_COMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Ready"));
}

// What the panel shows while a file is selected: its icon, and "Save To File" enabled.
void showFileIcon(TForm5& form, const QIcon& icon) {
    FilePanelOf(form).icon->setIcon(icon, 32);
    FilePanelOf(form).frame->setEnabled(true);
    FilePanelOf(form).saveIcon->setEnabled(true);
}

// Types over the name field as the user does, with the focus in it: the dialog then drops
// the selection of a listed file in favour of the typed name.
void typeName(QFileDialog* dialog, const QString& name) {
    QApplication::setActiveWindow(dialog);
    QLineEdit* field = nameField(dialog);
    field->setFocus();
    QVERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, name);
}

void pressSave(QFileDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Save)
        ->click();
}

// What the save dialog showed when it opened.
struct SeenDialog {
    bool shown = false;
    QStringList choices;
    int choice = -1;
    QString name;
    QString directory;
    QString defaultSuffix;
};

// Answers the next save dialog: notes what it shows, then types `name` and confirms it,
// or cancels when `name` is empty. `then` runs once the dialog is closed, to arm the answer
// to the box that may follow.
void AnswerSaveDialog(SeenDialog& seen, const QString& name,
                      const std::function<void()>& then = {}) {
    WhenModalBox([&seen, name, then](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return;
        seen.shown = true;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            seen.choices << types->itemText(i);
        seen.choice = types ? types->currentIndex() : -1;
        seen.name = nameField(dialog)->text();
        seen.directory = dialog->directory().absolutePath();
        seen.defaultSuffix = dialog->defaultSuffix();
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        typeName(dialog, name);
        pressSave(dialog);
        if (then)
            then();
    });
}

QByteArray contentFormat(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format() : QByteArray();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the save dialog lists `name` with its type decided, then cancels it.
void CancelOnceListed(const QString& name, bool& listed) {
    WhenModalBox([name, &listed](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        const RejectWhenDone cancel(dialog);
        // Every entry listed, whatever its extension, as a typed "*" would.
        dialog->setNameFilter(QStringLiteral("All (*)"));
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        const auto typeShown = [details, name] {
            const QModelIndex root = details->rootIndex();
            for (int row = 0; row < details->model()->rowCount(root); ++row) {
                if (details->model()->index(row, 0, root).data().toString() == name)
                    return !details->model()->index(row, 2, root).data().toString().isEmpty();
            }
            return false;
        };
        QTRY_VERIFY(typeShown());
        listed = true;
    });
}

} // namespace

class TestIconExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogShowsTheFiveChoicesFirstOneSelected();
    void dialogListsOnlyFilesOfTheChoice();
    void cancelWritesNothing();
    void nameWithoutExtensionIsUsedAsTypedAndRemembered();
    void dialogNeverOpensTheFilesItLists();
    void dialogDoesNotBlockOnSpecialFolders_data();
    void dialogDoesNotBlockOnSpecialFolders();
    void dialogStartsInTheShownFolderNotWhereASaveFailed();
    void typedNameWinsOverTheRememberedOneWithoutFocus();
    void savingLeavesNoSettingsBehind();
    void existingFileIsReplacedOnlyAfterYes_data();
    void existingFileIsReplacedOnlyAfterYes();
    void folderWithoutIconSaysNoIconToSave_data();
    void folderWithoutIconSaysNoIconToSave();
    void fileWithoutIconShowsIconImageNotValid();
    void unwritableFolderShowsCannotCreateFile();
};

void TestIconExport::initTestCase() {
    QLocale::setDefault(QLocale::c());
}

void TestIconExport::dialogShowsTheFiveChoicesFirstOneSelected() {
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    SeenDialog seen;
    AnswerSaveDialog(seen, QString());
    FilePanelOf(form).saveIcon->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.choices, shownChoices);
    QCOMPARE(seen.choice, 0);
    QCOMPARE(seen.defaultSuffix, QString());
}

void TestIconExport::dialogListsOnlyFilesOfTheChoice() {
    QTemporaryDir folder;
    for (const char* name : {"a.jpg", "b.jpeg", "c.ico", "d.gif", "e.txt", "f.JPG"})
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("start.ico"));
    QStringList listed;
    QStringList listedAsGif;
    WhenModalBox([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        const RejectWhenDone cancel(dialog);
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const auto names = [view] {
            QStringList result;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                result << view->model()->index(row, 0, view->rootIndex()).data().toString();
            result.sort();
            return result;
        };
        QTRY_VERIFY(!names().isEmpty());
        listed = names();
        // The user picks the last choice, "Gif(*.gif)".
        QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")),
                        Qt::Key_End);
        QTRY_COMPARE(names().size(), 1);
        listedAsGif = names();
    });
    FilePanelOf(form).saveIcon->click();
    // Qt matches patterns without regard to letter case, as the file system of the origin.
    QCOMPARE(listed, QStringList({"a.jpg", "b.jpeg", "f.JPG"}));
    QCOMPARE(listedAsGif, QStringList({"d.gif"}));
}

void TestIconExport::cancelWritesNothing() {
    QTemporaryDir folder;
    TForm5 form;
    waitUntilReady(form);
    FolderPanelOf(form).icon->setIcon(DrawnIcon(), 32);
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("kept.ico"));
    SeenDialog seen;
    AnswerSaveDialog(seen, QString());
    FolderPanelOf(form).saveIcon->click();
    QVERIFY(seen.shown);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(WindowControlsOf(form).saveIconDialog->FileName,
             folder.filePath(QStringLiteral("kept.ico")));
}

void TestIconExport::nameWithoutExtensionIsUsedAsTypedAndRemembered() {
    QTemporaryDir folder;
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    FolderPanelOf(form).icon->setIcon(DrawnIcon(), 32);
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("start"));

    SeenDialog first;
    AnswerSaveDialog(first, QStringLiteral("myicon"));
    FilePanelOf(form).saveIcon->click();
    const QString saved = folder.filePath(QStringLiteral("myicon"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList("myicon"));
    QCOMPARE(contentFormat(saved), QByteArray("ico"));

    // The other button opens the dialog at the name chosen by the first.
    SeenDialog second;
    AnswerSaveDialog(second, QStringLiteral("folder.gif"));
    FolderPanelOf(form).saveIcon->click();
    QCOMPARE(second.name, QStringLiteral("myicon"));
    QCOMPARE(second.directory, QDir(folder.path()).absolutePath());
    QCOMPARE(contentFormat(folder.filePath(QStringLiteral("folder.gif"))), QByteArray("gif"));

    SeenDialog third;
    AnswerSaveDialog(third, QString());
    FilePanelOf(form).saveIcon->click();
    QCOMPARE(third.name, QStringLiteral("folder.gif"));
}

void TestIconExport::dialogNeverOpensTheFilesItLists() {
    QTemporaryDir folder;
    // Files whose type their name does not tell, a FIFO (a read of it waits for a writer)
    // and one whose name does.
    for (const char* name : {"readme", "notes.unknown-type", "photo.jpg"})
        QVERIFY(QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly));
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))), 0600), 0);
    OpenedInFolder opened(folder.path());
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("start.jpg"));
    bool listed = false;
    CancelOnceListed(QStringLiteral("photo.jpg"), listed);
    FilePanelOf(form).saveIcon->click();
    QVERIFY(listed);
    QCOMPARE(opened.files(), QStringList());
}

void TestIconExport::dialogDoesNotBlockOnSpecialFolders_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("entry");
    // /proc/kmsg reads as a plain file whose read waits for the next kernel message.
    QTest::newRow("/proc") << QStringLiteral("/proc") << QStringLiteral("kmsg");
    QTest::newRow("/dev") << QStringLiteral("/dev") << QStringLiteral("shm");
}

void TestIconExport::dialogDoesNotBlockOnSpecialFolders() {
    QFETCH(QString, folder);
    QFETCH(QString, entry);
    if (!QFileInfo::exists(folder + QLatin1Char('/') + entry))
        QSKIP(qPrintable(folder + QStringLiteral(" has no ") + entry + QStringLiteral(" here")));
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = folder + QStringLiteral("/icon.jpg");
    bool listed = false;
    CancelOnceListed(entry, listed);
    // A dialog that read the entry would never close: the test would end by its time-out.
    FilePanelOf(form).saveIcon->click();
    QVERIFY(listed);
}

void TestIconExport::dialogStartsInTheShownFolderNotWhereASaveFailed() {
    // The working folder is not the folder the tree shows.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    const QString shown = QDir(QFile::decodeName(form.TreeFolder()->path.c_str())).absolutePath();

    SeenDialog first;
    SeenBox error;
    // sysfs lets nobody create a file in it.
    AnswerSaveDialog(first, QStringLiteral("/sys/test.ico"),
                     [&] { AnswerMessageBox(error, QMessageBox::Ok); });
    FilePanelOf(form).saveIcon->click();
    QDir::setCurrent(before);
    QCOMPARE(first.directory, shown);
    QVERIFY2(error.text.startsWith(QStringLiteral("Cannot create file")), qPrintable(error.text));

    SeenDialog second;
    AnswerSaveDialog(second, QString());
    FilePanelOf(form).saveIcon->click();
    QCOMPARE(second.directory, shown);
}

void TestIconExport::typedNameWinsOverTheRememberedOneWithoutFocus() {
    QTemporaryDir folder;
    const QString earlier = folder.filePath(QStringLiteral("icon.jpg"));
    {
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the icon saved before");
    }
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = earlier;

    // Shared with the answers, which may outlive this test when no question comes.
    const auto questions = std::make_shared<QStringList>();
    WhenModalBox([questions](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        const RejectWhenDone cancel(dialog);
        QLineEdit* field = nameField(dialog);
        // Every question is answered No, so only a file named in no question can be written.
        const auto answerNo = [questions] {
            WhenModalBox(
                [questions](QWidget* box) {
                    if (auto* message = qobject_cast<QMessageBox*>(box)) {
                        *questions << message->text();
                        message->button(QMessageBox::No)->click();
                    }
                },
                500);
        };
        // Enter on the name the dialog opened with: the question, answered No.
        answerNo();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(questions->size(), 1);
        // Without a window manager the focus does not come back to the field after the box:
        // the keys reach it all the same.
        field->clearFocus();
        QVERIFY(!field->hasFocus());
        answerNo();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("myicon"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    FilePanelOf(form).saveIcon->click();
    QCOMPARE(questions->size(), 1);
    QVERIFY2(questions->first().startsWith(QStringLiteral("icon.jpg already exists")),
             qPrintable(questions->first()));
    QCOMPARE(readAll(earlier), QByteArray("the icon saved before"));
    QCOMPARE(contentFormat(folder.filePath(QStringLiteral("myicon"))), QByteArray("ico"));
    QCOMPARE(WindowControlsOf(form).saveIconDialog->FileName,
             folder.filePath(QStringLiteral("myicon")));
}

void TestIconExport::savingLeavesNoSettingsBehind() {
    QTemporaryDir folder;
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("start"));
    SeenDialog seen;
    AnswerSaveDialog(seen, QStringLiteral("kept.ico"));
    FilePanelOf(form).saveIcon->click();
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("kept.ico"))));
    // Qt's dialogs keep their history in QtProject.conf, among the user's settings.
    const QDir settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QCOMPARE(settings.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestIconExport::existingFileIsReplacedOnlyAfterYes_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(Qt::Key_Y);
    QTest::newRow("No") << int(Qt::Key_N);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestIconExport::existingFileIsReplacedOnlyAfterYes() {
    QFETCH(int, answer);
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    {
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's photo");
    }
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, DrawnIcon());
    WindowControlsOf(form).saveIconDialog->FileName = photo;

    SeenBox question;
    bool dialogStayedOpen = false;
    WhenModalBox([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        WhenModalBox([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            question.title = message->windowTitle();
            question.text = message->text();
            question.icon = message->icon();
            question.defaultButton = message->standardButton(message->defaultButton());
            if (answer == Qt::Key_Escape)
                QTest::keyClick(message, Qt::Key_Escape);
            else
                message->button(answer == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        pressSave(dialog);
        dialogStayedOpen = QApplication::activeModalWidget() == dialog;
        if (dialogStayedOpen)
            dialog->reject();
    });
    FilePanelOf(form).saveIcon->click();

    QCOMPARE(question.title, QStringLiteral("Confirm"));
    QVERIFY2(question.text.contains(QStringLiteral("photo.jpg")), qPrintable(question.text));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    if (answer == Qt::Key_Y) {
        QCOMPARE(contentFormat(photo), QByteArray("jpeg"));
    } else {
        QVERIFY(dialogStayedOpen);
        QCOMPARE(readAll(photo), QByteArray("the user's photo"));
    }
}

void TestIconExport::folderWithoutIconSaysNoIconToSave_data() {
    QTest::addColumn<bool>("emptyIcon");
    QTest::newRow("placeholder") << false;
    QTest::newRow("empty icon") << true;
}

void TestIconExport::folderWithoutIconSaysNoIconToSave() {
    QFETCH(bool, emptyIcon);
    TForm5 form;
    waitUntilReady(form);
    if (emptyIcon)
        FolderPanelOf(form).icon->setIcon(QIcon(), 32);
    QVERIFY(!emptyIcon || FolderPanelOf(form).icon->holdsIcon());
    bool dialogShown = false;
    SeenBox seen;
    WhenModalBox([&](QWidget* widget) {
        dialogShown = qobject_cast<QFileDialog*>(widget) != nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = int(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        } else {
            widget->close();
        }
    });
    FolderPanelOf(form).saveIcon->click();
    QVERIFY(!dialogShown);
    QCOMPARE(seen.title, QStringLiteral("Quorvane"));
    QCOMPARE(seen.text, QStringLiteral("No Icon To Save!"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
}

void TestIconExport::fileWithoutIconShowsIconImageNotValid() {
    QTemporaryDir folder;
    TForm5 form;
    waitUntilReady(form);
    showFileIcon(form, QIcon()); // the shell gave no icon for the file
    WindowControlsOf(form).saveIconDialog->FileName = folder.filePath(QStringLiteral("start"));
    SeenDialog dialog;
    SeenBox error;
    AnswerSaveDialog(dialog, QStringLiteral("file.ico"),
                     [&] { AnswerMessageBox(error, QMessageBox::Ok); });
    FilePanelOf(form).saveIcon->click();
    QCOMPARE(error.text, QStringLiteral("Icon image is not valid."));
    QCOMPARE(error.title, QStringLiteral("Quorvane"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("file.ico"))));
}

void TestIconExport::unwritableFolderShowsCannotCreateFile() {
    UnwritableFolder locked;
    locked.lock();
    if (!locked.isReady())
        QSKIP(qPrintable(locked.whyNot()));
    TForm5 form;
    waitUntilReady(form);
    FolderPanelOf(form).icon->setIcon(DrawnIcon(), 32);
    WindowControlsOf(form).saveIconDialog->FileName = locked.filePath(QStringLiteral("start"));
    SeenDialog dialog;
    SeenBox error;
    AnswerSaveDialog(dialog, QStringLiteral("folder.ico"),
                     [&] { AnswerMessageBox(error, QMessageBox::Ok); });
    FolderPanelOf(form).saveIcon->click();
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ")
                               .arg(locked.filePath(QStringLiteral("folder.ico")));
    QVERIFY2(error.text.startsWith(prefix), qPrintable(error.text));
    QVERIFY2(error.text.size() > prefix.size() + 1, "the system's reason follows");
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(locked.entries(), QStringList());
}

QUORVANE_TEST_MAIN(TestIconExport)
#include "tst_iconexport.moc"
