// Small photos made at run time, with the EXIF tags a test wants written by libexiv2 itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A 1 x 1 grey JPEG of 159 bytes, without metadata.
const std::string& PlainJpeg();

// Writes `bytes` to a new file at `path`.
void WriteBytes(const std::string& path, const std::string& bytes);

using ExifTags = std::vector<std::pair<std::string, std::string>>;

// Gives the image at `path` these EXIF tags (key and text) in place of any it had.
void GiveExif(const std::string& path, const ExifTags& tags);

// Writes a plain JPEG at `path`, then gives it these EXIF tags (key and text, e.g.
// {"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}); none for a JPEG without EXIF.
void MakePhoto(const std::string& path, const ExifTags& tags = {});
