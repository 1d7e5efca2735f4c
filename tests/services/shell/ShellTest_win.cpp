// What the shell services do only on Windows: a drive is asked about as it is, so it shows the
// shell's picture of a drive, not a folder's; an entry whose path is too long for the shell still
// shows the icon of its kind.
#include "IconImage.h"
#include "Shell.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(ShellIcon, ADriveShowsItsOwnIconNotAFolders) {
    TempFolder folder;
    const NativePath drive = folder.Path().substr(0, 3); // "C:\"
    ASSERT_EQ(drive.substr(1), L":\\");
    for (const bool small : {true, false}) {
        const QIcon driveIcon = ShellIconOf(drive, small);
        ASSERT_FALSE(driveIcon.isNull());
        EXPECT_NE(ImageOf(driveIcon, small),
                  ImageOf(ShellIconOf(folder.AddFolder("sub"), small), small));
    }
}

TEST(ShellIcon, PathsLongerThanTheShellTakesShowTheIconOfTheirKind) {
    TempFolder folder;
    std::filesystem::path deep = folder.Path();
    for (int i = 0; i < 6; ++i)
        deep /= std::wstring(50, static_cast<wchar_t>(L'a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.native().size(), static_cast<std::size_t>(MAX_PATH));
    const NativePath deepFile = (deep / L"notes.txt").native();
    std::ofstream(std::filesystem::path(deepFile)) << "notes";
    const NativePath shortFile = folder.AddFile("notes.txt", "notes");
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small ? "small" : "large");
        const QIcon deepFolderIcon = ShellFolderIconOf(deep.native(), small);
        ASSERT_FALSE(deepFolderIcon.isNull()) << "no icon for the deep folder";
        EXPECT_EQ(ImageOf(deepFolderIcon, small),
                  ImageOf(ShellFolderIconOf(folder.AddFolder("sub"), small), small));
        const QIcon deepFileIcon = ShellIconOf(deepFile, small);
        ASSERT_FALSE(deepFileIcon.isNull()) << "no icon for the deep file";
        EXPECT_EQ(ImageOf(deepFileIcon, small), ImageOf(ShellIconOf(shortFile, small), small));
    }
}

} // namespace
