#include "browse/NaturalOrder.h"

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int sign(qsizetype difference) {
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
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

} // namespace

int NaturalCompare(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    // Decides between names that are equal apart from leading zeros: fewer zeros first.
    int zerosTie = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const DigitRun runA = digitRunAt(a, i);
            const DigitRun runB = digitRunAt(b, j);
            if (runA.significant != runB.significant)
                return sign(runA.significant - runB.significant);
            const QStringView digitsA =
                a.sliced(i + runA.length - runA.significant, runA.significant);
            const QStringView digitsB =
                b.sliced(j + runB.length - runB.significant, runB.significant);
            if (const int byValue = digitsA.compare(digitsB))
                return sign(byValue);
            if (zerosTie == 0)
                zerosTie = sign(runA.length - runB.length);
            i += runA.length;
            j += runB.length;
            continue;
        }
        const char32_t foldedA = QChar::toCaseFolded(a[i].unicode());
        const char32_t foldedB = QChar::toCaseFolded(b[j].unicode());
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    if (const qsizetype rest = (a.size() - i) - (b.size() - j))
        return sign(rest);
    if (zerosTie != 0)
        return zerosTie;
    return sign(a.compare(b));
}
