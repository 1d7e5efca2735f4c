// What the portable part of the entry service (Entry.cpp) takes from each system's back-end
// (Entry_unix.cpp, Entry_win.cpp). Only the entry service uses these.
#pragma once

#include "Entry.h"

// The finest step, in nanoseconds, of a time the system keeps.
extern const std::int32_t TimeStepNanoseconds;

// The attributes and the creation time that `change` gives the entry `before`, into `after`
// (which holds `before` with the other times of the change already made).
void ExpectStoredAfter(const EntryState& before, const EntryChange& change, EntryState& after);
