// Small photos made at run time, with the EXIF tags a test wants written by libexiv2 itself.
#pragma once

#include "NativePath.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A 1 x 1 grey JPEG of 159 bytes, without metadata.
const std::string& PlainJpeg();

// Writes `bytes` to a new file at `path`.
void WriteBytes(const NativePath& path, const std::string& bytes);

using ExifTags = std::vector<std::pair<std::string, std::string>>;

// Gives the image at `path` these EXIF tags (key and text) in place of any it had.
void GiveExif(const NativePath& path, const ExifTags& tags);

// Writes a plain JPEG at `path`, then gives it these EXIF tags (key and text, e.g.
// {"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}); none for a JPEG without EXIF.
void MakePhoto(const NativePath& path, const ExifTags& tags = {});

// The file's last-access time in nanoseconds since 1970 (to the system's precision). These two
// come one per platform.
std::int64_t AccessTimeOf(const NativePath& path);

// Sets the file's last-access time a day before its modified time, where Linux marks the next
// read of it, and gives that time back.
std::int64_t AgeAccessTime(const NativePath& path);

// Whether a plain read of a file in `folder` changes its last-access time there: without that
// (a file system mounted with noatime) a test that reads cannot tell that nothing was marked.
bool PlainReadMarksAccess(const NativePath& folder);
