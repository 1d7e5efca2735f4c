// The date-time value split into calendar fields and combined again, mostly near the ends of the
// range (years 1 and 9999) and near the value's own day 0, where the sign of the value flips.
#include "FuzzSupport.h"

#include "DateTimeValue.h"

#include <bit>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// Days since 1899-12-30 of 0001-01-01 and of 10000-01-01, the first day past the range.
constexpr std::int64_t FirstDay = -693'593;
constexpr std::int64_t EndDay = 2'958'466;

std::int64_t AnchorDay(FuzzedDataProvider& input) {
    return input.PickValueInArray({FirstDay, std::int64_t{-1}, std::int64_t{0}, EndDay});
}

void CheckMilliseconds(std::int64_t local) {
    const bool inRange =
        local >= FirstDay * MillisecondsPerDay && local < EndDay * MillisecondsPerDay;
    TDateTime value;
    try {
        value = DateTimeFromLocalMilliseconds(local);
    } catch (const DateTimeConversionError&) {
        Expect(!inRange, "an instant within the years 1 to 9999 was refused");
        return;
    }
    Expect(inRange, "an instant outside the years 1 to 9999 was taken");
    Expect(LocalMillisecondsOf(value) == local, "milliseconds changed on the way");
}

void CheckSplitThenCombine(TDateTime value) {
    DateTimeFields fields;
    try {
        fields = SplitDateTime(value);
    } catch (const DateTimeConversionError&) {
        return;
    }
    Expect(SplitDateTime(CombineDateTime(fields)) == fields, "split fields do not combine back");
}

void CheckCombineThenSplit(const DateTimeFields& fields) {
    TDateTime value;
    try {
        value = CombineDateTime(fields);
    } catch (const DateTimeConversionError&) {
        return;
    }
    Expect(SplitDateTime(value) == fields, "combined fields do not split back");
}

std::int64_t LocalMillisecondsFrom(FuzzedDataProvider& input) {
    if (!input.ConsumeBool())
        return input.ConsumeIntegral<std::int64_t>();
    const std::int64_t day = AnchorDay(input);
    return day * MillisecondsPerDay + input.ConsumeIntegral<std::int32_t>();
}

// Any bit pattern too: NaN, infinities, fractions finer than a millisecond.
TDateTime ValueFrom(FuzzedDataProvider& input) {
    if (!input.ConsumeBool())
        return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    const auto day = static_cast<double>(AnchorDay(input));
    return day + input.ConsumeFloatingPointInRange(-2.0, 2.0);
}

DateTimeFields FieldsFrom(FuzzedDataProvider& input) {
    DateTimeFields f;
    f.year = input.ConsumeBool() ? input.PickValueInArray({0, 1, 1899, 1900, 9999, 10000})
                                 : input.ConsumeIntegral<int>();
    // One beyond each end, so that refusals are reached too.
    f.month = input.ConsumeIntegralInRange(0, 13);
    f.day = input.ConsumeIntegralInRange(0, 32);
    f.hour = input.ConsumeIntegralInRange(-1, 24);
    f.minute = input.ConsumeIntegralInRange(-1, 60);
    f.second = input.ConsumeIntegralInRange(-1, 60);
    f.millisecond = input.ConsumeIntegralInRange(-1, 1000);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CheckMilliseconds(LocalMillisecondsFrom(input));
    CheckSplitThenCombine(ValueFrom(input));
    CheckCombineThenSplit(FieldsFrom(input));
    return 0;
}
