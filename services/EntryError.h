#pragma once

#include <system_error>

// Why the services refused or could not complete a change, beyond what the system itself says.
enum class EntryError {
    StoredFormUnknown = 1,
    NowFolder,
    NowFile,
    NowOther,
    LinkKeepsNoAttributes,
    LinkKeepsNoCreationTime,
    CreationTimeOutOfRange,
    ReadOnlyNotKept,
    TimeNotKept,
    BothNamesLeft,
    ChangedSince,
    StoredFormOutgrowsWine,
    OnDisc,
    OnReadOnlyVolume,
    AttributesNotKept,
    FatCreationTimeFixed,
    ExfatCreationTimeFixed,
    Ntfs3CreationTimeFixed,
    ExfatSystemForAdministrator,
    ExfatKeepsOnlyReadOnly,
    ExfatKeepsNoFolderReadOnly,
};

std::error_code make_error_code(EntryError error);

template <> struct std::is_error_code_enum<EntryError> : std::true_type {};
