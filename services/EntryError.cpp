#include "EntryError.h"

#include <string>

namespace {

class EntryErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "entry"; }
    std::string message(int code) const override {
        switch (static_cast<EntryError>(code)) {
        case EntryError::StoredFormUnknown:
            return "its stored attributes are in a form this program does not read";
        case EntryError::NowFolder:
            return "it is now a folder";
        case EntryError::NowFile:
            return "it is now a file";
        case EntryError::NowOther:
            return "it is now another file";
        case EntryError::LinkKeepsNoAttributes:
            return "a symbolic link keeps no attributes of its own";
        case EntryError::LinkKeepsNoCreationTime:
            return "a symbolic link keeps no creation time of its own";
        case EntryError::CreationTimeOutOfRange:
            return "a creation time before the year 1601 cannot be stored";
        case EntryError::ReadOnlyNotKept:
            return "the file system did not keep the read-only change";
        case EntryError::TimeNotKept:
            return "the file system did not keep the time";
        case EntryError::ChangedSince:
            return "it was changed by another program since it was shown";
        case EntryError::BothNamesLeft:
            return "its old name could not be removed, nor the new one again: it now has both "
                   "names";
        case EntryError::StoredFormOutgrowsWine:
            return "its stored attributes hold more than would fit, once rewritten, in the 64 "
                   "bytes "
                   "that Wine reads";
        case EntryError::OnDisc:
            return "it is on a CD or DVD, which cannot be changed";
        case EntryError::OnReadOnlyVolume:
            return "its volume is mounted read-only";
        case EntryError::AttributesNotKept:
            return "the volume did not keep the attributes";
        case EntryError::FatCreationTimeFixed:
            return "FAT volumes keep no creation time that can be set from Linux";
        case EntryError::ExfatCreationTimeFixed:
            return "exFAT volumes keep no creation time that can be set from Linux";
        case EntryError::Ntfs3CreationTimeFixed:
            return "this NTFS volume is mounted by the kernel's ntfs3 driver, which sets no "
                   "creation time";
        case EntryError::ExfatSystemForAdministrator:
            return "this exFAT volume lets only its administrator set System, or change a file "
                   "marked System";
        case EntryError::ExfatKeepsNoFolderReadOnly:
            return "exFAT volumes keep no Read-only on a folder";
        case EntryError::ExfatKeepsOnlyReadOnly:
            return "this exFAT volume's driver keeps no attribute but a file's Read-only "
                   "(newer Linux kernels keep them all)";
        }
        return "unknown error";
    }
};

} // namespace

std::error_code make_error_code(EntryError error) {
    // Categories compare equal by address, so every code must refer to this one object; as a local
    // static it is built on the first call.
    static const EntryErrorCategory category;
    return {static_cast<int>(error), category};
}
