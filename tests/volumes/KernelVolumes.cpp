/*
 * Gives tests on real mounted file systems their folders, and a second view of the same files
 * through other tools. Where each volume lies comes from name=value words in one environment
 * variable, read anew at each request. The outside views run ntfsinfo or smbclient, keep the raw
 * output and pick the attributes and creation time out of it by label. A test asks WhyNoVolume
 * first, since the other functions use the settings without checking that they are there.
 */
#include "KernelVolumes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/msdos_fs.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects standard output only, so callers that want error messages add 2>&1. The text is empty
// when the pipe cannot be opened.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

// Inside single quotes the shell takes all but the quote itself literally, so each quote closes
// the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The number in the last parentheses of the line after `label`, in hexadecimal.
std::uint32_t HexInParentheses(const std::string& text, const std::string& label) {
    const std::size_t line = text.find(label);
    if (line == std::string::npos)
        return 0xFFFFFFFF;
    const std::size_t end = text.find('\n', line);
    // Searches backwards from the line's end; a parenthesis found before `line` belongs to earlier
    // text and does not count. From "(0x20)" the conversion accepts the 0x, stops at the closing
    // parenthesis and gives 32.
    const std::size_t open = text.rfind('(', end);
    return open == std::string::npos || open < line
               ? 0xFFFFFFFF
               : static_cast<std::uint32_t>(std::stoul(text.substr(open + 1), nullptr, 16));
}

// The time after `label`, read in the format given, as UTC.
std::int64_t TimeAfter(const std::string& text, const std::string& label, const char* format) {
    const std::size_t line = text.find(label);
    if (line == std::string::npos)
        return 0;
    std::size_t start = line + label.size();
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::tm parts{};
    // Text after the parsed time is ignored. A missing label and an unreadable time both give 0.
    if (!strptime(text.c_str() + start, format, &parts))
        return 0;
    return timegm(&parts);
}

} // namespace

std::string VolumeSetting(const std::string& name) {
    const char* all = std::getenv("QUORVANE_VOLUMES");
    std::istringstream words(all ? all : "");
    for (std::string word; words >> word;)
        if (word.rfind(name + "=", 0) == 0)
            return word.substr(name.size() + 1);
    return {};
}

std::string WhyNoVolume(const std::string& name) {
    if (!VolumeSetting(name).empty())
        return {};
    return std::getenv("QUORVANE_VOLUMES")
               ? "no " + name + " volume with this kernel"
               : "needs the kernel's volumes: run by scripts/test-volumes.sh in its guest";
}

std::string FreshFolder(const std::string& volume, const std::string& name) {
    // The volume must be set: with an empty setting the path would start at the root folder.
    const std::string folder = VolumeSetting(volume) + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void MakeFileAt(const std::string& path) {
    // An existing file keeps its contents, as nothing here truncates it.
    const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (file >= 0)
        close(file);
}

void MakeFolderAt(const std::string& path) {
    std::filesystem::create_directories(path);
}

std::optional<std::uint32_t> FatBitsOf(const std::string& path) {
    const int entry = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (entry < 0)
        return std::nullopt;
    std::uint32_t bits = 0;
    const bool read = ioctl(entry, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0;
    close(entry);
    return read ? std::optional(bits) : std::nullopt;
}

std::int64_t BirthOf(const std::string& path) {
    // The struct starts zeroed, so the result is 0 where the file system reports no birth time.
    // Otherwise 12 s and 345,678,901 ns give 12345 ms.
    struct statx status {};
    statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status);
    return status.stx_btime.tv_sec * 1000 + status.stx_btime.tv_nsec / 1'000'000;
}

std::map<std::string, OutsideView> NtfsView(const std::vector<std::string>& names) {
    const std::string volume = VolumeSetting("ntfs3");
    std::map<std::string, OutsideView> views;
    // Listed for its user in the guest's fstab, as a desktop's removable disk is.
    if (std::system(("umount " + Quoted(volume)).c_str()) != 0)
        return views;
    for (const std::string& name : names) {
        // Creates the entry even for a name the tool does not find; its attributes are then
        // 0xFFFFFFFF, its time 0, and `raw` holds what the tool said.
        OutsideView& view = views[name];
        view.raw = Output("TZ=UTC ntfsinfo -F " + Quoted("/" + name) + " " +
                          Quoted(VolumeSetting("ntfs3_image")) + " 2>&1");
        view.attributes = HexInParentheses(view.raw, "File attributes:");
        view.createdSeconds = TimeAfter(view.raw, "File Creation Time:", "%a %b %d %H:%M:%S %Y");
    }
    std::system(("mount " + Quoted(volume)).c_str());
    return views;
}

std::map<std::string, OutsideView> SmbView(const std::vector<std::string>& names) {
    std::map<std::string, OutsideView> views;
    for (const std::string& name : names) {
        OutsideView& view = views[name];
        // The name is quoted twice: double quotes for smbclient's own command line, then single
        // quotes for the shell.
        view.raw = Output("TZ=UTC smbclient -U desk%desk " + Quoted(VolumeSetting("smb_share")) +
                          " -c " + Quoted("allinfo \"" + name + "\"") + " 2>&1");
        view.attributes = HexInParentheses(view.raw, "attributes:");
        view.createdSeconds = TimeAfter(view.raw, "create_time:", "%a %b %d %H:%M:%S %Y");
    }
    return views;
}

std::string SmbBacking(const std::string& pathOnShare) {
    // Swaps the mount point for the backing folder by length alone, so the path must begin with
    // the smb setting: with /mnt/smb and /srv/share, /mnt/smb/a becomes /srv/share/a.
    return VolumeSetting("smb_backing") + pathOnShare.substr(VolumeSetting("smb").size());
}
