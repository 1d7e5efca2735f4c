// The access times that the program's own reading of a folder moved where it could not help it
// (on Linux, another user's folder, which only its owner may read unmarked), so that the folder
// is shown with the last access it had before the program looked.
#pragma once

#include "Entry.h"

// Notes that a listing found the folder `identity` last accessed at `before` and left it at
// `after`. Called from any thread.
void NoteOwnLook(const EntryIdentity& identity, const ExactTime& before, const ExactTime& after);

// The last access to show for the entry read as `now`: the one it had before the program's own
// looks while its present one is still what they left, else its present one (another's doing).
UtcMilliseconds AccessedBeforeOwnLooks(const EntryState& now);
