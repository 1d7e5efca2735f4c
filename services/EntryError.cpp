/*
 * Gives the EntryError values their place in the standard error system, so that they travel in the
 * same std::error_code as system errors. Returning an enumerator where an error_code is expected
 * calls make_error_code, through the is_error_code_enum specialization in the header. The code
 * keeps only the number and the category; the text is looked up when message() is called.
 */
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
        }
        // Reached for a number that matches no enumerator, such as 0, since message() accepts any
        // int.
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
