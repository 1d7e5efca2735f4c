#include "FileAttributes.h"

#include "Entry.h"

std::uint32_t SettableBitsAfter(std::uint32_t old, std::uint32_t attributes) {
    // "Normal" is only ever alone: it goes with the settable bits it stands for.
    return (old & ~(attr::Settable | attr::Normal)) | (attributes & attr::Settable);
}

std::uint32_t ReadAttributes(const NativePath& path) {
    EntryState state;
    std::error_code error;
    if (!ReadEntryState(path, state, error) || !state.attributes)
        return attr::Invalid;
    return *state.attributes;
}

bool ReplaceAttributes(const NativePath& path, std::uint32_t value, std::error_code& error) {
    error.clear();
    EntryState state;
    if (!ReadEntryState(path, state, error))
        return false;
    EntryChange change;
    change.attributes = value;
    const ChangeOutcome outcome = ChangeEntry(path, state, change);
    // A refusal comes before anything is written, so at most one of the two is set.
    error = outcome.refused ? outcome.refused : outcome.attributes;
    return !error;
}
