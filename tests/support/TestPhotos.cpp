#include "tests/support/TestPhotos.h"

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

const std::string& PlainJpeg() {
    static const std::string bytes(
        "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xff\xdb\x00\x43\x00\x10\x0b\x0c\x0e\x0c\x0a\x10\x0e\x0d\x0e\x12\x11\x10\x13\x18"
        "\x28\x1a\x18\x16\x16\x18\x31\x23\x25\x1d\x28\x3a\x33\x3d\x3c\x39\x33\x38\x37\x40"
        "\x48\x5c\x4e\x40\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f\x62\x67\x68\x67\x3e\x4d"
        "\x71\x79\x70\x64\x78\x5c\x65\x67\x63\xff\xc0\x00\x0b\x08\x00\x01\x00\x01\x01\x01"
        "\x11\x00\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x01\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x1f\xff\xd9",
        159);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

void MakePhoto(const std::string& path, const ExifTags& tags) {
    WriteBytes(path, PlainJpeg());
    if (!tags.empty())
        GiveExif(path, tags);
}

void GiveExif(const std::string& path, const ExifTags& tags) {
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    Exiv2::ExifData exif;
    for (const auto& [key, text] : tags)
        exif[key] = text;
    image->setExifData(exif);
    image->writeMetadata();
}

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::int64_t AccessTimeOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot read the times of " + path);
    return nanoseconds(status.st_atim);
}

std::int64_t AgeAccessTime(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot read the times of " + path);
    const timespec times[2] = {{status.st_mtim.tv_sec - 86'400, 123'456'789}, status.st_mtim};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the times of " + path);
    return nanoseconds(times[0]);
}

bool PlainReadMarksAccess(const std::string& folder) {
    const std::string probe = folder + "/access-probe";
    WriteBytes(probe, "probe");
    const std::int64_t before = AgeAccessTime(probe);
    std::ifstream(probe).get();
    const std::int64_t after = AccessTimeOf(probe);
    unlink(probe.c_str());
    return after != before;
}

std::string RunQuietly(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return command[0] + " is not installed";
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : command[0] + " failed";
}

std::string MakeVideo(const std::string& path, const std::vector<std::string>& options) {
    std::vector<std::string> command = {
        "ffmpeg", "-y",   "-nostdin", "-f", "lavfi", "-i", "color=c=gray:s=64x64:d=0.2",
        "-c:v",   "mpeg4"};
    command.insert(command.end(), options.begin(), options.end());
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".m4v") == 0)
        command.insert(command.end(), {"-f", "mp4"});
    command.push_back(path);
    return RunQuietly(command);
}
