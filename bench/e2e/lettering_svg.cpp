/*
 * Lettering is built from a fixed set of glyph outlines. Layout draws a glyph index, a position
 * and a colour for each letter from one seeded generator, and LetteringSvg writes each placement
 * as a path element with its outline shifted into place. LetteringSegments replays the same layout
 * and adds up segment counts, so the two agree as long as both go through Alphabet and Layout.
 * OnePathSvg shares only the number, point and header writers and uses no random numbers.
 */
#include "bench/e2e/lettering_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace norv::bench {

namespace {

// One drawing step of a glyph, in millimetres of the letter cell (x right,
// y down, cap height 10 mm). A sub-path starts with a move and is closed.
struct Step {
  char op;  // 'M', 'L' or 'C'
  double v[6];
};
using SubPath = std::vector<Step>;
using Glyph = std::vector<SubPath>;

constexpr double kAdvance = 9.5;     // mm from one letter cell to the next
constexpr double kRowPitch = 15;     // mm from one baseline to the next
constexpr double kWordGap = 6;       // mm added after a word
constexpr double kMargin = 5;        // mm around the artwork
constexpr double kEllipse = 0.5523;  // cubic handle length of a quarter ellipse

Step M(double x, double y) {
  return {'M', {x, y}};
}
Step L(double x, double y) {
  return {'L', {x, y}};
}
Step C(double x1, double y1, double x2, double y2, double x, double y) {
  return {'C', {x1, y1, x2, y2, x, y}};
}

// Starts at the rightmost point and runs through bottom, left and top in four quarter arcs. The
// last arc ends on the starting point, so the closing line has no length, though Segments still
// counts it.
SubPath Ellipse(double cx, double cy, double rx, double ry) {
  const double kx = rx * kEllipse, ky = ry * kEllipse;
  return {M(cx + rx, cy), C(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry),
          C(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy),
          C(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry),
          C(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy)};
}

// A bowl: a stem edge at x0 from y0 to y1, closed by two arcs reaching x1.
SubPath Bowl(double x0, double y0, double x1, double y1, double flat) {
  // Bowl(0, 0, 8, 10, 4) has mid 5 and bulge 4, so its upper arc leaves (4, 0) with handles (6.8,
  // 0) and (8, 1.75) and ends at (8, 5).
  const double mid = (y0 + y1) / 2, bulge = x1 - flat;
  return {M(x0, y0), L(flat, y0), C(flat + bulge * 0.7, y0, x1, y0 + (mid - y0) * 0.35, x1, mid),
          C(x1, y1 - (y1 - mid) * 0.35, flat + bulge * 0.7, y1, flat, y1), L(x0, y1)};
}

// Layout picks glyphs by their index here, so adding, removing or reordering entries changes the
// artwork a seed gives. Outlines stay within 8 mm, the letter width Layout assumes.
std::vector<Glyph> Alphabet() {
  std::vector<Glyph> glyphs;
  glyphs.push_back({Ellipse(4, 5, 4, 5), Ellipse(4, 5, 2.2, 3.2)});       // O
  glyphs.push_back({Bowl(0, 0, 8, 10, 4), Bowl(1.8, 1.8, 6.2, 8.2, 4)});  // D
  glyphs.push_back(
      {{M(0, 10), L(3, 0), L(5, 0), L(8, 10), L(6, 10), L(5.4, 8), L(2.6, 8), L(2, 10)},
       {M(3.1, 6.2), L(4, 3), L(4.9, 6.2)}});  // A
  glyphs.push_back(
      {{M(0, 0), L(4.5, 0), C(6.5, 0, 7.2, 1.2, 7.2, 2.6), C(7.2, 3.8, 6.6, 4.5, 5.8, 4.8),
        C(7.2, 5.2, 8, 6.2, 8, 7.4), C(8, 9, 6.8, 10, 4.8, 10), L(0, 10)},
       Bowl(1.8, 1.6, 5.4, 4, 4.2),
       Bowl(1.8, 5.6, 6.1, 8.4, 4.5)});  // B
  glyphs.push_back(
      {{M(0, 0), L(4.8, 0), C(6.8, 0, 7.8, 1.3, 7.8, 3), C(7.8, 4.5, 6.9, 5.5, 5.6, 5.8), L(8, 10),
        L(6, 10), L(3.9, 6), L(1.8, 6), L(1.8, 10), L(0, 10)},
       Bowl(1.8, 1.6, 6, 4.4, 4.6)});  // R
  glyphs.push_back({{M(0, 0), L(4.8, 0), C(6.8, 0, 7.8, 1.4, 7.8, 3.2),
                     C(7.8, 5, 6.8, 6.4, 4.8, 6.4), L(1.8, 6.4), L(1.8, 10), L(0, 10)},
                    Bowl(1.8, 1.6, 6, 4.8, 4.6)});  // P
  return glyphs;
}

// Segments of a closed sub-path: every step after the move, plus the closing line.
int64_t Segments(const Glyph& glyph) {
  // The move counted in s.size() stands in for the closing line: the A gives 8 + 3 = 11.
  int64_t n = 0;
  for (const SubPath& s : glyph) n += static_cast<int64_t>(s.size());
  return n;
}

// A small deterministic generator, so a seed always gives the same artwork.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, so they are dropped before
    // callers take a remainder.
    return state_ >> 8;
  }
  double Unit() { return static_cast<double>(Next() % 10001) / 10000.0; }  // 0 … 1

 private:
  uint32_t state_;
};

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  // Three decimals are printed every time, so trimming zeros stops at the point and cannot eat
  // into the whole part: 12.500 gives 12.5 and 10.000 gives 10.
  int n = std::snprintf(buffer, sizeof buffer, "%.3f", value);
  while (n > 1 && buffer[n - 1] == '0') --n;
  if (n > 1 && buffer[n - 1] == '.') --n;
  out.append(buffer, static_cast<size_t>(n));
}

void AppendPoint(std::string& out, double x, double y) {
  AppendNumber(out, x);
  out += ',';
  AppendNumber(out, y);
}

void AppendGlyph(std::string& out, const Glyph& glyph, double x0, double y0) {
  for (const SubPath& sub : glyph) {
    for (const Step& step : sub) {
      out += step.op;
      const int pairs = step.op == 'C' ? 3 : 1;
      for (int k = 0; k < pairs; ++k) {
        if (k > 0) out += ' ';
        AppendPoint(out, x0 + step.v[2 * k], y0 + step.v[2 * k + 1]);
      }
    }
    out += 'Z';
  }
}

struct Placement {
  size_t glyph;
  double x, y;  // top-left of the letter cell, mm
  bool accent;  // set in the second colour
};

std::vector<Placement> Layout(const LetteringOptions& options, size_t glyph_count, double& width,
                              double& height) {
  // The order and number of draws fix the artwork: word length and accent at the start of a word,
  // then wobble, glyph and spacing for each letter. An extra draw shifts everything after it.
  Lcg random(options.seed);
  std::vector<Placement> placed;
  placed.reserve(static_cast<size_t>(options.letters));
  double x = kMargin;
  double right = 0;
  int in_row = 0, row = 0, word_left = 0;
  bool accent = false;
  for (int64_t i = 0; i < options.letters; ++i) {
    if (word_left == 0) {
      word_left = 2 + static_cast<int>(random.Next() % 7);
      accent = random.Next() % 5 == 0;
    }
    const double wobble = (random.Unit() - 0.5) * 0.8;  // ±0.4 mm off the baseline
    const double y = kMargin + row * kRowPitch + wobble;
    placed.push_back({random.Next() % glyph_count, x, y, accent});
    right = std::max(right, x + 8);
    x += kAdvance + (random.Unit() - 0.5) * 0.6;
    if (--word_left == 0) x += kWordGap;
    if (++in_row == options.per_row) {
      in_row = 0;
      // A row end also ends the word, so the next row draws a fresh length and colour.
      word_left = 0;
      ++row;
      x = kMargin;
    }
  }
  width = right + kMargin;
  height = kMargin + (row + 1) * kRowPitch + kMargin;
  return placed;
}

// The size in mm and the viewBox carry the same numbers, which makes one user unit one millimetre.
void AppendHeader(std::string& out, double width, double height) {
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  AppendNumber(out, width);
  out += "mm\" height=\"";
  AppendNumber(out, height);
  out += "mm\" viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  out += "\">\n";
}

}  // namespace

std::string LetteringSvg(const LetteringOptions& options) {
  const std::vector<Glyph> glyphs = Alphabet();
  double width = 0, height = 0;
  const std::vector<Placement> placed = Layout(options, glyphs.size(), width, height);
  std::string out;
  out.reserve(placed.size() * 320 + 256);
  AppendHeader(out, width, height);
  int64_t id = 0;
  for (const Placement& p : placed) {
    out += "<path id=\"L";
    out += std::to_string(++id);
    out += p.accent ? "\" fill=\"#d00000\" d=\"" : "\" fill=\"#000000\" d=\"";
    AppendGlyph(out, glyphs[p.glyph], p.x, p.y);
    out += "\"/>\n";
  }
  out += "</svg>\n";
  return out;
}

int64_t LetteringSegments(const LetteringOptions& options) {
  const std::vector<Glyph> glyphs = Alphabet();
  double width = 0, height = 0;
  int64_t segments = 0;
  for (const Placement& p : Layout(options, glyphs.size(), width, height)) {
    segments += Segments(glyphs[p.glyph]);
  }
  return segments;
}

std::string OnePathSvg(int64_t bytes) {
  std::string data;
  data.reserve(static_cast<size_t>(bytes) + 64);
  data += "M5,50";
  double x = 5;
  int64_t k = 0;
  // The length is tested before each segment, so the data ends with the first segment that reaches
  // bytes; for 5 or less only the move remains.
  while (static_cast<int64_t>(data.size()) < bytes) {
    const double up = (k % 2 == 0) ? -1 : 1;
    // Every fifth step is a 0.5 mm line, the others are 1 mm arcs that bulge up on even k and down
    // on odd k. Handles 3 mm off the axis bring the curve 2.25 mm off it, so y stays between 47.75
    // and 52.25.
    if (k % 5 == 4) {
      data += 'L';
      AppendPoint(data, x + 0.5, 50);
      x += 0.5;
    } else {
      data += 'C';
      AppendPoint(data, x + 0.3, 50 + 3 * up);
      data += ' ';
      AppendPoint(data, x + 0.7, 50 + 3 * up);
      data += ' ';
      AppendPoint(data, x + 1, 50);
      x += 1;
    }
    ++k;
  }
  std::string out;
  AppendHeader(out, x + 5, 100);
  // The SVG reader benchmark counts segments as capital C and L in the whole document, so the
  // markup around the data must stay free of both.
  out += "<path id=\"wave\" fill=\"none\" stroke=\"#000000\" d=\"";
  out += data;
  out += "\"/>\n</svg>\n";
  return out;
}

}  // namespace norv::bench
