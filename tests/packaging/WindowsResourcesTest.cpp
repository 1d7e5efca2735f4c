// The program's Windows resources, linked into a test program and read back through the
// system's own resource functions, as Windows reads them from quorvane.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Returns the manifest resource with ID 1 as raw text, or an empty string when the running
// executable has none; the null module handle means the executable itself.
std::string ManifestText() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (found == nullptr)
        return {};
    // LockResource gives a pointer into the loaded module, so there is nothing to free. The data
    // has no terminating null, so its length has to come from SizeofResource.
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    return std::string(data, SizeofResource(nullptr, found));
}

std::wstring VersionString(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::string block(GetFileVersionInfoSizeW(self, nullptr), '\0');
    // GetFileVersionInfoSizeW returns 0 on failure, so an empty block means there is no version
    // information to read.
    if (block.empty() ||
        !GetFileVersionInfoW(self, 0, static_cast<DWORD>(block.size()), block.data()))
        return {};
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return {};
    // For strings, VerQueryValueW counts the terminating null: "Quorvane" reports 9 and 8 are
    // kept. The test for zero keeps the unsigned subtraction from wrapping round.
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

} // namespace

TEST(WindowsResources, ManifestAsksForThemedControlsLongPathsDpiAndUserRights) {
    const std::string manifest = ManifestText();
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    for (const char* wanted : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                               "level=\"asInvoker\"", "<longPathAware", ">true</longPathAware>",
                               "PerMonitorV2", "version=\"" QUORVANE_VERSION ".0\""})
        EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
}

TEST(WindowsResources, IconHasEverySizeWindowsAsksForAndEachLoads) {
    // The icon group's directory: a 6-byte header, then 14 bytes per picture whose first byte
    // is the width (0 for 256).
    HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr) << "no icon group";
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    std::vector<int> sizes;
    for (WORD index = 0; index < count; ++index) {
        const BYTE width = directory[6 + 14 * index];
        // One byte cannot hold 256, hence the 0.
        sizes.push_back(width == 0 ? 256 : width);
    }
    // The comparison is ordered, so the pictures must also be stored from smallest to largest.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));

    for (int size : sizes) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        // Loaded without LR_SHARED, the icon belongs to the caller and has to be destroyed here.
        DestroyIcon(icon);
    }
}

TEST(WindowsResources, VersionInformationNamesTheProgramAndItsVersion) {
    EXPECT_EQ(VersionString(L"ProductName"), L"Quorvane");
    // The empty wide literal joins the narrow version literal at compile time and makes the whole
    // string wide.
    EXPECT_EQ(VersionString(L"ProductVersion"), L"" QUORVANE_VERSION);
    EXPECT_EQ(VersionString(L"OriginalFilename"), L"quorvane.exe");
}
