// A folder's last-access time held across a look that may move it.
#pragma once

#include "NativePath.h"
#include "WinHandle_win.h"

#include <windows.h>

// While it lives, the folder's last access is held: at its end, a last access that moved meanwhile
// is put back, but only where nothing else changed the folder in between (its last write and
// change times are as they were) and the folder lets its attributes be written. Where it cannot be
// put back, the folder is shown with the last access it had before (AccessedBeforeOwnLooks).
class KeptAccess {
public:
    // Through the open folder, which `writable` tells may have its attributes written.
    KeptAccess(HANDLE folder, bool writable);
    // Through a handle of its own: for a look through handles that are not the program's (the
    // shell's).
    explicit KeptAccess(const NativePath& folder);
    ~KeptAccess();
    KeptAccess(const KeptAccess&) = delete;
    KeptAccess& operator=(const KeptAccess&) = delete;

private:
    void Begin();

    OwnedHandle own_;
    HANDLE folder_ = nullptr;
    bool writable_ = false;
    bool timed_ = false;
    FILE_BASIC_INFO before_{};
};
