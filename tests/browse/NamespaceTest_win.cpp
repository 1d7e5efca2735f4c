// The top of the namespace on Windows: the shell's desktop, the user's folder and every drive,
// each named by a path with backslashes only.
#include "controls/ShellNamespace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h> // after windows.h, which it needs

#include <algorithm>

namespace {

NativePath KnownFolder(REFKNOWNFOLDERID folder) {
    PWSTR path = nullptr;
    NativePath known;
    if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &path)))
        known = path;
    CoTaskMemFree(path);
    return known;
}

bool HasForwardSlash(const NamespaceEntry& entry) {
    return entry.item.path.find(L'/') != NativePath::npos;
}

} // namespace

TEST(Namespace, DesktopIsTheShellsDesktopFolder) {
    const NamespaceEntry desktop = DesktopEntry();
    EXPECT_EQ(desktop.kind, NamespaceEntry::Kind::Desktop);
    EXPECT_EQ(desktop.item.displayName, QStringLiteral("Desktop"));
    ASSERT_FALSE(KnownFolder(FOLDERID_Desktop).empty());
    EXPECT_EQ(desktop.item.path, KnownFolder(FOLDERID_Desktop));
}

TEST(Namespace, UnderTheDesktopHomeAndComputerWithEveryDrive) {
    std::error_code error;
    const std::vector<NamespaceEntry> children = ChildrenOf(DesktopEntry(), error);
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[0].item.displayName, QStringLiteral("Home"));
    EXPECT_EQ(children[0].item.path, KnownFolder(FOLDERID_Profile));
    EXPECT_EQ(children[1].item.displayName, QStringLiteral("Computer"));
    EXPECT_FALSE(children[1].item.hasPath());
    EXPECT_FALSE(std::any_of(children.begin(), children.end(), HasForwardSlash));

    // Every drive letter in use, in letter order, as the drive's root.
    std::vector<NativePath> drives;
    const DWORD letters = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        if (letters & (1u << (letter - L'A')))
            drives.push_back(NativePath{letter, L':', L'\\'});
    const std::vector<NamespaceEntry> volumes = ChildrenOf(children[1], error);
    std::vector<NativePath> roots;
    for (const NamespaceEntry& volume : volumes) {
        roots.push_back(volume.item.path);
        EXPECT_EQ(volume.kind, NamespaceEntry::Kind::Volume);
        EXPECT_FALSE(volume.item.displayName.isEmpty());
        EXPECT_FALSE(volume.renamable());
    }
    EXPECT_EQ(roots, drives);

    // A drive's folders are named from its root, with one separator.
    const NativePath system = KnownFolder(FOLDERID_Windows).substr(0, 3);
    const auto drive = std::find_if(volumes.begin(), volumes.end(),
                                    [&](const NamespaceEntry& v) { return v.item.path == system; });
    ASSERT_NE(drive, volumes.end());
    const std::vector<NamespaceEntry> folders = ChildrenOf(*drive, error);
    EXPECT_FALSE(error) << error.message();
    ASSERT_FALSE(folders.empty());
    for (const NamespaceEntry& folder : folders) {
        EXPECT_EQ(folder.item.path, system + folder.item.displayName.toStdWString());
        EXPECT_FALSE(HasForwardSlash(folder));
    }
}
