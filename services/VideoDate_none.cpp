/*
 * Gives a fixed reason and no date, without reading the file.
 */
#include "VideoDate.h"

DateTaken ReadVideoDate(NativeFile, long long) {
    return {std::nullopt, "this build does not read the date a video was taken"};
}
