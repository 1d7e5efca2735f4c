/*
 * Locks the folder by adding an entry to its access list that denies everyone, and unlocks it by
 * revoking that entry. Locking then tries to create a file, because a stored entry does not prove
 * that the system enforces it. The destructor revokes the entry before the temporary parent folder
 * is removed, as the entry also denies deletion.
 */
#include "TestIcons.h"

#include <QDir>

#include <windows.h>

#include <aclapi.h> // after windows.h, which it needs

namespace {

std::wstring NativeFolder(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Adds (DENY_ACCESS) or removes (REVOKE_ACCESS) everyone's deny entry in the folder's own
// access list; the files in it inherit the entry.
DWORD ChangeDenyEntry(const std::wstring& folder, ACCESS_MODE mode) {
    // Points into the descriptor, so it is not freed by itself; freeing the descriptor at the end
    // releases both.
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &current, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return error;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSW entry = {};
    // Creating files and folders, writing or appending to files, removing anything.
    entry.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE;
    entry.grfAccessMode = mode;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL changed = nullptr;
    // Builds a new list from the current one plus the entry, leaving the folder untouched until
    // the next call stores it. The new list is a separate allocation, freed below.
    error = SetEntriesInAclW(1, &entry, current, &changed);
    if (error == ERROR_SUCCESS)
        error =
            SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, changed, nullptr);
    LocalFree(changed);
    FreeSid(everyone);
    LocalFree(descriptor);
    return error;
}

} // namespace

std::string MissingFolderReason() {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, ERROR_PATH_NOT_FOUND, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // System messages end in a line break, which trimmed() removes.
    const QString reason = QString::fromWCharArray(text).trimmed();
    LocalFree(text);
    return reason.toStdString();
}

UnwritableFolder::~UnwritableFolder() {
    if (locked_)
        ChangeDenyEntry(NativeFolder(path_), REVOKE_ACCESS);
}

void UnwritableFolder::lock() {
    if (!isReady())
        return;
    const std::wstring folder = NativeFolder(path_);
    if (const DWORD error = ChangeDenyEntry(folder, DENY_ACCESS); error != ERROR_SUCCESS) {
        whyNot_ = QStringLiteral("the folder's access list cannot be changed: error %1").arg(error);
        return;
    }
    // Set before the probe, so the destructor revokes the entry even if the probe shows that it
    // has no effect.
    locked_ = true;
    // Wine keeps access lists but does not act on them.
    const HANDLE probe =
        CreateFileW((folder + L"\\probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // The probe file deletes itself when its handle is closed, so the folder is left as it was.
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        whyNot_ = QStringLiteral("the folder's access list denies everyone writing, yet this "
                                 "system lets the user create files in it");
    }
}
