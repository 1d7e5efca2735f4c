#include "browse/NaturalOrder.h"

#include <QVarLengthArray>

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

} // namespace

// The key has three parts. First the name with letters case-folded and each digit run written
// as '0', its count of significant digits and those digits: the '0' keeps a run where a digit
// sorts against other characters, and a shorter number sorts first. Then a NUL, below every
// character of a name, so that a name that ends first sorts first. Then the total length of
// each digit run (fewer leading zeros first) and the exact name; these decide only between
// names whose first parts are equal, and so hold the same number of runs.
void AppendNaturalSortKey(std::u16string& key, QStringView name) {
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

std::u16string NaturalSortKey(QStringView name) {
    std::u16string key;
    key.reserve(static_cast<std::size_t>(2 * name.size() + 8));
    AppendNaturalSortKey(key, name);
    return key;
}

int NaturalCompare(QStringView a, QStringView b) {
    const int order = NaturalSortKey(a).compare(NaturalSortKey(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
