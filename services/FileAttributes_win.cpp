#include "FileAttributes.h"

#include "WinPath_win.h"

std::uint32_t ReadAttributes(const NativePath& path) {
    return GetFileAttributesW(ExtendedPath(path).c_str());
}

bool ReplaceAttributes(const NativePath& path, std::uint32_t value, std::error_code& error) {
    error.clear();
    // The system itself clears every settable bit that the value lacks and keeps the directory bit.
    const DWORD settable = value & attr::Settable;
    if (SetFileAttributesW(ExtendedPath(path).c_str(), settable ? settable : attr::Normal))
        return true;
    error = LastWindowsError();
    return false;
}
