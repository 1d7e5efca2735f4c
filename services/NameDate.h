// The date and time that cameras, phones, chat apps and screenshot tools write into the names of
// the files they make ("IMG_20210314_101112.jpg", "Screenshot_2023-04-15-14-30-22.png").
#pragma once

#include "NativePath.h"
#include "TimeChange.h"

// The instant a name names, or why it names none, and the part of the name that was read.
struct NameDate {
    DateTaken date;
    NativePath readPart;
};

// Reads the first date in `name` written as YYYYMMDD, YYYY-MM-DD, YYYY_MM_DD or YYYY.MM.DD,
// optionally followed (after "_", "-", " ", "T" or nothing) by a time HHMMSS, HH-MM-SS,
// HH.MM.SS, HH_MM_SS or HH:MM:SS and then by three digits of milliseconds (straight after a
// time without separators, else after ".", ",", "_" or "-"). The digits must stand on their own:
// a digit before or after the pattern is no date. The date must lie in the years 1601 to 9999
// and be a real day and time; it is read in local time, a date alone at `dateOnly`.
NameDate DateInName(const NativePath& name, TimeOfDay dateOnly = {});
