#pragma once

// Constants shared by several damping components. The method was published with pi in
// single precision; the program keeps the exact widening of that float so that its
// results match the method's own to the last digits.
namespace rolldamp::detail {
inline constexpr double kPiSingle = static_cast<double>(3.14159f);
}  // namespace rolldamp::detail
