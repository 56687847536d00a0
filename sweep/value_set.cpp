#include "sweep/value_set.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The tolerance of the count formula: a span that is a whole number of steps up to
// rounding in the division counts as that whole number.
constexpr double kCountTolerance = 1e-9;

ValueSetError parseRange(std::string_view item, ValueRange& range) {
    const std::size_t first = item.find(':');
    if (first == std::string_view::npos) {
        double value = 0.0;
        if (parseNumber(item, value) != NumberError::None) return ValueSetError::MalformedNumber;
        range = {value, value, 1.0, 1};
        return ValueSetError::None;
    }
    const std::size_t second = item.find(':', first + 1);
    if (second == std::string_view::npos || item.find(':', second + 1) != std::string_view::npos)
        return ValueSetError::MalformedRange;
    double start = 0.0, stop = 0.0, step = 0.0;
    if (parseNumber(item.substr(0, first), start) != NumberError::None ||
        parseNumber(item.substr(first + 1, second - first - 1), stop) != NumberError::None ||
        parseNumber(item.substr(second + 1), step) != NumberError::None)
        return ValueSetError::MalformedNumber;
    if (step == 0.0) return ValueSetError::ZeroStep;
    // The span over the step is infinite when it overflows; the test below then
    // reports too many values rather than converting infinity to an integer.
    const double steps = (stop - start) / step;
    if (steps < 0.0) return ValueSetError::WrongSignStep;
    if (!(steps + kCountTolerance < static_cast<double>(kMaxCombinations)))
        return ValueSetError::TooManyValues;
    range = {start, stop, step, static_cast<std::uint64_t>(std::floor(steps + kCountTolerance)) + 1};
    return ValueSetError::None;
}

}  // namespace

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

double valueAt(const ValueRange& range, std::uint64_t index) {
    const double value = range.start + static_cast<double>(index) * range.step;
    // The count admits a last value up to 1e-9 steps past stop; that value is stop.
    if (range.step > 0.0 ? value > range.stop : value < range.stop) return range.stop;
    return value;
}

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

bool advance(const ValueSet& values, ValueCursor& cursor) {
    if (++cursor.index < values.items[cursor.item].count) return true;
    cursor.index = 0;
    if (++cursor.item < values.items.size()) return true;
    cursor.item = 0;
    return false;
}
