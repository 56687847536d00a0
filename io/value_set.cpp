#include "rolldamp/io/value_set.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/message_text.h"

namespace rolldamp::io {

namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// 2^53: every integer of at most this magnitude is exact in a double.
constexpr Int128 kMaxExactInteger = Int128{1} << 53;

Int128 absolute(Int128 value) { return value < 0 ? -value : value; }

// Zero has no digits; for example -120 gives 3.
int digitCount(Int128 value) {
    value = absolute(value);
    int digits = 0;
    for (; value != 0; value /= 10) ++digits;
    return digits;
}

// Rewrites value over the smaller power 10^exponent; false if it would need more than
// kMaxRangeDigits digits.
bool rescale(const Decimal& value, int exponent, Int128& significand) {
    significand = value.significand;
    // A zero bound has no exponent in the common minimum, so its shift could be negative; it stays
    // zero at any exponent.
    if (significand == 0) return true;
    const int shift = value.exponent - exponent;
    // For example 1.5 = {15, -1} at exponent -3 has shift 2 and becomes 1500, four digits. The
    // test comes before the multiplications, so the significand never grows beyond kMaxRangeDigits
    // digits.
    if (digitCount(significand) + shift > kMaxRangeDigits) return false;
    for (int i = 0; i < shift; ++i) significand *= 10;
    return true;
}

ValueSetError parseRange(std::string_view item, ValueRange& range) {
    const std::size_t first = item.find(':');
    if (first == std::string_view::npos) {
        double value = 0.0;
        // A lone number is a range of one value, and its double is kept exactly as parseNumber
        // read it.
        if (parseNumber(item, value) != NumberError::None) return ValueSetError::MalformedNumber;
        range = {value, 0, 0, 0, 1};
        return ValueSetError::None;
    }
    const std::size_t second = item.find(':', first + 1);
    // A range needs exactly two colons: "1:2" and "1:2:3:4" are both MalformedRange.
    if (second == std::string_view::npos || item.find(':', second + 1) != std::string_view::npos)
        return ValueSetError::MalformedRange;
    const std::string_view texts[] = {
        item.substr(0, first), item.substr(first + 1, second - first - 1), item.substr(second + 1)};
    double approximate[3];
    for (int i = 0; i < 3; ++i)
        if (parseNumber(texts[i], approximate[i]) != NumberError::None)
            return ValueSetError::MalformedNumber;
    // Testing for a zero step here keeps the divisions below from dividing by zero.
    if (approximate[2] == 0.0) return ValueSetError::ZeroStep;
    // Too many values is the more useful message for a range that also needs too many
    // digits (-1e308:1e308:1); the exact count below decides the others. Each bound is
    // divided by the step first, so that a span beyond the largest double with few values
    // (-1e308:1e308:1e308) is not taken for a long one.
    const double approximateCount =
        approximate[1] / approximate[2] - approximate[0] / approximate[2];
    // The negated test also catches NaN. For 1e308:1e308:1e-308 both quotients overflow to
    // infinity, their difference is NaN, and the result is TooManyValues. A negative estimate such
    // as 0:10:-1 gives -10 and WrongSignStep. The factor 2 leaves the exact count to decide the
    // cases near the limit.
    if (!(approximateCount < 2.0 * kMaxCombinations))
        return approximateCount < 0.0 ? ValueSetError::WrongSignStep : ValueSetError::TooManyValues;
    Decimal bounds[3];
    for (int i = 0; i < 3; ++i)
        if (!parseDecimal(texts[i], bounds[i])) return ValueSetError::TooManyDigits;
    // One common power of ten, the smallest the non-zero bounds use.
    int exponent = 0;
    bool any = false;
    for (const Decimal& bound : bounds) {
        if (bound.significand == 0) continue;
        // For 0.5:2:0.25 the exponents are -1, 0 and -2, so the common exponent is -2 and the
        // bounds become 50, 200 and 25.
        exponent = any ? std::min(exponent, bound.exponent) : bound.exponent;
        any = true;
    }
    Int128 start = 0, stop = 0, step = 0;
    if (!rescale(bounds[0], exponent, start) || !rescale(bounds[1], exponent, stop) ||
        !rescale(bounds[2], exponent, step))
        return ValueSetError::TooManyDigits;
    if (step == 0) return ValueSetError::ZeroStep;
    const Int128 span = stop - start;
    // A span of zero, as in 3:3:1, is one value whatever the sign of the step.
    if (span != 0 && (span < 0) != (step < 0)) return ValueSetError::WrongSignStep;
    // Both have the same sign, so the quotient truncated is the quotient floored.
    const Int128 lastIndex = span / step;
    // The test comes before the + 1, so count never exceeds kMaxCombinations.
    if (lastIndex >= static_cast<Int128>(kMaxCombinations)) return ValueSetError::TooManyValues;
    range.start = start;
    range.step = step;
    range.exponent = exponent;
    range.count = static_cast<std::uint64_t>(lastIndex) + 1;
    // first is stored once; valueAt and hasZeroValue read it for index 0.
    range.first = toDouble({start, exponent});
    return ValueSetError::None;
}

}  // namespace

double toDouble(const Decimal& decimal) {
    if (decimal.significand == 0) return 0.0;
    // Both operands exact, so the one rounding of the product or quotient is the
    // rounding of the decimal itself.
    if (absolute(decimal.significand) <= kMaxExactInteger && decimal.exponent >= -kMaxExactPower &&
        decimal.exponent <= kMaxExactPower) {
        const auto significand = static_cast<double>(decimal.significand);
        return decimal.exponent >= 0 ? significand * kExactPowersOfTen[decimal.exponent]
                                     : significand / kExactPowersOfTen[-decimal.exponent];
    }
    // Slow path: the text "[-]digitsEexponent" is built backwards from the end of the buffer, and
    // from_chars rounds it once. An Int128 has at most 39 digits, so the sign, digits, 'e' and
    // exponent fit in 64 bytes.
    char text[64];
    char* end = text + sizeof text;
    char* at = end;
    // The exponent is written first at the front and then moved to the end, because the digits
    // come out last digit first and are placed before it.
    const auto exponentText = std::to_chars(text, text + 16, decimal.exponent);
    const std::size_t exponentLength = static_cast<std::size_t>(exponentText.ptr - text);
    at -= exponentLength;
    std::copy(text, exponentText.ptr, at);
    *--at = 'e';
    for (Int128 rest = absolute(decimal.significand); rest != 0; rest /= 10)
        *--at = static_cast<char>('0' + static_cast<int>(rest % 10));
    if (decimal.significand < 0) *--at = '-';
    double value = 0.0;
    const auto result = std::from_chars(at, end, value);
    // Out of range here means overflow for a positive exponent, giving a signed infinity, and
    // underflow otherwise, giving a signed zero.
    if (result.ec == std::errc::result_out_of_range)
        return std::copysign(decimal.exponent > 0 ? HUGE_VAL : 0.0,
                             static_cast<double>(decimal.significand));
    return value;
}

// Only spaces and tabs count as blanks.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

NumberError parseNumber(std::string_view text, double& value) {
    text = trimBlanks(text);
    if (text.empty()) return NumberError::Empty;
    // from_chars takes no plus sign; a user writing +0.2 means 0.2. A sign after it
    // ("+-1") stays malformed.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return NumberError::Malformed;
    }
    const char* end = text.data() + text.size();
    // The general format takes fixed and scientific notation but not hex. It also reads "inf" and
    // "nan", which the isfinite test below refuses as NotFinite.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // A number beyond what a double holds (1e400, and 1e-400 in libstdc++) is
        // refused like an infinity rather than silently turned into one or into zero.
        return ptr == end ? NumberError::NotFinite : NumberError::Malformed;
    }
    if (ec != std::errc() || ptr != end) return NumberError::Malformed;
    if (!std::isfinite(value)) return NumberError::NotFinite;
    return NumberError::None;
}

// Reads the same text exactly as {significand, exponent}, with no trailing zeros in the
// significand. "1.50" becomes {15, -1}, "0.05" becomes {5, -2} and "1000" becomes {1, 3}.
bool parseDecimal(std::string_view text, Decimal& value) {
    double ignored = 0.0;
    if (parseNumber(text, ignored) != NumberError::None) return false;
    // parseNumber has accepted the text: [+-] digits [. digits] [e [+-] digits].
    text = trimBlanks(text);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Int128 significand = 0;
    int digits = 0;
    long exponent = 0;
    bool afterPoint = false;
    int trailingZeros = 0;  // zeros not yet added to the significand
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        // Every digit after the point lowers the exponent, zeros included. In "1.50" the final
        // zero makes the exponent -2 and is then added back as a trailing zero.
        if (afterPoint) --exponent;
        if (c == '0') {
            if (digits > 0) ++trailingZeros;
            continue;
        }
        // Only significant digits count towards the limit. Leading zeros are free, and held zeros
        // count only once a non-zero digit follows them.
        if (digits + trailingZeros + 1 > kMaxRangeDigits) return false;
        for (; trailingZeros > 0; --trailingZeros, ++digits) significand *= 10;
        significand = significand * 10 + (c - '0');
        ++digits;
    }
    exponent += trailingZeros;
    if (i < text.size()) {
        long written = 0;
        bool exponentNegative = false;
        std::size_t j = i + 1;
        // The exponent marker is always followed by a digit or a sign, because parseNumber has
        // accepted the text.
        if (text[j] == '+' || text[j] == '-') exponentNegative = text[j++] == '-';
        // Bounded: a longer exponent makes the number zero or infinite, which
        // parseNumber has already decided about.
        for (; j < text.size(); ++j) written = std::min(written * 10 + (text[j] - '0'), 100000L);
        exponent += exponentNegative ? -written : written;
    }
    // Every zero, "-0.0" and "0e5" included, becomes {0, 0}; the sign of a negative zero is
    // dropped.
    if (significand == 0) {
        value = {0, 0};
        return true;
    }
    value = {negative ? -significand : significand, static_cast<int>(exponent)};
    return true;
}

double valueAt(const ValueRange& range, std::uint64_t index) {
    if (index == 0) return range.first;
    return toDouble({range.start + static_cast<Int128>(index) * range.step, range.exponent});
}

bool hasZeroValue(const ValueRange& range) {
    // A one-value item may be a plain number with no start or step set, so it is tested through
    // its double.
    if (range.count == 1) return range.first == 0.0;
    // start + k * step = 0 for a whole k in [0, count).
    if (range.start % range.step != 0) return false;
    // For start -6 and step 3, k = 2, so zero is a value when count is greater than 2. The
    // remainder test above makes this division exact.
    const Int128 k = -range.start / range.step;
    return k >= 0 && k < static_cast<Int128>(range.count);
}

// Splits the text at commas and trims each item. "1,,2" and a trailing comma such as "1," both
// give EmptyItem. On an error, item holds the failing item and values holds only the items before
// it.
ValueSetParse parseValueSet(std::string_view text) {
    ValueSetParse result;
    if (trimBlanks(text).empty()) {
        result.error = ValueSetError::EmptyList;
        return result;
    }
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = trimBlanks(rest.substr(0, comma));
        ValueRange range;
        result.error = item.empty() ? ValueSetError::EmptyItem : parseRange(item, range);
        if (result.error == ValueSetError::None) {
            result.values.count += range.count;
            // The running total is tested after each item. Each count is at most kMaxCombinations,
            // so the sum cannot overflow a uint64.
            if (result.values.count > kMaxCombinations) result.error = ValueSetError::TooManyValues;
        }
        if (result.error != ValueSetError::None) {
            result.item = item;
            return result;
        }
        result.values.items.push_back(range);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return result;
}

double valueAt(const ValueSet& values, const ValueCursor& cursor) {
    return valueAt(values.items[cursor.item], cursor.index);
}

// Works like an odometer: index moves within an item, then item moves to the next one. After the
// last value the cursor is back at {0, 0} and the call returns false. items must not be empty.
bool advance(const ValueSet& values, ValueCursor& cursor) {
    if (++cursor.index < values.items[cursor.item].count) return true;
    cursor.index = 0;
    if (++cursor.item < values.items.size()) return true;
    cursor.item = 0;
    return false;
}

ValueSet readOptionValues(std::string_view option, std::string_view text) {
    const ValueSetParse parse = parseValueSet(text);
    const std::string name(option);
    // This is built before the switch because most messages quote the failing item; when there is
    // no error it is simply unused.
    const std::string item = quoteForMessage(parse.item);
    switch (parse.error) {
        case ValueSetError::None:
            return parse.values;
        case ValueSetError::EmptyList:
            throw InputError(name + ": empty list of values");
        case ValueSetError::EmptyItem:
            throw InputError(name + ": empty item in the list " + quoteForMessage(text));
        case ValueSetError::MalformedNumber:
            throw InputError(name + ": " + item + " is not a finite decimal number or range");
        case ValueSetError::MalformedRange:
            throw InputError(name + ": " + item + " is not a range start:stop:step");
        case ValueSetError::ZeroStep:
            throw InputError(name + ": the range " + item + " has a zero step");
        case ValueSetError::WrongSignStep:
            throw InputError(name + ": the step of the range " + item +
                             " leads away from its stop");
        case ValueSetError::TooManyDigits:
            throw InputError(name + ": the range " + item + " needs more than " +
                             std::to_string(kMaxRangeDigits) + " digits to be written exactly");
        case ValueSetError::TooManyValues:
            throw InputError(name + ": more than " + std::to_string(kMaxCombinations) + " values");
    }
    // Reached only for an error value that matches none of the cases.
    throw InputError(name + ": invalid values");
}

double readOptionNumber(std::string_view option, std::string_view text) {
    double value = 0.0;
    if (parseNumber(text, value) != NumberError::None)
        throw InputError(std::string(option) + ": " + quoteForMessage(text) +
                         " is not a finite decimal number");
    return value;
}

}  // namespace rolldamp::io
