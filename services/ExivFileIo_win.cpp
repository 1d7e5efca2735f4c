#include "ExivFileIo.h"

#include "WinError_win.h"
#include "WinHandle_win.h"

#include <exiv2/error.hpp>

#include <limits>

// The handle may write attributes so that it can be told to leave the last-access time alone: a
// user who may not set the file's times gets none.
std::unique_ptr<ExivFileIo> ExivFileIo::OpenUntouched(const NativePath& path, std::string& whyNot) {
    OwnedHandle file =
        OpenEntry(path, FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    if (!file) {
        const DWORD error = GetLastError();
        whyNot = error == ERROR_ACCESS_DENIED
                     ? "its times cannot be changed by this user"
                     : "it cannot be read: " + WindowsError(error).message();
        return nullptr;
    }
    FILE_ATTRIBUTE_TAG_INFO kind;
    if (!GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &kind, sizeof kind)) {
        whyNot = "it cannot be read: " + WindowsError(GetLastError()).message();
        return nullptr;
    }
    if (kind.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        whyNot = "it is a symbolic link, and links are not followed";
        return nullptr;
    }
    LARGE_INTEGER size;
    if (kind.FileAttributes & FILE_ATTRIBUTE_DIRECTORY ||
        GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size)) {
        whyNot = "it is not a regular file";
        return nullptr;
    }
    // All bits set: this handle's reads do not mark the file accessed.
    FILETIME untouched{0xFFFFFFFF, 0xFFFFFFFF};
    if (!SetFileTime(file.get(), nullptr, &untouched, nullptr)) {
        whyNot = "it cannot be read: " + WindowsError(GetLastError()).message();
        return nullptr;
    }
    return std::make_unique<ExivFileIo>(file.release(), size.QuadPart, Utf8Of(path));
}

long long ExivFileIo::readAt(Exiv2::byte* into, std::size_t count, long long offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(count, std::numeric_limits<DWORD>::max()));
    if (ReadFile(file_, into, wanted, &got, &at))
        return got;
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF)
        return 0;
    error_ = static_cast<int>(error);
    return -1;
}

void* ExivFileIo::mapAll() {
    const HANDLE mapping = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    void* mapped = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    const DWORD error = GetLastError();
    // The view keeps the mapping alive.
    if (mapping)
        CloseHandle(mapping);
    if (!mapped)
        throw Exiv2::Error(Exiv2::kerCallFailed, path_, WindowsError(error).message(),
                           "MapViewOfFile");
    return mapped;
}

bool ExivFileIo::unmap(void* mapped) {
    return UnmapViewOfFile(mapped);
}

void ExivFileIo::closeFile() {
    CloseHandle(file_);
}
