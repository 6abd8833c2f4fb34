/*
 * Holds a font's face, height, style and colour, and raises OnChange when a setter really alters
 * one. Only the height in pixels is stored; the size in points is converted from and to it.
 */
#include "platform/ui/font.h"

#include <cmath>
#include <cstdlib>

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TFont, TPersistent,
                     StringProperty<TFont>("Name", &TFont::Name, &TFont::SetName),
                     IntegerProperty<TFont>("Size", &TFont::Size, &TFont::SetSize),
                     IntegerProperty<TFont>("Height", &TFont::Height, &TFont::SetHeight),
                     IntegerProperty<TFont>("Style", &TFont::Style, &TFont::SetStyle),
                     IntegerProperty<TFont>("Color", &TFont::Color, &TFont::SetColor))

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

void TFont::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

int TFont::Size() const {
  const int h = std::abs(height_);
  // Points from pixels, rounded half up as the conversion from size does.
  return static_cast<int>(std::lround(h * 72.0 / kScreenPixelsPerInch));
}

void TFont::SetSize(int points) {
  // 8 points give 10.67, rounded to 11 and stored as -11.
  SetHeight(
      -static_cast<int>(std::lround(points * static_cast<double>(kScreenPixelsPerInch) / 72.0)));
}

void TFont::SetHeight(int pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::Assign(const TFont& other) {
  // An equal font raises nothing. The fields are then copied directly, not through the setters, so
  // a handler never sees a half-copied font.
  if (SameAs(other)) return;
  name_ = other.name_;
  height_ = other.height_;
  style_ = other.style_;
  color_ = other.color_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
         color_ == other.color_;
}

}  // namespace norv::ui
