/*
 * Turns SVG path data and number lists into subpaths of Bezier nodes and plain doubles. The reader
 * takes a command letter, then runs one segment per argument group, and the builder it drives
 * tracks the current point and the open subpath. Lines, quadratics and arcs are all stored as
 * cubic nodes, each with an anchor and two handles. Path commands and number lists share one
 * number scanner, which moves the position only on success. Errors are thrown with the offset
 * where reading failed, and a caller can choose to keep the segments completed before it.
 */
#include "hostapp/svg_path_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace norv::hostapp {

namespace {

bool IsWsp(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void SkipWsp(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsWsp(text[pos])) ++pos;
}

// Takes one comma at most, so in "1,,2" the second comma is left for the caller to reject.
void SkipCommaWsp(std::string_view text, size_t& pos) {
  SkipWsp(text, pos);
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
    SkipWsp(text, pos);
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal of at most 15 digits scaled by a power of ten up to 10^22: both
// are exact doubles, so one multiplication or division rounds once and gives
// the correctly rounded value, the one from_chars gives, in a few steps.
bool ShortDecimal(uint64_t mantissa, size_t digits, int64_t scale, bool huge_scale, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // On false `value` is untouched and the caller has to convert the text another way.
  if (digits > 15 || huge_scale || scale < -22 || scale > 22) return false;
  const auto m = static_cast<double>(mantissa);
  // "12.5" arrives as 125 with scale -1 and becomes 125 / 10. Negative scales divide because 10 is
  // an exact double and 0.1 is not.
  value = scale < 0 ? m / kPowersOfTen[-scale] : m * kPowersOfTen[scale];
  return true;
}

HostPoint Add(HostPoint a, HostPoint b) {
  return {a.x + b.x, a.y + b.y};
}
HostPoint Reflect(HostPoint about, HostPoint p) {
  return {2 * about.x - p.x, 2 * about.y - p.y};
}

// The signed angle from u to v, between -pi and pi, with its sign taken from the cross product. A
// vector of no length gives 0.
double VectorAngle(double ux, double uy, double vx, double vy) {
  const double dot = ux * vx + uy * vy;
  const double len = std::hypot(ux, uy) * std::hypot(vx, vy);
  double cosine = len == 0.0 ? 1.0 : dot / len;
  // Rounding can push the quotient slightly past 1, where acos would return NaN.
  cosine = std::max(-1.0, std::min(1.0, cosine));
  const double angle = std::acos(cosine);
  return (ux * vy - uy * vx) < 0 ? -angle : angle;
}

}  // namespace

// Returns false with `pos` unmoved when no number starts here, and otherwise leaves `pos` just
// behind it. Numbers need no separator: "10-5" scans as 10 and -5, and "1.5.5" as 1.5 and .5.
bool ScanNumber(std::string_view text, size_t& pos, double& value) {
  const size_t begin = pos;
  size_t i = pos;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits before and after the point; a number needs one of them. They are
  // gathered as an integer on the way, which is used only while it is exact
  // (up to 15 digits; beyond 19 it wraps and is not used).
  uint64_t mantissa = 0;
  const auto skip_digits = [&] {
    const size_t from = i;
    for (; i < text.size(); ++i) {
      // Characters below '0' wrap to large unsigned values, so one comparison rejects everything
      // that is not a digit.
      const auto digit = static_cast<unsigned char>(text[i] - '0');
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    return i - from;
  };
  size_t digits = skip_digits();
  size_t fraction_digits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction_digits = skip_digits();
    digits += fraction_digits;
  }
  if (digits == 0) return false;
  int64_t exponent = 0;
  bool huge_exponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // A separate index, so that an 'e' without digits after it is not consumed: "2em" yields 2 and
    // leaves "em".
    size_t j = i + 1;
    const bool exponent_negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        // Stops growing the exponent before it could overflow. The flag then rules out the short
        // conversion, since the value held is no longer the one written.
        if (exponent < 100000)
          exponent = exponent * 10 + (text[j] - '0');
        else
          huge_exponent = true;
      }
      if (exponent_negative) exponent = -exponent;
      i = j;
    }
  }
  // The fraction digits come off the exponent: "1.25e3" is 125 with scale 3 - 2 = 1, giving 1250.
  if (ShortDecimal(mantissa, digits, exponent - static_cast<int64_t>(fraction_digits),
                   huge_exponent, value)) {
    if (negative) value = -value;
    pos = i;
    return true;
  }
  // from_chars takes no leading '+'.
  size_t from = begin;
  if (text[from] == '+') ++from;
  // Converts the original characters again, because the gathered integer may have wrapped by now.
  const auto result = std::from_chars(text.data() + from, text.data() + i, value);
  if (result.ec != std::errc() || !std::isfinite(value)) {
    throw SvgSyntaxError("number out of range", begin);
  }
  pos = i;
  return true;
}

// Lets drawing go on after a close without a new moveto: the next subpath then starts at the
// current point, which Close has set back to the start of the previous one.
void PathBuilder::EnsureOpen() {
  if (has_open_) return;
  open_ = SubPath{};
  // Room for the nodes of a letter's outline at once; longer paths grow on.
  open_.nodes.reserve(16);
  open_.nodes.push_back({current_, current_, current_});
  start_ = current_;
  has_open_ = true;
}

void PathBuilder::MoveTo(HostPoint p) {
  // A subpath that was only moved to is kept as well, as a single node.
  if (has_open_) done_.push_back(std::move(open_));
  has_open_ = false;
  // Must come before EnsureOpen, which makes the first node from the current point.
  current_ = p;
  EnsureOpen();
}

void PathBuilder::LineTo(HostPoint p) {
  EnsureOpen();
  open_.nodes.push_back({p, p, p});
  current_ = p;
}

// A segment's two control points live on different nodes: c1 is the right handle of the node
// before, c2 the left handle of the new one. The new node's right handle rests on its anchor until
// another curve follows.
void PathBuilder::CurveTo(HostPoint c1, HostPoint c2, HostPoint p) {
  EnsureOpen();
  open_.nodes.back().right = c1;
  open_.nodes.push_back({p, c2, p});
  current_ = p;
}

// Raises the degree without changing the curve: each cubic control point lies two thirds of the
// way from an end to q. From (0, 0) over (3, 3) to (6, 0) they are (2, 2) and (4, 2).
void PathBuilder::QuadTo(HostPoint q, HostPoint p) {
  const HostPoint p0 = current_;
  const HostPoint c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
  const HostPoint c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
  CurveTo(c1, c2, p);
}

// Goes from the two end points to the ellipse's centre and angles, then emits cubics. The centre
// is found in a frame turned by `rotation`, where the axes are aligned, and turned back
// afterwards.
void PathBuilder::ArcTo(double rx, double ry, double rotation, bool large_arc, bool sweep,
                        HostPoint p) {
  const HostPoint p0 = current_;
  if (p0 == p) return;  // an arc to its own start draws nothing
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0.0 || ry == 0.0) {
    LineTo(p);
    return;
  }
  const double phi = rotation * std::numbers::pi / 180.0;
  const double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
  const double dx2 = (p0.x - p.x) / 2.0, dy2 = (p0.y - p.y) / 2.0;
  const double x1 = cos_phi * dx2 + sin_phi * dy2;
  const double y1 = -sin_phi * dx2 + cos_phi * dy2;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too small to span the two ends grow by a common factor until they just do. With ends 10
  // apart and both radii 2, lambda is 25 / 4 = 6.25, so the radii become 5.
  if (lambda > 1.0) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After such scaling the numerator should be zero but may round to just below it, hence the max
  // before the square root.
  double coef = den == 0.0 ? 0.0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses of these radii pass through both ends, and the flags decide which centre is
  // meant.
  if (large_arc == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry;
  const double cyp = -coef * ry * x1 / rx;
  const double cx = cos_phi * cxp - sin_phi * cyp + (p0.x + p.x) / 2.0;
  const double cy = sin_phi * cxp + cos_phi * cyp + (p0.y + p.y) / 2.0;
  const double theta1 = VectorAngle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double delta = VectorAngle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  // The angle so far is the shorter way round. When its direction disagrees with the sweep flag
  // the arc goes the other way: 90 degrees without sweep becomes -270.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // At most a quarter turn per cubic keeps the radial error below 0.03 %.
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
  // A turn of 270 degrees is drawn as 3 pieces of 90. The 1e-9 above keeps a quarter turn that
  // rounded slightly high from being split in two.
  const double step = delta / pieces;
  const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
  auto point = [&](double a) {
    return HostPoint{cx + rx * std::cos(a) * cos_phi - ry * std::sin(a) * sin_phi,
                     cy + rx * std::cos(a) * sin_phi + ry * std::sin(a) * cos_phi};
  };
  // The derivative by angle, so its length already carries the radii. `handle` takes the sign of
  // the step, which makes the same formula work in both directions.
  auto tangent = [&](double a) {
    return HostPoint{-rx * std::sin(a) * cos_phi - ry * std::cos(a) * sin_phi,
                     -rx * std::sin(a) * sin_phi + ry * std::cos(a) * cos_phi};
  };
  for (int i = 0; i < pieces; ++i) {
    const double a1 = theta1 + i * step;
    const double a2 = a1 + step;
    // The outer ends use the given points instead of recomputed ones, so neighbouring segments
    // join without a gap and Close can recognise an equal anchor.
    const HostPoint start = i == 0 ? p0 : point(a1);
    const HostPoint t1 = tangent(a1), t2 = tangent(a2);
    const HostPoint end = i == pieces - 1 ? p : point(a2);
    CurveTo({start.x + handle * t1.x, start.y + handle * t1.y},
            {end.x - handle * t2.x, end.y - handle * t2.y}, end);
  }
}

void PathBuilder::Close() {
  if (!has_open_) return;
  auto& nodes = open_.nodes;
  // A path drawn back to its start has that point twice. The last node is dropped and its left
  // handle moves to the first, so "M0 0 H5 V5 H0 V0 Z" ends with 4 nodes, not 5. The comparison is
  // exact.
  if (nodes.size() > 1 && nodes.back().anchor == nodes.front().anchor) {
    nodes.front().left = nodes.back().left;
    nodes.pop_back();
  }
  open_.closed = true;
  done_.push_back(std::move(open_));
  has_open_ = false;
  current_ = start_;
}

// Moves the result out and ends any subpath still open, which stays unclosed.
std::vector<SubPath> PathBuilder::Finish() {
  if (has_open_) done_.push_back(std::move(open_));
  has_open_ = false;
  return std::move(done_);
}

namespace {

// Reads path data command by command into a PathBuilder: a command letter,
// then its argument groups (repeated while numbers follow), each run as one
// segment.
class PathDataReader {
 public:
  explicit PathDataReader(std::string_view d) : d_(d) {}

  // Everything before the first error; the error, if any, goes to `error`.
  std::vector<SubPath> ReadUpToError(std::optional<SvgSyntaxError>& error) {
    try {
      Run();
    } catch (const SvgSyntaxError& e) {
      error = e;
    }
    // Each segment reads all its arguments before it calls the builder, so a segment that fails
    // leaves no partial node behind.
    return builder_.Finish();
  }

  std::vector<SubPath> Read() {
    Run();
    return builder_.Finish();
  }

 private:
  void Run() {
    SkipWsp(d_, pos_);
    bool first = true;
    while (pos_ < d_.size()) {
      const size_t command_at = pos_;
      const char command = ReadCommandLetter();
      const bool relative = command >= 'a' && command <= 'z';
      const char upper = static_cast<char>(relative ? command - 'a' + 'A' : command);
      if (first && upper != 'M') {
        throw SvgSyntaxError("path data must start with a moveto", command_at);
      }
      first = false;
      if (std::string_view("MLHVCSQTAZ").find(upper) == std::string_view::npos) {
        throw SvgSyntaxError(std::string("unknown path command '") + command + "'", command_at);
      }
      bool repeat = false;
      // The first group is run without a look ahead, so a command lacking its arguments fails in
      // Number or Flag.
      do {
        RunSegment(upper, relative, repeat);
        // Set after every group, so that in a repeated S or T each group reflects the control
        // point of the one before.
        previous_ = upper;
        repeat = true;
      } while (upper != 'Z' && MoreArguments());
      SkipCommaWsp(d_, pos_);
      if (upper == 'Z') SkipWsp(d_, pos_);
    }
  }

  char ReadCommandLetter() {
    const char command = d_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(command))) {
      throw SvgSyntaxError(std::string("expected a path command, found '") + command + "'", pos_);
    }
    ++pos_;
    return command;
  }

  double Number(const char* what) {
    SkipCommaWsp(d_, pos_);
    double value = 0;
    if (pos_ >= d_.size() || !ScanNumber(d_, pos_, value)) {
      throw SvgSyntaxError(std::string("expected ") + what, pos_);
    }
    return value;
  }

  // Takes exactly one character, as flags may be written without separators: "01" is 0 and then 1,
  // where a number scan would read it as a single 1.
  bool Flag() {
    SkipCommaWsp(d_, pos_);
    if (pos_ < d_.size() && (d_[pos_] == '0' || d_[pos_] == '1')) return d_[pos_++] == '1';
    throw SvgSyntaxError("expected an arc flag (0 or 1)", pos_);
  }

  HostPoint Pair(bool relative) {
    const double x = Number("a number");
    const double y = Number("a number");
    // The current point moves only when the segment is complete, so all pairs of a relative curve
    // are measured from the segment's start.
    return relative ? Add(builder_.Current(), {x, y}) : HostPoint{x, y};
  }

  // Whether another argument group of the same command follows.
  bool MoreArguments() const {
    // Looks ahead on a copy, leaving the position where it was.
    size_t look = pos_;
    SkipCommaWsp(d_, look);
    if (look >= d_.size()) return false;
    const char c = d_[look];
    return IsDigit(c) || c == '+' || c == '-' || c == '.';
  }

  // The control point a smooth curve starts with: the last one reflected
  // when the command before was of its kind, else the current point.
  HostPoint SmoothControl(char kind_a, char kind_b, HostPoint last) const {
    return previous_ == kind_a || previous_ == kind_b ? Reflect(builder_.Current(), last)
                                                      : builder_.Current();
  }

  void RunSegment(char upper, bool relative, bool repeat) {
    switch (upper) {
      case 'M':
        if (!repeat) {
          builder_.MoveTo(Pair(relative));
        } else {
          builder_.LineTo(Pair(relative));  // further pairs after a moveto are linetos
        }
        break;
      case 'L':
        builder_.LineTo(Pair(relative));
        break;
      case 'H': {
        const double x = Number("a number");
        builder_.LineTo({relative ? builder_.Current().x + x : x, builder_.Current().y});
        break;
      }
      case 'V': {
        const double y = Number("a number");
        builder_.LineTo({builder_.Current().x, relative ? builder_.Current().y + y : y});
        break;
      }
      case 'C': {
        const HostPoint c1 = Pair(relative);
        CubicTo(c1, relative);
        break;
      }
      case 'S':
        CubicTo(SmoothControl('C', 'S', last_cubic_), relative);
        break;
      case 'Q': {
        const HostPoint q = Pair(relative);
        QuadraticTo(q, relative);
        break;
      }
      case 'T':
        QuadraticTo(SmoothControl('Q', 'T', last_quad_), relative);
        break;
      case 'A':
        ArcTo(relative);
        break;
      case 'Z':
        builder_.Close();
        break;
    }
  }

  // The rest of a cubic after its first control point: the second and the end.
  void CubicTo(HostPoint c1, bool relative) {
    const HostPoint c2 = Pair(relative);
    const HostPoint p = Pair(relative);
    builder_.CurveTo(c1, c2, p);
    // Kept in absolute coordinates, ready to be reflected by a following S.
    last_cubic_ = c2;
  }

  void QuadraticTo(HostPoint q, bool relative) {
    const HostPoint p = Pair(relative);
    builder_.QuadTo(q, p);
    // For T this is the reflected point itself, so a chain of T commands keeps reflecting from one
    // to the next.
    last_quad_ = q;
  }

  void ArcTo(bool relative) {
    const double rx = Number("an arc radius");
    const double ry = Number("an arc radius");
    const double rotation = Number("an arc rotation");
    const bool large = Flag();
    const bool sweep = Flag();
    // Only the end point can be relative. The other arguments already sit in variables, so the
    // text is read in order whatever order the call evaluates its arguments in.
    builder_.ArcTo(rx, ry, rotation, large, sweep, Pair(relative));
  }

  std::string_view d_;
  size_t pos_ = 0;
  PathBuilder builder_;
  char previous_ = 0;     // the last command run (upper case), for reflections
  HostPoint last_cubic_;  // second control point of the last C/S
  HostPoint last_quad_;   // control point of the last Q/T
};

}  // namespace

std::vector<SubPath> ParsePathData(std::string_view d) {
  return PathDataReader(d).Read();
}

// `error` is written only on failure; a successful read leaves it as the caller passed it.
std::vector<SubPath> ParsePathDataUpToError(std::string_view d,
                                            std::optional<SvgSyntaxError>& error) {
  return PathDataReader(d).ReadUpToError(error);
}

namespace {

// Blank text calls `fn` not once, and a comma after the last number is accepted. Numbers before an
// error have already been handed over when it is thrown: "1,,2" delivers 1 and then fails at
// offset 2.
template <typename Fn>
void ForEachNumber(std::string_view text, Fn fn) {
  size_t pos = 0;
  SkipWsp(text, pos);
  while (pos < text.size()) {
    double value = 0;
    if (!ScanNumber(text, pos, value)) throw SvgSyntaxError("expected a number", pos);
    fn(value);
    SkipCommaWsp(text, pos);
  }
}

}  // namespace

std::vector<double> ParseNumberList(std::string_view text) {
  std::vector<double> values;
  ForEachNumber(text, [&values](double value) { values.push_back(value); });
  return values;
}

// Returns how many numbers the text holds, not how many were stored. With a capacity of 6 and 8
// numbers it fills 6 and returns 8, so the caller can tell that there were too many.
size_t ParseNumbers(std::string_view text, double* out, size_t capacity) {
  size_t count = 0;
  ForEachNumber(text, [&](double value) {
    if (count < capacity) out[count] = value;
    ++count;
  });
  return count;
}

}  // namespace norv::hostapp
