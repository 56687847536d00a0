// Fuzzes the 24-byte number field of list output: any 8 bytes taken as a double must
// give a field of exactly 24 bytes, in the layout its value calls for (fixed, exponent,
// NaN or Infinity), that reads back as the double rounded to the digits it shows, and
// that agrees byte for byte with the printf-based rendering.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/number_field_reference.h"
#include "textio/list_output.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t countDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    return n;
}

// x rounded to `digits` significant decimal digits, read back as a double.
double roundedTo(double x, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, x);
    return std::strtod(text, nullptr);
}

// The field's number read back. strtod rather than from_chars: near the largest double
// the 16 digits shown can lie beyond it (1.797693134862316E+308), which both the field
// and the rounded value then read as infinity.
double readBack(std::string_view number) {
    const std::string text(number);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    FUZZ_CHECK(end == text.c_str() + text.size(), "the field does not read back as a number");
    return value;
}

// [-]D...D.D...D with `integerDigits` digits before the point ("0" when none) and
// 15 significant digits, right-aligned in 19 bytes, then 5 blanks.
void checkFixedLayout(std::string_view field, bool negative, int integerDigits) {
    FUZZ_CHECK(field.substr(19) == "     ", "a fixed field must end in five blanks");
    std::string_view text = field.substr(0, 19);
    const std::size_t lead = text.find_first_not_of(' ');
    FUZZ_CHECK(lead != std::string_view::npos && lead >= 1, "no leading blank");
    text.remove_prefix(lead);
    FUZZ_CHECK((text[0] == '-') == negative, "sign of a fixed field");
    if (negative) text.remove_prefix(1);
    const std::size_t before = countDigits(text);
    FUZZ_CHECK(before == static_cast<std::size_t>(integerDigits == 0 ? 1 : integerDigits),
               "integer digits of a fixed field");
    FUZZ_CHECK(integerDigits == 0 ? text[0] == '0' : text[0] != '0', "leading digit");
    FUZZ_CHECK(before < text.size() && text[before] == '.', "decimal point");
    const std::string_view fraction = text.substr(before + 1);
    FUZZ_CHECK(countDigits(fraction) == fraction.size() &&
                   fraction.size() == static_cast<std::size_t>(15 - integerDigits),
               "fraction digits of a fixed field");
}

// [-]D.DDDDDDDDDDDDDDDE[+-]DDD right-aligned in 24 bytes.
void checkExponentLayout(std::string_view field, bool negative) {
    const std::size_t lead = negative ? 1 : 2;
    FUZZ_CHECK(field.substr(0, lead) == std::string_view("  ", lead), "leading blanks");
    std::string_view text = field.substr(lead);
    FUZZ_CHECK((text[0] == '-') == negative, "sign of an exponent field");
    if (negative) text.remove_prefix(1);
    FUZZ_CHECK(text.size() == 22, "length of an exponent number");
    FUZZ_CHECK(isDigit(text[0]) && text[0] != '0' && text[1] == '.', "first digit and point");
    FUZZ_CHECK(countDigits(text.substr(2)) == 15, "16 significant digits");
    FUZZ_CHECK(text[17] == 'E' && (text[18] == '+' || text[18] == '-'), "exponent letter");
    FUZZ_CHECK(countDigits(text.substr(19)) == 3, "three exponent digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double x;
    std::memcpy(&x, data, sizeof x);

    const std::string field = formatListReal(x);
    FUZZ_CHECK(field.size() == 24, "the field is not 24 bytes");

    if (std::isnan(x)) {
        FUZZ_CHECK(field == " NaN                    ", "NaN field");
    } else if (std::isinf(x)) {
        FUZZ_CHECK(field == (x < 0 ? " -Infinity              " : " Infinity               "),
                   "Infinity field");
    } else if (x == 0.0) {
        FUZZ_CHECK(field == "  0.000000000000000E+000", "zero field");
    } else {
        // The notation follows from |x| rounded to 15 digits: fixed for 0.1 <= r < 1e15.
        const int integerDigits = reference::roundTo15Digits(x).exponent + 1;
        const bool fixed = integerDigits >= 0 && integerDigits <= 15;
        if (fixed) {
            checkFixedLayout(field, x < 0, integerDigits);
        } else {
            checkExponentLayout(field, x < 0);
        }
        const std::string_view number = std::string_view(field).substr(
            field.find_first_not_of(' '),
            field.find_last_not_of(' ') + 1 - field.find_first_not_of(' '));
        const double shown = readBack(number);
        FUZZ_CHECK(shown == roundedTo(x, fixed ? 15 : 16),
                   "the field does not show x rounded to its digits");
    }
    FUZZ_CHECK(field == reference::listRealField(x), "the field differs from printf's");
    return 0;
}
