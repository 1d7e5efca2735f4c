// What the shell services do only on Linux: a link is never followed, no block on a FIFO, and
// the Properties dialog asked of the desktop's file manager over D-Bus.
#include "IconImage.h"
#include "Shell.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString QtPath(const NativePath& path) {
    return QString::fromStdString(path);
}

// The kernel marks a link as accessed whenever it is followed: an icon never follows one. A
// link gets the icon of its name; a folder the tree reaches through a link, the folder icon.
TEST(ShellIcon, ALinkIsNeverFollowed) {
    TempFolder folder;
    const NativePath folderLink = folder.Path("Desktop");
    const NativePath pictureLink = folder.Path("picture.png");
    ASSERT_EQ(symlink(folder.AddFolder("target").c_str(), folderLink.c_str()), 0);
    ASSERT_EQ(symlink("nowhere", pictureLink.c_str()), 0);
    const timespec longAgo{981158400, 0};
    const timespec times[2] = {longAgo, {0, UTIME_OMIT}};
    for (const NativePath& link : {folderLink, pictureLink})
        ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    const QString picture = QtPath(folder.AddFile("other.png"));
    const QString realFolder = QtPath(folder.Path("target"));
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small ? "small" : "large");
        EXPECT_EQ(ImageOf(ShellIconOf(pictureLink, small), small),
                  ImageOf(ShellIconOf(picture, small), small));
        EXPECT_EQ(ImageOf(ShellFolderIconOf(folderLink, small), small),
                  ImageOf(ShellIconOf(realFolder, small), small));
    }
    for (const NativePath& link : {folderLink, pictureLink}) {
        struct stat status;
        ASSERT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_EQ(status.st_atim.tv_sec, longAgo.tv_sec) << link;
        EXPECT_EQ(status.st_atim.tv_nsec, longAgo.tv_nsec) << link;
    }
}

TEST(ShellIcon, SpecialFilesNeverBlock) {
    TempFolder folder;
    const NativePath fifo = folder.Path("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(ShellIconOf(QtPath(fifo), true).isNull());
}

// Stands in for a desktop's file manager on the test's own session bus: it answers at once,
// only once its dialog is closed (as some do), or refuses.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    enum class Answer { AtOnce, WhenClosed, Refusal };
    Answer answer = Answer::AtOnce;
    QStringList shown;
    QDBusMessage held;

public slots:
    void ShowItemProperties(const QStringList& uris, const QString&) {
        shown += uris;
        if (answer == Answer::WhenClosed) {
            setDelayedReply(true);
            held = message().createReply();
        } else if (answer == Answer::Refusal) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
        }
    }
    void closeDialog() { QDBusConnection(QStringLiteral("manager")).send(held); }
};

// Handles events until `done` holds or `ms` have passed.
bool handleEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(Properties, AskTheFileManagerWithoutWaitingForItsAnswer) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    TempFolder folder;
    const QString file = QtPath(folder.AddFile("a.txt"));
    bool refused = false;
    const auto ask = [&] {
        refused = false;
        ShowPropertiesDialog(nullptr, file, [&refused] { refused = true; });
    };
    ask();
    EXPECT_TRUE(handleEventsUntil([&] { return refused; }, 5000))
        << "no file manager is running yet";
    refused = false;
    ShowPropertiesDialog(nullptr, QString(), [&refused] { refused = true; });
    EXPECT_TRUE(refused) << "an empty path";

    // The file manager answers from its own connection and thread, as a real one would.
    QThread thread;
    FakeFileManager manager;
    manager.moveToThread(&thread);
    thread.start();
    QDBusConnection managerBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("manager"));
    ASSERT_TRUE(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QStringList asked{QUrl::fromLocalFile(file).toString()};
    const auto shownCount = [&manager] {
        return QMetaObject::invokeMethod(
                   &manager, [] {}, Qt::BlockingQueuedConnection),
               manager.shown.size();
    };

    ask();
    EXPECT_TRUE(handleEventsUntil([&] { return shownCount() == 1; }, 5000));
    EXPECT_FALSE(handleEventsUntil([&] { return refused; }, 200));

    // One that answers only when its dialog is closed: the window is not held up meanwhile, and
    // nothing says there is no dialog.
    manager.answer = FakeFileManager::Answer::WhenClosed;
    QElapsedTimer took;
    took.start();
    ask();
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_TRUE(handleEventsUntil([&] { return shownCount() == 2; }, 5000));
    EXPECT_FALSE(handleEventsUntil([&] { return refused; }, 500));
    QMetaObject::invokeMethod(&manager, &FakeFileManager::closeDialog);
    EXPECT_FALSE(handleEventsUntil([&] { return refused; }, 500));

    manager.answer = FakeFileManager::Answer::Refusal;
    ask();
    EXPECT_TRUE(handleEventsUntil([&] { return refused; }, 5000)) << "a refusal is told";
    EXPECT_EQ(shownCount(), 3);
    EXPECT_EQ(manager.shown, (QStringList{asked[0], asked[0], asked[0]}));

    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
}

} // namespace

#include "ShellTest_unix.moc"
