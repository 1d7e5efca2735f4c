// What the tests of the date taken share: one instant and the tags that give it.
#pragma once

#include "LocalTime.h"
#include "tests/support/TestPhotos.h"

// 2024-07-15 12:00:00 UTC; 14:00 in Berlin (CEST), which CTest pins with TZ.
inline constexpr UtcMilliseconds NoonUtc = 1'721'044'800'000;

using Tags = ExifTags;

// 14:00 at +02:00, whatever the local time zone.
inline const Tags& takenAtNoonUtc() {
    static const Tags tags = {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"},
                              {"Exif.Photo.OffsetTimeOriginal", "+02:00"}};
    return tags;
}
