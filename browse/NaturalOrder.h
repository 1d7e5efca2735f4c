// The name order of a file manager: "file2" before "file10", letter case ignored.
#pragma once

#include <QStringView>

#include <string>

// A text whose plain code-unit order is the natural order of the names: sorting many names
// by their keys folds and parses each name once instead of at every comparison. Runs of the
// digits 0 to 9 compare by their value and letters by their case-folded form; names that still
// tie are told apart by their leading zeros and then by their exact characters.
std::u16string NaturalSortKey(QStringView name);
// NaturalSortKey(name) added to the end of `keys`, so that the keys of many names can share
// one buffer.
void AppendNaturalSortKey(std::u16string& keys, QStringView name);

// Negative, zero or positive as `a` sorts before, with or after `b`; only equal names compare 0.
int NaturalCompare(QStringView a, QStringView b);

inline bool NaturalLess(QStringView a, QStringView b) {
    return NaturalCompare(a, b) < 0;
}
