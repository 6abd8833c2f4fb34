/*
 * Parses the values of SVG attributes and CSS properties: colours, paints, lengths, transforms and
 * the declarations of a style text. ParsePaint deals with references and keywords and leaves the
 * rest to ParseColor, which reads hex digits, colour functions and names. Malformed colours,
 * paints, lengths and declarations are reported as SvgValueError; transforms throw SvgSyntaxError
 * with a position. Apart from DeclarationScanner, which remembers how far it has read, nothing
 * here keeps state between calls.
 */
#include "hostapp/svg_style.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "hostapp/svg_named_colors_p.h"
#include "hostapp/svg_path_data.h"

namespace norv::hostapp {

namespace {

// A fixed set, independent of the locale; unlike std::isspace it leaves out the vertical tab.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsDigitChar(char c) {
  return c >= '0' && c <= '9';
}

// Changes A to Z only, so the bytes of UTF-8 characters stay intact.
char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Gives -1 for anything but a hex digit, so callers must test before they calculate with it.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Being marked as not returning lets ParseColor end in a call to it without a return value.
[[noreturn]] void Bad(const std::string& what, std::string_view text) {
  throw SvgValueError(what + " '" + std::string(text) + "'");
}

// Arguments of a functional notation: numbers with optional '%', separated by
// commas, blanks or a '/' before an alpha value (which is dropped).
// No colour function takes more than four; longer lists are only counted.
constexpr size_t kMaxFunctionArgs = 4;
// `count` can exceed the size of the arrays, so check it before reading values. Places that were
// not given hold 0.
struct FunctionArgs {
  double values[kMaxFunctionArgs] = {};
  bool percent[kMaxFunctionArgs] = {};
  size_t count = 0;
};

FunctionArgs ParseFunctionArgs(std::string_view inside, std::string_view whole) {
  FunctionArgs args;
  size_t pos = 0;
  while (true) {
    while (pos < inside.size() && (IsSpace(inside[pos]) || inside[pos] == ',')) ++pos;
    if (pos >= inside.size()) break;
    // An alpha after a '/' is not counted, while one after a comma is: "rgb(1 2 3 / 0.5)" has
    // three arguments, "rgb(1,2,3,0.5)" four. That is why ParseColor accepts both counts.
    if (inside[pos] == '/') break;  // alpha follows; colours here are opaque
    double value = 0;
    try {
      if (!ScanNumber(inside, pos, value)) Bad("bad colour", whole);
    } catch (const SvgSyntaxError& e) {  // a number beyond the range of doubles
      throw SvgRangeError(std::string(e.what()) + " in '" + std::string(whole) + "'");
    }
    bool pct = false;
    if (pos < inside.size() && inside[pos] == '%') {
      pct = true;
      // The sign is consumed here and only noted, since what 100% stands for depends on the
      // function.
      ++pos;
    } else if (EqualsLower(inside.substr(pos, 3), "deg")) {
      // Degrees are the plain number, so the unit is just skipped. Another unit, as in "0.5turn",
      // is met as the next argument and refused there.
      pos += 3;
    }
    if (args.count < kMaxFunctionArgs) {
      args.values[args.count] = value;
      args.percent[args.count] = pct;
    }
    ++args.count;
  }
  return args;
}

double Clamp(double v, double lo, double hi) {
  return std::max(lo, std::min(hi, v));
}

// Channels run from 0 to 255 and may be fractional: a channel of 50% is 127.5.
ColorSpec Rgb(double r, double g, double b) {
  ColorSpec c;
  c.model = ColorSpec::Model::Rgb;
  c.v[0] = r;
  c.v[1] = g;
  c.v[2] = b;
  return c;
}

// One channel of an HSL colour: `h` is a hue in turns, `m1` the lowest and `m2` the highest
// channel value. The caller shifts the hue by a third of a turn at most, so a single step brings
// it back into 0..1.
double HueToRgb(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
  if (h * 2 < 1) return m2;
  if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
  return m1;
}

}  // namespace

// Returns a view into the caller's text, not a copy, so it lasts no longer than that text.
// All-blank input gives an empty view.
std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

// Only `text` is folded, so `lower` must already be in lower case or its capitals never match.
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (ToLowerAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

size_t FindLower(std::string_view text, std::string_view lower) {
  if (lower.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + lower.size() <= text.size(); ++i) {
    if (EqualsLower(text.substr(i, lower.size()), lower)) return i;
  }
  return std::string_view::npos;
}

// Nothing here copies the text: colours are read where they stand, ignoring
// ASCII case as CSS does.
std::optional<ColorSpec> ParseColor(std::string_view raw) {
  const std::string_view text = Trim(raw);
  if (text.empty()) Bad("empty colour", raw);
  // An empty result means no paint, as opposed to a malformed colour, which throws.
  if (EqualsLower(text, "none") || EqualsLower(text, "transparent")) return std::nullopt;
  if (text[0] == '#') {
    const std::string_view hex = text.substr(1);
    // All digits are checked before any is used, so the -1 from Hex cannot enter the sums below.
    for (char c : hex) {
      if (Hex(c) < 0) Bad("bad colour", raw);
    }
    // A short digit stands for itself doubled: 8 becomes 8 * 17 = 136, which is 0x88. A fourth
    // digit is alpha; it has to be a hex digit but is otherwise ignored, as are the last two of
    // eight.
    if (hex.size() == 3 || hex.size() == 4) {
      return Rgb(Hex(hex[0]) * 17, Hex(hex[1]) * 17, Hex(hex[2]) * 17);
    }
    if (hex.size() == 6 || hex.size() == 8) {
      return Rgb(Hex(hex[0]) * 16 + Hex(hex[1]), Hex(hex[2]) * 16 + Hex(hex[3]),
                 Hex(hex[4]) * 16 + Hex(hex[5]));
    }
    Bad("bad colour", raw);
  }
  const size_t open = text.find('(');
  if (open != std::string_view::npos) {
    if (text.back() != ')') Bad("bad colour", raw);
    const std::string_view name = Trim(text.substr(0, open));
    // Drops the name and both parentheses: "rgb(1,2,3)" has 10 characters and its '(' at 3, which
    // leaves 10 - 3 - 2 = 5.
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    const FunctionArgs args = ParseFunctionArgs(inside, raw);
    auto unit = [&](size_t i, double full) {
      return args.percent[i] ? args.values[i] / 100.0 * full : args.values[i];
    };
    if (EqualsLower(name, "rgb") || EqualsLower(name, "rgba")) {
      if (args.count < 3 || args.count > 4) Bad("bad colour", raw);
      return Rgb(Clamp(unit(0, 255), 0, 255), Clamp(unit(1, 255), 0, 255),
                 Clamp(unit(2, 255), 0, 255));
    }
    if (EqualsLower(name, "hsl") || EqualsLower(name, "hsla")) {
      if (args.count < 3 || args.count > 4) Bad("bad colour", raw);
      // The second fmod brings negative hues into range: -120 gives -120, then 240, so 2/3 of a
      // turn.
      const double h = std::fmod(std::fmod(args.values[0], 360.0) + 360.0, 360.0) / 360.0;
      // Saturation and lightness are read as per cent with or without the sign.
      const double s = Clamp(args.values[1] / 100.0, 0, 1);
      const double l = Clamp(args.values[2] / 100.0, 0, 1);
      // For hsl(120, 100%, 25%) `m2` is 0.25 * 2 = 0.5 and `m1` is 0. Green, at a third of a turn,
      // gets `m2`, and the result is 0, 127.5, 0.
      const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
      const double m1 = l * 2 - m2;
      return Rgb(HueToRgb(m1, m2, h + 1.0 / 3) * 255, HueToRgb(m1, m2, h) * 255,
                 HueToRgb(m1, m2, h - 1.0 / 3) * 255);
    }
    if (EqualsLower(name, "device-cmyk")) {
      // Inks as fractions 0..1 or as percentages; the host keeps per cent.
      if (args.count != 4) Bad("device-cmyk needs four inks in", raw);
      ColorSpec c;
      c.model = ColorSpec::Model::Cmyk;
      for (size_t i = 0; i < 4; ++i)
        c.v[i] = Clamp(args.percent[i] ? args.values[i] : args.values[i] * 100, 0, 100);
      return c;
    }
    if (EqualsLower(name, "device-gray")) {
      // 0 is black, 1 white; the host keeps per cent black.
      if (args.count != 1) Bad("device-gray needs one value in", raw);
      const double white = args.percent[0] ? args.values[0] / 100.0 : args.values[0];
      ColorSpec c;
      c.model = ColorSpec::Model::Gray;
      // Turns lightness into ink: device-gray(0.25) is kept as 75 per cent black.
      c.v[0] = Clamp((1.0 - white) * 100.0, 0, 100);
      return c;
    }
    Bad("unknown colour function", raw);
  }
  // The table's names must be in lower case for EqualsLower to match them.
  for (const NamedColor& named : kNamedColors) {
    if (EqualsLower(text, named.name)) {
      // Splits a packed 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
      return Rgb((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF);
    }
  }
  Bad("unknown colour", raw);
}

Paint ParsePaint(std::string_view raw) {
  const std::string_view text = Trim(raw);
  Paint paint;
  if (EqualsLower(text, "currentcolor")) {
    paint.kind = Paint::Kind::CurrentColor;
    return paint;
  }
  if (EqualsLower(text.substr(0, 4), "url(")) {
    const size_t close = text.find(')');
    if (close == std::string_view::npos) Bad("bad paint", raw);
    std::string_view ref = Trim(text.substr(4, close - 4));
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\''))
      ref = ref.substr(1, ref.size() - 2);
    if (ref.empty() || ref[0] != '#')
      Bad("only references into the same file are supported in", raw);
    paint.kind = Paint::Kind::Reference;
    paint.reference = ref.substr(1);
    const std::string_view rest = Trim(text.substr(close + 1));
    // What follows the reference is used when given: "url(#a) red" has the reference "a" and red
    // as its fallback.
    if (!rest.empty()) paint.fallback = ParseColor(rest);
    return paint;
  }
  // A colour may be followed by an ICC colour; the sRGB value is what counts here.
  std::string_view color_text = text;
  // Text that begins with the ICC colour has no sRGB value before it. It goes to ParseColor whole
  // and is refused there.
  if (const size_t icc = FindLower(text, "icc-color("); icc != std::string_view::npos && icc > 0) {
    color_text = Trim(text.substr(0, icc));
  }
  // For "none" the paint is returned just as it was constructed.
  if (auto color = ParseColor(color_text)) {
    paint.kind = Paint::Kind::Color;
    paint.color = *color;
  }
  return paint;
}

// Gives the next declaration as views into the scanned text. False means the end, with `name` and
// `value` left alone; blank pieces, as in "a:b;;", are passed over.
bool DeclarationScanner::Next(std::string_view& name, std::string_view& value) {
  while (pos_ < text_.size()) {
    size_t end = text_.find(';', pos_);
    if (end == std::string_view::npos) end = text_.size();
    const std::string_view item = text_.substr(pos_, end - pos_);
    // Moves on before anything can throw, so a caller that catches the error can call again and
    // get the declaration after the bad one.
    pos_ = end + 1;
    if (Trim(item).empty()) continue;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) Bad("bad style declaration", item);
    // Only the first colon separates; later ones stay in the value.
    value = Trim(item.substr(colon + 1));
    if (const size_t important = FindLower(value, "!important");
        important != std::string_view::npos) {
      // The priority is dropped: "fill: red !important" gives "fill" and "red".
      value = Trim(value.substr(0, important));
    }
    name = Trim(item.substr(0, colon));
    return true;
  }
  return false;
}

Length ParseLength(std::string_view raw) {
  const std::string_view text = Trim(raw);
  Length length;
  size_t pos = 0;
  try {
    if (!ScanNumber(text, pos, length.value)) Bad("bad length", raw);
  } catch (const SvgSyntaxError&) {
    // Turns the scanner's error into the same kind as the others here, so a caller such as
    // CanvasSize needs to catch only SvgValueError.
    Bad("bad length", raw);
  }
  // The unit is kept as the canonical (lower-case) spelling of its name.
  static constexpr std::string_view kUnits[] = {
      "",   "px", "pt",  "pc",  "mm", "cm", "in", "q",    "em",   "ex", "%", "rem",
      "ch", "lh", "rlh", "cap", "ic", "vw", "vh", "vmin", "vmax", "vi", "vb"};
  const std::string_view unit = text.substr(pos);
  for (std::string_view known : kUnits) {
    if (EqualsLower(unit, known)) {
      // Taken from the static table rather than from `raw`, so it outlives the text and can be
      // compared exactly with "px" or "%".
      length.unit = known;
      return length;
    }
  }
  throw SvgValueError("unknown unit '" + LowerAscii(unit) + "' in '" + std::string(raw) + "'");
}

// Units that depend on a font or a viewport, such as em, % and vw, have no fixed size and give no
// value, although ParseLength accepts them. Test the result before using it.
std::optional<double> PixelsPerUnit(std::string_view unit) {
  if (unit.empty() || unit == "px") return 1.0;
  if (unit == "pt") return kPixelsPerInch / kPointsPerInch;
  if (unit == "pc") return kPixelsPerInch / 6.0;
  if (unit == "in") return kPixelsPerInch;
  if (unit == "mm") return kPixelsPerInch / 25.4;
  if (unit == "cm") return kPixelsPerInch / 2.54;
  if (unit == "q") return kPixelsPerInch / 101.6;
  return std::nullopt;
}

// Covers the same units as PixelsPerUnit; a unit added to one belongs in the other too. The q is a
// quarter of a millimetre, hence 25.4 * 4 = 101.6 to the inch.
std::optional<double> PointsPerUnit(std::string_view unit) {
  if (unit.empty() || unit == "px") return kPointsPerInch / kPixelsPerInch;
  if (unit == "pt") return 1.0;
  if (unit == "pc") return 12.0;
  if (unit == "in") return kPointsPerInch;
  if (unit == "mm") return kPointsPerInch / 25.4;
  if (unit == "cm") return kPointsPerInch / 2.54;
  if (unit == "q") return kPointsPerInch / 101.6;
  return std::nullopt;
}

// Reads a list of transforms into one matrix; text without any gives a default Affine. With `css`
// set, px and deg are allowed after numbers, and translateX and translateY are known too.
Affine ParseTransform(std::string_view text, bool css) {
  Affine result;
  size_t pos = 0;
  auto skip = [&] {
    while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == ',')) ++pos;
  };
  skip();
  while (pos < text.size()) {
    const size_t name_start = pos;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::string_view name = text.substr(name_start, pos - name_start);
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (name.empty() || pos >= text.size() || text[pos] != '(') {
      throw SvgSyntaxError("expected a transform such as translate(...)", name_start);
    }
    const size_t close = text.find(')', pos);
    if (close == std::string_view::npos) throw SvgSyntaxError("missing ')'", pos);
    double args[6];
    size_t count = 0;
    std::string_view inside = text.substr(pos + 1, close - pos - 1);
    // The CSS property writes lengths in px and angles in deg; both are the
    // attribute's plain numbers.
    std::string without_units;
    if (css) {
      without_units.reserve(inside.size());
      for (size_t i = 0; i < inside.size(); ++i) {
        const bool after_digit = i > 0 && (IsDigitChar(inside[i - 1]) || inside[i - 1] == '.');
        if (after_digit && (EqualsLower(inside.substr(i, 2), "px"))) {
          // Together with the loop's own step this passes both letters of "px".
          ++i;
          continue;
        }
        if (after_digit && EqualsLower(inside.substr(i, 3), "deg")) {
          i += 2;
          continue;
        }
        without_units += inside[i];
      }
      // `inside` now views `without_units`, which is declared outside this block so that it still
      // exists when the numbers are parsed.
      inside = without_units;
    }
    try {
      count = ParseNumbers(inside, args, std::size(args));
    } catch (const SvgSyntaxError& e) {
      throw SvgSyntaxError(e.what(), pos + 1 + e.Offset());
    }
    // Must run before a branch reads `args`, which is uninitialised beyond `count`.
    auto need = [&](std::initializer_list<size_t> counts) {
      for (size_t c : counts) {
        if (count == c) return;
      }
      throw SvgSyntaxError("wrong number of values for " + std::string(name), name_start);
    };
    Affine m;
    const double to_rad = std::numbers::pi / 180.0;
    if (name == "matrix") {
      need({6});
      m = {args[0], args[1], args[2], args[3], args[4], args[5]};
    } else if (css && name == "translateX") {
      need({1});
      m = Affine::Translate(args[0], 0);
    } else if (css && name == "translateY") {
      need({1});
      m = Affine::Translate(0, args[0]);
    } else if (name == "translate") {
      need({1, 2});
      m = Affine::Translate(args[0], count > 1 ? args[1] : 0.0);
    } else if (name == "scale") {
      need({1, 2});
      // A single value scales both axes alike, whereas a missing second value of translate is 0.
      m = Affine::Scale(args[0], count > 1 ? args[1] : args[0]);
    } else if (name == "rotate") {
      need({1, 3});
      const double a = args[0] * to_rad;
      m = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
      if (count == 3) {
        // Moves the centre to the origin, turns, and moves back; rotate(90 10 0) leaves the point
        // 10,0 where it is.
        m = Affine::Translate(args[1], args[2])
                .After(m)
                .After(Affine::Translate(-args[1], -args[2]));
      }
    } else if (name == "skewX") {
      need({1});
      // The tangent is the shift in x per unit of y: skewX(45) maps x to x + y.
      m = {1, 0, std::tan(args[0] * to_rad), 1, 0, 0};
    } else if (name == "skewY") {
      need({1});
      m = {1, std::tan(args[0] * to_rad), 0, 1, 0, 0};
    } else {
      throw SvgSyntaxError("unknown transform '" + std::string(name) + "'", name_start);
    }
    // The transform written last acts on a point first: "translate(10) scale(2)" takes x = 1 to 2
    // and then to 12.
    result = result.After(m);
    pos = close + 1;
    skip();
  }
  return result;
}

}  // namespace norv::hostapp
