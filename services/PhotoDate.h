// The date a photo or video was taken, read from the file's own metadata.
#pragma once

#include "NativePath.h"
#include "TimeChange.h"

#include <string>

// Whether this build reads the date taken at all (it needs libexiv2 and libavformat).
bool ReadsDateTaken();

// The date taken. A video (MP4, MOV, M4V, 3GP, by its name): Apple's creation date with its
// offset, else the movie header's creation time (UTC). A photo: EXIF DateTimeOriginal, else
// DateTimeDigitized (CreateDate), each with its sub-seconds and its own offset tag when present,
// otherwise read as local time. Only the metadata is read, never the image data, and the file's
// last-access time stays as it was. Only a regular file is read, never a link's target; a file of
// another owner, whose times this user cannot set, is not read either. Without a date, `whyNone`
// says why (no such date, not an image, a damaged file, not yours, ...).
DateTaken ReadDateTaken(const NativePath& path);
