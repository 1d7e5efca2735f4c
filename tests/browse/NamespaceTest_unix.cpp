// The top of the namespace: which folder is the desktop, and what lies under it.
#include "controls/ShellNamespace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

class NamespaceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    }

    NativePath homeFolder() const { return QFile::encodeName(home.path()).toStdString(); }

    NativePath inHome(const QString& name) const {
        return QFile::encodeName(home.path() + QLatin1Char('/') + name).toStdString();
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(NamespaceTest, DesktopIsTheUsersDesktopFolderElseHome) {
    EXPECT_EQ(DesktopEntry().item.path, homeFolder()) << "no desktop folder: the home folder";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
    EXPECT_EQ(DesktopEntry().item.path, inHome(QStringLiteral("Desktop")));

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Schreibtisch")));
    QFile userDirs(home.path() + QStringLiteral("/.config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    userDirs.close();
    EXPECT_EQ(DesktopEntry().item.path, inHome(QStringLiteral("Schreibtisch")));
    EXPECT_EQ(DesktopEntry().item.displayName, QStringLiteral("Desktop"));
}

TEST_F(NamespaceTest, UnderTheDesktopHomeComputerThenItsFolders) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop/b/inner")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop/.hidden")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop/A")));
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/Desktop/A"),
                            home.path() + QStringLiteral("/Desktop/link to A")));
    QFile(home.path() + QStringLiteral("/Desktop/file")).open(QIODevice::WriteOnly);

    std::error_code error;
    const std::vector<NamespaceEntry> children = ChildrenOf(DesktopEntry(), error);
    EXPECT_FALSE(error);
    QStringList names;
    for (const NamespaceEntry& child : children)
        names << child.item.displayName;
    // A link, even to a folder, is no folder of the tree: it is listed as itself.
    EXPECT_EQ(names, QStringList({"Home", "Computer", ".hidden", "A", "b"}));
    EXPECT_EQ(children[0].item.path, homeFolder());
    EXPECT_FALSE(children[1].item.hasPath());
    EXPECT_TRUE(std::all_of(children.begin(), children.end(),
                            [](const NamespaceEntry& child) { return child.item.isFolder; }));
    // Only ordinary folders can be renamed in place.
    EXPECT_FALSE(children[0].renamable());
    EXPECT_FALSE(children[1].renamable());
    EXPECT_TRUE(children[3].renamable());

    const std::vector<NamespaceEntry> volumes = ChildrenOf(children[1], error);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().item.path, "/");

    const std::vector<NamespaceEntry> gone =
        ChildrenOf({{inHome(QStringLiteral("missing")), QStringLiteral("missing"), true, {}},
                    NamespaceEntry::Kind::Folder},
                   error);
    EXPECT_TRUE(gone.empty());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// A HOME that cannot be the user's (unset, empty, relative, the root) gives way to the home the
// password database gives: the Desktop and Home are never the whole system, nor a folder found
// from wherever the program was started.
TEST_F(NamespaceTest, UnusableHomeGivesWayToTheUsersOwn) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const QString own = QDir::cleanPath(QFile::decodeName(user->pw_dir));
    if (!QFileInfo(own).isDir() || QDir(own).isRoot())
        GTEST_SKIP() << "the running user's own home (" << user->pw_dir << ") is no folder";
    const QString ownDesktop = own + QStringLiteral("/Desktop");
    const NativePath expected =
        QFile::encodeName(QFileInfo(ownDesktop).isDir() ? ownDesktop : own).toStdString();
    for (const char* home : {static_cast<const char*>(nullptr), "", "Desktop", "/", "//"}) {
        if (home)
            qputenv("HOME", home);
        else
            qunsetenv("HOME");
        SCOPED_TRACE(home ? home : "unset");
        EXPECT_EQ(DesktopEntry().item.path, expected);
        std::error_code error;
        const std::vector<NamespaceEntry> children = ChildrenOf(DesktopEntry(), error);
        ASSERT_FALSE(children.empty());
        EXPECT_EQ(children.front().kind, NamespaceEntry::Kind::Home);
        EXPECT_EQ(children.front().item.path, QFile::encodeName(own).toStdString());
    }
}
