// The least a program must do to turn the benchmark's lettering into a PLT
// file: parse the SVG with pugixml, read each path's data, flatten every
// cubic into a fixed number of chords and write one HPGL file of about the
// size norv writes. No ordering, no knife offset, no checks beyond the
// parser's: the end-to-end benchmark measures norv against this.
//
//   norv_floor INPUT.svg OUTPUT.plt [chords per curve, default 8]

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {

constexpr double kPlotterUnitsPerMm = 40;  // plotter unit = 0.025 mm

struct Pt {
  double x;
  double y;
};

// One command per point, as plotters take them on a spooler path.
class PltOut {
 public:
  explicit PltOut(double height_mm) : height_mm_(height_mm) { text_ = "IN;\n"; }

  void Move(Pt p) { Command("PU", p); }
  void Draw(Pt p) { Command("PD", p); }
  const std::string& Text() const { return text_; }

 private:
  void Command(const char* name, Pt p) {
    char buffer[64];
    char* at = buffer;
    char* const end = buffer + sizeof buffer;
    *at++ = name[0];
    *at++ = name[1];
    at = std::to_chars(at, end, std::lround(p.x * kPlotterUnitsPerMm)).ptr;
    if (at == end) return;  // not reached: a long has at most 20 characters
    *at++ = ',';
    at = std::to_chars(at, end, std::lround((height_mm_ - p.y) * kPlotterUnitsPerMm)).ptr;
    if (end - at < 2) return;
    *at++ = ';';
    *at++ = '\n';
    text_.append(buffer, static_cast<size_t>(at - buffer));
  }

  double height_mm_;
  std::string text_;
};

const char* SkipSeparators(const char* s) {
  while (*s == ' ' || *s == ',' || *s == '\n' || *s == '\t' || *s == '\r') ++s;
  return s;
}

double Number(const char*& s, const char* end) {
  s = SkipSeparators(s);
  double v = 0;
  s = std::from_chars(s, end, v).ptr;
  return v;
}

// Absolute and relative M, L, C and Z, which is what the lettering holds.
void ReadPath(const char* d, int chords, PltOut& out) {
  Pt current{0, 0};
  Pt start{0, 0};
  char op = 0;
  const char* s = d;
  const char* const end = d + std::strlen(d);
  for (;;) {
    s = SkipSeparators(s);
    if (*s == 0) break;
    if (std::strchr("MmLlCcZz", *s) != nullptr) {
      op = *s++;
    } else if (op == 'M') {
      op = 'L';
    } else if (op == 'm') {
      op = 'l';
    }
    const bool relative = op >= 'a';
    const Pt base = relative ? current : Pt{0, 0};
    switch (op) {
      case 'M':
      case 'm': {
        const double x = Number(s, end);
        const double y = Number(s, end);
        current = start = Pt{base.x + x, base.y + y};
        out.Move(current);
        break;
      }
      case 'L':
      case 'l': {
        const double x = Number(s, end);
        const double y = Number(s, end);
        current = Pt{base.x + x, base.y + y};
        out.Draw(current);
        break;
      }
      case 'C':
      case 'c': {
        double v[6];
        for (double& value : v) value = Number(s, end);
        const Pt p0 = current;
        const Pt p1{base.x + v[0], base.y + v[1]};
        const Pt p2{base.x + v[2], base.y + v[3]};
        const Pt p3{base.x + v[4], base.y + v[5]};
        for (int k = 1; k <= chords; ++k) {
          const double t = static_cast<double>(k) / chords;
          const double u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
          out.Draw(Pt{a * p0.x + b * p1.x + c * p2.x + e * p3.x,
                      a * p0.y + b * p1.y + c * p2.y + e * p3.y});
        }
        current = p3;
        break;
      }
      case 'Z':
      case 'z':
        out.Draw(start);
        current = start;
        break;
      default:
        return;  // data before the first command
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: norv_floor INPUT.svg OUTPUT.plt [chords per curve]\n");
    return 2;
  }
  const int chords = argc > 3 ? std::max(1, std::atoi(argv[3])) : 8;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(argv[1]);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n", argv[1], parsed.description());
    return 1;
  }
  const pugi::xml_node svg = doc.child("svg");
  PltOut out(std::strtod(svg.attribute("height").value(), nullptr));
  for (const pugi::xml_node path : svg.children("path")) {
    ReadPath(path.attribute("d").value(), chords, out);
  }
  const std::string& text = out.Text();
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
