// What the shell services do only on Windows: a drive is asked about as it is, so it shows the
// shell's picture of a drive, not a folder's.
#include "IconImage.h"
#include "Shell.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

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

} // namespace
