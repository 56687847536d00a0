#include "web/shortest_double.h"

#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace rolldamp_web {

namespace {

std::to_chars_result copyOut(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

}  // namespace

std::to_chars_result shortestDouble(char* first, char* last, double value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return copyOut(first, last, negative ? "-nan" : "nan");
    if (std::isinf(value)) return copyOut(first, last, negative ? "-inf" : "inf");

    // fmt finds the shortest round-trip digits (Dragonbox) but lays them out by its own
    // rule; take the digits and the decimal exponent from its text and lay them out again.
    const std::string text = fmt::format("{}", std::fabs(value));
    std::string digits;
    int pointPosition = -1;  // digits before the decimal point, in the text's mantissa
    int exponent = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            pointPosition = static_cast<int>(digits.size());
        } else if (c == 'e') {
            exponent = std::stoi(text.substr(i + 1));
            break;
        } else {
            digits += c;
        }
    }
    if (pointPosition < 0) pointPosition = static_cast<int>(digits.size());
    // Value = 0.digits * 10^(pointPosition + exponent); normalise to d.ddd * 10^scientific.
    std::size_t leading = digits.find_first_not_of('0');
    if (leading == std::string::npos) return copyOut(first, last, negative ? "-0" : "0");
    int scientific = pointPosition + exponent - 1 - static_cast<int>(leading);
    digits.erase(0, leading);
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());

    std::string fixed;
    if (scientific >= count - 1) {
        // An integer: fixed notation gives its exact digits, as printf's %.0f does, which
        // beyond 2^53 are not the shortest digits padded with zeros. Same length either way.
        fixed = fmt::format("{:.0f}", std::fabs(value));
    } else if (scientific >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(scientific + 1)) + '.' +
                digits.substr(static_cast<std::size_t>(scientific + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-scientific - 1), '0') + digits;
    }
    std::string exponential = digits.substr(0, 1);
    if (count > 1) exponential += '.' + digits.substr(1);
    exponential += fmt::format("e{}{:02}", scientific < 0 ? '-' : '+', std::abs(scientific));

    const std::string& shorter = fixed.size() <= exponential.size() ? fixed : exponential;
    return copyOut(first, last, (negative ? "-" : "") + shorter);
}

std::to_chars_result roundedDouble(char* first, char* last, double value, std::chars_format format,
                                   int precision) {
    // The C library's printf rounds exactly, as std::to_chars with a precision must.
    const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                          : format == std::chars_format::scientific ? "%.*e"
                                                                    : "%.*g";
    char text[512];
    const int length = std::snprintf(text, sizeof text, pattern, precision, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
        return {last, std::errc::value_too_large};
    return copyOut(first, last, std::string(text, static_cast<std::size_t>(length)));
}

std::from_chars_result parseDouble(const char* first, const char* last, double& value) {
    const char* at = first;
    if (at != last && *at == '-') ++at;
    auto digits = [&](const char* from) {
        while (from != last && *from >= '0' && *from <= '9') ++from;
        return from;
    };
    const char* end = nullptr;
    auto word = [&](const char* name) {
        const std::size_t size = std::strlen(name);
        if (static_cast<std::size_t>(last - at) < size) return false;
        for (std::size_t i = 0; i < size; ++i)
            if ((at[i] | 0x20) != name[i]) return false;
        return true;
    };
    if (word("infinity")) {
        end = at + 8;
    } else if (word("inf")) {
        end = at + 3;
    } else if (word("nan")) {
        end = at + 3;
        // nan(chars): letters, digits and underscores in parentheses.
        if (end != last && *end == '(') {
            const char* close = end + 1;
            while (close != last && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
            if (close != last && *close == ')') end = close + 1;
        }
    } else {
        const char* whole = digits(at);
        const char* fraction = whole;
        if (whole != last && *whole == '.') fraction = digits(whole + 1);
        if (whole == at && fraction <= whole + 1) return {first, std::errc::invalid_argument};
        end = fraction;
        if (end != last && (*end == 'e' || *end == 'E')) {
            const char* exponent = end + 1;
            if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
            const char* exponentEnd = digits(exponent);
            if (exponentEnd != exponent) end = exponentEnd;
        }
    }
    // strtod on exactly the characters taken: it reads the same grammar and more (blanks,
    // a plus sign, hex), none of which is left in them.
    const std::string text(first, end);
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0)) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc{}};
}

}  // namespace rolldamp_web
