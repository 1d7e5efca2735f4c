#include "Entry.h"

#include "EntryError.h"

namespace {

bool SameEntry(const EntryIdentity& shown, const EntryIdentity& now) {
    return (shown.volume == 0 || now.volume == 0 || shown.volume == now.volume) &&
           (shown.index == 0 || now.index == 0 || shown.index == now.index);
}

} // namespace

std::error_code EntryChangedSince(bool shownAsFolder, const EntryIdentity& shown,
                                  const EntryState& now) {
    const bool nowFolder = now.kind == EntryKind::Folder;
    // A link is what it points to in the list and the tree, and itself here.
    const bool kindKnown = now.kind != EntryKind::Link;
    if (kindKnown && nowFolder && !shownAsFolder)
        return EntryError::NowFolder;
    if (kindKnown && !nowFolder && shownAsFolder)
        return EntryError::NowFile;
    if (!SameEntry(shown, now.identity))
        return EntryError::NowOther;
    return {};
}
