// The SVG reader's insides, shared by its files (svg_reader*.cpp): the
// bounds it reads within, the elements and properties it knows, the
// cascade's records and the Reader itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "hostapp/input_file.h"
#include "hostapp/page_item_copy.h"
#include "hostapp/svg_entities.h"
#include "hostapp/svg_path_data.h"
#include "hostapp/svg_reader.h"
#include "hostapp/svg_style.h"
#include "platform/base/errors.h"

namespace norv::hostapp::svg_reading {

constexpr double kPointsPerPixel = kPointsPerInch / kPixelsPerInch;  // 0.75
// Magic number of a quarter circle drawn as one cubic: 4/3 (sqrt(2) - 1).
constexpr double kCircleHandle = 0.5522847498307936;
constexpr double kDefaultFontSize = 16.0;  // CSS pixels
// Deeper nesting than any drawing program writes is refused rather than
// risking the stack.
constexpr int kMaxNesting = 256;
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// The user's language, for systemLanguage.
constexpr std::string_view kUserLanguage = "en";
// What a file left out is listed up to this many items.
constexpr size_t kMaxReported = 200;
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

inline Tag TagOf(std::string_view local) {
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
  kOverflow,
  kStroke,
  kTextAnchor,
  kTransform,
  kTransformOrigin,
  kVisibility,
  kPropertyCount
};
constexpr std::string_view kPropertyNames[kPropertyCount] = {
    "clip-path", "clip-rule",        "color",     "display", "fill",
    "fill-rule", "font-size",        "overflow",  "stroke",  "text-anchor",
    "transform", "transform-origin", "visibility"};

inline int DeclarationProperty(std::string_view name) {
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
  bool css[kPropertyCount] = {};  // from a style sheet or style attribute, in CSS syntax

  void Set(int property, std::string_view v, bool from_css = true) {
    value[property] = v;
    present[property] = true;
    css[property] = from_css;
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
  bool hidden = false;  // visibility: hidden or collapse; children may show again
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

// What the rules of one selector declare, merged in the order they apply:
// for each property the value of the last rule and that rule's place in the
// order, so that an element takes from several selectors the value of the
// rule that applies last, whatever the number of rules.
struct MergedRules {
  std::string_view value[kPropertyCount];
  int64_t order[kPropertyCount];  // -1 when no rule declares the property

  MergedRules() { std::fill(std::begin(order), std::end(order), -1); }
  void Add(const CssRule& rule, int64_t at) {
    for (const auto& [property, v] : rule.declarations) {
      value[property] = v;
      order[property] = at;
    }
  }
};

struct ClassRules {
  MergedRules any_tag;                                       // .class
  std::unordered_map<std::string_view, MergedRules> by_tag;  // tag.class
};

// The rules by what their selector names, so an element is matched against
// its own selectors only, in time independent of the number of rules.
struct CssIndex {
  std::unordered_map<std::string_view, MergedRules> by_id;
  std::unordered_map<std::string_view, ClassRules> by_class;
  std::unordered_map<std::string_view, MergedRules> by_tag;
  MergedRules universal;
};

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

// Thrown to leave one element out: the walk reports it with its place and
// goes on with the element's next sibling.
struct LeftOut {
  pugi::xml_node node;
  std::string message;
};

// Thrown from a <use> whose copy leads back to an element being copied; the
// <use> that started the loop catches it and is left out.
struct RecursiveUse {
  std::string_view id;
};

// Restores a value when the scope ends, however it ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& value) : value_(value), saved_(value) {}
  ~Restore() { value_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& value_;
  T saved_;
};

// What a percentage length is a percentage of: the viewport's width, its
// height, or its normalised diagonal (radii, font sizes).
enum class Axis { kHorizontal, kVertical, kNeither };

class Reader {
 public:
  Reader(std::string_view text, std::string file_name, SvgSourceLayout* layout = nullptr,
         SvgReadStatistics* stats = nullptr, size_t max_parts = kDefaultMaxSvgParts)
      : text_(text),
        file_name_(std::move(file_name)),
        layout_(layout),
        stats_(stats),
        max_parts_(max_parts) {}

  std::shared_ptr<Document> Read();

 private:
  // The steps of Read: the XML and its root, the canvas and its frame, the
  // source's layout for the writer, then the walk.
  pugi::xml_node ParseRoot();
  // Refuses a file whose <use> copies would make it larger than max_parts_,
  // before anything is made.
  void CheckExpansion(pugi::xml_node root);
  struct ViewBox {
    double box[4] = {0, 0, 0, 0};
    bool valid = false;  // four numbers, width and height positive
    bool empty = false;  // a width or height of zero: nothing of the element shows
  };
  ViewBox ReadViewBox(pugi::xml_node node);
  double CanvasSize(pugi::xml_node root, const char* name, const ViewBox& view_box,
                    double from_view_box, double default_px, bool& empty);
  Affine ViewBoxTransform(pugi::xml_node node, const ViewBox& view_box, double width,
                          double height);
  void RecordRootLayout(pugi::xml_node root, const Affine& frame);

  [[noreturn]] void Fail(pugi::xml_node node, const std::string& message) const;
  [[noreturn]] void FailAtOffset(ptrdiff_t offset, const std::string& message) const;
  [[noreturn]] static void Skip(pugi::xml_node node, const std::string& message) {
    throw LeftOut{node, message};
  }
  // Notes what was left out or read at its initial value, once per place and text.
  void Warn(pugi::xml_node node, const std::string& message);
  std::string Where(ptrdiff_t offset) const;
  std::string Describe(pugi::xml_node node) const;
  void CheckNesting(pugi::xml_node node) const;
  void Count(pugi::xml_node node, size_t parts);
  void CheckFinite(pugi::xml_node node, const Affine& m, const char* what) const;
  void CheckFinite(pugi::xml_node node, const HostRect& box) const;

  // The element's name in the SVG vocabulary, empty for another vocabulary's.
  std::string_view Local(pugi::xml_node node) const;
  // systemLanguage and requiredExtensions.
  bool ConditionsHold(pugi::xml_node node) const;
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
  HostPoint TransformOrigin(pugi::xml_node node, std::string_view value, const Style& style);
  double ToUser(pugi::xml_node node, const char* what, const Length& length, Axis axis,
                double font_size);

  void WalkRootChild(pugi::xml_node node, const Context& ctx);
  void ClipByRoot(std::vector<PageItemRef>& items, size_t first, const Context& ctx);
  // A nested <svg> or a <symbol>: its viewport and user space, and the
  // outline that clips to the viewport, if any. False when nothing shows.
  bool EnterViewport(pugi::xml_node node, const Declared& declared, Context& ctx,
                     std::vector<SubPath>& clip);
  bool EnterViewBox(pugi::xml_node node, const Declared& declared, Context& ctx, double x, double y,
                    double w, double h, std::vector<SubPath>& clip);
  PageItemRef ClipToViewport(const PageItemRef& content, std::vector<SubPath> clip);
  pugi::xml_node UseTarget(pugi::xml_node node);
  PageItemRef UseItem(pugi::xml_node node, const Context& ctx);
  void WalkChildren(pugi::xml_node parent, const Context& ctx, std::vector<PageItemRef>& out);
  void WalkElement(pugi::xml_node node, const Context& parent, std::vector<PageItemRef>& out);
  PageItemRef MakeElementItem(pugi::xml_node node, const Context& ctx, Tag tag);

  // A basic shape's outline in its user units, then mapped to the canvas.
  std::vector<SubPath> ShapeSubPaths(pugi::xml_node node, Tag tag, const Context& ctx);
  std::vector<SubPath> PathDataSubPaths(pugi::xml_node node);
  std::vector<SubPath> RectSubPaths(pugi::xml_node node, const Style& s);
  std::vector<SubPath> EllipseSubPaths(pugi::xml_node node, Tag tag, const Style& s);
  std::vector<SubPath> LineSubPaths(pugi::xml_node node, const Style& s);
  std::vector<SubPath> PolySubPaths(pugi::xml_node node, Tag tag);
  void ToCanvas(pugi::xml_node node, std::vector<SubPath>& subpaths, const Context& ctx);
  PageItemRef ItemFromSubPaths(std::vector<SubPath> subpaths, const Context& ctx,
                               const std::string& name, bool evenodd);
  PageItemRef TextItem(pugi::xml_node node, const Context& ctx);
  PageItemRef ImageItem(pugi::xml_node node, const Context& ctx);
  // Text and images are read as their boxes: the rectangle from (left, top)
  // to (right, bottom) in user space, mapped by `ctm`, as an item of `kind`
  // (or the kind its norv:kind attribute gives), named after the element.
  std::shared_ptr<OtherItem> BoxItem(pugi::xml_node node, const Affine& ctm, double left,
                                     double top, double right, double bottom,
                                     PageItemKind kind) const;
  // The content clipped as `clip_value` says; the content itself when the
  // value is in error, nothing when the clip lets nothing through.
  // Object bounding boxes are those of `box_of`, when given, else of the content.
  PageItemRef ClipItem(pugi::xml_node node, const Context& ctx, const PageItemRef& content,
                       std::string_view clip_value, const PageItemRef& box_of = nullptr);
  std::vector<SubPath> BasicShapeSubPaths(pugi::xml_node node, std::string_view value,
                                          const Context& ctx, const PageItemRef& content,
                                          bool& evenodd);
  static PageItemRef WrapInClip(const PageItemRef& content, const PageItemRef& clip_item);
  void ApplyPaint(PageItem& item, const Context& ctx);
  ColorRef MakePaint(const Paint& paint, const Style& style, bool& painted);
  static ColorRef MakeColor(const ColorSpec& color);

  std::string NameOf(pugi::xml_node node) const;
  bool IsLayer(pugi::xml_node node) const;

  std::string_view text_;
  std::string file_name_;
  SvgSourceLayout* layout_;   // filled when reading for a save
  SvgReadStatistics* stats_;  // filled when asked for
  pugi::xml_document xml_;
  // Elements by id, views into the XML text; made on the first reference.
  std::unordered_map<std::string_view, pugi::xml_node> ids_;
  bool ids_indexed_ = false;
  std::vector<CssRule> css_;
  CssIndex css_index_;
  std::vector<const MergedRules*> matched_;  // selectors of the element being matched, reused
  size_t css_work_ = 0;                      // selectors looked at, for the statistics
  std::shared_ptr<Document> doc_;
  std::shared_ptr<Layer> loose_layer_;
  std::vector<PageItemRef> loose_items_;  // what one child of the root made, reused
  double viewport_width_ = 0;             // user units, for percentages
  double viewport_height_ = 0;
  std::set<std::string_view> using_;     // ids being expanded by <use>, against loops
  std::set<std::string_view> clipping_;  // clip paths being applied, against loops
  pugi::xml_node outer_use_;             // the outermost <use> being expanded, if any
  int depth_ = 0;
  size_t parts_ = 0;  // counted against max_parts_
  // What reading may make of the file, <use> copies included.
  const size_t max_parts_;
  std::set<std::pair<ptrdiff_t, std::string>> warned_;
  // The last place Where found, to count lines on from there.
  mutable size_t where_offset_ = 0;
  mutable size_t where_line_ = 1;
  mutable size_t where_line_start_ = 0;
  double root_font_size_ = kDefaultFontSize;         // for rem and rlh
  std::set<std::string, std::less<>> svg_prefixes_;  // prefixes bound to the SVG namespace
  pugi::xml_node root_;
  std::string_view root_clip_;  // the root's clip-path, which clips every item
};

inline bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace norv::hostapp::svg_reading
