#include "Entry.h"

#include "EntryError.h"

namespace {

template <class Member> bool SameWhereKnown(Member shown, Member now) {
    return shown == 0 || now == 0 || shown == now;
}

} // namespace

bool SameEntry(const EntryIdentity& shown, const EntryIdentity& now) {
    return SameWhereKnown(shown.volume, now.volume) && SameWhereKnown(shown.index, now.index) &&
           SameWhereKnown(shown.birthNanoseconds, now.birthNanoseconds);
}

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
