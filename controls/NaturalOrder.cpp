#include "controls/NaturalOrder.h"

#include <QVarLengthArray>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The run of digits starting at `at`: its length, and its length without leading zeros.
struct DigitRun {
    qsizetype length = 0;
    qsizetype significant = 0;
};

DigitRun digitRunAt(QStringView text, qsizetype at) {
    DigitRun run;
    qsizetype zeros = 0;
    while (at + run.length < text.size() && isDigit(text[at + run.length])) {
        if (zeros == run.length && text[at + run.length] == u'0')
            ++zeros;
        ++run.length;
    }
    run.significant = run.length - zeros;
    return run;
}

// A count as two code units, high half first, so that counts compare by their value.
template <class Text> void appendCount(Text& key, qsizetype count) {
    key.push_back(static_cast<char16_t>(count >> 16));
    key.push_back(static_cast<char16_t>(count & 0xffff));
}

// A name's sort key, and the number of the name.
struct Place {
    std::u16string_view key;
    std::size_t index;
};

// The code unit of `key` at `depth`; -1, below every unit, past its end.
int unitAt(std::u16string_view key, std::size_t depth) {
    return depth < key.size() ? key[depth] : -1;
}

// Sorts places whose keys agree in their first `depth` units. A three-way radix quicksort:
// the beginning that many keys share is looked at once per key, not in every comparison. The
// largest of the three parts is sorted in the loop and the others by recursion, so that the
// recursion is no deeper than the number of halvings of the places.
void sortByKeys(Place* first, Place* last, std::size_t depth) {
    while (last - first > 16) {
        const int pivot = unitAt(first[(last - first) / 2].key, depth);
        Place* less = first;
        Place* more = last;
        for (Place* at = first; at < more;) {
            const int unit = unitAt(at->key, depth);
            if (unit < pivot)
                std::swap(*less++, *at++);
            else if (unit > pivot)
                std::swap(*at, *--more);
            else
                ++at;
        }
        struct Part {
            Place* first;
            Place* last;
            std::size_t depth;
            std::ptrdiff_t size() const { return last - first; }
        };
        // Keys that all end at the pivot are equal: nothing is left to order among them.
        Part parts[3] = {
            {first, less, depth}, {less, pivot < 0 ? less : more, depth + 1}, {more, last, depth}};
        Part* largest =
            std::max_element(std::begin(parts), std::end(parts),
                             [](const Part& a, const Part& b) { return a.size() < b.size(); });
        for (Part& part : parts)
            if (&part != largest)
                sortByKeys(part.first, part.last, part.depth);
        first = largest->first;
        last = largest->last;
        depth = largest->depth;
    }
    std::sort(first, last, [depth](const Place& a, const Place& b) {
        return a.key.substr(depth) < b.key.substr(depth);
    });
}

// The key has three parts. First the name with letters case-folded and each digit run written
// as '0', its count of significant digits and those digits: the '0' keeps a run where a digit
// sorts against other characters, and a shorter number sorts first. Then a NUL, below every
// character of a name, so that a name that ends first sorts first. Then the total length of
// each digit run (fewer leading zeros first) and the exact name; these decide only between
// names whose first parts are equal, and so hold the same number of runs.
void appendNaturalSortKey(std::u16string& key, QStringView name) {
    // On the stack: a name seldom holds more than a few runs of digits.
    QVarLengthArray<char16_t, 16> runLengths;
    for (qsizetype i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            key.push_back(static_cast<char16_t>(QChar::toCaseFolded(name[i].unicode())));
            ++i;
            continue;
        }
        const DigitRun run = digitRunAt(name, i);
        key.push_back(u'0');
        appendCount(key, run.significant);
        key.append(name.utf16() + i + run.length - run.significant,
                   static_cast<std::size_t>(run.significant));
        appendCount(runLengths, run.length);
        i += run.length;
    }
    key.push_back(u'\0');
    key.append(runLengths.data(), static_cast<std::size_t>(runLengths.size()));
    key.append(name.utf16(), static_cast<std::size_t>(name.size()));
}

// A text whose plain code-unit order is the natural order of the names.
std::u16string naturalSortKey(QStringView name) {
    std::u16string key;
    key.reserve(static_cast<std::size_t>(2 * name.size() + 8));
    appendNaturalSortKey(key, name);
    return key;
}

} // namespace

int NaturalCompare(QStringView a, QStringView b) {
    const int order = naturalSortKey(a).compare(naturalSortKey(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void NaturalSorter::reserve(std::size_t names, std::size_t units) {
    starts_.reserve(names + 1);
    keys_.reserve(2 * units + 9 * names);
}

void NaturalSorter::add(QStringView name, char16_t group) {
    starts_.push_back(keys_.size());
    keys_.push_back(group);
    appendNaturalSortKey(keys_, name);
}

std::vector<std::size_t> NaturalSorter::takeOrder() {
    starts_.push_back(keys_.size());
    const std::size_t count = starts_.size() - 1;
    std::vector<Place> places;
    places.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        places.push_back(
            {std::u16string_view(keys_).substr(starts_[i], starts_[i + 1] - starts_[i]), i});
    starts_ = {};
    sortByKeys(places.data(), places.data() + places.size(), 0);
    std::vector<std::size_t> order;
    order.reserve(count);
    for (const Place& place : places)
        order.push_back(place.index);
    keys_ = {};
    return order;
}
