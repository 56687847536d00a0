#pragma once

// The lines of the tools' reports that list quantities: symbol, value with its unit, what
// it is, in columns. Header-only: only the tools that print reports need fmt.

#include <fmt/format.h>

#include <iterator>
#include <string>

namespace rolldamp::io {

inline void appendQuantity(std::string& text, const char* symbol, const std::string& valueAndUnit,
                           const std::string& meaning) {
    fmt::format_to(std::back_inserter(text), "{:<9}{:<28}{}\n", symbol, valueAndUnit, meaning);
}

// The value to six significant digits.
inline void appendQuantity(std::string& text, const char* symbol, double value, const char* unit,
                           const std::string& meaning) {
    appendQuantity(text, symbol, fmt::format("{:.6g} {}", value, unit), meaning);
}

}  // namespace rolldamp::io
