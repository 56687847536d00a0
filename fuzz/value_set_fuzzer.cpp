// Fuzzes the value parser: arbitrary bytes as the text of a sweep option (numbers, lists
// and ranges start:stop:step). A parse either fails with a reason or gives a value set
// whose count is the sum of its items' and at most kMaxCombinations. Of each range, the
// first value is its start as std::from_chars reads it; the values move by the step's
// sign, never past the stop, and the last lies within one step of it (the grid is
// decimal, so each value is rounded once: the double order follows the decimal order).

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "rolldamp/io/value_set.h"

using rolldamp::io::kMaxCombinations;
using rolldamp::io::lastValue;
using rolldamp::io::NumberError;
using rolldamp::io::parseNumber;
using rolldamp::io::parseValueSet;
using rolldamp::io::trimBlanks;
using rolldamp::io::valueAt;
using rolldamp::io::ValueRange;
using rolldamp::io::ValueSetError;
using rolldamp::io::ValueSetParse;

namespace {

double readDouble(std::string_view text) {
    double value = 0.0;
    FUZZ_CHECK(parseNumber(text, value) == NumberError::None, "a bound accepted reads back");
    return value;
}

void checkRange(std::string_view item, const ValueRange& range) {
    FUZZ_CHECK(range.count >= 1, "a range has a value");
    const std::size_t first = item.find(':');
    if (first == std::string_view::npos) {
        FUZZ_CHECK(range.count == 1, "a number is one value");
        FUZZ_CHECK(valueAt(range, 0) == readDouble(item), "a number is itself");
        return;
    }
    const std::size_t second = item.find(':', first + 1);
    const double start = readDouble(item.substr(0, first));
    const double stop = readDouble(item.substr(first + 1, second - first - 1));
    const double step = readDouble(item.substr(second + 1));
    FUZZ_CHECK(valueAt(range, 0) == start, "the first value is the start");
    const double direction = step > 0 ? 1.0 : -1.0;
    double previous = start;
    // The first thousand values and the last.
    for (std::uint64_t k = 1; k < range.count; k = k < 1000 ? k + 1 : range.count - 1) {
        const double value = valueAt(range, k);
        FUZZ_CHECK(std::isfinite(value), "values are finite");
        FUZZ_CHECK((value - previous) * direction >= 0, "values follow the step");
        previous = value;
        if (k == range.count - 1) break;
    }
    const double last = lastValue(range);
    FUZZ_CHECK((stop - last) * direction >= 0, "the last value does not pass the stop");
    FUZZ_CHECK((stop - last) * direction <=
                   std::fabs(step) * (1 + 1e-9) + 1e-300 + std::fabs(stop) * 1e-15,
               "the last value is within one step of the stop");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ValueSetParse parse = parseValueSet(text);
    if (parse.error != ValueSetError::None) {
        FUZZ_CHECK(
            parse.values.count <= kMaxCombinations || parse.error == ValueSetError::TooManyValues,
            "a failed parse stops at the limit");
        return 0;
    }
    std::uint64_t count = 0;
    std::string_view rest = text;
    for (const ValueRange& range : parse.values.items) {
        const std::size_t comma = rest.find(',');
        checkRange(trimBlanks(rest.substr(0, comma)), range);
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        count += range.count;
    }
    FUZZ_CHECK(count == parse.values.count, "the count is the items' sum");
    FUZZ_CHECK(count >= 1 && count <= kMaxCombinations, "the count is within the limit");
    return 0;
}
