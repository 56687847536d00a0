#pragma once

#include <charconv>

namespace rolldamp_web {

// std::to_chars(first, last, value) for a double: the shortest decimal that reads back as
// the same double, in fixed or scientific notation, whichever has fewer characters (fixed
// on a tie), "inf", "-inf", "nan" or "-nan" otherwise. The WebAssembly toolchain's C++
// library has no floating-point to_chars; this gives the page the characters the native
// programs write.
std::to_chars_result shortestDouble(char* first, char* last, double value);

// std::to_chars(first, last, value, format, precision): as printf's %.*f, %.*e or %.*g.
std::to_chars_result roundedDouble(char* first, char* last, double value, std::chars_format format,
                                   int precision);

}  // namespace rolldamp_web
