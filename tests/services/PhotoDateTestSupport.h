// What the tests of the date taken share: one instant and the tags that give it.
#pragma once

#include "LocalTime.h"
#include "PhotoDate.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

// 2024-07-15 12:00:00 UTC; 14:00 in Berlin (CEST), which CTest pins with TZ.
inline constexpr UtcMilliseconds NoonUtc = 1'721'044'800'000;

using Tags = ExifTags;

// 14:00 at +02:00, whatever the local time zone.
inline const Tags& takenAtNoonUtc() {
    static const Tags tags = {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"},
                              {"Exif.Photo.OffsetTimeOriginal", "+02:00"}};
    return tags;
}

// The date taken of `file`, read as the program reads it, which must leave the file's
// last-access time as it was: checked where a plain read in `folder` marks it (not noatime).
inline DateTaken ReadMarkingNothing(const NativePath& file, const NativePath& folder) {
    const std::int64_t accessed = AgeAccessTime(file);
    DateTaken taken = ReadDateTaken(file);
    if (PlainReadMarksAccess(folder)) {
        EXPECT_EQ(AccessTimeOf(file), accessed) << "the read marked the last-access time";
    }
    return taken;
}
