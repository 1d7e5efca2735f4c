/*
 * Computes how wide a name is drawn on one line from widths measured once and kept: single
 * letters, pairs of neighbours and short runs. The method of() first classifies every letter
 * through letter(), then either adds up advances and kerning glyph by glyph or hands the whole
 * name to laidOut(). The tables fill as names arrive, and what they hold is valid only for the
 * font given at construction.
 */
#include "controls/NameWidths.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace {

constexpr std::size_t Units = 0x10000;
constexpr std::size_t Latin1 = 0x100;

// False for control characters (below 0x20, and 0x7F to 0x9F) and for the Unicode line and
// paragraph separators.
bool oneLineText(char16_t unit) {
    return unit >= 0x20 && !(unit >= 0x7F && unit < 0xA0) && unit != 0x2028 && unit != 0x2029;
}

// Letters that the font may shape with more than their neighbour: marks, letters of scripts
// that join or reorder, invisible formatting, halves of a surrogate pair.
bool shapedOneByOne(QChar letter) {
    switch (letter.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        break;
    }
    switch (letter.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

} // namespace

// The letter table has a slot for every UTF-16 unit, so letter() can index it unchecked.
NameWidths::NameWidths(const QFont& font)
    : font_(font), metrics_(font), letters_(Units), latinPairs_(Latin1 * Latin1) {}

const NameWidths::Letter& NameWidths::letter(char16_t unit) {
    Letter& known = letters_[unit];
    if (known.shaping != Shaping::Unknown)
        return known;
    const QChar letter(unit);
    if (!oneLineText(unit)) {
        known.shaping = Shaping::NotOneLine;
    } else if (!shapedOneByOne(letter)) {
        known.shaping = Shaping::Together;
    } else {
        known.shaping = Shaping::OneByOne;
        known.advance = static_cast<float>(metrics_.horizontalAdvance(QString(letter)));
        // Digits, spaces and punctuation get no script of their own, so they fit beside any
        // script.
        if (letter.script() != QChar::Script_Common)
            known.script = static_cast<std::uint8_t>(letter.script());
    }
    return known;
}

// Two letters that don't come out as exactly two glyphs, such as a ligature, are marked Together.
// Otherwise the kerning is the pair's width less both advances: 15 for the pair against 8 and 8
// gives -1.
NameWidths::Pair NameWidths::measurePair(char16_t first, char16_t second) {
    const QChar letters[] = {QChar(first), QChar(second)};
    const QString text(letters, 2);
    QTextLayout layout(text, font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes().size();
    if (glyphs != 2)
        return {0, Shaping::Together};
    const qreal apart = letter(first).advance + letter(second).advance;
    return {static_cast<float>(metrics_.horizontalAdvance(text) - apart), Shaping::OneByOne};
}

const NameWidths::Pair& NameWidths::pair(char16_t first, char16_t second) {
    // Pairs below 0x100 sit in a flat table: 'A' (0x41) before 'V' (0x56) is at 0x4156. Others are
    // looked up by both units packed in one number.
    Pair& known = first < Latin1 && second < Latin1 ? latinPairs_[first * Latin1 + second]
                                                    : otherPairs_[first << 16 | second];
    if (known.shaping == Shaping::Unknown)
        known = measurePair(first, second);
    return known;
}

float NameWidths::runWidth(QStringView run) {
    const std::u16string_view key(run.utf16(), static_cast<std::size_t>(run.size()));
    auto known = runs_.find(key);
    if (known == runs_.end())
        known = runs_.emplace(key, static_cast<float>(metrics_.horizontalAdvance(run.toString())))
                    .first;
    return known->second;
}

// Gives nothing for a name with a character that doesn't belong on one line, wherever it stands,
// and 0 for an empty name.
std::optional<qreal> NameWidths::of(const QString& name) {
    bool byLetters = true;
    std::uint8_t nameScript = 0;
    for (const QChar c : name) {
        const Letter& shown = letter(c.unicode());
        if (shown.shaping == Shaping::NotOneLine)
            return std::nullopt;
        // Where scripts meet, the font shapes each run apart: its pairs may not kern as alone.
        const bool otherScript = shown.script != 0 && nameScript != 0 && shown.script != nameScript;
        // Doesn't end the loop: a later letter may still be NotOneLine.
        byLetters = byLetters && shown.shaping == Shaping::OneByOne && !otherScript;
        if (shown.script != 0)
            nameScript = shown.script;
    }
    if (!byLetters)
        return laidOut(name);
    // Glyph by glyph: [start, end) the letters of one, [before, start) those of the one before.
    qreal width = 0;
    const qsizetype length = name.size();
    const QStringView letters(name);
    qsizetype before = 0;
    for (qsizetype start = 0, end = 0; start < length; before = start, start = end) {
        end = start + 1;
        // Takes in letters as long as each joins the one before: where f joins both f and i, "ffi"
        // becomes one glyph.
        while (end < length &&
               pair(name[end - 1].unicode(), name[end].unicode()).shaping == Shaping::Together)
            ++end;
        const bool oneLetter = end == start + 1;
        // Reading letters_ directly is fine here, as the first loop has filled the slot of every
        // letter in the name.
        const qreal glyph = oneLetter ? letters_[name[start].unicode()].advance
                                      : runWidth(letters.sliced(start, end - start));
        width += glyph;
        if (start == 0)
            continue;
        if (oneLetter && start == before + 1) {
            width += pair(name[before].unicode(), name[start].unicode()).kerning;
        } else {
            const qreal glyphBefore = start == before + 1
                                          ? letters_[name[before].unicode()].advance
                                          : runWidth(letters.sliced(before, start - before));
            // Kerning beside a joined glyph comes from measuring both together: in "office", the
            // width of "offi" less those of "o" and "ffi".
            width += runWidth(letters.sliced(before, end - before)) - glyphBefore - glyph;
        }
    }
    return width;
}
