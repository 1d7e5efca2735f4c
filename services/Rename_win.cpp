#include "Rename.h"

#include "WinPath_win.h"

bool RenameWithoutReplacing(const NativePath& existing, const EntryIdentity& /*shown*/,
                            const NativePath& renamed, std::error_code& error) {
    error.clear();
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
    if (MoveFileExW(ExtendedPath(existing).c_str(), ExtendedPath(renamed).c_str(),
                    MOVEFILE_COPY_ALLOWED))
        return true;
    error = LastWindowsError();
    return false;
}
