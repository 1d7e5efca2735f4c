// How wide names are laid out in one font, told without laying out each one: a name of letters
// that are shaped one by one (Latin, Greek, Cyrillic, CJK, digits and signs) is as wide as its
// glyphs' advances and the kerning of each neighbouring pair of glyphs, where a glyph is a letter
// or a run of letters the font draws as one (a ligature, "fi"); each letter, run and neighbouring
// pair is laid out once. Finding the widest of a million such names then costs about as much as
// summing their letters.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class NameWidths {
public:
    explicit NameWidths(const QFont& font);
    const QFont& font() const { return font_; }

    // The width of the name laid out on one line, from its letters and pairs where they tell it,
    // laid out otherwise (marks, scripts whose letters join, a pair the font draws as one
    // glyph). Nothing for a name that is not one line of text (a tab, a line break, a control
    // character), whose width only the view's own layout tells.
    std::optional<qreal> of(const QString& name);
    // The name laid out.
    qreal laidOut(const QString& name) const { return metrics_.horizontalAdvance(name); }

private:
    // Widths are in the font's fixed-point 64ths of a pixel, which a float holds exactly.
    enum class Shaping : std::uint8_t { Unknown, OneByOne, Together, NotOneLine };
    struct Letter {
        float advance = 0;
        Shaping shaping = Shaping::Unknown;
        // Its script; Common (0) for digits, signs and spaces, which take their neighbours'.
        std::uint8_t script = 0;
    };
    // What a pair adds to its letters' advances, or that it is shaped Together (a ligature).
    struct Pair {
        float kerning = 0;
        Shaping shaping = Shaping::Unknown;
    };

    const Letter& letter(char16_t unit);
    const Pair& pair(char16_t first, char16_t second);
    Pair measurePair(char16_t first, char16_t second);
    // The laid-out width of a run of letters drawn as one, or of such a run beside a neighbour.
    float runWidth(QStringView run);

    struct RunHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view run) const {
            return std::hash<std::u16string_view>()(run);
        }
    };

    QFont font_;
    QFontMetricsF metrics_;
    std::vector<Letter> letters_;
    // The pairs of Latin-1 letters, the most frequent by far, in a table; others by key.
    std::vector<Pair> latinPairs_;
    std::unordered_map<std::uint32_t, Pair> otherPairs_;
    std::unordered_map<std::u16string, float, RunHash, std::equal_to<>> runs_;
};
