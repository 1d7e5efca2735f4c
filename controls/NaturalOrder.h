// The name order of a file manager: "file2" before "file10", letter case ignored. Runs of the
// digits 0 to 9 compare by their value and letters by their case-folded form; names that still
// tie are told apart by their leading zeros and then by their exact characters.
#pragma once

#include <QStringView>

#include <string>
#include <vector>

// The natural order of many names, each folded and parsed once, with the keys in one buffer:
// one text each would cost an allocation and its overhead per name.
class NaturalSorter {
public:
    // Room for `names` names of `units` UTF-16 code units in all.
    void reserve(std::size_t names, std::size_t units);
    // Adds a name; names of a lower `group` sort before those of a higher one.
    void add(QStringView name, char16_t group = 0);
    // For each place in the sorted order, the number of the name (counted from 0 as added) that
    // goes there. Lets go of the keys.
    std::vector<std::size_t> takeOrder();

private:
    std::u16string keys_;
    std::vector<std::size_t> starts_;
};

// Negative, zero or positive as `a` sorts before, with or after `b`; only equal names compare 0.
int NaturalCompare(QStringView a, QStringView b);

inline bool NaturalLess(QStringView a, QStringView b) {
    return NaturalCompare(a, b) < 0;
}
