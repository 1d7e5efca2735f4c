/*
 * Passes everything to the back-end that Start makes; destroying the watcher destroys it too.
 */
#include "FolderWatcher.h"

FolderWatcher::FolderWatcher(const NativePath& folder, Callback onChange)
    : backend(Start(folder, std::move(onChange))) {}

FolderWatcher::~FolderWatcher() = default;

std::error_code FolderWatcher::error() const {
    return backend->error;
}
