#include "Entry.h"

#include "EntryError.h"
#include "FileAttributes.h"
#include "WinPath_win.h"

#include <cstdlib>

namespace {

// The coarsest time a file system keeps (FAT's two seconds): a smaller difference is its own
// rounding, not a refusal.
constexpr UtcMilliseconds StampGranularity = 2000;

bool ReadData(const NativePath& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    // The metadata only, of a link itself: a file that another program holds open without
    // sharing still answers.
    return GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data);
}

std::error_code WriteStamps(const NativePath& path, const EntryChange& change) {
    FILETIME created, modified, accessed;
    if (change.created && !FileTimeOf(*change.created, created))
        return EntryError::CreationTimeOutOfRange;
    if ((change.modified && !FileTimeOf(*change.modified, modified)) ||
        (change.accessed && !FileTimeOf(*change.accessed, accessed)))
        return std::make_error_code(std::errc::invalid_argument);
    // Changing times needs only this right, so read-only files and files that others hold open
    // take new times too; a link takes them itself.
    const HANDLE file =
        CreateFileW(ExtendedPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastWindowsError();
    const bool set =
        SetFileTime(file, change.created ? &created : nullptr,
                    change.accessed ? &accessed : nullptr, change.modified ? &modified : nullptr);
    const std::error_code error = set ? std::error_code() : LastWindowsError();
    CloseHandle(file);
    return error;
}

} // namespace

bool ReadEntryState(const NativePath& path, EntryState& state, std::error_code& error) {
    state = EntryState();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!ReadData(path, data)) {
        error = LastWindowsError();
        return false;
    }
    const DWORD bits = data.dwFileAttributes;
    state.kind = (bits & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Link
                 : (bits & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::Folder
                                                       : EntryKind::File;
    state.attributes = bits;
    state.created = MillisecondsOf(data.ftCreationTime);
    state.modified = MillisecondsOf(data.ftLastWriteTime);
    state.accessed = MillisecondsOf(data.ftLastAccessTime);
    if (!(bits & FILE_ATTRIBUTE_DIRECTORY))
        state.size = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
}

ChangeOutcome ChangeEntry(const NativePath& path, const EntryState& /*seen*/,
                          const EntryChange& change) {
    ChangeOutcome outcome;
    const bool stampsAsked = change.created || change.modified || change.accessed;
    if (stampsAsked)
        outcome.times = WriteStamps(path, change);
    if (change.attributes) {
        // One call: the system itself clears every settable bit that the value lacks and keeps
        // the directory bit.
        const DWORD settable = *change.attributes & attr::Settable;
        if (!SetFileAttributesW(ExtendedPath(path).c_str(), settable ? settable : attr::Normal))
            outcome.attributes = LastWindowsError();
    }

    // What the file system kept is read back: it may clamp or round what it took.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!stampsAsked || outcome.times || !ReadData(path, data))
        return outcome;
    const auto check = [&](StampKind kind, const std::optional<UtcMilliseconds>& asked,
                           const FILETIME& stamp) {
        if (asked && std::llabs(MillisecondsOf(stamp) - *asked) >= StampGranularity)
            outcome.notKept.push_back({kind, *asked, MillisecondsOf(stamp)});
    };
    check(StampKind::Created, change.created, data.ftCreationTime);
    check(StampKind::Modified, change.modified, data.ftLastWriteTime);
    check(StampKind::Accessed, change.accessed, data.ftLastAccessTime);
    return outcome;
}
