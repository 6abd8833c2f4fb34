/*
 * Holds the range checks and slow paths behind the inline conversions. A double is first made
 * integral, then compared with the 64-bit limits and only then cast, because casting a double
 * outside the target range is undefined in C++.
 */
#include "platform/format/numbers.h"

#include <cmath>

#include "platform/format/number_text.h"

namespace norv::format {
namespace {

// 2^63 as a double; every double in [-2^63, 2^63) converts to int64 exactly.
constexpr double kTwoPow63 = 9223372036854775808.0;

// `original` serves the NaN test and the message. The upper bound is exclusive because the largest
// int64 is 2^63 - 1, while -2^63 itself fits.
int64_t ToInt64(double integral, double original, const char* operation) {
  if (std::isnan(original) || integral >= kTwoPow63 || integral < -kTwoPow63) {
    ThrowDataError(std::string(operation) + " of " + FloatToStr(original) +
                   " does not fit a 64-bit integer");
  }
  return static_cast<int64_t>(integral);
}

int32_t ToInt32(int64_t value, double original, const char* operation) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    ThrowDataError(std::string(operation) + " of " + FloatToStr(original) +
                   " does not fit a 32-bit integer");
  }
  return static_cast<int32_t>(value);
}

}  // namespace

namespace detail {

void ThrowTruncRange(double value) {
  // NaN and values beyond 64 bits fail here; what passes is beyond 32 bits.
  ToInt64(std::trunc(value), value, "Trunc");
  // Reached for a value such as 3e9, which passes the 64-bit check above.
  ThrowDataError("Trunc of " + FloatToStr(value) + " does not fit a 32-bit integer");
}

void ThrowCheckedInt32(int64_t value, const char* what) {
  ThrowDataError(std::string(what) + " " + std::to_string(value) +
                 " does not fit a 32-bit integer");
}

}  // namespace detail

int64_t Round(double value) {
  if (std::isnan(value)) return ToInt64(value, value, "Round");
  return ToInt64(detail::RoundHalfEven(value), value, "Round");
}

namespace detail {
// Rounding comes before the 32-bit check: 2147483647.4 becomes 2147483647 and fits, while
// 2147483647.5 goes to the even 2147483648 and throws.
int32_t RoundInt32Slow(double value) {
  return ToInt32(Round(value), value, "Round");
}
}  // namespace detail

double Int(double value) {
  return std::trunc(value);
}

}  // namespace norv::format
