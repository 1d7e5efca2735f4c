#include "PlayDates.h"

#include "FileFacts.h"

namespace {

// Empty when `wanted` shows the same millisecond as the stamp the file has, so an unchanged value
// keeps the stamp exactly (its sub-millisecond part and, in the hour that occurs twice, which of
// the two it is).
bool NeedsWriting(TDateTime wanted, UtcMilliseconds current, std::optional<UtcMilliseconds>& out,
                  std::error_code& error) {
    const auto currentLocal = LocalMillisecondsAt(current);
    try {
        if (currentLocal && *currentLocal == LocalMillisecondsOf(wanted))
            return true;
    } catch (const DateTimeConversionError&) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    out = InstantOfLocal(wanted);
    if (!out) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return true;
}

TDateTime FolderTime(const NativePath& path, UtcMilliseconds FileStamps::*stamp) {
    FileFacts facts;
    std::error_code error;
    if (!ReadFileFacts(path, facts, error))
        return 0;
    return LocalDateTimeAt(facts.stamps.*stamp);
}

} // namespace

bool ReadFileDates(const NativePath& path, TDateTime& created, TDateTime& modified,
                   TDateTime& accessed) {
    created = modified = accessed = 0;
    FileFacts facts;
    std::error_code error;
    if (!ReadFileFacts(path, facts, error) || facts.isFolder)
        return false;
    created = LocalDateTimeAt(facts.stamps.created);
    modified = LocalDateTimeAt(facts.stamps.modified);
    accessed = LocalDateTimeAt(facts.stamps.accessed);
    return true;
}

bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed, std::error_code& error) {
    error.clear();
    FileFacts facts;
    if (!ReadFileFacts(path, facts, error))
        return false;
    if (facts.isFolder) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    StampChange change;
    if (!NeedsWriting(created, facts.stamps.created, change.created, error) ||
        !NeedsWriting(modified, facts.stamps.modified, change.modified, error) ||
        !NeedsWriting(accessed, facts.stamps.accessed, change.accessed, error))
        return false;
    return WriteFileStamps(path, change, error);
}

bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed) {
    std::error_code ignored;
    return WriteFileDates(path, created, modified, accessed, ignored);
}

TDateTime FolderCreatedTime(const NativePath& path) {
    return FolderTime(path, &FileStamps::created);
}

TDateTime FolderAccessedTime(const NativePath& path) {
    return FolderTime(path, &FileStamps::accessed);
}

TDateTime FolderModifiedTime(const NativePath& path) {
    return FolderTime(path, &FileStamps::modified);
}
