// The styling side of SVG as the reader needs it: paints (colours in hex,
// rgb(), hsl(), names, device-cmyk(), device-gray(), none, url() references),
// style declarations, lengths with units and transform lists.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/geometry.h"

namespace norv::hostapp {

struct ColorSpec {
  enum class Model { Rgb, Cmyk, Gray };
  Model model = Model::Rgb;
  double v[4] = {0, 0, 0, 0};  // RGB 0-255; CMYK 0-100 per ink; grey 0-100 per cent black
};

// Plain values only, so the reader copies a paint down the tree for free.
struct Paint {
  enum class Kind { None, Color, CurrentColor, Reference };
  Kind kind = Kind::None;
  ColorSpec color;
  std::string_view reference;         // id of a url(#id) paint, a view into the parsed text
  std::optional<ColorSpec> fallback;  // colour given after the url(), if any
};

// Bad style text: the message names what was wrong.
class SvgValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A number in a value beyond the range of doubles, which input may not hold.
class SvgRangeError : public SvgValueError {
 public:
  using SvgValueError::SvgValueError;
};

std::optional<ColorSpec> ParseColor(std::string_view text);  // nullopt for "none"/"transparent"
Paint ParsePaint(std::string_view text);

// Walks "fill: red; stroke:#000" one declaration at a time, in order, without
// copying: names and values are trimmed views into the text, names as
// written (compare them with EqualsLower), values without "!important".
class DeclarationScanner {
 public:
  explicit DeclarationScanner(std::string_view text) : text_(text) {}
  // False at the end; throws SvgValueError for a declaration without a colon.
  bool Next(std::string_view& name, std::string_view& value);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Lengths. A length is a number with an optional unit; user units are CSS
// pixels (96 per inch).
struct Length {
  double value = 0;
  // "", "px", "pt", "pc", "mm", "cm", "in", "q", "%", and those relative to the
  // font ("em", "ex", "ch", "cap", "ic", "lh", the root's "rem", "rlh") or to
  // the viewport ("vw", "vh", "vmin", "vmax", "vi", "vb")
  std::string_view unit;
};
Length ParseLength(std::string_view text);
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPixelsPerInch = 96.0;
// Size of one unit in CSS pixels; nullopt for the relative units, which need a reference.
std::optional<double> PixelsPerUnit(std::string_view unit);
// Size of one unit in points, for the canvas size; the same nullopt cases.
std::optional<double> PointsPerUnit(std::string_view unit);

// A transform list: matrix, translate, scale, rotate, skewX, skewY. The CSS
// property's form (`css`) also takes px and deg after the numbers and
// translateX/translateY.
Affine ParseTransform(std::string_view text, bool css = false);

// The text without the blanks around it; a view into the same characters.
std::string_view Trim(std::string_view text);
std::string LowerAscii(std::string_view text);
// Whether `text` equals `lower` ignoring ASCII case; `lower` is lower case.
bool EqualsLower(std::string_view text, std::string_view lower);
// Where `lower` first occurs in `text` ignoring ASCII case, or npos.
size_t FindLower(std::string_view text, std::string_view lower);

}  // namespace norv::hostapp
