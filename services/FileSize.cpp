/*
 * Takes the size from the full entry state, with a failed read giving 0.
 */
#include "FileSize.h"

#include "Entry.h"

std::int64_t FileSizeOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    return ReadEntryState(path, state, error) ? state.size : 0;
}
