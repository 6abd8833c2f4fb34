// Font metrics for controls that size themselves to their text (labels) or
// to their font (spin edits). A real backend measures with the toolkit's
// fonts; the headless backend uses the fixed metrics below, so that layouts
// computed in tests are the same on every machine.
//
// Headless metrics, for a font whose character height (Height, or the
// height given by Size at 96 pixels per inch) is E pixels:
//   - line height (the text metric height): E + 2 pixels;
//   - every character, space included, is (E + 1) / 2 pixels wide
//     (integer division), whatever the face and style;
//   - the system font is 16 pixels high.
// The dialogs' font, Tahoma 8 pt (E = 11), so has lines of 13 pixels and
// characters 6 pixels wide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"

namespace norv::ui {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The height of a line of text (the font's cell height), in pixels.
  virtual int LineHeight(const TFont& font) const = 0;
  virtual int TextWidth(const TFont& font, std::string_view text) const = 0;
  // The character height of the system font.
  virtual int SystemFontHeight() const = 0;
  // The height of a window border line (1 on the classic platform).
  virtual int BorderHeight() const { return 1; }
};

class HeadlessTextMetrics : public TextMetrics {
 public:
  static int CharacterHeight(const TFont& font);
  int LineHeight(const TFont& font) const override;
  int TextWidth(const TFont& font, std::string_view text) const override;
  int SystemFontHeight() const override { return 16; }
};

// The metrics of the backend in use.
const TextMetrics& Metrics();

// Breaks text into lines no wider than `width` at blanks (and at line
// breaks); a word wider than the width stays whole on its own line.
std::vector<std::string> WrapText(const TextMetrics& metrics, const TFont& font,
                                  std::string_view text, int width);

}  // namespace norv::ui
