/*
 * Checks the Variant value type: which kind each C++ value becomes, how kinds convert to one
 * another, and which conversions raise an error. Empty converts to 0, false or empty text, whereas
 * Null refuses to become a number or text. Arrays are covered for indexing and equality, including
 * the pair of doubles, which must be indistinguishable from an ordinary array of two.
 * Four-character codes, used as member identifiers, are checked first.
 */
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/support/temp_run_folder.h"

namespace norv::automation {
namespace {

TEST(FourCharCodeTest, FirstCharacterIsTheMostSignificantByte) {
  // The bytes are 'a' 0x61, 'i' 0x69, 'A' 0x41 and 'D' 0x44, read from left to right. Building the
  // code in the opposite order would give 0x44414961 and match no identifier written this way.
  EXPECT_EQ(FourCharCode("aiAD"), 0x61694144);
  EXPECT_EQ(FourCharCode("actv"), 0x61637476);
  EXPECT_EQ(FourCharCode("sele"), 0x73656C65);
  EXPECT_EQ(FourCharCode("xxPO"), 0x7878504F);
  EXPECT_EQ(FourCharCode("caCc"), 0x63614363);
}

TEST(VariantTest, KindsOfValue) {
  EXPECT_EQ(Variant().Type(), VariantType::Empty);
  EXPECT_EQ(Variant::Null().Type(), VariantType::Null);
  // An object reference that points to nothing becomes Null, not an object value.
  EXPECT_EQ(Variant(DispatchRef()).Type(), VariantType::Null);
  EXPECT_EQ(Variant(7).Type(), VariantType::Integer);
  EXPECT_EQ(Variant(uint16_t{7}).Type(), VariantType::Integer);
  EXPECT_EQ(Variant(7.5).Type(), VariantType::Double);
  EXPECT_EQ(Variant(true).Type(), VariantType::Boolean);
  EXPECT_EQ(Variant("x").Type(), VariantType::String);
  EXPECT_EQ(Variant::Array({1, 2.0}).Type(), VariantType::Array);
}

TEST(VariantTest, IntegerConversions) {
  test::TempRunFolder pinned;  // pins the decimal separator for text conversions
  EXPECT_EQ(Variant().ToInteger(), 0);
  // True is -1, all bits set, as automation defines it; code that compares the integer with 1
  // would miss it.
  EXPECT_EQ(Variant(true).ToInteger(), -1);
  EXPECT_EQ(Variant(false).ToInteger(), 0);
  EXPECT_EQ(Variant(2.5).ToInteger(), 2);  // halves to even
  EXPECT_EQ(Variant(3.5).ToInteger(), 4);
  EXPECT_EQ(Variant(-2.5).ToInteger(), -2);
  EXPECT_EQ(Variant("42").ToInteger(), 42);
  // Text with a fraction is rounded rather than refused.
  EXPECT_EQ(Variant("1.5").ToInteger(), 2);
  EXPECT_THROW(Variant("abc").ToInteger(), AutomationError);
  EXPECT_THROW(Variant::Null().ToInteger(), AutomationError);
  // 3e9 is a valid Double and fails only on conversion, being above 2147483647. The 64-bit value
  // below is refused as soon as the Variant is made.
  EXPECT_THROW(Variant(3e9).ToInteger(), AutomationError);
  EXPECT_THROW(Variant(int64_t{1} << 40), AutomationError);
}

TEST(VariantTest, OtherConversions) {
  test::TempRunFolder pinned;
  EXPECT_DOUBLE_EQ(Variant(3).ToDouble(), 3.0);
  EXPECT_DOUBLE_EQ(Variant("0.25").ToDouble(), 0.25);
  EXPECT_TRUE(Variant(2).ToBoolean());
  EXPECT_TRUE(Variant("True").ToBoolean());
  EXPECT_FALSE(Variant("false").ToBoolean());
  EXPECT_FALSE(Variant().ToBoolean());
  EXPECT_EQ(Variant(12).ToString(), "12");
  EXPECT_EQ(Variant(0.5).ToString(), "0.5");
  EXPECT_EQ(Variant(true).ToString(), "True");
  EXPECT_EQ(Variant().ToString(), "");
  EXPECT_THROW(Variant::Null().ToString(), AutomationError);
  EXPECT_THROW(Variant(1).ToArray(), AutomationError);
}

TEST(VariantTest, ArraysIndexAndCompare) {
  const Variant point = Variant::Array({10.0, 20.0});
  EXPECT_DOUBLE_EQ(point[1].ToDouble(), 20.0);
  // Indices start at 0, so 2 is one past the end of a two-element array.
  EXPECT_THROW(point[2], AutomationError);
  EXPECT_EQ(point, Variant::Array({10.0, 20.0}));
  EXPECT_NE(point, Variant::Array({10.0}));
  // The kind counts in a comparison: an Integer and a Double of equal value are different.
  EXPECT_NE(Variant(1), Variant(1.0));
}

// A pair of doubles is an array of two in every respect, however it is read.
TEST(VariantTest, PairsAreArraysOfTwoDoubles) {
  // Gives the code of the error raised, or nothing when the read succeeds, so a missing error also
  // fails the comparison.
  const auto code_of = [](auto read) -> std::optional<AutomationErrorCode> {
    try {
      read();
    } catch (const AutomationError& e) {
      return e.Code();
    }
    return std::nullopt;
  };
  const Variant pair = Variant::Pair(10.5, -0.0);
  EXPECT_EQ(pair.Type(), VariantType::Array);
  EXPECT_EQ(pair.NumberAt(0), 10.5);
  // -0.0 equals 0.0 under ==, so only the sign bit shows that the value was kept exactly.
  EXPECT_TRUE(std::signbit(pair.NumberAt(1)));
  EXPECT_EQ(code_of([&] { pair.NumberAt(2); }), AutomationErrorCode::BadIndex);
  EXPECT_EQ(code_of([&] { pair.ToDouble(); }), AutomationErrorCode::TypeMismatch);
  // Equal to the array of the same doubles, before and after its elements are read.
  const Variant copy = pair;
  // Compared from both sides, since either operand may be the pair.
  EXPECT_EQ(copy, Variant::Array({10.5, -0.0}));
  EXPECT_EQ(Variant::Array({10.5, -0.0}), copy);
  EXPECT_NE(pair, Variant::Array({10.5, 1.0}));
  EXPECT_NE(pair, Variant::Array({10.5}));
  // Pair turns 1 and 2 into doubles, while the array keeps them as integers.
  EXPECT_NE(Variant::Pair(1, 2), Variant::Array({1, 2}));  // integers are not doubles
  EXPECT_EQ(pair[0].Type(), VariantType::Double);
  EXPECT_EQ(pair.ToArray().size(), 2u);
  EXPECT_EQ(pair, copy);
  EXPECT_EQ(pair.NumberAt(0), 10.5);
  // NumberAt on other arrays converts the element as ToDouble does.
  const Variant mixed = Variant::Array({1, "2.5", "x"});
  EXPECT_EQ(mixed.NumberAt(0), 1.0);
  EXPECT_EQ(mixed.NumberAt(1), 2.5);
  // The element exists but its text is no number, hence TypeMismatch; index 3 does not exist,
  // hence BadIndex.
  EXPECT_EQ(code_of([&] { mixed.NumberAt(2); }), AutomationErrorCode::TypeMismatch);
  EXPECT_EQ(code_of([&] { mixed.NumberAt(3); }), AutomationErrorCode::BadIndex);
  EXPECT_EQ(code_of([&] { Variant(5).NumberAt(0); }), AutomationErrorCode::TypeMismatch);
}

TEST(VariantTest, CallOnAValueWithoutObjectRaises) {
  try {
    Variant(5).Get("count");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), AutomationErrorCode::NotAnObject);
  }
  EXPECT_THROW(Variant::Null().Call(FourCharCode("actv")), AutomationError);
}

}  // namespace
}  // namespace norv::automation
