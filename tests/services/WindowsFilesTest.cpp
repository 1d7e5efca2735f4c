// What only the Windows back-end does: names outside any code page and files held open by others.
#include "FileAttributes.h"
#include "FileSize.h"
#include "PlayDates.h"
#include "Rename.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(WindowsFiles, NamesOutsideAnyCodePageWork) {
    TempFolder folder;
    // The name mixes Cyrillic, Chinese and accented Latin letters, so a step through a narrow
    // string could lose some of them.
    const NativePath file = folder.AddFile(L"\u0436\u4E2D\u00E9.txt", "bytes");
    const TDateTime when = CombineDateTime({2015, 6, 7, 8, 9, 10, 11});
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    std::error_code error;
    // `created` goes back as it was just read; only the other two dates get a new value.
    ASSERT_TRUE(WriteFileDates(file, created, when, when, error)) << error.message();
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // Compares the calendar parts, down to the millisecond, rather than the raw values.
    EXPECT_EQ(SplitDateTime(modified), SplitDateTime(when));
    ASSERT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    EXPECT_TRUE(ReadAttributes(file) & attr::Hidden);
    EXPECT_EQ(FileSizeOf(file), 5);
    // The identity is left empty, and the rename has to work without one.
    ASSERT_TRUE(RenameWithoutReplacing(file, {}, folder.Path(L"\u03A9.txt"), error))
        << error.message();
    EXPECT_EQ(FileSizeOf(folder.Path(L"\u03A9.txt")), 5);
}

TEST(WindowsFiles, FileHeldOpenWithoutSharingStillAnswers) {
    TempFolder folder;
    const NativePath file = folder.AddFile("held.txt", "12345");
    // Share mode 0 makes Windows refuse other opens for reading, writing or deleting. An open that
    // asks only for attributes is still let through, and the calls below have to manage with that.
    const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TDateTime created, modified, accessed;
    EXPECT_TRUE(ReadFileDates(file, created, modified, accessed));
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_NE(ReadAttributes(file), attr::Invalid);
    const TDateTime when = CombineDateTime({2012, 3, 4, 5, 6, 7, 8});
    std::error_code error;
    EXPECT_TRUE(WriteFileDates(file, created, when, when, error)) << error.message();
    // Closed before `folder` goes out of scope, since the open handle would keep the file from
    // being deleted.
    CloseHandle(held);
}

TEST(WindowsFiles, LongPathsWork) {
    TempFolder folder;
    std::filesystem::path deep = folder.Path();
    // Six names of 50 letters with their separators add 306 characters, which is past MAX_PATH
    // (260) wherever the temporary folder lies.
    for (int i = 0; i < 6; ++i)
        deep /= std::wstring(50, static_cast<wchar_t>(L'a' + i));
    std::filesystem::create_directories(deep);
    const NativePath file = (deep / L"file.txt").native();
    ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
    {
        // The prefix lifts the length limit for this raw call. The functions under test get the
        // plain path and have to cope with its length themselves.
        const HANDLE created = CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_NEW, 0, nullptr);
        ASSERT_NE(created, INVALID_HANDLE_VALUE);
        DWORD written;
        WriteFile(created, "abc", 3, &written, nullptr);
        CloseHandle(created);
    }
    EXPECT_EQ(FileSizeOf(file), 3);
    TDateTime created, modified, accessed;
    EXPECT_TRUE(ReadFileDates(file, created, modified, accessed));
    std::error_code error;
    EXPECT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    EXPECT_TRUE(ReadAttributes(file) & attr::Hidden);

    // The temporary folder's own clean-up cannot reach this deep.
    EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + file).c_str()));
    // Goes from the deepest folder upwards, because RemoveDirectoryW takes only empty ones, and
    // stops at the test's own folder, which TempFolder removes.
    for (; deep != folder.Path(); deep = deep.parent_path())
        EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + deep.native()).c_str()));
}

} // namespace
