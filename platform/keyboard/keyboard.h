// Virtual-key codes and scan codes of a standard US keyboard layout, with
// the mapping between them in the four ways the platform's key mapping call
// offers, and the characters keys type. Codes are the numbers the
// desktop platforms use (VK_ESCAPE = 27, scan code 1 for Escape).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace norv::keyboard {

// Virtual-key codes.
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12;
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39, 'A'..'Z' are 0x41..0x5A.
inline constexpr uint16_t VK_LWIN = 0x5B;
inline constexpr uint16_t VK_RWIN = 0x5C;
inline constexpr uint16_t VK_APPS = 0x5D;
inline constexpr uint16_t VK_NUMPAD0 = 0x60;  // ..VK_NUMPAD9 = 0x69
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;  // ..VK_F12 = 0x7B
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;
inline constexpr uint16_t VK_LSHIFT = 0xA0;
inline constexpr uint16_t VK_RSHIFT = 0xA1;
inline constexpr uint16_t VK_LCONTROL = 0xA2;
inline constexpr uint16_t VK_RCONTROL = 0xA3;
inline constexpr uint16_t VK_LMENU = 0xA4;
inline constexpr uint16_t VK_RMENU = 0xA5;
inline constexpr uint16_t VK_OEM_1 = 0xBA;       // ;:
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =+
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -_
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr uint16_t VK_OEM_2 = 0xBF;       // /?
inline constexpr uint16_t VK_OEM_3 = 0xC0;       // `~
inline constexpr uint16_t VK_OEM_4 = 0xDB;       // [{
inline constexpr uint16_t VK_OEM_5 = 0xDC;       // \|
inline constexpr uint16_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr uint16_t VK_OEM_7 = 0xDE;       // '"
inline constexpr uint16_t VK_OEM_102 = 0xE2;     // the extra \| key of 102-key boards

// The four kinds of mapping.
enum class MapType : uint32_t {
  VkToScanCode = 0,    // virtual key -> scan code (left/right keys alike)
  ScanCodeToVk = 1,    // scan code -> virtual key, left/right not told apart
  VkToChar = 2,        // virtual key -> unshifted character (letters in capitals)
  ScanCodeToVkEx = 3,  // scan code -> virtual key, left and right told apart
};

// The mapping of `code` (a virtual key or a scan code of set 1, by type);
// 0 when the layout has no such key.
uint32_t MapVirtualKey(uint32_t code, MapType type);

// The character a key types with the given modifiers (shift, control), or
// nothing for keys that type none. Control with a letter gives the control
// characters 1..26, as the platform does.
std::optional<char32_t> KeyChar(uint16_t vk, bool shift, bool control = false);

// The key and shift state that type a character on the layout, if any.
struct KeyStroke {
  uint16_t vk = 0;
  bool shift = false;
};
std::optional<KeyStroke> KeyForChar(char32_t c);

// Names of keys as scripts write them ("Escape", "Enter", "F5", "A", "Up");
// case-insensitive. Nothing for an unknown name.
std::optional<uint16_t> KeyByName(std::string_view name);

}  // namespace norv::keyboard
