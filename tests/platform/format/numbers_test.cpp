/*
 * Checks the conversions from double to integer and the integer division helpers, mostly at the
 * edges of their ranges. A table runs each value through both Round and Trunc, so the two rules
 * can be compared side by side. The other tests check that a result which does not fit, a NaN or a
 * zero divisor ends in a DataError rather than in a wrapped value.
 */
#include "platform/format/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace norv::format {
namespace {

struct RoundCase {
  double value;
  int64_t rounded;
  int64_t truncated;
};

class RoundAndTrunc : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundAndTrunc, MatchesTable) {
  const RoundCase c = GetParam();
  EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
}

// A half goes to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. The last value is
// 2^52 + 1, where doubles have no fraction left; adding 0.5 and truncating would turn it into
// 4503599627370498.
INSTANTIATE_TEST_SUITE_P(
    HalvesGoToEven, RoundAndTrunc,
    ::testing::Values(RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 1}, RoundCase{2.5, 2, 2},
                      RoundCase{3.5, 4, 3}, RoundCase{-0.5, 0, 0}, RoundCase{-1.5, -2, -1},
                      RoundCase{-2.5, -2, -2}, RoundCase{2.4999999999999996, 2, 2},
                      RoundCase{-1.9, -2, -1},
                      RoundCase{1e15 + 0.5, 1000000000000000, 1000000000000000},
                      RoundCase{4503599627370497.0, 4503599627370497, 4503599627370497}));

TEST(Numbers, Int32ResultsFailInsteadOfWrapping) {
  EXPECT_EQ(TruncInt32(2147483647.9), 2147483647);
  EXPECT_EQ(TruncInt32(-2147483648.9), -2147483647 - 1);
  EXPECT_THROW(TruncInt32(2147483648.0), DataError);
  // The range is checked on the result, not on the input. 2147483647.9 truncates to the largest
  // 32-bit integer and passes, while 2147483647.5 rounds to the even 2147483648 and fails.
  EXPECT_THROW(RoundInt32(2147483647.5), DataError);
  EXPECT_THROW(Trunc(std::numeric_limits<double>::quiet_NaN()), DataError);
  EXPECT_THROW(Trunc(1e19), DataError);
  EXPECT_THROW(CheckedInt32(int64_t{1} << 31), DataError);
}

TEST(Numbers, RangeEdgesOfTruncAndCheckedInt32) {
  EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  // Both -2^63 and 2^63 are exact doubles, but only the negative one fits a signed 64-bit integer.
  EXPECT_THROW(Trunc(9223372036854775808.0), DataError);
  EXPECT_THROW(Trunc(-std::numeric_limits<double>::infinity()), DataError);
  EXPECT_EQ(TruncInt32(-0.9), 0);
  EXPECT_THROW(TruncInt32(-2147483649.0), DataError);
  EXPECT_THROW(TruncInt32(std::numeric_limits<double>::quiet_NaN()), DataError);
  EXPECT_THROW(TruncInt32(1e300), DataError);
  EXPECT_EQ(CheckedInt32(-(int64_t{1} << 31)), std::numeric_limits<int32_t>::min());
  EXPECT_THROW(CheckedInt32(-(int64_t{1} << 31) - 1), DataError);
  // The messages name the operation and the value.
  try {
    TruncInt32(3e9);
    // Reached only when nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Trunc of 3000000000 does not fit a 32-bit integer"),
              std::string::npos)
        << e.what();
  }
  try {
    CheckedInt32(int64_t{1} << 40, "job coordinate");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("job coordinate 1099511627776 does not fit"),
              std::string::npos)
        << e.what();
  }
}

TEST(Numbers, IntKeepsTheIntegerPartAsDouble) {
  EXPECT_EQ(Int(-2.7), -2.0);
  EXPECT_EQ(Int(1234.9999), 1234.0);
}

TEST(Numbers, DivAndModTruncateTowardZero) {
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(Div<int32_t>(12345, 250), 49);
  // The remainder is 0 and fits, though the matching quotient, 2147483648, does not; so Mod
  // returns a value where Div throws.
  EXPECT_EQ(Mod(std::numeric_limits<int32_t>::min(), -1), 0);
  EXPECT_THROW(Div(1, 0), DataError);
  EXPECT_THROW(Div(std::numeric_limits<int32_t>::min(), -1), DataError);
}

}  // namespace
}  // namespace norv::format
