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

// std::from_chars(first, last, value, format) for a double in chars_format::general (the
// only format the readers ask for): an optional minus sign, decimal digits with an
// optional point and exponent, or inf, infinity and nan; no plus sign, blanks or hex. The
// nearest double, as strtod rounds; result_out_of_range, value untouched, for a number
// beyond a double's range or one that underflows to zero.
std::from_chars_result parseDouble(const char* first, const char* last, double& value);

}  // namespace rolldamp_web
