/*
 * Gives a test a folder of its own under the system's temporary directory and removes it with its
 * contents when the object dies. Names are relative to that folder, and a file's parent must exist
 * before the file is added.
 */
#include "TempFolder.h"

#include "FileAttributes.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter keeps two folders apart when they are made within one clock tick.
    root = fs::temp_directory_path() /
           ("quorvane-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(root);
}

TempFolder::~TempFolder() {
    // Errors are collected here and ignored, as a destructor must not throw.
    std::error_code error;
    // Read-only entries cannot be removed on Windows.
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error))
        ReplaceAttributes(entry->path().native(), attr::Normal, error);
    fs::remove_all(root, error);
}

NativePath TempFolder::AddFile(const fs::path& name, const std::string& content) {
    const fs::path path = root / name;
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot create test file " + path.string());
    return path.native();
}

NativePath TempFolder::AddFolder(const fs::path& name) {
    const fs::path path = root / name;
    fs::create_directories(path);
    return path.native();
}
