#pragma once

// rolldamp/number_text.h: numbers as every front end writes them. A double is written as the
// shortest decimal that reads back as the same double (std::to_chars), so that a number read
// from any output of the tools, the Python package or the page is the very double computed.

#include <cstddef>
#include <string>

namespace rolldamp {

// The longest shortest text of a double, "-2.2250738585072014e-308", has 24 characters.
inline constexpr std::size_t kShortestTextCapacity = 24;

// Writes the shortest round-trip text of value at first, which must have room for
// kShortestTextCapacity characters, and returns the end of what was written.
char* writeShortest(char* first, double value);

std::string shortestText(double value);

}  // namespace rolldamp
