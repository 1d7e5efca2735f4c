#include "changes/FileEdits.h"

#include "services/FileAttributes.h"

#include <algorithm>

NativePath RelativePathOf(const ShownEntry& entry) {
    return entry.path.substr(std::min(entry.relativeFrom, entry.path.size()));
}

std::error_code ReadAsShown(const ShownEntry& shown, PlannedChange& planned) {
    std::error_code error;
    if (ReadHeldEntry(shown.path, shown.kind, planned.held, planned.before, error))
        error = EntryChangedSince(shown.isFolder, shown.identity, planned.before);
    if (!error && shown.panelState)
        error = WhyChangedSince(*shown.panelState, planned.before);
    if (error)
        planned.held = {};
    return error;
}

void PlanEdits(const FileEdits& edits, PlannedChange& planned) {
    if (edits.times)
        planned.timesError = edits.times->ChangeFor(planned.before, planned.change);
    // None chosen: the attributes stay as they are. An entry that has the attribute asked for
    // already keeps its bits as they are (archive included): a dot-file hidden by its name, a
    // read-only file known by its permissions. Not so when a rename takes away or gives the hidden
    // bit of a dot name.
    planned.change.attributes.reset();
    if (!edits.attributes)
        return;
    constexpr std::uint32_t Chosen = attr::ReadOnly | attr::Hidden | attr::System;
    const std::optional<std::uint32_t>& now = planned.before.attributes;
    // The new name is on the same volume as the old.
    const bool nameKeepsBits =
        planned.renamedTo.empty() || AttributesOfName(planned.renamedTo, planned.before) ==
                                         AttributesOfName(planned.path, planned.before);
    if (!now || !nameKeepsBits || (*now & Chosen) != (*edits.attributes & Chosen))
        planned.change.attributes = edits.attributes;
}

ChangeOutcome MakeChange(PlannedChange& planned) {
    return ChangeEntry(planned.held, planned.path, planned.before, planned.change);
}

bool StaysHiddenByName(const PlannedChange& planned) {
    const std::uint32_t asked = planned.change.attributes.value_or(attr::Hidden);
    return !(asked & attr::Hidden) &&
           (AttributesOfName(planned.path, planned.before) & attr::Hidden);
}
