#pragma once

// The numbers of the browser test's native helpers (native_fit, native_case): read as the
// test writes them, written as the page and the sweep write them (shortest round trip).

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The double a whole argument spells; anything else ends the program with status 2.
inline double numberArgument(const char* program, const char* text) {
    double value = 0.0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc{} || result.ptr != end) {
        std::fprintf(stderr, "%s: not a number: %s\n", program, text);
        std::exit(2);
    }
    return value;
}

inline std::string shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}
