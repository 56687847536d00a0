#pragma once

// The numbers a user types: one decimal number, a comma list of numbers, and ranges
// start:stop:step. A range means its decimal grid: value k is the double nearest to the
// decimal start + k * step, worked out in exact integer arithmetic, so 0.1:0.9:0.1 gives
// the doubles of 0.1, 0.2 ... 0.9 as if each had been typed, and its stop is a value
// whenever it lies on the grid. Other front ends (rolldamp-fit's --amplitudes and
// --fit-range) read their values with these functions.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rolldamp::io {

// Signed 128-bit integers: exact room for every grid point of a range whose bounds have
// up to kMaxRangeDigits significant digits.
__extension__ typedef __int128 Int128;

// The most values one option, or all options together, may stand for.
inline constexpr std::uint64_t kMaxCombinations = 100'000'000;

// The most significant digits a range's start, stop and step may need together once
// written over one common power of ten (0.001:1000:0.001 needs 7).
inline constexpr int kMaxRangeDigits = 30;

// significand * 10^exponent, exactly.
struct Decimal {
    Int128 significand = 0;
    int exponent = 0;
};

// The double nearest to the decimal (ties to even), as std::from_chars would read it.
double toDouble(const Decimal& decimal);

// An inclusive range on a decimal grid: value k is (start + k * step) * 10^exponent. A
// single number is a range of one value whose first value is the double as typed.
struct ValueRange {
    double first = 0.0;
    Int128 start = 0;
    Int128 step = 0;
    int exponent = 0;
    std::uint64_t count = 0;
};

struct ValueSet {
    std::vector<ValueRange> items;
    std::uint64_t count = 0;  // the sum of the items' counts
};

double valueAt(const ValueRange& range, std::uint64_t index);
// The value of the range's last index.
inline double lastValue(const ValueRange& range) { return valueAt(range, range.count - 1); }
// True when one of the range's values is exactly zero.
bool hasZeroValue(const ValueRange& range);

// The text without the blanks and tabs around it.
std::string_view trimBlanks(std::string_view text);

enum class NumberError {
    None,
    Empty,      // nothing but blanks
    Malformed,  // not a decimal number, or trailing characters after it
    NotFinite,  // nan, inf, or too large to be held in a double
};

// Reads one decimal number, blanks around it allowed, an optional leading '+'
// accepted. Only finite values pass.
NumberError parseNumber(std::string_view text, double& value);

// Reads one decimal number as parseNumber does, exactly. False for what parseNumber
// refuses and for a number with more than kMaxRangeDigits significant digits.
bool parseDecimal(std::string_view text, Decimal& value);

enum class ValueSetError {
    None,
    EmptyList,        // the whole text is empty
    EmptyItem,        // an empty item between commas, or a trailing comma
    MalformedNumber,  // a number or range bound that parseNumber rejects
    MalformedRange,   // an item with one colon, or more than two
    ZeroStep,         // a range whose step is zero
    WrongSignStep,    // a range whose step leads away from its stop
    TooManyValues,    // more than kMaxCombinations values
    TooManyDigits,    // a range that needs more than kMaxRangeDigits digits
};

struct ValueSetParse {
    ValueSet values;
    ValueSetError error = ValueSetError::None;
    std::string_view item;  // the offending item (a view into the parsed text)
};

ValueSetParse parseValueSet(std::string_view text);

// The values of an option's text, or an InputError naming the option and quoting the
// offending item (as quoteForMessage does), e.g. "--roll: the range '0.5:0.8:0' has a
// zero step".
ValueSet readOptionValues(std::string_view option, std::string_view text);
// One finite decimal number, or an InputError "<option>: '<text>' is not a finite
// decimal number".
double readOptionNumber(std::string_view option, std::string_view text);

// Steps through the values of a ValueSet in order.
struct ValueCursor {
    std::size_t item = 0;
    std::uint64_t index = 0;
};
double valueAt(const ValueSet& values, const ValueCursor& cursor);
// Moves to the next value; returns false (and rewinds to the first) after the last.
bool advance(const ValueSet& values, ValueCursor& cursor);

}  // namespace rolldamp::io
