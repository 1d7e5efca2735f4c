#pragma once

#include "NativePath.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A fresh folder for one test, removed with everything in it (read-only entries included).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    NativePath Path() const { return root.native(); }
    NativePath Path(const std::filesystem::path& name) const { return (root / name).native(); }
    NativePath AddFile(const std::filesystem::path& name, const std::string& content = "");
    NativePath AddFolder(const std::filesystem::path& name);

private:
    std::filesystem::path root;
};

// The system the tests run on.
bool RunningUnderWine();
// Whether the folder's file system keeps user extended attributes (always true on Windows, where
// attributes and creation times are native).
bool HasUserExtendedAttributes(const NativePath& folder);

// Sets the last-write and last-access stamps of any entry, folders included, to the millisecond.
void SetStampsForTest(const NativePath& path, std::int64_t modifiedUtcMs,
                      std::int64_t accessedUtcMs);

// Points the program's journal folder at `folder` (inside it, the program's own sub-folder).
void PointJournalFolderAt(const NativePath& folder);
