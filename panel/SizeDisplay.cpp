#include "panel/SizeDisplay.h"

#include <array>
#include <cstdlib>

namespace {

struct Unit {
    const char* text;
    std::int64_t divisor; // 1: the byte count itself
};

// Decimal powers, as the unit box promises: a "Kb" is 1000 bytes.
constexpr std::array<Unit, 7> units{{{"B", 1},
                                     {"Kb", 1'000},
                                     {"Mb", 1'000'000},
                                     {"Gb", 1'000'000'000},
                                     {"Tb", 1'000'000'000'000},
                                     {"Pb", 1'000'000'000'000'000},
                                     {"Eb", 1'000'000'000'000'000'000}}};

} // namespace

std::int64_t DivideRoundingHalfToEven(std::int64_t value, std::int64_t divisor) {
    // Both truncate toward zero, so the remainder has the sign of `value` and |remainder| <
    // divisor <= 2^63 - 1: twice it cannot overflow an unsigned 64-bit count.
    const std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    const std::uint64_t twiceRemainder = 2 * static_cast<std::uint64_t>(std::llabs(remainder));
    const auto unsignedDivisor = static_cast<std::uint64_t>(divisor);
    const bool roundAway = twiceRemainder > unsignedDivisor ||
                           (twiceRemainder == unsignedDivisor && quotient % 2 != 0);
    if (!roundAway)
        return quotient;
    return value < 0 ? quotient - 1 : quotient + 1;
}

std::optional<QString> SizeInUnit(std::int64_t size, const QString& unit) {
    for (const Unit& candidate : units) {
        if (unit == QLatin1String(candidate.text))
            return QString::number(DivideRoundingHalfToEven(size, candidate.divisor));
    }
    return std::nullopt;
}

QString WithZeroMarked(const QString& caption) {
    bool isNumber = false;
    const qlonglong number = caption.toLongLong(&isNumber);
    return isNumber && number == 0 ? QStringLiteral("<0") : caption;
}
