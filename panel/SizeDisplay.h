// The file size as a whole number in one of the unit box's units.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// `value` divided by `divisor` (> 0), rounded to the nearest whole number with an exact half
// going to the even neighbour. Exact for every 64-bit value: integer arithmetic only.
std::int64_t DivideRoundingHalfToEven(std::int64_t value, std::int64_t divisor);

// The size in the unit named by `unit` (compared exactly, letter case included) as decimal
// digits; empty when `unit` names none of "B", "Kb", "Mb", "Gb", "Tb", "Pb", "Eb".
std::optional<QString> SizeInUnit(std::int64_t size, const QString& unit);

// What the size label shows for a caption: "<0" for a caption that reads as the number 0,
// otherwise the caption itself.
QString WithZeroMarked(const QString& caption);
