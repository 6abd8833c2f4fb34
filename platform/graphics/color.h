// Colours as the dialogs use them: a colour value with red in the low byte
// (R + G × 256 + B × 65536), and an ARGB colour for anti-aliased drawing.
#pragma once

#include <cstdint>

namespace norv::graphics {

using ColorRef = int32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
  return r + g * 256 + b * 65536;
}
constexpr int RedOf(ColorRef c) {
  return c & 0xFF;
}
constexpr int GreenOf(ColorRef c) {
  return (c >> 8) & 0xFF;
}
constexpr int BlueOf(ColorRef c) {
  return (c >> 16) & 0xFF;
}

inline constexpr ColorRef kBlack = Rgb(0, 0, 0);
inline constexpr ColorRef kWhite = Rgb(255, 255, 255);
inline constexpr ColorRef kRed = Rgb(255, 0, 0);

struct Argb {
  uint8_t a = 255;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Argb&) const = default;
};

constexpr Argb ArgbOf(ColorRef c, uint8_t alpha = 255) {
  return Argb{alpha, static_cast<uint8_t>(RedOf(c)), static_cast<uint8_t>(GreenOf(c)),
              static_cast<uint8_t>(BlueOf(c))};
}

}  // namespace norv::graphics
