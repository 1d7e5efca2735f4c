// The date a video was taken, from the header of its movie (the QuickTime file format and the
// ISO media files made after it: MP4, MOV, M4V, 3GP).
#pragma once

#include "ExivFileIo.h"
#include "TimeChange.h"

// Apple's com.apple.quicktime.creationdate with its offset, else the movie header's creation
// time (UTC), read through `file` (opened without marking it accessed, and left open): the
// header boxes only, never the streams. A build without a reader of videos (the Windows one)
// says so.
DateTaken ReadVideoDate(NativeFile file, long long size);
