#pragma once

// Force-included into every source of the WebAssembly build (-include). The toolchain's
// C++ library (libc++ 14) lacks C++17/20 pieces the sweep's CSV writer and the record
// reader use: the floating-point std::to_chars and std::from_chars, and std::bit_cast.
// Supplied here, so that both compile unchanged and write and read the characters the
// native programs do.

#include <bit>
#include <type_traits>

#include "web/shortest_double.h"

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return rolldamp_web::parseDouble(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return rolldamp_web::shortestDouble(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return rolldamp_web::roundedDouble(first, last, value, format, precision);
}
#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif
}  // namespace std
