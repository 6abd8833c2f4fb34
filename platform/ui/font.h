// The font of a control: face name, size in points (or height in pixels),
// styles and colour. The model's default is the dialogs' font, Tahoma 8 pt
// (a height of -11 pixels at 96 pixels per inch).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/object.h"
#include "platform/ui/types.h"

namespace norv::ui {

using TFontStyles = uint8_t;
inline constexpr TFontStyles fsBold = 1 << 0;
inline constexpr TFontStyles fsItalic = 1 << 1;
inline constexpr TFontStyles fsUnderline = 1 << 2;
inline constexpr TFontStyles fsStrikeOut = 1 << 3;

inline constexpr int kScreenPixelsPerInch = 96;

class TFont : public TPersistent {
  NORV_UI_CLASS(TFont)

 public:
  TFont() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  // Size in points; setting it sets Height to -(size * 96 / 72), rounded.
  int Size() const;
  void SetSize(int points);
  // Negative: the character height without internal leading; positive: the
  // cell height, both in pixels.
  int Height() const { return height_; }
  void SetHeight(int pixels);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // Copies face, height, style and colour (raises OnChange once).
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;

  TNotifyEvent OnChange;

 private:
  void Changed();

  std::string name_ = "Tahoma";
  int height_ = -11;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
};

}  // namespace norv::ui
