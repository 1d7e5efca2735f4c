#include "KeptAccess_win.h"

#include "OwnLooks.h"
#include "WinPath_win.h"

namespace {

bool readTimes(HANDLE folder, FILE_BASIC_INFO& times) {
    return GetFileInformationByHandleEx(folder, FileBasicInfo, &times, sizeof times);
}

} // namespace

KeptAccess::KeptAccess(HANDLE folder, bool writable) : folder_(folder), writable_(writable) {
    Begin();
}

KeptAccess::KeptAccess(const NativePath& folder) {
    constexpr DWORD Reading = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    own_ = OpenEntry(folder, Reading | FILE_WRITE_ATTRIBUTES, Links::Followed);
    writable_ = own_ != nullptr;
    if (!own_)
        own_ = OpenEntry(folder, Reading, Links::Followed);
    folder_ = own_.get();
    if (folder_)
        Begin();
}

void KeptAccess::Begin() {
    timed_ = readTimes(folder_, before_);
}

KeptAccess::~KeptAccess() {
    FILE_BASIC_INFO after;
    if (!timed_ || !readTimes(folder_, after) ||
        after.LastAccessTime.QuadPart == before_.LastAccessTime.QuadPart)
        return;
    const bool aloneMeanwhile = after.LastWriteTime.QuadPart == before_.LastWriteTime.QuadPart &&
                                after.ChangeTime.QuadPart == before_.ChangeTime.QuadPart;
    FILETIME accessed;
    accessed.dwLowDateTime = before_.LastAccessTime.LowPart;
    accessed.dwHighDateTime = static_cast<DWORD>(before_.LastAccessTime.HighPart);
    if (writable_ && aloneMeanwhile && SetFileTime(folder_, nullptr, &accessed, nullptr))
        return;
    EntryIdentity identity;
    if (ReadIdentity(folder_, identity))
        NoteOwnLook(identity, ExactTimeOf(before_.LastAccessTime),
                    ExactTimeOf(after.LastAccessTime));
}
