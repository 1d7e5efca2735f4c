// The volumes that scripts/test-volumes.sh makes and mounts in its guest, and what the kernel and
// the server say of their entries, read without the program's own code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A value of QUORVANE_VOLUMES ("vfat=/mnt/vfat exfat=... ntfs3=... ntfs3_image=... smb=...
// smb_backing=... smb_share=... iso9660=... udf=..."); empty when not given.
std::string VolumeSetting(const std::string& name);
// Why the tests of a volume are skipped: empty when it is mounted.
std::string WhyNoVolume(const std::string& name);

// A fresh empty folder on the volume, for one test.
std::string FreshFolder(const std::string& volume, const std::string& name);
// An empty file or folder at `path`.
void MakeFileAt(const std::string& path);
void MakeFolderAt(const std::string& path);

// The bits of FAT's or exFAT's own entry, as the driver's own call gives them.
std::optional<std::uint32_t> FatBitsOf(const std::string& path);
// The birth time the kernel gives, in milliseconds since 1970 UTC.
std::int64_t BirthOf(const std::string& path);

// What Windows would read: the attributes and creation time seen from outside.
struct OutsideView {
    std::uint32_t attributes = 0;
    std::int64_t createdSeconds = 0; // since 1970 UTC
    std::string raw;                 // what the tool printed, for failure messages
};
// ntfsinfo on the unmounted NTFS image, for paths relative to the volume's root; the volume is
// mounted again afterwards.
std::map<std::string, OutsideView> NtfsView(const std::vector<std::string>& names);
// smbclient's allinfo on the server, for paths relative to the share's root.
std::map<std::string, OutsideView> SmbView(const std::vector<std::string>& names);
// The path of an entry of the share on the server's own disk.
std::string SmbBacking(const std::string& pathOnShare);
