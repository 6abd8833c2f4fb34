#include "hostapp/svg_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "hostapp/input_file.h"
#include "hostapp/page_item_copy.h"
#include "hostapp/svg_path_data.h"
#include "hostapp/svg_style.h"
#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

constexpr double kPointsPerPixel = kPointsPerInch / kPixelsPerInch;  // 0.75
// Magic number of a quarter circle drawn as one cubic: 4/3 (sqrt(2) - 1).
constexpr double kCircleHandle = 0.5522847498307936;
constexpr double kDefaultFontSize = 16.0;  // CSS pixels
// Deeper nesting than any drawing program writes is refused rather than
// risking the stack.
constexpr int kMaxNesting = 256;
// What reading may make of a file, <use> copies included: elements walked,
// path points and characters of text. A banner of 50,000 letters makes about
// 660,000; a few hundred bytes of <use> chains would otherwise make billions.
constexpr size_t kMaxParts = 5'000'000;
// Text boxes are estimated from the font size: ascent, descent and the
// average advance of a character, as fractions of the font size.
constexpr double kTextAscent = 0.8;
constexpr double kTextDescent = 0.2;
constexpr double kTextAdvance = 0.6;

// The elements the walk knows; everything else is skipped with its content.
enum class Tag {
  Other,
  G,
  A,
  Switch,
  Svg,
  Use,
  Path,
  Rect,
  Circle,
  Ellipse,
  Line,
  Polyline,
  Polygon,
  Text,
  Image
};

Tag TagOf(std::string_view local) {
  static constexpr std::pair<std::string_view, Tag> kTags[] = {
      {"path", Tag::Path},         {"g", Tag::G},
      {"rect", Tag::Rect},         {"circle", Tag::Circle},
      {"ellipse", Tag::Ellipse},   {"line", Tag::Line},
      {"polyline", Tag::Polyline}, {"polygon", Tag::Polygon},
      {"text", Tag::Text},         {"image", Tag::Image},
      {"use", Tag::Use},           {"a", Tag::A},
      {"switch", Tag::Switch},     {"svg", Tag::Svg}};
  for (const auto& [name, tag] : kTags) {
    if (local == name) return tag;
  }
  return Tag::Other;
}

// The properties the reader uses. They are applied in the order of their
// names, so that of two bad values on one element the same one is reported
// whichever way they were given.
enum Property : int {
  kClipPath,
  kClipRule,
  kColor,
  kDisplay,
  kFill,
  kFillRule,
  kFontSize,
  kStroke,
  kTextAnchor,
  kPropertyCount
};
constexpr std::string_view kPropertyNames[kPropertyCount] = {
    "clip-path", "clip-rule", "color",  "display",    "fill",
    "fill-rule", "font-size", "stroke", "text-anchor"};

// -1 for a property the reader does not use. Presentation attributes are
// matched as written, style declarations ignoring case.
int AttributeProperty(std::string_view name) {
  for (int p = 0; p < kPropertyCount; ++p) {
    if (name == kPropertyNames[p]) return p;
  }
  return -1;
}

int DeclarationProperty(std::string_view name) {
  for (int p = 0; p < kPropertyCount; ++p) {
    if (EqualsLower(name, kPropertyNames[p])) return p;
  }
  return -1;
}

// What one element declares, from its attributes, the style sheet and its
// style attribute, later sources overriding earlier ones. The values are views
// into the XML text or the style sheet, both of which outlive the walk.
struct Declared {
  std::string_view value[kPropertyCount];
  bool present[kPropertyCount] = {};

  void Set(int property, std::string_view v) {
    value[property] = v;
    present[property] = true;
  }
};

enum class TextAnchor { Start, Middle, End };

// What a property of the cascade says about an element, inherited or not.
// Plain values only: every element starts from a copy of its parent's.
struct Style {
  Paint fill = [] {
    Paint p;
    p.kind = Paint::Kind::Color;  // black by default
    return p;
  }();
  Paint stroke;  // none
  std::optional<ColorSpec> color = ColorSpec{};
  bool evenodd = false;
  bool clip_evenodd = false;
  double font_size = kDefaultFontSize;
  TextAnchor text_anchor = TextAnchor::Start;
};

struct Context {
  Affine ctm;  // user space of the element to page points, y up
  Style style;
};

struct CssRule {
  std::string tag;
  std::string cls;
  std::string id;
  int specificity = 0;
  std::vector<std::pair<int, std::string>> declarations;  // only the properties used
};

// The rules by what their selector names, so an element is matched against
// its own candidates only; indices into the rules in the order they apply.
struct CssIndex {
  std::unordered_map<std::string_view, std::vector<uint32_t>> by_id;
  std::unordered_map<std::string_view, std::vector<uint32_t>> by_class;
  std::unordered_map<std::string_view, std::vector<uint32_t>> by_tag;
  std::vector<uint32_t> universal;
};

bool IsClassSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Visits the nodes below `root` in document order without recursion, so
// nesting costs no stack; `visit` returns whether to go into a node's children.
template <typename Visit>
void WalkTree(pugi::xml_node root, Visit visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    if (visit(node) && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) break;
    node = node.next_sibling();
  }
}

// One level of the walk, for as long as it lives.
class NestingLevel {
 public:
  explicit NestingLevel(int& depth) : depth_(++depth) {}
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

// What a percentage length is a percentage of: the viewport's width, its
// height, or its normalised diagonal (radii, font sizes).
enum class Axis { kHorizontal, kVertical, kNeither };

class Reader {
 public:
  Reader(std::string_view text, std::string file_name, SvgSourceLayout* layout = nullptr)
      : text_(text), file_name_(std::move(file_name)), layout_(layout) {}

  std::shared_ptr<Document> Read();

 private:
  // The steps of Read: the XML and its root, the canvas and its frame, the
  // source's layout for the writer, then the walk.
  pugi::xml_node ParseRoot();
  std::vector<double> ReadViewBox(pugi::xml_node root) const;
  double CanvasSize(pugi::xml_node root, const char* name, double from_view_box, bool has_view_box,
                    double default_px) const;
  Affine ViewBoxTransform(pugi::xml_node root, const std::vector<double>& view_box, double width,
                          double height) const;
  void RecordRootLayout(pugi::xml_node root, const Affine& frame);

  [[noreturn]] void Fail(pugi::xml_node node, const std::string& message) const;
  [[noreturn]] void FailAtOffset(ptrdiff_t offset, const std::string& message) const;
  std::string Where(ptrdiff_t offset) const;
  void CheckNesting(pugi::xml_node node) const;
  void Count(pugi::xml_node node, size_t parts);
  void CheckFinite(pugi::xml_node node, const Affine& m, const char* what) const;
  void CheckFinite(pugi::xml_node node, const HostRect& box) const;

  static std::string_view Local(pugi::xml_node node);
  pugi::xml_node FindId(std::string_view id);
  void CollectCss();
  void ParseCss(pugi::xml_node node, std::string_view css);
  void IndexCss();

  Declared Declare(pugi::xml_node node);
  void MatchCss(pugi::xml_node node, Declared& declared);
  bool ApplyStyle(pugi::xml_node node, const Declared& declared, Style& style);
  Context ChildContext(pugi::xml_node node, const Context& parent, bool& visible,
                       Declared* declared = nullptr);

  double LengthAttr(pugi::xml_node node, const char* name, double fallback, Axis axis,
                    const Style& style);
  double ToUser(pugi::xml_node node, const char* what, const Length& length, Axis axis,
                double font_size);

  void WalkRootChild(pugi::xml_node node, const Context& ctx);
  void WalkChildren(pugi::xml_node parent, const Context& ctx, std::vector<PageItemRef>& out);
  void WalkElement(pugi::xml_node node, const Context& parent, std::vector<PageItemRef>& out);
  PageItemRef MakeElementItem(pugi::xml_node node, const Context& ctx, Tag tag);

  // A basic shape's outline in its user units, then mapped to the canvas.
  std::vector<SubPath> ShapeSubPaths(pugi::xml_node node, Tag tag, const Context& ctx);
  std::vector<SubPath> PathDataSubPaths(pugi::xml_node node) const;
  std::vector<SubPath> RectSubPaths(pugi::xml_node node, const Style& s);
  std::vector<SubPath> EllipseSubPaths(pugi::xml_node node, Tag tag, const Style& s);
  std::vector<SubPath> LineSubPaths(pugi::xml_node node, const Style& s);
  std::vector<SubPath> PolySubPaths(pugi::xml_node node, Tag tag) const;
  void ToCanvas(pugi::xml_node node, std::vector<SubPath>& subpaths, const Context& ctx);
  PageItemRef ItemFromSubPaths(std::vector<SubPath> subpaths, const Context& ctx,
                               const std::string& name, bool evenodd);
  PageItemRef TextItem(pugi::xml_node node, const Context& ctx);
  PageItemRef ImageItem(pugi::xml_node node, const Context& ctx);
  PageItemRef ClipItem(pugi::xml_node node, const Context& ctx, const PageItemRef& content,
                       std::string_view clip_value);
  void ApplyPaint(PageItem& item, const Context& ctx);
  ColorRef MakePaint(const Paint& paint, const Style& style, bool& painted);
  static ColorRef MakeColor(const ColorSpec& color);

  std::string NameOf(pugi::xml_node node) const;
  bool IsLayer(pugi::xml_node node) const;

  std::string_view text_;
  std::string file_name_;
  SvgSourceLayout* layout_;  // filled when reading for a save
  pugi::xml_document xml_;
  // Elements by id, views into the XML text; made on the first reference.
  std::unordered_map<std::string_view, pugi::xml_node> ids_;
  bool ids_indexed_ = false;
  std::vector<CssRule> css_;
  CssIndex css_index_;
  std::vector<uint32_t> matched_;  // rules of the element being matched, reused
  std::shared_ptr<Document> doc_;
  std::shared_ptr<Layer> loose_layer_;
  std::vector<PageItemRef> loose_items_;  // what one child of the root made, reused
  double viewport_width_ = 0;             // user units, for percentages
  double viewport_height_ = 0;
  std::set<std::string_view> using_;  // ids being expanded by <use>, against loops
  pugi::xml_node outer_use_;          // the outermost <use> being expanded, if any
  int depth_ = 0;
  size_t parts_ = 0;  // counted against kMaxParts
};

std::string Reader::Where(ptrdiff_t offset) const {
  if (offset < 0) return file_name_;
  size_t line = 1, column = 1;
  const size_t end = std::min(static_cast<size_t>(offset), text_.size());
  for (size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return file_name_ + ":" + std::to_string(line) + ":" + std::to_string(column);
}

void Reader::FailAtOffset(ptrdiff_t offset, const std::string& message) const {
  ThrowDataError(Where(offset) + ": " + message);
}

void Reader::Fail(pugi::xml_node node, const std::string& message) const {
  std::string element = "<" + std::string(node.name());
  if (const char* id = node.attribute("id").value(); *id)
    element += " id=\"" + std::string(id) + "\"";
  element += ">";
  // The node's offset is that of its name; the place shown is its '<'.
  const ptrdiff_t at = node.offset_debug();
  FailAtOffset(at > 0 ? at - 1 : at, element + ": " + message);
}

void Reader::CheckNesting(pugi::xml_node node) const {
  if (depth_ >= kMaxNesting) {
    Fail(node, "elements nested deeper than " + std::to_string(kMaxNesting));
  }
}

void Reader::Count(pugi::xml_node node, size_t parts) {
  parts_ += parts;
  if (parts_ <= kMaxParts) return;
  const std::string what = std::to_string(kMaxParts) + " elements, path points and text characters";
  if (outer_use_) Fail(outer_use_, "expanding it makes the artwork larger than " + what);
  Fail(node, "the artwork is larger than " + what);
}

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Sizes, scales and sums of huge numbers can overflow; what the document
// keeps must be finite, so the refusal is made where the number arose.
void Reader::CheckFinite(pugi::xml_node node, const Affine& m, const char* what) const {
  if (!AllFinite({m.a, m.b, m.c, m.d, m.e, m.f})) {
    Fail(node, std::string(what) + ": coordinates out of range");
  }
}

void Reader::CheckFinite(pugi::xml_node node, const HostRect& box) const {
  if (!AllFinite({box.left, box.top, box.right, box.bottom})) {
    Fail(node, "coordinates out of range");
  }
}

std::string_view Reader::Local(pugi::xml_node node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return name;
  if (name.substr(0, colon) == "svg") return name.substr(colon + 1);
  return {};  // an element of another vocabulary (editor metadata and the like)
}

pugi::xml_node Reader::FindId(std::string_view id) {
  if (!ids_indexed_) {
    // The first element with an id wins, as in document order.
    WalkTree(xml_, [this](pugi::xml_node node) {
      if (node.type() != pugi::node_element) return false;
      if (const char* id_value = node.attribute("id").value(); *id_value) {
        ids_.emplace(id_value, node);
      }
      return true;
    });
    ids_indexed_ = true;
  }
  const auto found = ids_.find(id);
  return found == ids_.end() ? pugi::xml_node() : found->second;
}

void Reader::CollectCss() {
  WalkTree(xml_, [this](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return false;
    if (Local(node) != "style") return true;
    std::string css;
    for (pugi::xml_node part : node.children()) {
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) css += part.value();
    }
    ParseCss(node, css);
    return false;
  });
  // Rules apply by specificity, then in the order they were written.
  std::stable_sort(css_.begin(), css_.end(), [](const CssRule& a, const CssRule& b) {
    return a.specificity < b.specificity;
  });
  IndexCss();
}

void Reader::ParseCss(pugi::xml_node node, std::string_view raw) {
  std::string css;
  for (size_t i = 0; i < raw.size(); ++i) {  // drop comments
    if (raw.substr(i, 2) == "/*") {
      const size_t end = raw.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    css += raw[i];
  }
  size_t pos = 0;
  while (pos < css.size()) {
    const size_t open = css.find('{', pos);
    if (open == std::string::npos) break;
    const std::string_view selectors = Trim(std::string_view(css).substr(pos, open - pos));
    if (!selectors.empty() && selectors[0] == '@') {  // skip an at-rule with its block
      int depth = 0;
      size_t i = open;
      for (; i < css.size(); ++i) {
        if (css[i] == '{') ++depth;
        if (css[i] == '}' && --depth == 0) break;
      }
      pos = i + 1;
      continue;
    }
    const size_t close = css.find('}', open);
    if (close == std::string::npos) Fail(node, "unterminated style rule");
    std::vector<std::pair<int, std::string>> decls;
    try {
      DeclarationScanner scanner(std::string_view(css).substr(open + 1, close - open - 1));
      std::string_view name, value;
      while (scanner.Next(name, value)) {
        if (const int property = DeclarationProperty(name); property >= 0) {
          decls.emplace_back(property, value);
        }
      }
    } catch (const SvgValueError& e) {
      Fail(node, e.what());
    }
    size_t start = 0;
    while (start <= selectors.size()) {
      size_t comma = selectors.find(',', start);
      if (comma == std::string_view::npos) comma = selectors.size();
      const std::string_view selector = Trim(selectors.substr(start, comma - start));
      start = comma + 1;
      // Only simple selectors: tag, .class, #id, tag.class, *.
      if (selector.empty() || selector.find_first_of(" >+~:[") != std::string_view::npos) continue;
      CssRule rule;
      rule.declarations = decls;
      if (selector[0] == '#') {
        rule.id = selector.substr(1);
        rule.specificity = 100;
      } else if (const size_t dot = selector.find('.'); dot != std::string_view::npos) {
        rule.tag = selector.substr(0, dot);
        rule.cls = selector.substr(dot + 1);
        rule.specificity = 10 + (rule.tag.empty() ? 0 : 1);
      } else if (selector != "*") {
        rule.tag = selector;
        rule.specificity = 1;
      }
      css_.push_back(std::move(rule));
    }
    pos = close + 1;
  }
}

// After the rules are sorted and final: the index keeps views of their names.
void Reader::IndexCss() {
  for (uint32_t i = 0; i < css_.size(); ++i) {
    const CssRule& rule = css_[i];
    if (!rule.id.empty()) {
      css_index_.by_id[rule.id].push_back(i);
    } else if (!rule.cls.empty()) {
      css_index_.by_class[rule.cls].push_back(i);
    } else if (!rule.tag.empty()) {
      css_index_.by_tag[rule.tag].push_back(i);
    } else {
      css_index_.universal.push_back(i);
    }
  }
}

void Reader::MatchCss(pugi::xml_node node, Declared& declared) {
  const std::string_view tag = Local(node);
  matched_.clear();
  auto add = [this](const std::unordered_map<std::string_view, std::vector<uint32_t>>& rules,
                    std::string_view key) {
    if (const auto found = rules.find(key); found != rules.end()) {
      matched_.insert(matched_.end(), found->second.begin(), found->second.end());
    }
  };
  if (const std::string_view id = node.attribute("id").value(); !id.empty()) {
    add(css_index_.by_id, id);
  }
  const std::string_view classes = node.attribute("class").value();
  for (size_t i = 0; i < classes.size();) {
    while (i < classes.size() && IsClassSeparator(classes[i])) ++i;
    const size_t begin = i;
    while (i < classes.size() && !IsClassSeparator(classes[i])) ++i;
    if (i == begin) break;
    if (const auto found = css_index_.by_class.find(classes.substr(begin, i - begin));
        found != css_index_.by_class.end()) {
      for (uint32_t rule : found->second) {
        if (css_[rule].tag.empty() || css_[rule].tag == tag) matched_.push_back(rule);
      }
    }
  }
  if (!tag.empty()) add(css_index_.by_tag, tag);
  matched_.insert(matched_.end(), css_index_.universal.begin(), css_index_.universal.end());
  // A class named twice matches once; the rules then apply in their order.
  std::sort(matched_.begin(), matched_.end());
  matched_.erase(std::unique(matched_.begin(), matched_.end()), matched_.end());
  for (uint32_t rule : matched_) {
    for (const auto& [property, value] : css_[rule].declarations) declared.Set(property, value);
  }
}

Declared Reader::Declare(pugi::xml_node node) {
  Declared declared;
  for (pugi::xml_attribute a : node.attributes()) {
    // As attribute lookup by name would, the first of a repeated name counts.
    if (const int property = AttributeProperty(a.name());
        property >= 0 && !declared.present[property]) {
      declared.Set(property, Trim(a.value()));
    }
  }
  if (!css_.empty()) MatchCss(node, declared);
  try {
    DeclarationScanner scanner(node.attribute("style").value());
    std::string_view name, value;
    while (scanner.Next(name, value)) {
      if (const int property = DeclarationProperty(name); property >= 0) {
        declared.Set(property, value);
      }
    }
  } catch (const SvgValueError& e) {
    Fail(node, std::string("style: ") + e.what());
  }
  return declared;
}

bool Reader::ApplyStyle(pugi::xml_node node, const Declared& declared, Style& style) {
  bool visible = true;
  for (int property = 0; property < kPropertyCount; ++property) {
    if (!declared.present[property]) continue;
    const std::string_view value = declared.value[property];
    if (value == "inherit") continue;
    try {
      switch (property) {
        case kFill:
          style.fill = ParsePaint(value);
          break;
        case kStroke:
          style.stroke = ParsePaint(value);
          break;
        case kColor:
          style.color = ParseColor(value);
          break;
        case kFillRule:
        case kClipRule:
          if (value != "evenodd" && value != "nonzero") {
            throw SvgValueError("bad rule '" + std::string(value) + "'");
          }
          (property == kFillRule ? style.evenodd : style.clip_evenodd) = value == "evenodd";
          break;
        case kTextAnchor:
          style.text_anchor = value == "middle" ? TextAnchor::Middle
                              : value == "end"  ? TextAnchor::End
                                                : TextAnchor::Start;
          break;
        case kDisplay:
          visible = value != "none";
          break;
        case kFontSize: {
          static constexpr std::pair<std::string_view, double> kKeywords[] = {
              {"xx-small", 9}, {"x-small", 10}, {"small", 13},   {"medium", 16},
              {"large", 18},   {"x-large", 24}, {"xx-large", 32}};
          const auto keyword = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                            [&](const auto& k) { return k.first == value; });
          if (keyword != std::end(kKeywords)) {
            style.font_size = keyword->second;
          } else if (value == "smaller" || value == "larger") {
            style.font_size *= value == "larger" ? 1.2 : 1 / 1.2;
          } else {
            const Length length = ParseLength(value);
            if (length.unit == "%") {
              style.font_size *= length.value / 100.0;
            } else {
              style.font_size = ToUser(node, "font-size", length, Axis::kNeither, style.font_size);
            }
          }
          if (!std::isfinite(style.font_size)) throw SvgValueError("out of range");
          break;
        }
        default:
          break;  // clip-path is the walk's business
      }
    } catch (const SvgValueError& e) {
      Fail(node, std::string(kPropertyNames[property]) + ": " + e.what());
    }
  }
  return visible;
}

Context Reader::ChildContext(pugi::xml_node node, const Context& parent, bool& visible,
                             Declared* declared_out) {
  Context ctx = parent;
  const Declared declared = Declare(node);
  visible = ApplyStyle(node, declared, ctx.style);
  if (pugi::xml_attribute t = node.attribute("transform")) {
    try {
      ctx.ctm = parent.ctm.After(ParseTransform(t.value()));
    } catch (const SvgSyntaxError& e) {
      Fail(node, "bad transform at character " + std::to_string(e.Offset() + 1) + ": " + e.what());
    }
    CheckFinite(node, ctx.ctm, "transform");
  }
  if (declared_out != nullptr) *declared_out = declared;
  return ctx;
}

double Reader::ToUser(pugi::xml_node node, const char* what, const Length& length, Axis axis,
                      double font_size) {
  double user = 0;
  if (length.unit == "%") {
    const double reference = axis == Axis::kHorizontal ? viewport_width_
                             : axis == Axis::kVertical
                                 ? viewport_height_
                                 : std::hypot(viewport_width_, viewport_height_) / std::sqrt(2.0);
    user = length.value / 100.0 * reference;
  } else if (length.unit == "em") {
    user = length.value * font_size;
  } else if (length.unit == "ex") {
    user = length.value * font_size / 2;
  } else {
    const auto per_unit = PixelsPerUnit(length.unit);
    if (!per_unit) {
      Fail(node, std::string(what) + ": unknown unit '" + std::string(length.unit) + "'");
    }
    user = length.value * *per_unit;
  }
  if (!std::isfinite(user)) Fail(node, std::string(what) + ": out of range");
  return user;
}

double Reader::LengthAttr(pugi::xml_node node, const char* name, double fallback, Axis axis,
                          const Style& style) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a || Trim(a.value()) == "auto") return fallback;
  try {
    return ToUser(node, name, ParseLength(a.value()), axis, style.font_size);
  } catch (const SvgValueError& e) {
    Fail(node, std::string(name) + ": " + e.what());
  }
}

std::string Reader::NameOf(pugi::xml_node node) const {
  if (const char* id = node.attribute("id").value(); *id) return id;
  return node.attribute("inkscape:label").value();
}

bool Reader::IsLayer(pugi::xml_node node) const {
  return Local(node) == "g" &&
         std::string_view(node.attribute("inkscape:groupmode").value()) == "layer";
}

pugi::xml_node Reader::ParseRoot() {
  const pugi::xml_parse_result parsed = xml_.load_buffer(
      text_.data(), text_.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) FailAtOffset(parsed.offset, std::string("malformed XML: ") + parsed.description());
  const pugi::xml_node root = xml_.document_element();
  if (!root || Local(root) != "svg") {
    FailAtOffset(root && root.offset_debug() > 0 ? root.offset_debug() - 1 : 0,
                 std::string("not an SVG document (the root element is <") +
                     (root ? root.name() : "") + ">)");
  }
  return root;
}

std::vector<double> Reader::ReadViewBox(pugi::xml_node root) const {
  std::vector<double> view_box;
  pugi::xml_attribute vb = root.attribute("viewBox");
  if (!vb) return view_box;
  try {
    view_box = ParseNumberList(vb.value());
  } catch (const SvgSyntaxError& e) {
    Fail(root, std::string("viewBox: ") + e.what());
  }
  if (view_box.size() != 4) Fail(root, "viewBox needs four numbers");
  if (view_box[2] <= 0 || view_box[3] <= 0) Fail(root, "viewBox width and height must be positive");
  return view_box;
}

double Reader::CanvasSize(pugi::xml_node root, const char* name, double from_view_box,
                          bool has_view_box, double default_px) const {
  pugi::xml_attribute a = root.attribute(name);
  Length length;
  if (a) {
    try {
      length = ParseLength(a.value());
    } catch (const SvgValueError& e) {
      Fail(root, std::string(name) + ": " + e.what());
    }
  }
  if (!a || length.unit == "%") {
    return (has_view_box ? from_view_box : default_px) * kPointsPerPixel;
  }
  if (length.unit == "em" || length.unit == "ex") {
    length.value *= kDefaultFontSize / (length.unit == "ex" ? 2 : 1);
    length.unit = "px";
  }
  if (length.value <= 0) Fail(root, std::string(name) + " must be positive");
  const double points = length.value * *PointsPerUnit(length.unit);
  if (!std::isfinite(points)) Fail(root, std::string(name) + ": out of range");
  return points;
}

Affine Reader::ViewBoxTransform(pugi::xml_node root, const std::vector<double>& view_box,
                                double width, double height) const {
  double sx = width / view_box[2], sy = height / view_box[3];
  double ax = 0.5, ay = 0.5;
  std::istringstream par(root.attribute("preserveAspectRatio").value());
  std::string align = "xMidYMid", mode = "meet";
  par >> align;
  if (align == "defer") par >> align;
  par >> mode;
  if (align != "none") {
    if (align.size() != 8 || align[0] != 'x' || align[4] != 'Y') {
      Fail(root, "bad preserveAspectRatio '" + align + "'");
    }
    auto where = [&](std::string_view part) {
      if (part == "Min") return 0.0;
      if (part == "Mid") return 0.5;
      if (part == "Max") return 1.0;
      Fail(root, "bad preserveAspectRatio '" + align + "'");
    };
    ax = where(std::string_view(align).substr(1, 3));
    ay = where(std::string_view(align).substr(5, 3));
    const double s = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
  }
  const double tx = -view_box[0] * sx + (align == "none" ? 0 : (width - view_box[2] * sx) * ax);
  const double ty = -view_box[1] * sy + (align == "none" ? 0 : (height - view_box[3] * sy) * ay);
  return Affine{sx, 0, 0, sy, tx, ty};
}

void Reader::RecordRootLayout(pugi::xml_node root, const Affine& frame) {
  if (layout_ == nullptr) return;
  layout_->root_frame = frame;
  layout_->root_begin = static_cast<size_t>(root.offset_debug() - 1);
  layout_->root_name = root.name();
  for (pugi::xml_attribute a : root.attributes()) {
    const std::string_view name = a.name();
    if (name == "xmlns") layout_->root_namespaces.emplace_back("", a.value());
    if (name.starts_with("xmlns:")) {
      layout_->root_namespaces.emplace_back(std::string(name.substr(6)), a.value());
    }
  }
  FindId("");
  for (const auto& entry : ids_) layout_->ids.emplace(entry.first);
}

std::shared_ptr<Document> Reader::Read() {
  const pugi::xml_node root = ParseRoot();
  CollectCss();

  // The canvas: width and height in absolute units, the viewBox in user units.
  const std::vector<double> view_box = ReadViewBox(root);
  const bool has_view_box = !view_box.empty();
  const double width = CanvasSize(root, "width", has_view_box ? view_box[2] : 0, has_view_box, 300);
  const double height =
      CanvasSize(root, "height", has_view_box ? view_box[3] : 0, has_view_box, 150);

  Affine viewport = Affine::Scale(kPointsPerPixel, kPointsPerPixel);
  viewport_width_ = width / kPointsPerPixel;
  viewport_height_ = height / kPointsPerPixel;
  if (has_view_box) {
    viewport_width_ = view_box[2];
    viewport_height_ = view_box[3];
    viewport = ViewBoxTransform(root, view_box, width, height);
  }
  const Affine flip{1, 0, 0, -1, 0, height};

  doc_ = std::make_shared<Document>(file_name_);
  doc_->AddArtboard("Artboard 1", HostRect{0, height, width, 0, false});

  Context root_ctx;
  root_ctx.ctm = flip.After(viewport);
  CheckFinite(root, root_ctx.ctm, "viewBox");
  RecordRootLayout(root, root_ctx.ctm);
  bool visible = true;
  root_ctx = ChildContext(root, root_ctx, visible);
  root_ctx.ctm = flip.After(viewport);  // a transform on the root is not part of SVG 1.1
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element) WalkRootChild(child, root_ctx);
  }
  if (doc_->layers.empty()) doc_->AddLayer("Layer 1");
  return std::move(doc_);
}

void Reader::WalkRootChild(pugi::xml_node node, const Context& ctx) {
  if (IsLayer(node)) {
    // Layers nest as groups do and count towards the same limits.
    Count(node, 1);
    CheckNesting(node);
    const NestingLevel level(depth_);
    bool visible = true;
    const Context layer_ctx = ChildContext(node, ctx, visible);
    if (!visible) return;
    std::string name = node.attribute("inkscape:label").value();
    if (name.empty()) name = node.attribute("id").value();
    if (name.empty()) name = "Layer " + std::to_string(doc_->layers.size() + 1);
    auto layer = doc_->AddLayer(name);
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (IsLayer(child)) {
        WalkRootChild(child, layer_ctx);  // a sub-layer is a layer of its own
      } else {
        WalkElement(child, layer_ctx, layer->items);
      }
    }
    return;
  }
  std::vector<PageItemRef>& items = loose_items_;
  items.clear();
  WalkElement(node, ctx, items);
  if (items.empty()) return;
  if (!loose_layer_) {
    loose_layer_ = doc_->AddLayer("Layer " + std::to_string(doc_->layers.size() + 1));
  }
  loose_layer_->items.insert(loose_layer_->items.end(), std::make_move_iterator(items.begin()),
                             std::make_move_iterator(items.end()));
  items.clear();
}

void Reader::WalkChildren(pugi::xml_node parent, const Context& ctx,
                          std::vector<PageItemRef>& out) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element) WalkElement(child, ctx, out);
  }
}

void Reader::WalkElement(pugi::xml_node node, const Context& parent,
                         std::vector<PageItemRef>& out) {
  Count(node, 1);
  const Tag tag = TagOf(Local(node));
  if (tag == Tag::Other) return;  // definitions, metadata and unknown elements
  CheckNesting(node);
  const NestingLevel level(depth_);
  bool visible = true;
  Declared declared;
  Context ctx = ChildContext(node, parent, visible, &declared);
  if (!visible) return;

  if (tag == Tag::Svg) {  // a nested viewport: its position, then its own user space
    const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, ctx.style);
    const double y = LengthAttr(node, "y", 0, Axis::kVertical, ctx.style);
    ctx.ctm = ctx.ctm.After(Affine::Translate(x, y));
    if (pugi::xml_attribute vb = node.attribute("viewBox")) {
      double box[4];
      size_t count = 0;
      try {
        count = ParseNumbers(vb.value(), box, std::size(box));
      } catch (const SvgSyntaxError& e) {
        Fail(node, std::string("viewBox: ") + e.what());
      }
      if (count != 4 || box[2] <= 0 || box[3] <= 0) Fail(node, "bad viewBox");
      const double w = LengthAttr(node, "width", box[2], Axis::kHorizontal, ctx.style);
      const double h = LengthAttr(node, "height", box[3], Axis::kVertical, ctx.style);
      const double s = std::min(w / box[2], h / box[3]);
      ctx.ctm = ctx.ctm.After(Affine{s, 0, 0, s, -box[0] * s + (w - box[2] * s) / 2,
                                     -box[1] * s + (h - box[3] * s) / 2});
    }
    CheckFinite(node, ctx.ctm, "viewBox");
  }

  PageItemRef item = MakeElementItem(node, ctx, tag);
  if (!item) return;
  if (declared.present[kClipPath] && declared.value[kClipPath] != "none") {
    if (PageItemRef clipped = ClipItem(node, ctx, item, declared.value[kClipPath])) item = clipped;
  }
  // What a <use> copies is the <use> element's, not that of the elements copied.
  if (using_.empty()) {
    item->source_element = node.offset_debug() - 1;
    if (layout_ != nullptr) layout_->parent_frames.emplace(item->source_element, parent.ctm);
  } else {
    item->source_element = kPartOfElement;
  }
  out.push_back(std::move(item));
}

PageItemRef Reader::MakeElementItem(pugi::xml_node node, const Context& ctx, Tag tag) {
  if (tag == Tag::G || tag == Tag::A || tag == Tag::Switch || tag == Tag::Svg) {
    auto group = std::make_shared<GroupItem>();
    group->name = NameOf(node);
    WalkChildren(node, ctx, group->members);
    return group;
  }
  if (tag == Tag::Use) {
    std::string_view href = node.attribute("href").value();
    if (href.empty()) href = node.attribute("xlink:href").value();
    if (href.size() < 2 || href[0] != '#') Fail(node, "use needs a reference into this file");
    const std::string_view id = href.substr(1);
    const pugi::xml_node target = FindId(id);
    if (!target) Fail(node, "use refers to a missing element '" + std::string(id) + "'");
    if (!using_.insert(id).second) {
      Fail(node, "use refers to itself through '" + std::string(id) + "'");
    }
    if (using_.size() == 1) outer_use_ = node;
    Context use_ctx = ctx;
    use_ctx.ctm =
        ctx.ctm.After(Affine::Translate(LengthAttr(node, "x", 0, Axis::kHorizontal, ctx.style),
                                        LengthAttr(node, "y", 0, Axis::kVertical, ctx.style)));
    CheckFinite(node, use_ctx.ctm, "x, y");
    std::vector<PageItemRef> made;
    if (Local(target) == "symbol") {
      auto group = std::make_shared<GroupItem>();
      bool visible = true;
      const Context symbol_ctx = ChildContext(target, use_ctx, visible);
      WalkChildren(target, symbol_ctx, group->members);
      made.push_back(group);
    } else {
      WalkElement(target, use_ctx, made);
    }
    using_.erase(id);
    if (using_.empty()) outer_use_ = pugi::xml_node();
    if (made.empty()) return {};
    if (const std::string name = NameOf(node); !name.empty()) made.front()->name = name;
    return made.front();
  }
  if (tag == Tag::Text) return TextItem(node, ctx);
  if (tag == Tag::Image) return ImageItem(node, ctx);
  bool evenodd = ctx.style.evenodd;
  std::vector<SubPath> subpaths = ShapeSubPaths(node, tag, ctx);
  if (subpaths.empty()) return {};
  return ItemFromSubPaths(std::move(subpaths), ctx, NameOf(node), evenodd);
}

std::vector<SubPath> Reader::PathDataSubPaths(pugi::xml_node node) const {
  const std::string_view d = node.attribute("d").value();
  try {
    return ParsePathData(d);
  } catch (const SvgSyntaxError& e) {
    Fail(node,
         "bad path data at character " + std::to_string(e.Offset() + 1) + " of d: " + e.what());
  }
}

std::vector<SubPath> Reader::RectSubPaths(pugi::xml_node node, const Style& s) {
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s),
               y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  const double w = LengthAttr(node, "width", 0, Axis::kHorizontal, s),
               h = LengthAttr(node, "height", 0, Axis::kVertical, s);
  if (w < 0 || h < 0) Fail(node, "negative width or height");
  if (w == 0 || h == 0) return {};
  double rx = LengthAttr(node, "rx", -1, Axis::kHorizontal, s),
         ry = LengthAttr(node, "ry", -1, Axis::kVertical, s);
  if ((node.attribute("rx") && rx < 0 && Trim(node.attribute("rx").value()) != "auto") ||
      (node.attribute("ry") && ry < 0 && Trim(node.attribute("ry").value()) != "auto")) {
    Fail(node, "negative corner radius");
  }
  if (rx < 0) rx = ry < 0 ? 0 : ry;
  if (ry < 0) ry = rx;
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  PathBuilder b;
  if (rx == 0 || ry == 0) {
    b.MoveTo({x, y});
    b.LineTo({x + w, y});
    b.LineTo({x + w, y + h});
    b.LineTo({x, y + h});
    b.Close();
    return b.Finish();
  }
  const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
  b.MoveTo({x + rx, y});
  b.LineTo({x + w - rx, y});
  b.CurveTo({x + w - rx + kx, y}, {x + w, y + ry - ky}, {x + w, y + ry});
  b.LineTo({x + w, y + h - ry});
  b.CurveTo({x + w, y + h - ry + ky}, {x + w - rx + kx, y + h}, {x + w - rx, y + h});
  b.LineTo({x + rx, y + h});
  b.CurveTo({x + rx - kx, y + h}, {x, y + h - ry + ky}, {x, y + h - ry});
  b.LineTo({x, y + ry});
  b.CurveTo({x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y});
  b.Close();
  return b.Finish();
}

std::vector<SubPath> Reader::EllipseSubPaths(pugi::xml_node node, Tag tag, const Style& s) {
  const double cx = LengthAttr(node, "cx", 0, Axis::kHorizontal, s),
               cy = LengthAttr(node, "cy", 0, Axis::kVertical, s);
  double rx, ry;
  if (tag == Tag::Circle) {
    rx = ry = LengthAttr(node, "r", 0, Axis::kNeither, s);
  } else {
    rx = LengthAttr(node, "rx", -1, Axis::kHorizontal, s);
    ry = LengthAttr(node, "ry", -1, Axis::kVertical, s);
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
  }
  if (rx < 0 || ry < 0) Fail(node, "negative radius");
  if (rx == 0 || ry == 0) return {};
  const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
  PathBuilder b;
  b.MoveTo({cx + rx, cy});
  b.CurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  b.CurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  b.CurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  b.CurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  b.Close();
  return b.Finish();
}

std::vector<SubPath> Reader::LineSubPaths(pugi::xml_node node, const Style& s) {
  PathBuilder b;
  b.MoveTo({LengthAttr(node, "x1", 0, Axis::kHorizontal, s),
            LengthAttr(node, "y1", 0, Axis::kVertical, s)});
  b.LineTo({LengthAttr(node, "x2", 0, Axis::kHorizontal, s),
            LengthAttr(node, "y2", 0, Axis::kVertical, s)});
  return b.Finish();
}

std::vector<SubPath> Reader::PolySubPaths(pugi::xml_node node, Tag tag) const {
  std::vector<double> values;
  try {
    values = ParseNumberList(node.attribute("points").value());
  } catch (const SvgSyntaxError& e) {
    Fail(node, "bad points at character " + std::to_string(e.Offset() + 1) + ": " + e.what());
  }
  if (values.size() % 2 != 0) Fail(node, "points needs pairs of numbers");
  if (values.empty()) return {};
  PathBuilder b;
  b.MoveTo({values[0], values[1]});
  for (size_t i = 2; i < values.size(); i += 2) b.LineTo({values[i], values[i + 1]});
  if (tag == Tag::Polygon) b.Close();
  return b.Finish();
}

void Reader::ToCanvas(pugi::xml_node node, std::vector<SubPath>& subpaths, const Context& ctx) {
  for (SubPath& sp : subpaths) {
    Count(node, sp.nodes.size());
    for (BezierNode& n : sp.nodes) {
      n.anchor = ctx.ctm.Apply(n.anchor);
      n.left = ctx.ctm.Apply(n.left);
      n.right = ctx.ctm.Apply(n.right);
      if (!AllFinite({n.anchor.x, n.anchor.y, n.left.x, n.left.y, n.right.x, n.right.y})) {
        Fail(node, "coordinates out of range");
      }
    }
  }
}

std::vector<SubPath> Reader::ShapeSubPaths(pugi::xml_node node, Tag tag, const Context& ctx) {
  std::vector<SubPath> subpaths;
  switch (tag) {
    case Tag::Path:
      subpaths = PathDataSubPaths(node);
      break;
    case Tag::Rect:
      subpaths = RectSubPaths(node, ctx.style);
      break;
    case Tag::Circle:
    case Tag::Ellipse:
      subpaths = EllipseSubPaths(node, tag, ctx.style);
      break;
    case Tag::Line:
      subpaths = LineSubPaths(node, ctx.style);
      break;
    case Tag::Polyline:
    case Tag::Polygon:
      subpaths = PolySubPaths(node, tag);
      break;
    default:
      break;
  }
  ToCanvas(node, subpaths, ctx);
  return subpaths;
}

PageItemRef Reader::ItemFromSubPaths(std::vector<SubPath> subpaths, const Context& ctx,
                                     const std::string& name, bool evenodd) {
  auto make_path = [&](SubPath& sp) {
    auto path = std::make_shared<PathItem>();
    path->source_element = kPartOfElement;
    path->SetNodes(sp.nodes);
    path->closed = sp.closed;
    path->evenodd = evenodd;
    ApplyPaint(*path, ctx);
    return path;
  };
  if (subpaths.size() == 1) {
    auto path = make_path(subpaths[0]);
    path->name = name;
    return path;
  }
  auto compound = std::make_shared<CompoundPathItem>();
  compound->name = name;
  ApplyPaint(*compound, ctx);
  for (SubPath& sp : subpaths) compound->paths.push_back(make_path(sp));
  return compound;
}

PageItemRef Reader::TextItem(pugi::xml_node node, const Context& ctx) {
  const Style& s = ctx.style;
  auto first_of = [&](const char* name, Axis axis) {
    std::string_view value = Trim(node.attribute(name).value());
    value = value.substr(0, value.find_first_of(", \t\r\n"));  // the first of a list
    if (value.empty()) return 0.0;
    try {
      return ToUser(node, name, ParseLength(value), axis, s.font_size);
    } catch (const SvgValueError& e) {
      Fail(node, std::string(name) + ": " + e.what());
    }
  };
  const double x = first_of("x", Axis::kHorizontal), y = first_of("y", Axis::kVertical);
  // The text of the element and its tspans, blanks collapsed.
  std::string contents;
  size_t visited = 0;
  WalkTree(node, [&contents, &visited](pugi::xml_node n) {
    ++visited;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      for (const char* c = n.value(); *c != '\0'; ++c) {
        const bool blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
        if (blank) {
          if (!contents.empty() && contents.back() != ' ') contents += ' ';
        } else {
          contents += *c;
        }
      }
      return false;
    }
    return n.type() == pugi::node_element && Local(n) == "tspan";
  });
  if (!contents.empty() && contents.back() == ' ') contents.pop_back();
  Count(node, visited + contents.size());
  size_t characters = 0;
  for (unsigned char c : contents) characters += (c & 0xC0) != 0x80;

  const double fs = s.font_size;
  const double advance = node.attribute("textLength")
                             ? LengthAttr(node, "textLength", 0, Axis::kHorizontal, s)
                             : kTextAdvance * fs * double(characters);
  double left = x;
  if (s.text_anchor == TextAnchor::Middle) left -= advance / 2;
  if (s.text_anchor == TextAnchor::End) left -= advance;
  HostRect box;
  for (HostPoint corner :
       {HostPoint{left, y - kTextAscent * fs}, HostPoint{left + advance, y - kTextAscent * fs},
        HostPoint{left + advance, y + kTextDescent * fs}, HostPoint{left, y + kTextDescent * fs}}) {
    box.Include(ctx.ctm.Apply(corner));
  }
  CheckFinite(node, box);
  int32_t kind = static_cast<int32_t>(PageItemKind::TextFrame);
  if (pugi::xml_attribute k = node.attribute("norv:kind")) kind = k.as_int(kind);
  auto item = std::make_shared<OtherItem>(kind, box);
  item->name = NameOf(node);
  item->contents = std::move(contents);
  ApplyPaint(*item, ctx);
  return item;
}

PageItemRef Reader::ImageItem(pugi::xml_node node, const Context& ctx) {
  const Style& s = ctx.style;
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s),
               y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  const double w = LengthAttr(node, "width", 0, Axis::kHorizontal, s),
               h = LengthAttr(node, "height", 0, Axis::kVertical, s);
  if (w < 0 || h < 0) Fail(node, "negative width or height");
  if (w == 0 || h == 0) return {};
  HostRect box;
  for (HostPoint corner :
       {HostPoint{x, y}, HostPoint{x + w, y}, HostPoint{x + w, y + h}, HostPoint{x, y + h}}) {
    box.Include(ctx.ctm.Apply(corner));
  }
  CheckFinite(node, box);
  int32_t kind = static_cast<int32_t>(PageItemKind::Placed);
  if (pugi::xml_attribute k = node.attribute("norv:kind")) kind = k.as_int(kind);
  auto item = std::make_shared<OtherItem>(kind, box);
  item->name = NameOf(node);
  item->file = node.attribute("href") ? node.attribute("href").value()
                                      : node.attribute("xlink:href").value();
  return item;
}

PageItemRef Reader::ClipItem(pugi::xml_node node, const Context& ctx, const PageItemRef& content,
                             std::string_view value) {
  const size_t open = value.find('#'), close = value.find(')');
  if (value.substr(0, 4) != "url(" || open == std::string_view::npos ||
      close == std::string_view::npos || close < open) {
    Fail(node, "clip-path: expected url(#id) in '" + std::string(value) + "'");
  }
  std::string_view id = Trim(value.substr(open + 1, close - open - 1));
  if (!id.empty() && (id.back() == '"' || id.back() == '\'')) id.remove_suffix(1);
  const pugi::xml_node clip = FindId(id);
  // A reference to something that is not a clip path means no clipping.
  if (!clip || Local(clip) != "clipPath") return {};
  Context clip_ctx = ctx;
  if (std::string_view(clip.attribute("clipPathUnits").value()) == "objectBoundingBox") {
    // The unit square maps onto the content's box.
    const HostRect box = content->Bounds();
    clip_ctx.ctm = Affine{box.Width(), 0, 0, -box.Height(), box.left, box.top};
  }
  bool visible = true;
  clip_ctx = ChildContext(clip, clip_ctx, visible);
  std::vector<SubPath> subpaths;
  for (pugi::xml_node child : clip.children()) {
    if (child.type() != pugi::node_element) continue;
    Count(child, 1);
    bool child_visible = true;
    const Context child_ctx = ChildContext(child, clip_ctx, child_visible);
    if (!child_visible) continue;
    const Tag tag = TagOf(Local(child));
    std::vector<SubPath> more;
    if (tag == Tag::Text) {
      const HostRect box = TextItem(child, child_ctx)->Bounds();
      PathBuilder b;
      b.MoveTo({box.left, box.bottom});
      b.LineTo({box.right, box.bottom});
      b.LineTo({box.right, box.top});
      b.LineTo({box.left, box.top});
      b.Close();
      more = b.Finish();
    } else {
      more = ShapeSubPaths(child, tag, child_ctx);
    }
    subpaths.insert(subpaths.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
  }
  if (subpaths.empty()) Fail(node, "clip path '" + std::string(id) + "' has no shape");
  Context unpainted = clip_ctx;
  unpainted.style.fill = {};
  unpainted.style.stroke = {};
  PageItemRef clip_item = ItemFromSubPaths(std::move(subpaths), unpainted, std::string(id),
                                           clip_ctx.style.clip_evenodd);
  clip_item->source_element = kPartOfElement;

  auto group = std::dynamic_pointer_cast<GroupItem>(content);
  if (group && !group->clipped) {
    group->members.insert(group->members.begin(), clip_item);
    group->clipped = true;
    return group;
  }
  content->source_element = kPartOfElement;
  auto wrapper = std::make_shared<GroupItem>();
  wrapper->clipped = true;
  wrapper->members = {clip_item, content};
  return wrapper;
}

ColorRef Reader::MakeColor(const ColorSpec& color) {
  switch (color.model) {
    case ColorSpec::Model::Rgb:
      return std::make_shared<RgbColor>(color.v[0], color.v[1], color.v[2]);
    case ColorSpec::Model::Cmyk:
      return std::make_shared<CmykColor>(color.v[0], color.v[1], color.v[2], color.v[3]);
    case ColorSpec::Model::Gray:
      return std::make_shared<GrayColor>(color.v[0]);
  }
  return {};
}

ColorRef Reader::MakePaint(const Paint& paint, const Style& style, bool& painted) {
  painted = false;
  switch (paint.kind) {
    case Paint::Kind::None:
      return {};
    case Paint::Kind::Color:
      painted = true;
      return MakeColor(paint.color);
    case Paint::Kind::CurrentColor:
      if (!style.color) return {};
      painted = true;
      return MakeColor(*style.color);
    case Paint::Kind::Reference: {
      if (const pugi::xml_node found = FindId(paint.reference)) {
        const std::string_view tag = Local(found);
        if (tag == "linearGradient" || tag == "radialGradient" || tag == "pattern") {
          painted = true;
          return std::make_shared<GradientColor>(std::string(paint.reference));
        }
      }
      if (!paint.fallback) return {};
      painted = true;
      return MakeColor(*paint.fallback);
    }
  }
  return {};
}

void Reader::ApplyPaint(PageItem& item, const Context& ctx) {
  item.fill_color = MakePaint(ctx.style.fill, ctx.style, item.filled);
  item.stroke_color = MakePaint(ctx.style.stroke, ctx.style, item.stroked);
}

}  // namespace

namespace {

// One reading gives the document and its layout; the layout keeps copies of
// the items as read, apart from those automation will change.
std::shared_ptr<Document> ReadKeepingSource(std::shared_ptr<const std::string> text,
                                            const std::string& file_name) {
  auto layout = std::make_shared<SvgSourceLayout>();
  Reader reader(*text, file_name, layout.get());
  auto document = reader.Read();
  layout->document = std::make_shared<Document>(file_name);
  for (const auto& layer : document->layers) {
    auto copy = std::make_shared<Layer>(layer->name);
    copy->items.reserve(layer->items.size());
    for (const auto& item : layer->items) copy->items.push_back(CopyPageItem(*item));
    layout->document->layers.push_back(std::move(copy));
  }
  layout->text = text.get();
  document->source = std::move(text);
  document->source_layout = std::move(layout);
  return document;
}

}  // namespace

std::shared_ptr<Document> ReadSvgText(std::string_view text, const std::string& file_name,
                                      bool keep_source) {
  if (keep_source) return ReadKeepingSource(std::make_shared<const std::string>(text), file_name);
  return Reader(text, file_name).Read();
}

std::shared_ptr<Document> ReadSvgFile(const std::filesystem::path& path, uint64_t max_file_bytes,
                                      bool keep_source) {
  std::string text = ReadInputFile(path, max_file_bytes);
  RefuseOtherFileKinds(text, path.string());
  if (keep_source) {
    return ReadKeepingSource(std::make_shared<const std::string>(std::move(text)), path.string());
  }
  return ReadSvgText(text, path.string(), false);
}

SvgSourceLayout ReadSvgLayout(std::string_view text, const std::string& file_name) {
  SvgSourceLayout layout;
  Reader reader(text, file_name, &layout);
  layout.document = reader.Read();
  return layout;
}

}  // namespace norv::hostapp
