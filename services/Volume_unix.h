#pragma once

#include "Entry.h"
#include "LocalTime.h"
#include "NativePath.h"

#include <sys/stat.h>

// What the volume holding an entry does with what it is given, learnt once per mount.
struct VolumeFacts {
    // Where the entry's Windows attributes and creation time are, and which volume says so.
    KeptIn keptIn = KeptIn::Record;
    VolumeKind kind = VolumeKind::Other;
    // Why nothing on it can be changed (a disc image, a read-only mount); empty when it can.
    std::error_code unchangeable;
    // Every time from 1901-12-13 20:45:52 to 2038-01-19 03:14:07 UTC is kept to the second or
    // finer and every permission as given: the kernel's own disk file systems, and memory.
    // Elsewhere (FUSE, network, ...) a time may be clamped or a chmod ignored without an error.
    bool keepsWhatItIsGiven = false;
};

// The statx mask bit that asks for the lasting number of the entry's mount.
constexpr unsigned StatxMountId = 0x4000; // STATX_MNT_ID_UNIQUE

// `status` holds the entry's mode, device and, where the kernel gives it, its mount's number.
VolumeFacts FactsOfVolume(const NativePath& path, const struct statx& status);

// Whether a time, in milliseconds since 1970 UTC, is one such a volume keeps.
bool WithinKeptRange(UtcMilliseconds stamp);
