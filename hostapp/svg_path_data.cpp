#include "hostapp/svg_path_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace norv::hostapp {

namespace {

bool IsWsp(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void SkipWsp(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsWsp(text[pos])) ++pos;
}

void SkipCommaWsp(std::string_view text, size_t& pos) {
  SkipWsp(text, pos);
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
    SkipWsp(text, pos);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

HostPoint Add(HostPoint a, HostPoint b) { return {a.x + b.x, a.y + b.y}; }
HostPoint Reflect(HostPoint about, HostPoint p) { return {2 * about.x - p.x, 2 * about.y - p.y}; }

double VectorAngle(double ux, double uy, double vx, double vy) {
  const double dot = ux * vx + uy * vy;
  const double len = std::hypot(ux, uy) * std::hypot(vx, vy);
  double cosine = len == 0.0 ? 1.0 : dot / len;
  cosine = std::max(-1.0, std::min(1.0, cosine));
  const double angle = std::acos(cosine);
  return (ux * vy - uy * vx) < 0 ? -angle : angle;
}

}  // namespace

bool ScanNumber(std::string_view text, size_t& pos, double& value) {
  const size_t begin = pos;
  size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  // from_chars takes no leading '+'.
  size_t from = begin;
  if (text[from] == '+') ++from;
  const auto result = std::from_chars(text.data() + from, text.data() + i, value);
  if (result.ec != std::errc() || !std::isfinite(value)) {
    throw SvgSyntaxError("number out of range", begin);
  }
  pos = i;
  return true;
}

void PathBuilder::EnsureOpen() {
  if (has_open_) return;
  open_ = SubPath{};
  open_.nodes.push_back({current_, current_, current_});
  start_ = current_;
  has_open_ = true;
}

void PathBuilder::MoveTo(HostPoint p) {
  if (has_open_) done_.push_back(std::move(open_));
  has_open_ = false;
  current_ = p;
  EnsureOpen();
}

void PathBuilder::LineTo(HostPoint p) {
  EnsureOpen();
  open_.nodes.push_back({p, p, p});
  current_ = p;
}

void PathBuilder::CurveTo(HostPoint c1, HostPoint c2, HostPoint p) {
  EnsureOpen();
  open_.nodes.back().right = c1;
  open_.nodes.push_back({p, c2, p});
  current_ = p;
}

void PathBuilder::QuadTo(HostPoint q, HostPoint p) {
  const HostPoint p0 = current_;
  const HostPoint c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
  const HostPoint c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
  CurveTo(c1, c2, p);
}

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
  if (lambda > 1.0) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double coef = den == 0.0 ? 0.0 : std::sqrt(std::max(0.0, num / den));
  if (large_arc == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry;
  const double cyp = -coef * ry * x1 / rx;
  const double cx = cos_phi * cxp - sin_phi * cyp + (p0.x + p.x) / 2.0;
  const double cy = sin_phi * cxp + cos_phi * cyp + (p0.y + p.y) / 2.0;
  const double theta1 = VectorAngle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double delta = VectorAngle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // At most a quarter turn per cubic keeps the radial error below 0.03 %.
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / pieces;
  const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
  auto point = [&](double a) {
    return HostPoint{cx + rx * std::cos(a) * cos_phi - ry * std::sin(a) * sin_phi,
                     cy + rx * std::cos(a) * sin_phi + ry * std::sin(a) * cos_phi};
  };
  auto tangent = [&](double a) {
    return HostPoint{-rx * std::sin(a) * cos_phi - ry * std::cos(a) * sin_phi,
                     -rx * std::sin(a) * sin_phi + ry * std::cos(a) * cos_phi};
  };
  for (int i = 0; i < pieces; ++i) {
    const double a1 = theta1 + i * step;
    const double a2 = a1 + step;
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
  if (nodes.size() > 1 && nodes.back().anchor == nodes.front().anchor) {
    nodes.front().left = nodes.back().left;
    nodes.pop_back();
  }
  open_.closed = true;
  done_.push_back(std::move(open_));
  has_open_ = false;
  current_ = start_;
}

std::vector<SubPath> PathBuilder::Finish() {
  if (has_open_) done_.push_back(std::move(open_));
  has_open_ = false;
  return std::move(done_);
}

std::vector<SubPath> ParsePathData(std::string_view d) {
  PathBuilder builder;
  size_t pos = 0;
  char previous = 0;      // the last command run (upper case), for reflections
  HostPoint last_cubic;   // second control point of the last C/S
  HostPoint last_quad;    // control point of the last Q/T

  auto number = [&](const char* what) {
    SkipCommaWsp(d, pos);
    double value = 0;
    if (pos >= d.size() || !ScanNumber(d, pos, value)) {
      throw SvgSyntaxError(std::string("expected ") + what, pos);
    }
    return value;
  };
  auto flag = [&]() {
    SkipCommaWsp(d, pos);
    if (pos < d.size() && (d[pos] == '0' || d[pos] == '1')) return d[pos++] == '1';
    throw SvgSyntaxError("expected an arc flag (0 or 1)", pos);
  };
  auto pair = [&](bool relative) {
    const double x = number("a number");
    const double y = number("a number");
    return relative ? Add(builder.Current(), {x, y}) : HostPoint{x, y};
  };
  auto more_arguments = [&]() {
    size_t look = pos;
    SkipCommaWsp(d, look);
    if (look >= d.size()) return false;
    const char c = d[look];
    return IsDigit(c) || c == '+' || c == '-' || c == '.';
  };

  SkipWsp(d, pos);
  bool first = true;
  while (pos < d.size()) {
    const size_t command_at = pos;
    char command = d[pos];
    if (!std::isalpha(static_cast<unsigned char>(command))) {
      throw SvgSyntaxError(std::string("expected a path command, found '") + command + "'", pos);
    }
    ++pos;
    const bool relative = command >= 'a' && command <= 'z';
    const char upper = static_cast<char>(relative ? command - 'a' + 'A' : command);
    if (first && upper != 'M') throw SvgSyntaxError("path data must start with a moveto", command_at);
    first = false;
    if (std::string_view("MLHVCSQTAZ").find(upper) == std::string_view::npos) {
      throw SvgSyntaxError(std::string("unknown path command '") + command + "'", command_at);
    }
    bool repeat = false;
    do {
      switch (upper) {
        case 'M':
          if (!repeat) {
            builder.MoveTo(pair(relative));
          } else {
            builder.LineTo(pair(relative));  // further pairs after a moveto are linetos
          }
          break;
        case 'L': builder.LineTo(pair(relative)); break;
        case 'H': {
          const double x = number("a number");
          builder.LineTo({relative ? builder.Current().x + x : x, builder.Current().y});
          break;
        }
        case 'V': {
          const double y = number("a number");
          builder.LineTo({builder.Current().x, relative ? builder.Current().y + y : y});
          break;
        }
        case 'C': {
          const HostPoint c1 = pair(relative);
          const HostPoint c2 = pair(relative);
          const HostPoint p = pair(relative);
          builder.CurveTo(c1, c2, p);
          last_cubic = c2;
          break;
        }
        case 'S': {
          const HostPoint c1 =
              previous == 'C' || previous == 'S' ? Reflect(builder.Current(), last_cubic)
                                                 : builder.Current();
          const HostPoint c2 = pair(relative);
          const HostPoint p = pair(relative);
          builder.CurveTo(c1, c2, p);
          last_cubic = c2;
          break;
        }
        case 'Q': {
          const HostPoint q = pair(relative);
          const HostPoint p = pair(relative);
          builder.QuadTo(q, p);
          last_quad = q;
          break;
        }
        case 'T': {
          const HostPoint q = previous == 'Q' || previous == 'T'
                                  ? Reflect(builder.Current(), last_quad)
                                  : builder.Current();
          const HostPoint p = pair(relative);
          builder.QuadTo(q, p);
          last_quad = q;
          break;
        }
        case 'A': {
          const double rx = number("an arc radius");
          const double ry = number("an arc radius");
          const double rotation = number("an arc rotation");
          const bool large = flag();
          const bool sweep = flag();
          builder.ArcTo(rx, ry, rotation, large, sweep, pair(relative));
          break;
        }
        case 'Z': builder.Close(); break;
      }
      previous = upper;
      repeat = true;
    } while (upper != 'Z' && more_arguments());
    SkipCommaWsp(d, pos);
    if (upper == 'Z') SkipWsp(d, pos);
  }
  return builder.Finish();
}

namespace {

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

size_t ParseNumbers(std::string_view text, double* out, size_t capacity) {
  size_t count = 0;
  ForEachNumber(text, [&](double value) {
    if (count < capacity) out[count] = value;
    ++count;
  });
  return count;
}

}  // namespace norv::hostapp
