/*
 * Checks the translation between virtual keys, scan codes, characters and key names for a US
 * layout. A table covers MapVirtualKey in each of its directions, including keys that share a scan
 * code and codes that have no mapping. A round-trip test then goes from key to scan code and back,
 * and the last test covers KeyChar, KeyForChar and KeyByName.
 */
#include "platform/keyboard/keyboard.h"

#include <gtest/gtest.h>

namespace norv::keyboard {
namespace {

struct MapCase {
  uint32_t code;
  MapType type;
  uint32_t expected;
};

class MapVirtualKeyTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapVirtualKeyTest, MapsAsTheUsLayout) {
  const MapCase& c = GetParam();
  EXPECT_EQ(MapVirtualKey(c.code, c.type), c.expected);
}

// Some keys share a scan code: VK_LEFT and numpad 4 both give 0x4B, which maps back to VK_LEFT.
// ScanCodeToVk gives the general VK_SHIFT for 0x2A, while ScanCodeToVkEx tells left from right.
// The result is 0 when there is no mapping, as for the character of VK_LEFT.
INSTANTIATE_TEST_SUITE_P(
    Keys, MapVirtualKeyTest,
    ::testing::Values(
        MapCase{VK_ESCAPE, MapType::VkToScanCode, 0x01}, MapCase{'R', MapType::VkToScanCode, 0x13},
        MapCase{'Z', MapType::VkToScanCode, 0x2C}, MapCase{'0', MapType::VkToScanCode, 0x0B},
        MapCase{VK_F1, MapType::VkToScanCode, 0x3B},
        MapCase{VK_F1 + 11, MapType::VkToScanCode, 0x58},
        MapCase{VK_LEFT, MapType::VkToScanCode, 0x4B},
        MapCase{VK_NUMPAD0 + 4, MapType::VkToScanCode, 0x4B},
        MapCase{VK_RSHIFT, MapType::VkToScanCode, 0x36},
        MapCase{VK_RCONTROL, MapType::VkToScanCode, 0x1D},
        MapCase{0x13, MapType::ScanCodeToVk, 'R'}, MapCase{0x4B, MapType::ScanCodeToVk, VK_LEFT},
        MapCase{0x2A, MapType::ScanCodeToVk, VK_SHIFT},
        MapCase{0x2A, MapType::ScanCodeToVkEx, VK_LSHIFT},
        MapCase{0x36, MapType::ScanCodeToVkEx, VK_RSHIFT}, MapCase{'A', MapType::VkToChar, 'A'},
        MapCase{VK_OEM_COMMA, MapType::VkToChar, ','}, MapCase{VK_RETURN, MapType::VkToChar, 13},
        MapCase{VK_NUMPAD0 + 7, MapType::VkToChar, '7'}, MapCase{VK_LEFT, MapType::VkToChar, 0},
        MapCase{0xFF, MapType::VkToScanCode, 0}, MapCase{0x7F, MapType::ScanCodeToVk, 0}));

TEST(Keyboard, EveryLetterDigitAndFunctionKeyRoundTrips) {
  std::vector<uint32_t> keys;
  for (uint32_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (uint32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (uint32_t k = VK_F1; k <= VK_F1 + 11; ++k) keys.push_back(k);
  // Only keys that own their scan code in the reverse direction belong in this list; numpad 4
  // would come back as VK_LEFT and fail.
  for (uint32_t k : {VK_ESCAPE, VK_TAB, VK_RETURN, VK_SPACE, VK_BACK, VK_UP, VK_DOWN, VK_HOME,
                     VK_DELETE, VK_OEM_1, VK_OEM_7, VK_OEM_PERIOD}) {
    keys.push_back(k);
  }
  for (uint32_t k : keys) {
    const uint32_t scan = MapVirtualKey(k, MapType::VkToScanCode);
    // Zero means no mapping, so it is ruled out before the way back is tried.
    EXPECT_NE(scan, 0u) << k;
    EXPECT_EQ(MapVirtualKey(scan, MapType::ScanCodeToVk), k) << k;
  }
}

TEST(Keyboard, CharactersOfKeysAndKeysOfCharacters) {
  EXPECT_EQ(KeyChar('A', false), U'a');
  EXPECT_EQ(KeyChar('A', true), U'A');
  EXPECT_EQ(KeyChar('1', true), U'!');
  // Ctrl with a letter gives the letter's place in the alphabet: R is the 18th, so the result is
  // 18.
  EXPECT_EQ(KeyChar('R', false, true), char32_t{18});  // Ctrl+R
  EXPECT_EQ(KeyChar(VK_ESCAPE, false), char32_t{27});
  EXPECT_FALSE(KeyChar(VK_F1, false).has_value());
  // An ASSERT, because the next lines dereference the result for the same character.
  ASSERT_TRUE(KeyForChar(U'?').has_value());
  EXPECT_EQ(KeyForChar(U'?')->vk, VK_OEM_2);
  EXPECT_TRUE(KeyForChar(U'?')->shift);
  EXPECT_EQ(KeyForChar(U'.')->vk, VK_OEM_PERIOD);
  EXPECT_FALSE(KeyForChar(U'\u00e4').has_value());
  EXPECT_EQ(KeyByName("escape"), VK_ESCAPE);
  // Names ignore case, and function keys count up from VK_F1, so F10 is VK_F1 + 9.
  EXPECT_EQ(KeyByName("F10"), VK_F1 + 9);
  EXPECT_EQ(KeyByName("r"), uint16_t{'R'});
  EXPECT_FALSE(KeyByName("F13").has_value());
}

}  // namespace
}  // namespace norv::keyboard
