/*
 * Translates between virtual-key codes, scan codes, characters and key names for a US keyboard,
 * using constant tables and no changing state. kKeys has one row per scan code and is searched by
 * key, by scan code and by character, while kAliases is consulted only by key code, after kKeys
 * has given no row. Searches run from the top and stop at the first match, so the order of rows in
 * kKeys decides which key a character maps to.
 */
#include "platform/keyboard/keyboard.h"

#include <array>
#include <cctype>
#include <string>

namespace norv::keyboard {
namespace {

// Letters and digits have their uppercase ASCII code as key code, which is why the table can write
// them as characters.
struct KeyRow {
  uint16_t vk;
  uint16_t scan;
  char plain;    // character without shift (0: none)
  char shifted;  // character with shift (0: none)
};

// The US layout, by scan code of set 1. Navigation keys share their scan
// codes with the number pad (the extended prefix is not part of the code).
constexpr KeyRow kKeys[] = {
    {VK_ESCAPE, 0x01, 27, 27},
    {'1', 0x02, '1', '!'},
    {'2', 0x03, '2', '@'},
    {'3', 0x04, '3', '#'},
    {'4', 0x05, '4', '$'},
    {'5', 0x06, '5', '%'},
    {'6', 0x07, '6', '^'},
    {'7', 0x08, '7', '&'},
    {'8', 0x09, '8', '*'},
    {'9', 0x0A, '9', '('},
    {'0', 0x0B, '0', ')'},
    {VK_OEM_MINUS, 0x0C, '-', '_'},
    {VK_OEM_PLUS, 0x0D, '=', '+'},
    {VK_BACK, 0x0E, 8, 8},
    {VK_TAB, 0x0F, 9, 9},
    {'Q', 0x10, 'q', 'Q'},
    {'W', 0x11, 'w', 'W'},
    {'E', 0x12, 'e', 'E'},
    {'R', 0x13, 'r', 'R'},
    {'T', 0x14, 't', 'T'},
    {'Y', 0x15, 'y', 'Y'},
    {'U', 0x16, 'u', 'U'},
    {'I', 0x17, 'i', 'I'},
    {'O', 0x18, 'o', 'O'},
    {'P', 0x19, 'p', 'P'},
    {VK_OEM_4, 0x1A, '[', '{'},
    {VK_OEM_6, 0x1B, ']', '}'},
    {VK_RETURN, 0x1C, 13, 13},
    {VK_CONTROL, 0x1D, 0, 0},
    {'A', 0x1E, 'a', 'A'},
    {'S', 0x1F, 's', 'S'},
    {'D', 0x20, 'd', 'D'},
    {'F', 0x21, 'f', 'F'},
    {'G', 0x22, 'g', 'G'},
    {'H', 0x23, 'h', 'H'},
    {'J', 0x24, 'j', 'J'},
    {'K', 0x25, 'k', 'K'},
    {'L', 0x26, 'l', 'L'},
    {VK_OEM_1, 0x27, ';', ':'},
    {VK_OEM_7, 0x28, '\'', '"'},
    {VK_OEM_3, 0x29, '`', '~'},
    {VK_SHIFT, 0x2A, 0, 0},
    {VK_OEM_5, 0x2B, '\\', '|'},
    {'Z', 0x2C, 'z', 'Z'},
    {'X', 0x2D, 'x', 'X'},
    {'C', 0x2E, 'c', 'C'},
    {'V', 0x2F, 'v', 'V'},
    {'B', 0x30, 'b', 'B'},
    {'N', 0x31, 'n', 'N'},
    {'M', 0x32, 'm', 'M'},
    {VK_OEM_COMMA, 0x33, ',', '<'},
    {VK_OEM_PERIOD, 0x34, '.', '>'},
    {VK_OEM_2, 0x35, '/', '?'},
    {VK_RSHIFT, 0x36, 0, 0},
    {VK_MULTIPLY, 0x37, '*', '*'},
    {VK_MENU, 0x38, 0, 0},
    {VK_SPACE, 0x39, ' ', ' '},
    {VK_CAPITAL, 0x3A, 0, 0},
    {VK_F1, 0x3B, 0, 0},
    {VK_F1 + 1, 0x3C, 0, 0},
    {VK_F1 + 2, 0x3D, 0, 0},
    {VK_F1 + 3, 0x3E, 0, 0},
    {VK_F1 + 4, 0x3F, 0, 0},
    {VK_F1 + 5, 0x40, 0, 0},
    {VK_F1 + 6, 0x41, 0, 0},
    {VK_F1 + 7, 0x42, 0, 0},
    {VK_F1 + 8, 0x43, 0, 0},
    {VK_F1 + 9, 0x44, 0, 0},
    {VK_NUMLOCK, 0x45, 0, 0},
    {VK_SCROLL, 0x46, 0, 0},
    {VK_HOME, 0x47, 0, 0},
    {VK_UP, 0x48, 0, 0},
    {VK_PRIOR, 0x49, 0, 0},
    {VK_SUBTRACT, 0x4A, '-', '-'},
    {VK_LEFT, 0x4B, 0, 0},
    {VK_NUMPAD0 + 5, 0x4C, '5', '5'},
    {VK_RIGHT, 0x4D, 0, 0},
    {VK_ADD, 0x4E, '+', '+'},
    {VK_END, 0x4F, 0, 0},
    {VK_DOWN, 0x50, 0, 0},
    {VK_NEXT, 0x51, 0, 0},
    {VK_INSERT, 0x52, 0, 0},
    {VK_DELETE, 0x53, 0, 0},
    {VK_OEM_102, 0x56, '\\', '|'},
    {VK_F1 + 10, 0x57, 0, 0},
    {VK_F1 + 11, 0x58, 0, 0},
};

// Keys that share a scan code with a row above (the scan code maps back to
// that row's key).
struct AliasRow {
  uint16_t vk;
  uint16_t scan;
  // There is no shifted character here: KeyChar gives an alias the same character with or without
  // shift.
  char plain;
};
constexpr AliasRow kAliases[] = {
    {VK_LSHIFT, 0x2A, 0},        {VK_LCONTROL, 0x1D, 0},      {VK_RCONTROL, 0x1D, 0},
    {VK_LMENU, 0x38, 0},         {VK_RMENU, 0x38, 0},         {VK_NUMPAD0 + 7, 0x47, '7'},
    {VK_NUMPAD0 + 8, 0x48, '8'}, {VK_NUMPAD0 + 9, 0x49, '9'}, {VK_NUMPAD0 + 4, 0x4B, '4'},
    {VK_NUMPAD0 + 6, 0x4D, '6'}, {VK_NUMPAD0 + 1, 0x4F, '1'}, {VK_NUMPAD0 + 2, 0x50, '2'},
    {VK_NUMPAD0 + 3, 0x51, '3'}, {VK_NUMPAD0, 0x52, '0'},     {VK_DECIMAL, 0x53, '.'},
    {VK_DIVIDE, 0x35, '/'},      {VK_LWIN, 0x5B, 0},          {VK_RWIN, 0x5C, 0},
    {VK_APPS, 0x5D, 0},
};

const KeyRow* RowByVk(uint32_t vk) {
  for (const KeyRow& r : kKeys) {
    if (r.vk == vk) return &r;
  }
  return nullptr;
}

// Scan codes are unique in kKeys, so at most one row fits. For codes shared with the number pad
// that is the navigation key: 0x47 gives VK_HOME.
const KeyRow* RowByScan(uint32_t scan) {
  for (const KeyRow& r : kKeys) {
    if (r.scan == scan) return &r;
  }
  return nullptr;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

uint32_t MapVirtualKey(uint32_t code, MapType type) {
  switch (type) {
    case MapType::VkToScanCode: {
      if (const KeyRow* r = RowByVk(code)) return r->scan;
      for (const AliasRow& a : kAliases) {
        if (a.vk == code) return a.scan;
      }
      return 0;
    }
    case MapType::ScanCodeToVk: {
      const KeyRow* r = RowByScan(code);
      return r != nullptr ? r->vk : 0;
    }
    case MapType::ScanCodeToVkEx: {
      // Tells left from right where the table has the general key: 0x2A is VK_SHIFT there and
      // VK_LSHIFT here. As the extended prefix is not part of the code, 0x1D and 0x38 give the
      // left keys.
      switch (code) {
        case 0x2A:
          return VK_LSHIFT;
        case 0x36:
          return VK_RSHIFT;
        case 0x1D:
          return VK_LCONTROL;
        case 0x38:
          return VK_LMENU;
        default:
          break;
      }
      const KeyRow* r = RowByScan(code);
      return r != nullptr ? r->vk : 0;
    }
    case MapType::VkToChar: {
      // Letters give their uppercase code; the row's plain character would be lowercase, "q" for
      // Q.
      if (code >= 'A' && code <= 'Z') return code;
      if (const KeyRow* r = RowByVk(code)) return static_cast<unsigned char>(r->plain);
      for (const AliasRow& a : kAliases) {
        if (a.vk == code) return static_cast<unsigned char>(a.plain);
      }
      return 0;
    }
  }
  // Reached only when type holds none of the enumerated values.
  return 0;
}

std::optional<char32_t> KeyChar(uint16_t vk, bool shift, bool control) {
  // With control held, shift is ignored. Letters give the control characters 1 to 26, so C gives
  // 'C' - 'A' + 1 = 3, and Enter gives a line feed instead of the 13 in its row. Keys not handled
  // here give nothing, even if they have a character of their own.
  if (control) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(vk - 'A' + 1);
    if (vk == VK_RETURN) return U'\n';
    if (vk == VK_BACK) return static_cast<char32_t>(0x7F);
    return std::nullopt;
  }
  char c = 0;
  if (const KeyRow* r = RowByVk(vk)) {
    c = shift ? r->shifted : r->plain;
  } else {
    for (const AliasRow& a : kAliases) {
      if (a.vk == vk) c = a.plain;
    }
  }
  // Zero marks a key without a character, such as VK_F1, and is also what an unknown key leaves.
  if (c == 0) return std::nullopt;
  return static_cast<char32_t>(static_cast<unsigned char>(c));
}

std::optional<KeyStroke> KeyForChar(char32_t c) {
  // The unshifted characters are searched through first, so a key that needs no shift wins: '*'
  // gives VK_MULTIPLY and not shift with 8. Within a pass the upper row wins, so '-' gives
  // VK_OEM_MINUS and not VK_SUBTRACT.
  for (const KeyRow& r : kKeys) {
    if (r.plain != 0 && static_cast<unsigned char>(r.plain) == c) return KeyStroke{r.vk, false};
  }
  for (const KeyRow& r : kKeys) {
    if (r.shifted != 0 && static_cast<unsigned char>(r.shifted) == c) return KeyStroke{r.vk, true};
  }
  return std::nullopt;
}

std::optional<uint16_t> KeyByName(std::string_view name) {
  const std::string n = Upper(name);
  if (n.size() == 1) {
    const char c = n[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
    // Only the key is returned and the shift state is dropped, so "!" names the same key as "1".
    if (auto k = KeyForChar(static_cast<unsigned char>(name[0]))) return k->vk;
    return std::nullopt;
  }
  // A lone "F" was handled above as a letter, so at least one character follows here. "F12" gives
  // f = 12 and VK_F1 + 11; a non-digit sets f to -1, which fails the range check, and "F13" fails
  // it too. Both then go on to the name table, where nothing matches "F13".
  if (n.size() >= 2 && n[0] == 'F') {
    int f = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9') {
        f = -1;
        break;
      }
      f = f * 10 + (n[i] - '0');
    }
    if (f >= 1 && f <= 12) return static_cast<uint16_t>(VK_F1 + f - 1);
  }
  struct Named {
    const char* name;
    uint16_t vk;
  };
  // Spellings have to be in upper case here, because they are compared with the upper-cased name:
  // "Esc" is found as "ESC". Several spellings may lead to one key.
  static constexpr Named kNamed[] = {
      {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},   {"ENTER", VK_RETURN},   {"RETURN", VK_RETURN},
      {"TAB", VK_TAB},       {"SPACE", VK_SPACE},  {"BACKSPACE", VK_BACK}, {"BACK", VK_BACK},
      {"DELETE", VK_DELETE}, {"DEL", VK_DELETE},   {"INSERT", VK_INSERT},  {"HOME", VK_HOME},
      {"END", VK_END},       {"PAGEUP", VK_PRIOR}, {"PAGEDOWN", VK_NEXT},  {"UP", VK_UP},
      {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},
  };
  for (const Named& k : kNamed) {
    if (n == k.name) return k.vk;
  }
  return std::nullopt;
}

}  // namespace norv::keyboard
