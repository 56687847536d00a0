#pragma once

// Force-included into every source of the WebAssembly build (-include). The toolchain's
// C++ library (libc++ 14) lacks two C++20 pieces the sweep's CSV writer uses: the
// floating-point std::to_chars and std::bit_cast. Supplied here, so that the writer
// compiles unchanged and writes the characters the native programs write.

#include <bit>
#include <type_traits>

#include "web/shortest_double.h"

namespace std {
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
