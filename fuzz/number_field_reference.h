#pragma once

// An independent rendering of the 24-byte list-output number field, built on the C
// library's printf conversions (which round the exact binary value to nearest, ties to
// even) instead of std::to_chars. The property test and the number-field fuzzer compare
// formatListReal with it byte for byte.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace reference {

inline constexpr std::size_t kFieldWidth = 24;
inline constexpr std::size_t kFixedWidth = 19;  // fixed notation: 19 bytes, then 5 blanks

// The 15 significant digits of |x| and the power of ten of the first one.
struct Rounded15 {
    std::string digits;
    int exponent = 0;
};

inline Rounded15 roundTo15Digits(double x) {
    char text[40];
    // "d.dddddddddddddde+XX": 1 digit, a point, 14 digits, then the exponent.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(x));
    Rounded15 rounded;
    rounded.digits.push_back(text[0]);
    rounded.digits.append(text + 2, 14);
    rounded.exponent = std::atoi(text + 17);
    return rounded;
}

inline std::string rightAligned(const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
}

inline std::string listRealField(double x) {
    if (std::isnan(x)) return " NaN" + std::string(20, ' ');
    if (std::isinf(x)) {
        std::string field = x < 0 ? " -Infinity" : " Infinity";
        field.resize(kFieldWidth, ' ');
        return field;
    }
    if (x == 0) return "  0.000000000000000E+000";

    const std::string sign = x < 0 ? "-" : "";
    const Rounded15 r = roundTo15Digits(x);
    const int integerDigits = r.exponent + 1;
    if (integerDigits >= 0 && integerDigits <= 15) {
        const auto m = static_cast<std::size_t>(integerDigits);
        const std::string text =
            sign + (m == 0 ? "0" : r.digits.substr(0, m)) + "." + r.digits.substr(m);
        return rightAligned(text, kFixedWidth) + "     ";
    }
    char shown[40];
    // "d.dddddddddddddddE+XX" or "...E+XXX": 16 digits of x itself, exponent of the first.
    std::snprintf(shown, sizeof shown, "%.15E", std::fabs(x));
    const int exponent = std::atoi(shown + 18);
    char text[48];
    std::snprintf(text, sizeof text, "%s%.17sE%c%03d", sign.c_str(), shown,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return rightAligned(text, kFieldWidth);
}

}  // namespace reference
