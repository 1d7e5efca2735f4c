#include "PhotoDate.h"

bool ReadsDateTaken() {
    return false;
}

DateTaken ReadDateTaken(const NativePath&) {
    return {std::nullopt, "this build does not read the date taken"};
}
