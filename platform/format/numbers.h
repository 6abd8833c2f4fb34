// Integer results of floating-point values and integer division exactly as the
// rest of the system expects them: Trunc toward zero, Round with halves to
// even, Int as a double without its fraction, div and mod truncating toward
// zero. A value that does not fit the result type is an error, never a wrap.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/errors.h"

namespace norv::format {

namespace detail {
// The failing paths of Trunc, TruncInt32 and CheckedInt32 (DataError).
[[noreturn]] void ThrowTruncRange(double value);
[[noreturn]] void ThrowCheckedInt32(int64_t value, const char* what);
}  // namespace detail

// Inline because the plot pipeline calls these once or twice per point; a
// double inside the range converts truncating toward zero, as Trunc does.
inline int64_t Trunc(double value) {
  if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
    return static_cast<int64_t>(value);
  }
  detail::ThrowTruncRange(value);
}

inline int32_t TruncInt32(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  detail::ThrowTruncRange(value);
}

// Rounds to the nearest integer; a value exactly halfway goes to the even one.
int64_t Round(double value);

namespace detail {
// Halves to even on the integral doubles; exact for every finite double.
inline double RoundHalfEven(double value) {
  const double floor_value = std::floor(value);
  const double diff = value - floor_value;
  if (diff < 0.5) return floor_value;
  if (diff > 0.5) return floor_value + 1.0;
  return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}
// RoundInt32 for NaN and values near or beyond the 32-bit range.
int32_t RoundInt32Slow(double value);
}  // namespace detail

// Inline for the same reason as Trunc: the preview maps every point with it.
inline int32_t RoundInt32(double value) {
  if (value > -2147483648.0 && value < 2147483647.0) {
    return static_cast<int32_t>(detail::RoundHalfEven(value));
  }
  return detail::RoundInt32Slow(value);
}

// The integer part as a double (toward zero), the fraction dropped.
double Int(double value);

// Narrows a wide integer, failing with `what` in the message when it does not fit.
inline int32_t CheckedInt32(int64_t value, const char* what = "value") {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    detail::ThrowCheckedInt32(value, what);
  }
  return static_cast<int32_t>(value);
}

template <typename T>
T Div(T a, T b) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (b == 0) ThrowDataError("integer division by zero");
  if constexpr (std::numeric_limits<T>::is_signed) {
    if (a == std::numeric_limits<T>::min() && b == -1) ThrowDataError("integer division overflows");
  }
  return a / b;  // C++ truncates toward zero
}

template <typename T>
T Mod(T a, T b) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (b == 0) ThrowDataError("integer division by zero");
  if constexpr (std::numeric_limits<T>::is_signed) {
    if (b == -1) return 0;
  }
  return a % b;  // sign of the dividend
}

}  // namespace norv::format
