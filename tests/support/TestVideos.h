// Small videos made at run time by Debian's ffmpeg (Linux only).
#pragma once

#include <string>
#include <vector>

// Runs a command with its output thrown away: empty when it ran and succeeded, else what went
// wrong.
std::string RunQuietly(std::vector<std::string> command);

// Makes a video of a fifth of a second of grey at `path` with ffmpeg, in the format its
// extension names (".m4v" as MP4), with these options before the output (for example
// {"-metadata", "creation_time=2024-07-15T12:00:00Z"}); gives why not where it cannot.
std::string MakeVideo(const std::string& path, const std::vector<std::string>& options = {});

// Bytes this process has read through system calls so far (Linux's count of them); -1 where it
// cannot be read.
long long BytesReadSoFar();
