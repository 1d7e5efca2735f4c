// The date a video was taken, from the header of its movie (the QuickTime file format and the
// ISO media files made after it: MP4, MOV, M4V, 3GP).
#pragma once

#include "NativePath.h"
#include "TimeChange.h"

// Whether the name is that of such a video.
bool IsVideoName(const NativePath& name);

// Apple's com.apple.quicktime.creationdate with its offset, else the movie header's creation
// time (UTC), read through `descriptor` (which it closes): the header boxes only, never the
// streams.
DateTaken ReadVideoDate(int descriptor, long long size);
