#include "controls/Volumes.h"

#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

namespace {

// The shell's own name of the drive, as Explorer shows it: "Local Disk (C:)", or " (C:)" for a
// drive without a label under Wine.
QString ShownNameOf(const NativePath& root) {
    SHFILEINFOW answer = {};
    if (SHGetFileInfoW(root.c_str(), 0, &answer, sizeof answer, SHGFI_DISPLAYNAME) &&
        answer.szDisplayName[0])
        return QString::fromWCharArray(answer.szDisplayName).trimmed();
    return QString::fromStdWString(root);
}

} // namespace

std::vector<Volume> MountedVolumes() {
    // Every drive letter in use, in letter order, as "C:\" with a NUL after each and one more
    // at the end. A drive with no medium in it is listed too, as Explorer lists it.
    std::wstring roots(GetLogicalDriveStringsW(0, nullptr), L'\0');
    roots.resize(GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data()));
    std::vector<Volume> volumes;
    for (std::size_t start = 0; start < roots.size();) {
        const NativePath root(roots.c_str() + start);
        start += root.size() + 1;
        if (!root.empty() && GetDriveTypeW(root.c_str()) != DRIVE_NO_ROOT_DIR)
            volumes.push_back({ShownNameOf(root), root});
    }
    return volumes;
}
