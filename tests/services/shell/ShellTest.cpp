// The shell services on either system: icons of each type at both sizes, none for a missing
// path, and asking for an icon never reads the file.
#include "Shell.h"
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

// A program file is where a shell finds a picture of the program's own, by reading it; that read
// would undo the last-access time the user has just set. (Its modified time is later, so a read
// moves the access time on Linux's relatime too.)
TEST(ShellIcon, AskingForAnIconLeavesTheLastAccessTimeAlone) {
    TempFolder folder;
    const NativePath program = folder.Path("tool.exe");
    ASSERT_TRUE(QFile::copy(QApplication::applicationFilePath(), TextOf(program)));
    const std::int64_t accessed = 978'307'200'000; // 2001-01-01
    SetStampsForTest(program, QFileInfo(TextOf(program)).lastModified().toMSecsSinceEpoch(),
                     accessed);
    for (const bool small : {true, false}) {
        EXPECT_FALSE(ShellIconOf(program, small).isNull());
        EXPECT_FALSE(ShellIconOf(TextOf(program), small).isNull());
    }
    EXPECT_EQ(QFileInfo(TextOf(program)).lastRead().toMSecsSinceEpoch(), accessed);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
