// Small photos made at run time, with the EXIF tags a test wants written by libexiv2 itself, and
// small videos made by Debian's ffmpeg.
#pragma once

#include <cstdint>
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

// The file's last-access time in nanoseconds since 1970.
std::int64_t AccessTimeOf(const std::string& path);

// Sets the file's last-access time a day before its modified time, where Linux marks the next
// read of it, and gives that time back.
std::int64_t AgeAccessTime(const std::string& path);

// Whether a plain read of a file in `folder` changes its last-access time there: without that
// (a file system mounted with noatime) a test that reads cannot tell that nothing was marked.
bool PlainReadMarksAccess(const std::string& folder);

// Runs a command with its output thrown away: empty when it ran and succeeded, else what went
// wrong.
std::string RunQuietly(std::vector<std::string> command);

// Makes a video of a fifth of a second of grey at `path` with ffmpeg, in the format its
// extension names (".m4v" as MP4), with these options before the output (for example
// {"-metadata", "creation_time=2024-07-15T12:00:00Z"}); gives why not where it cannot.
std::string MakeVideo(const std::string& path, const std::vector<std::string>& options = {});
