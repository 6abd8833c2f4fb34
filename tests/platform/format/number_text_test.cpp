/*
 * Pins down how numbers become text and how text is read back, with the decimal separator passed
 * in explicitly wherever fractions are involved. Value tables drive the general and fixed forms;
 * the parsers are tried on accepted text, on malformed or overflowing text, and on views that stop
 * inside a longer string. A parser reports refusal only by returning the caller's default, so the
 * failing cases pass a default that cannot be mistaken for the number in the text.
 */
#include "platform/format/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

namespace norv::format {
namespace {

FormatSettings WithSeparator(char separator) {
  FormatSettings s;
  s.decimal_separator = separator;
  return s;
}

struct FloatTextCase {
  double value;
  const char* text;
};

class GeneralForm : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(GeneralForm, MatchesTable) {
  EXPECT_EQ(FloatToStr(GetParam().value, WithSeparator('.')), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneralForm,
    ::testing::Values(FloatTextCase{0.0, "0"}, FloatTextCase{-0.0, "0"}, FloatTextCase{1.0, "1"},
                      FloatTextCase{-1.5, "-1.5"}, FloatTextCase{0.1, "0.1"},
                      FloatTextCase{1.0 / 3.0, "0.333333333333333"},
                      FloatTextCase{2.0 / 3.0, "0.666666666666667"}, FloatTextCase{609.6, "609.6"},
                      FloatTextCase{0.1 + 0.2, "0.3"}, FloatTextCase{1234.5678, "1234.5678"},
                      FloatTextCase{123456789012345.0, "123456789012345"},
                      FloatTextCase{999999999999999.9, "1E15"}, FloatTextCase{1e15, "1E15"},
                      FloatTextCase{1e20, "1E20"}, FloatTextCase{-2.5e21, "-2.5E21"},
                      FloatTextCase{0.0001, "0.0001"}, FloatTextCase{0.00012, "0.00012"},
                      FloatTextCase{0.00001, "1E-5"}, FloatTextCase{1.5e-7, "1.5E-7"},
                      FloatTextCase{100.0, "100"}, FloatTextCase{25.4 / 72.0 * 72.0, "25.4"}));

// A plain test, so it runs under GeneralForm, while the table's cases run under Table/GeneralForm.
TEST(GeneralForm, UsesTheDecimalSeparatorOfTheSettings) {
  EXPECT_EQ(FloatToStr(12.5, WithSeparator(',')), "12,5");
  EXPECT_EQ(FloatToStr(1.5e-7, WithSeparator(',')), "1,5E-7");
}

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

class FixedForm : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedForm, MatchesTable) {
  const auto c = GetParam();
  EXPECT_EQ(FloatToStrFixed(c.value, c.decimals, WithSeparator('.')), c.text)
      << c.value << " with " << c.decimals;
}

// Ties go away from zero: 0.125, which a double holds exactly, gives 0.13 and -0.125 gives -0.13.
// A negative value that rounds to zero drops its sign. Precision still ends at 15 significant
// digits, so ten decimals of 1234567890.123456789 give .12346 followed by zeros. At 1e15 the
// general form takes over, whatever the decimals asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedForm,
    ::testing::Values(FixedCase{3.14159, 2, "3.14"}, FixedCase{12.0, 3, "12.000"},
                      FixedCase{0.0, 2, "0.00"}, FixedCase{2.5, 0, "3"},
                      FixedCase{0.125, 2, "0.13"}, FixedCase{-0.125, 2, "-0.13"},
                      FixedCase{0.006, 2, "0.01"}, FixedCase{0.004, 2, "0.00"},
                      FixedCase{-0.001, 2, "0.00"}, FixedCase{9.999, 2, "10.00"},
                      FixedCase{1.0 / 3.0, 4, "0.3333"}, FixedCase{25.4, 4, "25.4000"},
                      FixedCase{1234567890.123456789, 10, "1234567890.1234600000"},
                      FixedCase{1e15, 2, "1E15"}));

TEST(FixedForm, UsesTheDecimalSeparatorOfTheSettings) {
  EXPECT_EQ(FloatToStrFixed(1.0, 3, WithSeparator(',')), "1,000");
}

TEST(IntegerText, ParsesWhatThePlatformAccepts) {
  EXPECT_EQ(StrToIntDef("12", -1), 12);
  EXPECT_EQ(StrToIntDef("  12", -1), 12);
  EXPECT_EQ(StrToIntDef("+5", -1), 5);
  EXPECT_EQ(StrToIntDef("-5", -1), -5);
  EXPECT_EQ(StrToIntDef("$1F", -1), 31);
  EXPECT_EQ(StrToIntDef("0x10", -1), 16);
  // The lowest value has no positive counterpart in 32 bits, so reading the digits first and
  // negating afterwards would overflow.
  EXPECT_EQ(StrToIntDef("-2147483648", -1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(StrToIntDef("2147483647", -1), 2147483647);
  // Leading blanks are accepted above, but a trailing one is refused. The list also holds the
  // first value past each end of the range and a hex prefix without digits.
  for (const char* bad : {"", "-", "12.5", "12 ", "2147483648", "-2147483649", "1e3", "x", "$"}) {
    EXPECT_EQ(StrToIntDef(bad, -7), -7) << '"' << bad << '"';
  }
  EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), std::numeric_limits<int64_t>::max());
  // One past the 64-bit maximum gives the default, neither wrapping nor clamping.
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
}

TEST(IntegerText, ReadsHexDigitsOfEitherCase) {
  for (const char* text : {"$ff", "$FF", "0xff", "0XfF", "$0ff"}) {
    EXPECT_EQ(StrToIntDef(text, -1), 255) << text;
  }
  // The sign stands before the hex prefix and applies to the whole value.
  EXPECT_EQ(StrToIntDef("-$abcdef", -1), -0xabcdef);
  EXPECT_EQ(StrToIntDef("$g", -1), -1);
}

// The text after the view (here digits and an exponent that would change the
// value) is not the number's.
TEST(NumberText, AViewEndsTheNumber) {
  const std::string text = "1234.5e3 9";
  // The view holds "12"; reading on to the end of the string would meet 34.5e3 as well.
  EXPECT_EQ(StrToIntDef(std::string_view(text).substr(0, 2), -1), 12);
  EXPECT_EQ(StrToInt64Def(std::string_view(text).substr(1, 3), -1), 234);
  const std::string hex = "$7fff";
  EXPECT_EQ(StrToIntDef(std::string_view(hex).substr(0, 3), -1), 0x7f);
  const FormatSettings dot = WithSeparator('.');
  EXPECT_EQ(StrToFloatDef(std::string_view(text).substr(0, 6), -1, dot), 1234.5);
  EXPECT_EQ(StrToFloatDef(std::string_view(text).substr(0, 3), -1, dot), 123.0);
  // Eight characters take in the whole exponent, 1234.5e3, where the six-character view above
  // stops before it and gives 1234.5.
  EXPECT_EQ(StrToFloatDef(std::string_view(text).substr(0, 8), -1, dot), 1234500.0);
  // A view ending in the exponent's sign is incomplete, whatever follows.
  const std::string signed_exponent = "2e-5";
  EXPECT_EQ(StrToFloatDef(std::string_view(signed_exponent).substr(0, 3), -1, dot), -1);
}

TEST(FloatText, ParsesWithTheSettingsSeparator) {
  const FormatSettings dot = WithSeparator('.');
  const FormatSettings comma = WithSeparator(',');
  EXPECT_EQ(StrToFloatDef("12.5", -1, dot), 12.5);
  // Unlike the integer parsers, this one also accepts a trailing blank.
  EXPECT_EQ(StrToFloatDef(" 12.5 ", -1, dot), 12.5);
  EXPECT_EQ(StrToFloatDef("12,5", -1, comma), 12.5);
  EXPECT_EQ(StrToFloatDef("-1e3", -1, dot), -1000.0);
  EXPECT_EQ(StrToFloatDef("1E-3", -1, dot), 0.001);
  // Digits on one side of the separator are enough; the separator alone is refused below.
  EXPECT_EQ(StrToFloatDef("5.", -1, dot), 5.0);
  EXPECT_EQ(StrToFloatDef(".5", -1, dot), 0.5);
  EXPECT_EQ(StrToFloatDef("609.6", -1, dot), 609.6);
  // "12,5" fails because only the separator of the settings counts, and "1e400" because it exceeds
  // the range of a double.
  for (const char* bad : {"", ".", "12,5", "1.2.3", "1e", "1e+", "1e400", "abc", "1 2", "--1"}) {
    EXPECT_EQ(StrToFloatDef(bad, -7, dot), -7) << '"' << bad << '"';
  }
}

TEST(FloatText, GeneralFormReadsBackToTheSameTextForm) {
  const FormatSettings dot = WithSeparator('.');
  for (double v : {0.1, 609.6, 1.0 / 3.0, 1e-7, 123456.789, -42.0}) {
    const std::string text = FloatToStr(v, dot);
    // Texts are compared, not doubles: 1/3 is written with 15 digits, and 0.333333333333333 reads
    // back as a slightly different double that still prints the same.
    EXPECT_EQ(FloatToStr(StrToFloatDef(text, 0, dot), dot), text);
  }
}

}  // namespace
}  // namespace norv::format
