// The styling side of SVG as the reader needs it: paints (colours in hex,
// rgb(), hsl(), names, device-cmyk(), device-gray(), none, url() references),
// style declarations, lengths with units and transform lists.
#pragma once

#include <map>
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

struct Paint {
  enum class Kind { None, Color, CurrentColor, Reference };
  Kind kind = Kind::None;
  ColorSpec color;
  std::string reference;                // id of a url(#id) paint
  std::optional<ColorSpec> fallback;    // colour given after the url(), if any
};

// Bad style text: the message names what was wrong.
class SvgValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<ColorSpec> ParseColor(std::string_view text);  // nullopt for "none"/"transparent"
Paint ParsePaint(std::string_view text);

// "fill: red; stroke:#000" as property-value pairs, in order; names lower-cased.
std::vector<std::pair<std::string, std::string>> ParseDeclarations(std::string_view text);

// Lengths. A length is a number with an optional unit; user units are CSS
// pixels (96 per inch).
struct Length {
  double value = 0;
  std::string unit;  // "", "px", "pt", "pc", "mm", "cm", "in", "em", "ex", "%"
};
Length ParseLength(std::string_view text);
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPixelsPerInch = 96.0;
// Size of one unit in CSS pixels; nullopt for "%", "em" and "ex", which need a reference.
std::optional<double> PixelsPerUnit(std::string_view unit);
// Size of one unit in points, for the canvas size; the same nullopt cases.
std::optional<double> PointsPerUnit(std::string_view unit);

// A transform list: matrix, translate, scale, rotate, skewX, skewY.
Affine ParseTransform(std::string_view text);

std::string Trim(std::string_view text);
std::string LowerAscii(std::string_view text);

}  // namespace norv::hostapp
