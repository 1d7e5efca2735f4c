// The shell services on either system: icons of each type at both sizes, none for a missing
// path, and asking for an icon never marks the file or folder as accessed.
#include "Shell.h"
#include "FileAttributes.h"
#include "IconImage.h"
#include "PathText.h"
#include "TempFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ShellIcon, EachTypeGetsItsOwnIconAtBothSizes) {
    TempFolder folder;
    const QString text = TextOf(folder.AddFile("notes.txt", "hello"));
    const QString program = TextOf(folder.AddFile("setup.exe"));
    const QString sub = TextOf(folder.AddFolder("sub"));
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small ? "small" : "large");
        const QIcon icons[] = {ShellIconOf(text, small), ShellIconOf(program, small),
                               ShellIconOf(sub, small)};
        for (const QIcon& icon : icons) {
            ASSERT_FALSE(icon.isNull()) << "no icon theme found";
            const QList<QSize> sizes = icon.availableSizes();
            ASSERT_EQ(sizes.size(), 1);
            EXPECT_EQ(sizes.front(), QSize(ShellIconSize(small), ShellIconSize(small)));
        }
        EXPECT_NE(ImageOf(icons[0], small), ImageOf(icons[2], small));
        EXPECT_NE(ImageOf(icons[1], small), ImageOf(icons[2], small));
        // Wine's shell has one icon for every file type that no program is registered for, and
        // a new prefix registers none.
        if (!RunningUnderWine()) {
            EXPECT_NE(ImageOf(icons[0], small), ImageOf(icons[1], small));
        }
    }
}

TEST(ShellIcon, NoIconForAMissingOrEmptyPath) {
    TempFolder folder;
    EXPECT_TRUE(ShellIconOf(TextOf(folder.Path("missing.txt")), true).isNull());
    EXPECT_TRUE(ShellIconOf(QString(), false).isNull());
    EXPECT_TRUE(ShellIconOf(NativePath(), false).isNull());
}

// A program file is where a shell finds a picture of the program's own, by reading it, and a
// folder is where it looks for a picture of its own (Wine's lists it); either read would undo the
// last-access time the user has just set. (Their modified time is later, so a read moves the
// access time on Linux's relatime too.)
TEST(ShellIcon, AskingForAnIconLeavesTheLastAccessTimeAlone) {
    TempFolder folder;
    const NativePath program = folder.Path("tool.exe");
    ASSERT_TRUE(QFile::copy(QApplication::applicationFilePath(), TextOf(program)));
    // A plain folder, and one marked system, which may name a picture of its own inside it.
    for (const char* name : {"stuffed", "marked"}) {
        folder.AddFolder(std::string(name) + "/inner");
        folder.AddFile(std::string(name) + "/inside.txt", "some contents");
    }
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(folder.Path("marked"), attr::System, error)) << error.message();
    const std::int64_t accessed = 978'307'200'000; // 2001-01-01
    for (const NativePath& entry : {program, folder.Path("stuffed"), folder.Path("marked")}) {
        SCOPED_TRACE(TextOf(entry).toStdString());
        const std::int64_t modified = QFileInfo(TextOf(entry)).lastModified().toMSecsSinceEpoch();
        SetStampsForTest(entry, modified, accessed);
        for (const bool small : {true, false}) {
            EXPECT_FALSE(ShellIconOf(entry, small).isNull());
            EXPECT_FALSE(ShellIconOf(TextOf(entry), small).isNull());
            EXPECT_FALSE(ShellFolderIconOf(entry, small).isNull());
        }
        const QFileInfo after(TextOf(entry));
        EXPECT_EQ(after.lastRead().toMSecsSinceEpoch(), accessed);
        EXPECT_EQ(after.lastModified().toMSecsSinceEpoch(), modified);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
