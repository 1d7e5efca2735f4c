/*
 * Runs ffmpeg as a child process to make short clips, and reads this process's own read counter
 * from /proc. MakeVideo only builds the argument list; RunQuietly starts it, waits for it and
 * turns the outcome into a text that is empty on success.
 */
#include "tests/support/TestVideos.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

std::string RunQuietly(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    // posix_spawnp needs the closing null. The pointers lead into the strings of `command`, which
    // must stay unchanged until the spawn.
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
    // A child ended by a signal counts as failed, too.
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

long long BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    // Splitting at blanks leaves the colon on the key, hence "rchar:" below.
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}
