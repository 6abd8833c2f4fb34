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
#include "hostapp/svg_entities.h"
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
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// The user's language, for systemLanguage.
constexpr std::string_view kUserLanguage = "en";
// What reading may make of a file, <use> copies included: elements walked,
// path points and characters of text. A banner of 50,000 letters makes about
// 660,000; a few hundred bytes of <use> chains would otherwise make billions.
constexpr size_t kMaxParts = 5'000'000;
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
         SvgReadStatistics* stats = nullptr)
      : text_(text), file_name_(std::move(file_name)), layout_(layout), stats_(stats) {}

  std::shared_ptr<Document> Read();

 private:
  // The steps of Read: the XML and its root, the canvas and its frame, the
  // source's layout for the writer, then the walk.
  pugi::xml_node ParseRoot();
  // Refuses a file whose <use> copies would make it larger than kMaxParts,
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
  size_t parts_ = 0;  // counted against kMaxParts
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

std::string Reader::Where(ptrdiff_t offset) const {
  if (offset < 0) return file_name_;
  const size_t end = std::min(static_cast<size_t>(offset), text_.size());
  // Places are asked for mostly in document order: count on from the last one.
  if (end < where_offset_) {
    where_offset_ = 0;
    where_line_ = 1;
    where_line_start_ = 0;
  }
  for (size_t i = where_offset_; i < end; ++i) {
    if (text_[i] == '\n') {
      ++where_line_;
      where_line_start_ = i + 1;
    }
  }
  where_offset_ = end;
  const size_t column = end - where_line_start_ + 1;
  return file_name_ + ":" + std::to_string(where_line_) + ":" + std::to_string(column);
}

void Reader::FailAtOffset(ptrdiff_t offset, const std::string& message) const {
  ThrowDataError(Where(offset) + ": " + message);
}

std::string Reader::Describe(pugi::xml_node node) const {
  std::string element = "<" + std::string(node.name());
  if (const char* id = node.attribute("id").value(); *id)
    element += " id=\"" + std::string(id) + "\"";
  element += ">";
  // The node's offset is that of its name; the place shown is its '<'.
  const ptrdiff_t at = node.offset_debug();
  return Where(at > 0 ? at - 1 : at) + ": " + element;
}

void Reader::Fail(pugi::xml_node node, const std::string& message) const {
  ThrowDataError(Describe(node) + ": " + message);
}

void Reader::Warn(pugi::xml_node node, const std::string& message) {
  if (!doc_) return;
  // A <use> copy repeats what its element made, so the element is reported once.
  if (!warned_.emplace(node.offset_debug(), message).second) return;
  if (doc_->left_out.size() == kMaxReported) {
    doc_->left_out.push_back(file_name_ + ": and more; only the first " +
                             std::to_string(kMaxReported) + " are listed");
  }
  if (doc_->left_out.size() > kMaxReported) return;
  doc_->left_out.push_back(Describe(node) + ": " + message);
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

std::string_view Reader::Local(pugi::xml_node node) const {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return name;
  const std::string_view prefix = name.substr(0, colon);
  if (prefix == "svg" || svg_prefixes_.find(prefix) != svg_prefixes_.end()) {
    return name.substr(colon + 1);
  }
  return {};  // an element of another vocabulary (editor metadata and the like)
}

void Reader::CheckExpansion(pugi::xml_node root) {
  bool any_use = false;
  WalkTree(root, [&](pugi::xml_node n) {
    if (n.type() != pugi::node_element) return false;
    any_use = any_use || Local(n) == "use";
    return !any_use;
  });
  if (!any_use) return;
  // Elements each element stands for, its subtree and its copies included;
  // each counted once, so the count costs the file's size, not the copies'.
  constexpr size_t kInProgress = SIZE_MAX;
  std::unordered_map<const void*, size_t> made;
  struct Frame {
    pugi::xml_node node;
    pugi::xml_node next_child;
    bool target_done;
    size_t sum;
  };
  std::vector<Frame> stack;
  made.emplace(root.internal_object(), kInProgress);
  stack.push_back({root, root.first_child(), false, 1});
  while (!stack.empty()) {
    pugi::xml_node next;
    {
      Frame& top = stack.back();
      if (!top.target_done) {
        top.target_done = true;
        if (Local(top.node) == "use") {
          std::string_view href = top.node.attribute("href").value();
          if (href.empty()) href = top.node.attribute("xlink:href").value();
          href = Trim(href);
          if (href.size() > 1 && href[0] == '#') next = FindId(href.substr(1));
        }
      }
      // As the walk goes: into what it draws, and into what a <use> copies.
      while (!next && top.next_child) {
        if (top.next_child.type() == pugi::node_element &&
            TagOf(Local(top.next_child)) != Tag::Other) {
          next = top.next_child;
        }
        top.next_child = top.next_child.next_sibling();
      }
    }
    if (next) {
      const auto [found, fresh] = made.try_emplace(next.internal_object(), kInProgress);
      if (fresh) {
        stack.push_back({next, next.first_child(), false, 1});
      } else if (found->second != kInProgress) {  // in progress: a loop, which draws nothing
        stack.back().sum = std::min(kMaxParts + 1, stack.back().sum + found->second);
      }
      continue;
    }
    const Frame done = stack.back();
    stack.pop_back();
    made[done.node.internal_object()] = done.sum;
    if (stats_) stats_->expansion_counted = std::max(stats_->expansion_counted, done.sum);
    if (done.sum > kMaxParts) {
      // Refused at the outermost <use>; a file this large without copies is
      // left to the walk's own count.
      for (const Frame& f : stack) {
        if (Local(f.node) == "use") {
          Fail(f.node, "expanding it makes the artwork larger than " + std::to_string(kMaxParts) +
                           " elements, path points and text characters");
        }
      }
      if (Local(done.node) == "use") {
        Fail(done.node, "expanding it makes the artwork larger than " + std::to_string(kMaxParts) +
                            " elements, path points and text characters");
      }
    }
    if (!stack.empty()) stack.back().sum = std::min(kMaxParts + 1, stack.back().sum + done.sum);
  }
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
    if (close == std::string::npos) {
      Warn(node, "unterminated style rule; the rest of the style sheet is left out");
      break;
    }
    std::vector<std::pair<int, std::string>> decls;
    DeclarationScanner scanner(std::string_view(css).substr(open + 1, close - open - 1));
    std::string_view name, value;
    while (true) {
      try {
        if (!scanner.Next(name, value)) break;
      } catch (const SvgValueError& e) {
        Warn(node, std::string(e.what()) + "; left out");
        continue;
      }
      if (const int property = DeclarationProperty(name); property >= 0) {
        decls.emplace_back(property, value);
      }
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

// After the rules are sorted and final: the index keeps views of their names
// and values.
void Reader::IndexCss() {
  for (uint32_t i = 0; i < css_.size(); ++i) {
    const CssRule& rule = css_[i];
    if (!rule.id.empty()) {
      css_index_.by_id[rule.id].Add(rule, i);
    } else if (!rule.cls.empty()) {
      ClassRules& rules = css_index_.by_class[rule.cls];
      (rule.tag.empty() ? rules.any_tag : rules.by_tag[rule.tag]).Add(rule, i);
    } else if (!rule.tag.empty()) {
      css_index_.by_tag[rule.tag].Add(rule, i);
    } else {
      css_index_.universal.Add(rule, i);
    }
  }
}

void Reader::MatchCss(pugi::xml_node node, Declared& declared) {
  const std::string_view tag = Local(node);
  matched_.clear();
  matched_.push_back(&css_index_.universal);
  if (!tag.empty()) {
    if (const auto found = css_index_.by_tag.find(tag); found != css_index_.by_tag.end()) {
      matched_.push_back(&found->second);
    }
  }
  const std::string_view classes = node.attribute("class").value();
  for (size_t i = 0; i < classes.size();) {
    while (i < classes.size() && IsClassSeparator(classes[i])) ++i;
    const size_t begin = i;
    while (i < classes.size() && !IsClassSeparator(classes[i])) ++i;
    if (i == begin) break;
    const auto found = css_index_.by_class.find(classes.substr(begin, i - begin));
    if (found == css_index_.by_class.end()) continue;
    matched_.push_back(&found->second.any_tag);
    if (const auto with_tag = found->second.by_tag.find(tag);
        !tag.empty() && with_tag != found->second.by_tag.end()) {
      matched_.push_back(&with_tag->second);
    }
  }
  if (const std::string_view id = node.attribute("id").value(); !id.empty()) {
    if (const auto found = css_index_.by_id.find(id); found != css_index_.by_id.end()) {
      matched_.push_back(&found->second);
    }
  }
  css_work_ += matched_.size();
  // Of every property, the value of the rule that applies last.
  for (int property = 0; property < kPropertyCount; ++property) {
    const MergedRules* last = nullptr;
    for (const MergedRules* rules : matched_) {
      if (rules->order[property] >= 0 &&
          (!last || rules->order[property] > last->order[property])) {
        last = rules;
      }
    }
    if (last) declared.Set(property, last->value[property]);
  }
}

Declared Reader::Declare(pugi::xml_node node) {
  Declared declared;
  for (pugi::xml_attribute a : node.attributes()) {
    // As attribute lookup by name would, the first of a repeated name counts.
    if (const int property = AttributeProperty(a.name());
        property >= 0 && !declared.present[property]) {
      declared.Set(property, Trim(a.value()), false);
    }
  }
  if (!css_.empty()) MatchCss(node, declared);
  DeclarationScanner scanner(node.attribute("style").value());
  std::string_view name, value;
  while (true) {
    try {
      if (!scanner.Next(name, value)) break;
    } catch (const SvgValueError& e) {
      Warn(node, std::string("style: ") + e.what() + "; left out");
      continue;
    }
    if (const int property = DeclarationProperty(name); property >= 0) {
      declared.Set(property, value);
    }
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
      // Only CSS-wide keywords name no value of the property's own.
      if (value == "initial" || value == "unset") {
        throw SvgValueError("'" + std::string(value) + "' is not supported");
      }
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
        case kVisibility:
          if (value != "visible" && value != "hidden" && value != "collapse") {
            throw SvgValueError("bad visibility '" + std::string(value) + "'");
          }
          style.hidden = value != "visible";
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
              const double size =
                  ToUser(node, "font-size", length, Axis::kNeither, style.font_size);
              if (size < 0) throw SvgValueError("negative size");
              style.font_size = size;
            }
          }
          if (!std::isfinite(style.font_size)) Fail(node, "font-size: out of range");
          break;
        }
        default:
          break;  // clip-path, overflow and the transforms are the walk's business
      }
    } catch (const SvgRangeError& e) {
      Fail(node, std::string(kPropertyNames[property]) + ": " + e.what());
    } catch (const SvgValueError& e) {
      Warn(node, std::string(kPropertyNames[property]) + ": " + e.what() + "; not applied");
    }
  }
  return visible;
}

Context Reader::ChildContext(pugi::xml_node node, const Context& parent, bool& visible,
                             Declared* declared_out) {
  Context ctx = parent;
  const Declared declared = Declare(node);
  visible = ApplyStyle(node, declared, ctx.style);
  if (declared.present[kTransform] && Trim(declared.value[kTransform]) != "none") {
    Affine transform;
    try {
      transform = ParseTransform(declared.value[kTransform], declared.css[kTransform]);
    } catch (const SvgSyntaxError& e) {
      Warn(node, "bad transform at character " + std::to_string(e.Offset() + 1) + ": " + e.what() +
                     "; not applied");
    }
    if (declared.present[kTransformOrigin]) {
      const HostPoint origin = TransformOrigin(node, declared.value[kTransformOrigin], ctx.style);
      transform = Affine::Translate(origin.x, origin.y)
                      .After(transform)
                      .After(Affine::Translate(-origin.x, -origin.y));
    }
    ctx.ctm = parent.ctm.After(transform);
    CheckFinite(node, ctx.ctm, "transform");
  }
  if (declared_out != nullptr) *declared_out = declared;
  return ctx;
}

double Reader::ToUser(pugi::xml_node node, const char* what, const Length& length, Axis axis,
                      double font_size) {
  // Units of the font, in em, as renderers take them when no font is given.
  static constexpr std::pair<std::string_view, double> kFontUnits[] = {
      {"em", 1.0}, {"ex", 0.5}, {"ch", 0.5}, {"cap", 0.7}, {"ic", 1.0}, {"lh", 1.2}};
  double user = 0;
  const std::string_view unit = length.unit;
  const auto font_unit = std::find_if(std::begin(kFontUnits), std::end(kFontUnits),
                                      [&](const auto& u) { return u.first == unit; });
  if (unit == "%") {
    const double reference = axis == Axis::kHorizontal ? viewport_width_
                             : axis == Axis::kVertical
                                 ? viewport_height_
                                 : std::hypot(viewport_width_, viewport_height_) / std::sqrt(2.0);
    user = length.value / 100.0 * reference;
  } else if (font_unit != std::end(kFontUnits)) {
    user = length.value * font_size * font_unit->second;
  } else if (unit == "rem" || unit == "rlh") {
    user = length.value * root_font_size_ * (unit == "rlh" ? 1.2 : 1.0);
  } else if (unit == "vw" || unit == "vi") {
    user = length.value / 100.0 * viewport_width_;
  } else if (unit == "vh" || unit == "vb") {
    user = length.value / 100.0 * viewport_height_;
  } else if (unit == "vmin" || unit == "vmax") {
    user = length.value / 100.0 *
           (unit == "vmin" ? std::min(viewport_width_, viewport_height_)
                           : std::max(viewport_width_, viewport_height_));
  } else {
    const auto per_unit = PixelsPerUnit(unit);
    if (!per_unit) throw SvgValueError("unknown unit '" + std::string(unit) + "'");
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
    Warn(node, std::string(name) + ": " + e.what() + "; its initial value is used");
    return fallback;
  }
}

HostPoint Reader::TransformOrigin(pugi::xml_node node, std::string_view value, const Style& style) {
  // One or two of: a length, a percentage of the viewport, or a keyword; a
  // vertical keyword first, or a horizontal one second, swaps the two.
  std::string_view words[2];
  size_t count = 0;
  const std::string_view text = Trim(value);
  for (size_t pos = 0; pos < text.size() && count < 2;) {
    size_t end = text.find_first_of(" \t\r\n,", pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) words[count++] = text.substr(pos, end - pos);
    pos = end + 1;
  }
  if (count == 0) return {};
  if (count == 1) words[1] = "center";
  if (words[0] == "top" || words[0] == "bottom" || words[1] == "left" || words[1] == "right") {
    std::swap(words[0], words[1]);
  }
  double at[2] = {0, 0};
  for (size_t axis = 0; axis < 2; ++axis) {
    const double full = axis == 0 ? viewport_width_ : viewport_height_;
    const std::string_view word = words[axis];
    if (word == "left" || word == "top") {
      at[axis] = 0;
    } else if (word == "center") {
      at[axis] = full / 2;
    } else if (word == "right" || word == "bottom") {
      at[axis] = full;
    } else {
      try {
        at[axis] = ToUser(node, "transform-origin", ParseLength(word),
                          axis == 0 ? Axis::kHorizontal : Axis::kVertical, style.font_size);
      } catch (const SvgValueError& e) {
        Warn(node, std::string("transform-origin: ") + e.what() + "; not applied");
        return {};
      }
    }
  }
  return {at[0], at[1]};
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
  // The SVG vocabulary may be bound to a prefix of the file's choosing.
  auto note_prefixes = [this](pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes()) {
      const std::string_view name = a.name();
      if (name.starts_with("xmlns:") && std::string_view(a.value()) == kSvgNamespace) {
        svg_prefixes_.emplace(name.substr(6));
      }
    }
  };
  if (root) note_prefixes(root);
  if (!root || Local(root) != "svg") {
    FailAtOffset(root && root.offset_debug() > 0 ? root.offset_debug() - 1 : 0,
                 std::string("not an SVG document (the root element is <") +
                     (root ? root.name() : "") + ">)");
  }
  WalkTree(root, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return false;
    if (node.first_attribute()) note_prefixes(node);
    return true;
  });
  return root;
}

Reader::ViewBox Reader::ReadViewBox(pugi::xml_node node) {
  ViewBox view_box;
  pugi::xml_attribute vb = node.attribute("viewBox");
  if (!vb) return view_box;
  size_t count = 0;
  try {
    count = ParseNumbers(vb.value(), view_box.box, std::size(view_box.box));
  } catch (const SvgSyntaxError& e) {
    Warn(node, std::string("viewBox: ") + e.what() + "; not applied");
    return view_box;
  }
  if (count != 4) {
    Warn(node, "viewBox needs four numbers; not applied");
  } else if (view_box.box[2] < 0 || view_box.box[3] < 0) {
    Warn(node, "viewBox: negative width or height; not applied");
  } else if (view_box.box[2] == 0 || view_box.box[3] == 0) {
    // An empty view box shows nothing of the element, never a scale by infinity.
    Warn(node, "viewBox: zero width or height; nothing of the element is drawn");
    view_box.empty = true;
  } else {
    view_box.valid = true;
  }
  return view_box;
}

double Reader::CanvasSize(pugi::xml_node root, const char* name, const ViewBox& view_box,
                          double from_view_box, double default_px, bool& empty) {
  pugi::xml_attribute a = root.attribute(name);
  Length length;
  bool given = static_cast<bool>(a) && Trim(a.value()) != "auto";
  if (given) {
    try {
      length = ParseLength(a.value());
      if (length.unit != "%" && length.unit != "em" && length.unit != "ex" &&
          !PointsPerUnit(length.unit)) {
        throw SvgValueError("unknown unit '" + std::string(length.unit) + "'");
      }
    } catch (const SvgValueError& e) {
      Warn(root, std::string(name) + ": " + e.what() + "; its initial value is used");
      given = false;
    }
  }
  if (given && length.value < 0) {
    Warn(root, std::string(name) + ": negative; its initial value is used");
    given = false;
  }
  if (!given || length.unit == "%") {
    return (view_box.valid ? from_view_box : default_px) * kPointsPerPixel;
  }
  if (length.unit == "em" || length.unit == "ex") {
    length.value *= kDefaultFontSize / (length.unit == "ex" ? 2 : 1);
    length.unit = "px";
  }
  if (length.value == 0) {
    empty = true;  // a canvas of no size shows nothing
    return (view_box.valid ? from_view_box : default_px) * kPointsPerPixel;
  }
  const double points = length.value * *PointsPerUnit(length.unit);
  if (!std::isfinite(points)) Fail(root, std::string(name) + ": out of range");
  return points;
}

Affine Reader::ViewBoxTransform(pugi::xml_node node, const ViewBox& view_box, double width,
                                double height) {
  const double* box = view_box.box;
  double sx = width / box[2], sy = height / box[3];
  double ax = 0.5, ay = 0.5;
  std::istringstream par(node.attribute("preserveAspectRatio").value());
  std::string align = "xMidYMid", mode = "meet";
  par >> align;
  if (align == "defer") par >> align;
  par >> mode;
  auto where = [](std::string_view part, double& at) {
    if (part == "Min") at = 0.0;
    if (part == "Mid") at = 0.5;
    if (part == "Max") at = 1.0;
    return part == "Min" || part == "Mid" || part == "Max";
  };
  if (align != "none" &&
      (align.size() != 8 || align[0] != 'x' || align[4] != 'Y' ||
       !where(std::string_view(align).substr(1, 3), ax) ||
       !where(std::string_view(align).substr(5, 3), ay) || (mode != "meet" && mode != "slice"))) {
    Warn(node, "bad preserveAspectRatio '" +
                   std::string(Trim(node.attribute("preserveAspectRatio").value())) +
                   "'; its initial value is used");
    align = "xMidYMid";
    mode = "meet";
    ax = ay = 0.5;
  }
  if (align != "none") {
    const double s = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
  }
  const double tx = -box[0] * sx + (align == "none" ? 0 : (width - box[2] * sx) * ax);
  const double ty = -box[1] * sy + (align == "none" ? 0 : (height - box[3] * sy) * ay);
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
  struct Tally {
    Reader& reader;
    ~Tally() {
      if (reader.stats_ == nullptr) return;
      reader.stats_->css_selectors_matched = reader.css_work_;
      reader.stats_->parts_made = reader.parts_;
    }
  } tally{*this};
  const pugi::xml_node root = ParseRoot();
  doc_ = std::make_shared<Document>(file_name_);
  CheckExpansion(root);
  CollectCss();

  // The canvas: width and height in absolute units, the viewBox in user units.
  const ViewBox view_box = ReadViewBox(root);
  bool empty = view_box.empty;
  const double width = CanvasSize(root, "width", view_box, view_box.box[2], 300, empty);
  const double height = CanvasSize(root, "height", view_box, view_box.box[3], 150, empty);

  Affine viewport = Affine::Scale(kPointsPerPixel, kPointsPerPixel);
  viewport_width_ = width / kPointsPerPixel;
  viewport_height_ = height / kPointsPerPixel;
  if (view_box.valid) {
    viewport_width_ = view_box.box[2];
    viewport_height_ = view_box.box[3];
    viewport = ViewBoxTransform(root, view_box, width, height);
  }
  const Affine flip{1, 0, 0, -1, 0, height};

  doc_->AddArtboard("Artboard 1", HostRect{0, height, width, 0, false});

  Context root_ctx;
  root_ctx.ctm = flip.After(viewport);
  CheckFinite(root, root_ctx.ctm, "viewBox");
  RecordRootLayout(root, root_ctx.ctm);
  bool visible = true;
  Declared declared;
  root_ctx = ChildContext(root, root_ctx, visible, &declared);
  root_ctx.ctm = flip.After(viewport);  // a transform on the root is not part of SVG 1.1
  root_font_size_ = root_ctx.style.font_size;
  if (declared.present[kClipPath] && declared.value[kClipPath] != "none") {
    root_clip_ = declared.value[kClipPath];
  }
  root_ = root;
  if (visible && !empty && ConditionsHold(root)) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() == pugi::node_element) WalkRootChild(child, root_ctx);
    }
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
    if (!ConditionsHold(node)) return;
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
        const size_t first = layer->items.size();
        WalkElement(child, layer_ctx, layer->items);
        ClipByRoot(layer->items, first, ctx);
      }
    }
    return;
  }
  std::vector<PageItemRef>& items = loose_items_;
  items.clear();
  WalkElement(node, ctx, items);
  ClipByRoot(items, 0, ctx);
  if (items.empty()) return;
  if (!loose_layer_) {
    loose_layer_ = doc_->AddLayer("Layer " + std::to_string(doc_->layers.size() + 1));
  }
  loose_layer_->items.insert(loose_layer_->items.end(), std::make_move_iterator(items.begin()),
                             std::make_move_iterator(items.end()));
  items.clear();
}

void Reader::ClipByRoot(std::vector<PageItemRef>& items, size_t first, const Context& ctx) {
  if (root_clip_.empty()) return;
  // The root's clip path clips everything in it; each top-level item is clipped on its own.
  size_t kept = first;
  for (size_t i = first; i < items.size(); ++i) {
    PageItemRef clipped = ClipItem(root_, ctx, items[i], root_clip_);
    if (!clipped) continue;
    if (clipped != items[i]) {
      clipped->source_element = items[i]->source_element;
      items[i]->source_element = kPartOfElement;
    }
    items[kept++] = std::move(clipped);
  }
  items.resize(kept);
}

bool Reader::ConditionsHold(pugi::xml_node node) const {
  // No extension is supported, and an empty list names none.
  if (node.attribute("requiredExtensions")) return false;
  pugi::xml_attribute languages = node.attribute("systemLanguage");
  if (!languages) return true;
  // The user's language is English: "en" and every "en-..." match.
  const std::string_view list = languages.value();
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view tag = Trim(list.substr(pos, comma - pos));
    pos = comma + 1;
    const std::string_view primary = tag.substr(0, tag.find('-'));
    if (EqualsLower(primary, kUserLanguage)) return true;
  }
  return false;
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
  if (!ConditionsHold(node)) return;
  try {
    bool visible = true;
    Declared declared;
    Context ctx = ChildContext(node, parent, visible, &declared);
    if (!visible) return;
    const Restore keep_width(viewport_width_), keep_height(viewport_height_);
    std::vector<SubPath> viewport_clip;
    if (tag == Tag::Svg && !EnterViewport(node, declared, ctx, viewport_clip)) return;

    PageItemRef item = MakeElementItem(node, ctx, tag);
    if (!item) return;
    if (!viewport_clip.empty()) item = ClipToViewport(item, std::move(viewport_clip));
    if (declared.present[kClipPath] && declared.value[kClipPath] != "none") {
      item = ClipItem(node, ctx, item, declared.value[kClipPath]);
      if (!item) return;
    }
    // What a <use> copies is the <use> element's, not that of the elements copied.
    if (using_.empty()) {
      item->source_element = node.offset_debug() - 1;
      if (layout_ != nullptr) layout_->parent_frames.emplace(item->source_element, parent.ctm);
    } else {
      item->source_element = kPartOfElement;
    }
    out.push_back(std::move(item));
  } catch (const LeftOut& e) {
    Warn(e.node, e.message);
  }
}

bool Reader::EnterViewport(pugi::xml_node node, const Declared& declared, Context& ctx,
                           std::vector<SubPath>& clip) {
  // Position and size in the parent's viewport, then the element's own.
  const Style& s = ctx.style;
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s);
  const double y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  double w = LengthAttr(node, "width", viewport_width_, Axis::kHorizontal, s);
  double h = LengthAttr(node, "height", viewport_height_, Axis::kVertical, s);
  if (w < 0 || h < 0) {
    Warn(node, "negative width or height; its initial value is used");
    if (w < 0) w = viewport_width_;
    if (h < 0) h = viewport_height_;
  }
  return EnterViewBox(node, declared, ctx, x, y, w, h, clip);
}

bool Reader::EnterViewBox(pugi::xml_node node, const Declared& declared, Context& ctx, double x,
                          double y, double w, double h, std::vector<SubPath>& clip) {
  if (w == 0 || h == 0) return false;
  const ViewBox view_box = ReadViewBox(node);
  if (view_box.empty) return false;
  const std::string_view overflow =
      declared.present[kOverflow] ? Trim(declared.value[kOverflow]) : "hidden";
  if (overflow != "visible" && overflow != "auto") {
    PathBuilder b;
    b.MoveTo({x, y});
    b.LineTo({x + w, y});
    b.LineTo({x + w, y + h});
    b.LineTo({x, y + h});
    b.Close();
    clip = b.Finish();
    ToCanvas(node, clip, ctx);
  }
  Affine inner = Affine::Translate(x, y);
  viewport_width_ = w;
  viewport_height_ = h;
  if (view_box.valid) {
    inner = inner.After(ViewBoxTransform(node, view_box, w, h));
    viewport_width_ = view_box.box[2];
    viewport_height_ = view_box.box[3];
  }
  ctx.ctm = ctx.ctm.After(inner);
  CheckFinite(node, ctx.ctm, "viewBox");
  return true;
}

PageItemRef Reader::ClipToViewport(const PageItemRef& content, std::vector<SubPath> clip) {
  // Content that lies inside its viewport needs no clipping group.
  const HostRect inside = content->Bounds();
  HostRect viewport;
  bool upright = clip.size() == 1 && clip[0].nodes.size() == 4;
  for (const SubPath& sp : clip) {
    for (const BezierNode& n : sp.nodes) viewport.Include(n.anchor);
  }
  if (upright) {
    const auto& n = clip[0].nodes;
    upright = (n[0].anchor.x == n[3].anchor.x && n[0].anchor.y == n[1].anchor.y) ||
              (n[0].anchor.y == n[3].anchor.y && n[0].anchor.x == n[1].anchor.x);
  }
  if (upright &&
      (inside.empty || (inside.left >= viewport.left && inside.right <= viewport.right &&
                        inside.bottom >= viewport.bottom && inside.top <= viewport.top))) {
    return content;
  }
  Context unpainted;
  unpainted.style.fill = {};
  PageItemRef clip_item = ItemFromSubPaths(std::move(clip), unpainted, "viewport", false);
  clip_item->source_element = kPartOfElement;
  return WrapInClip(content, clip_item);
}

PageItemRef Reader::MakeElementItem(pugi::xml_node node, const Context& ctx, Tag tag) {
  if (tag == Tag::G || tag == Tag::A || tag == Tag::Svg) {
    auto group = std::make_shared<GroupItem>();
    group->name = NameOf(node);
    WalkChildren(node, ctx, group->members);
    return group;
  }
  if (tag == Tag::Switch) {
    // Only the first child that is drawn and whose conditions hold.
    auto group = std::make_shared<GroupItem>();
    group->name = NameOf(node);
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element || TagOf(Local(child)) == Tag::Other ||
          !ConditionsHold(child)) {
        continue;
      }
      WalkElement(child, ctx, group->members);
      break;
    }
    return group;
  }
  if (tag == Tag::Use) return UseItem(node, ctx);
  if (ctx.style.hidden) return {};  // not drawn, though a child of a group may be
  if (tag == Tag::Text) return TextItem(node, ctx);
  if (tag == Tag::Image) return ImageItem(node, ctx);
  bool evenodd = ctx.style.evenodd;
  std::vector<SubPath> subpaths = ShapeSubPaths(node, tag, ctx);
  if (subpaths.empty()) return {};
  return ItemFromSubPaths(std::move(subpaths), ctx, NameOf(node), evenodd);
}

pugi::xml_node Reader::UseTarget(pugi::xml_node node) {
  std::string_view href = node.attribute("href").value();
  if (href.empty()) href = node.attribute("xlink:href").value();
  href = Trim(href);
  if (href.size() < 2 || href[0] != '#') {
    Skip(node, "use refers to no element of this file ('" + std::string(href) + "'); left out");
  }
  const pugi::xml_node target = FindId(href.substr(1));
  if (!target) {
    Skip(node, "use refers to a missing element '" + std::string(href.substr(1)) + "'; left out");
  }
  return target;
}

PageItemRef Reader::UseItem(pugi::xml_node node, const Context& ctx) {
  const pugi::xml_node target = UseTarget(node);
  const std::string_view id = target.attribute("id").value();
  if (!using_.insert(id).second) throw RecursiveUse{id};
  if (using_.size() == 1) outer_use_ = node;
  struct Release {
    Reader& reader;
    std::string_view id;
    ~Release() {
      reader.using_.erase(id);
      if (reader.using_.empty()) reader.outer_use_ = pugi::xml_node();
    }
  } release{*this, id};
  std::vector<PageItemRef> made;
  try {
    Context use_ctx = ctx;
    const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, ctx.style);
    const double y = LengthAttr(node, "y", 0, Axis::kVertical, ctx.style);
    if (Local(target) == "symbol") {
      // The symbol's viewport is the <use>'s box, the whole viewport by default.
      double w = LengthAttr(node, "width", viewport_width_, Axis::kHorizontal, ctx.style);
      double h = LengthAttr(node, "height", viewport_height_, Axis::kVertical, ctx.style);
      if (w < 0 || h < 0) Skip(node, "negative width or height; left out");
      bool visible = true;
      Declared declared;
      Context symbol_ctx = ChildContext(target, use_ctx, visible, &declared);
      symbol_ctx.ctm = use_ctx.ctm;  // a symbol has no transform of its own
      if (!visible) return {};
      // Drawing programs write overflow="visible" on the <use> of a symbol.
      if (!declared.present[kOverflow]) {
        const Declared use_declared = Declare(node);
        if (use_declared.present[kOverflow]) declared.Set(kOverflow, use_declared.value[kOverflow]);
      }
      const Restore keep_width(viewport_width_), keep_height(viewport_height_);
      std::vector<SubPath> clip;
      if (!EnterViewBox(target, declared, symbol_ctx, x, y, w, h, clip)) return {};
      auto group = std::make_shared<GroupItem>();
      WalkChildren(target, symbol_ctx, group->members);
      PageItemRef item = group;
      if (!clip.empty() && !group->members.empty()) item = ClipToViewport(item, std::move(clip));
      made.push_back(item);
    } else {
      use_ctx.ctm = ctx.ctm.After(Affine::Translate(x, y));
      CheckFinite(node, use_ctx.ctm, "x, y");
      WalkElement(target, use_ctx, made);
    }
  } catch (const RecursiveUse& loop) {
    if (loop.id == id) {
      Skip(node, "use refers to itself through '" + std::string(id) + "'; left out");
    }
    throw;
  }
  if (made.empty()) return {};
  if (const std::string name = NameOf(node); !name.empty()) made.front()->name = name;
  return made.front();
}

std::vector<SubPath> Reader::PathDataSubPaths(pugi::xml_node node) {
  const std::string_view d = node.attribute("d").value();
  std::optional<SvgSyntaxError> error;
  std::vector<SubPath> subpaths = ParsePathDataUpToError(d, error);
  if (error) {
    Warn(node, "bad path data at character " + std::to_string(error->Offset() + 1) + " of d: " +
                   error->what() + (subpaths.empty() ? "; left out" : "; drawn up to there"));
  }
  return subpaths;
}

std::vector<SubPath> Reader::RectSubPaths(pugi::xml_node node, const Style& s) {
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s),
               y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  const double w = LengthAttr(node, "width", 0, Axis::kHorizontal, s),
               h = LengthAttr(node, "height", 0, Axis::kVertical, s);
  if (w < 0 || h < 0) Skip(node, "negative width or height; left out");
  if (w == 0 || h == 0) return {};
  double rx = LengthAttr(node, "rx", -1, Axis::kHorizontal, s),
         ry = LengthAttr(node, "ry", -1, Axis::kVertical, s);
  // A negative radius is invalid and so takes its initial value, auto.
  if (node.attribute("rx") && rx < 0 && Trim(node.attribute("rx").value()) != "auto") {
    Warn(node, "rx: negative; its initial value is used");
  }
  if (node.attribute("ry") && ry < 0 && Trim(node.attribute("ry").value()) != "auto") {
    Warn(node, "ry: negative; its initial value is used");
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
    // A negative radius is invalid and so takes its initial value, auto.
    for (const char* name : {"rx", "ry"}) {
      pugi::xml_attribute a = node.attribute(name);
      if (a && (name[1] == 'x' ? rx : ry) < 0 && Trim(a.value()) != "auto") {
        Warn(node, std::string(name) + ": negative; its initial value is used");
      }
    }
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    if (rx < 0) return {};  // both auto: no size
  }
  if (rx < 0 || ry < 0) Skip(node, "negative radius; left out");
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

std::vector<SubPath> Reader::PolySubPaths(pugi::xml_node node, Tag tag) {
  // As renderers draw them: the points before the first error, and of an odd
  // count of numbers all but the last.
  const std::string_view text = node.attribute("points").value();
  std::vector<double> values;
  size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                                 text[pos] == '\r' || text[pos] == '\f')) {
      ++pos;
    }
  };
  skip_blanks();
  while (pos < text.size()) {
    double value = 0;
    bool read = false;
    const size_t at = pos;
    try {
      read = ScanNumber(text, pos, value);
    } catch (const SvgSyntaxError& e) {
      Warn(node, "bad points at character " + std::to_string(at + 1) + ": " + e.what() +
                     "; drawn up to there");
      break;
    }
    if (!read) {
      Warn(node, "bad points at character " + std::to_string(at + 1) +
                     ": expected a number; drawn up to there");
      break;
    }
    values.push_back(value);
    skip_blanks();
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      skip_blanks();
    }
  }
  if (values.size() % 2 != 0) {
    Warn(node, "points: an odd number of coordinates; the last is left out");
    values.pop_back();
  }
  if (values.size() < 4) return {};  // a single point draws nothing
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
      Warn(node, std::string(name) + ": " + e.what() + "; its initial value is used");
      return 0.0;
    }
  };
  const double x = first_of("x", Axis::kHorizontal), y = first_of("y", Axis::kVertical);
  // The text of the element and its tspans, blanks collapsed.
  std::string contents;
  size_t visited = 0;
  WalkTree(node, [this, &contents, &visited](pugi::xml_node n) {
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
  if (w < 0 || h < 0) Skip(node, "negative width or height; left out");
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

// The bounds of what an item draws, in the space `to_space` maps host points into.
HostRect BoundsIn(const PageItem& item, const Affine& to_space) {
  HostRect box;
  if (const auto* path = dynamic_cast<const PathItem*>(&item)) {
    std::vector<BezierNode> nodes = path->Nodes();
    for (BezierNode& n : nodes) {
      n = {to_space.Apply(n.anchor), to_space.Apply(n.left), to_space.Apply(n.right)};
    }
    box.Include(CurveBounds(nodes, path->closed));
  } else if (const auto* compound = dynamic_cast<const CompoundPathItem*>(&item)) {
    for (const auto& member : compound->paths) box.Include(BoundsIn(*member, to_space));
  } else if (const auto* group = dynamic_cast<const GroupItem*>(&item)) {
    if (group->clipped && !group->members.empty()) return BoundsIn(*group->members[0], to_space);
    for (const auto& member : group->members) box.Include(BoundsIn(*member, to_space));
  } else {
    const HostRect r = item.Bounds();
    if (r.empty) return box;
    for (HostPoint p : {HostPoint{r.left, r.top}, HostPoint{r.right, r.top},
                        HostPoint{r.right, r.bottom}, HostPoint{r.left, r.bottom}}) {
      box.Include(to_space.Apply(p));
    }
  }
  return box;
}

PageItemRef Reader::WrapInClip(const PageItemRef& content, const PageItemRef& clip_item) {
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

std::vector<SubPath> Reader::BasicShapeSubPaths(pugi::xml_node node, std::string_view value,
                                                const Context& ctx, const PageItemRef& content,
                                                bool& evenodd) {
  // The shape is placed in a reference box of the element's user space: its
  // fill box, or with view-box its viewport.
  const size_t open = value.find('('), close = value.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    throw SvgValueError("bad shape '" + std::string(value) + "'");
  }
  const std::string_view name = Trim(value.substr(0, open));
  const std::string_view inside = value.substr(open + 1, close - open - 1);
  const std::string_view box_name = Trim(value.substr(close + 1));
  double bx = 0, by = 0, bw = viewport_width_, bh = viewport_height_;
  if (box_name != "view-box") {
    const HostRect fill_box = BoundsIn(*content, ctx.ctm.Inverse());
    if (fill_box.empty) return {};
    bx = fill_box.left;
    by = fill_box.bottom;
    bw = fill_box.Width();
    bh = fill_box.Height();
  }
  std::vector<std::string_view> words;
  for (size_t pos = 0; pos < inside.size();) {
    const size_t end = std::min(inside.find_first_of(" \t\r\n,", pos), inside.size());
    if (end > pos) words.push_back(inside.substr(pos, end - pos));
    if (end < inside.size() && inside[end] == ',') words.push_back(",");
    pos = end + 1;
  }
  auto length = [&](std::string_view word, double full) {
    const Length l = ParseLength(word);
    if (l.unit == "%") return l.value / 100.0 * full;
    return ToUser(node, "clip-path", l, Axis::kNeither, ctx.style.font_size);
  };
  auto position = [&](size_t from, double& cx, double& cy) {
    static constexpr std::pair<std::string_view, double> kKeywords[] = {
        {"left", 0}, {"top", 0}, {"center", 0.5}, {"right", 1}, {"bottom", 1}};
    cx = bx + bw / 2;
    cy = by + bh / 2;
    for (size_t i = from, axis = 0; i < words.size() && axis < 2; ++i, ++axis) {
      const auto keyword = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                        [&](const auto& k) { return k.first == words[i]; });
      const bool vertical = axis == 1 || words[i] == "top" || words[i] == "bottom";
      const double at = keyword != std::end(kKeywords)
                            ? (vertical ? by + keyword->second * bh : bx + keyword->second * bw)
                            : (vertical ? by + length(words[i], bh) : bx + length(words[i], bw));
      (vertical ? cy : cx) = at;
    }
  };
  PathBuilder b;
  if (name == "circle" || name == "ellipse") {
    const auto at = std::find(words.begin(), words.end(), "at");
    double cx, cy;
    position(static_cast<size_t>(at == words.end() ? words.size() : at - words.begin() + 1), cx,
             cy);
    auto radius = [&](size_t i, double full, double to_near, double to_far) {
      if (i >= static_cast<size_t>(at - words.begin()) || words[i] == "closest-side")
        return to_near;
      if (words[i] == "farthest-side") return to_far;
      return length(words[i], full);
    };
    const double near_x = std::min(cx - bx, bx + bw - cx), far_x = std::max(cx - bx, bx + bw - cx);
    const double near_y = std::min(cy - by, by + bh - cy), far_y = std::max(cy - by, by + bh - cy);
    double rx, ry;
    if (name == "circle") {
      rx = ry = radius(0, std::hypot(bw, bh) / std::sqrt(2.0), std::min(near_x, near_y),
                       std::max(far_x, far_y));
    } else {
      rx = radius(0, bw, near_x, far_x);
      ry = radius(1, bh, near_y, far_y);
    }
    if (rx <= 0 || ry <= 0) return {};
    const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
    b.MoveTo({cx + rx, cy});
    b.CurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    b.CurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    b.CurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    b.CurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  } else if (name == "inset") {
    double side[4];
    size_t n = 0;
    for (; n < words.size() && n < 4 && words[n] != "round"; ++n) {
      side[n] = length(words[n], n % 2 == 0 ? bh : bw);
    }
    if (n == 0) throw SvgValueError("bad shape '" + std::string(value) + "'");
    const double top = side[0], right = n > 1 ? side[1] : top, bottom = n > 2 ? side[2] : top,
                 left = n > 3 ? side[3] : right;
    if (left + right >= bw || top + bottom >= bh) return {};
    b.MoveTo({bx + left, by + top});
    b.LineTo({bx + bw - right, by + top});
    b.LineTo({bx + bw - right, by + bh - bottom});
    b.LineTo({bx + left, by + bh - bottom});
  } else if (name == "polygon") {
    size_t i = 0;
    if (i < words.size() && (words[i] == "evenodd" || words[i] == "nonzero")) {
      evenodd = words[i] == "evenodd";
      i += 2;  // the rule and its comma
    }
    bool first = true;
    for (; i + 1 < words.size(); i += 3) {
      const HostPoint p{bx + length(words[i], bw), by + length(words[i + 1], bh)};
      if (first)
        b.MoveTo(p);
      else
        b.LineTo(p);
      first = false;
    }
  } else {
    throw SvgValueError("unknown shape '" + std::string(name) + "'");
  }
  b.Close();
  std::vector<SubPath> subpaths = b.Finish();
  ToCanvas(node, subpaths, ctx);
  return subpaths;
}

PageItemRef Reader::ClipItem(pugi::xml_node node, const Context& ctx, const PageItemRef& content,
                             std::string_view raw, const PageItemRef& box_of) {
  const std::string_view value = Trim(raw);
  const PageItemRef& boxed = box_of ? box_of : content;
  std::string_view own_clip;  // the clip path's own clip-path
  std::vector<SubPath> subpaths;
  bool evenodd = false;
  std::string name;
  if (!value.starts_with("url(")) {
    try {
      subpaths = BasicShapeSubPaths(node, value, ctx, boxed, evenodd);
    } catch (const SvgValueError& e) {
      Warn(node, std::string("clip-path: ") + e.what() + "; not applied");
      return content;
    }
    if (subpaths.empty()) return {};
    name = "clip";
  } else {
    const size_t open = value.find('#'), close = value.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
      Warn(node, "clip-path: expected url(#id) in '" + std::string(value) + "'; not applied");
      return content;
    }
    std::string_view id = Trim(value.substr(open + 1, close - open - 1));
    if (!id.empty() && (id.back() == '"' || id.back() == '\'')) id.remove_suffix(1);
    const pugi::xml_node clip = FindId(id);
    if (!clip || Local(clip) != "clipPath") {
      Warn(node, "clip-path: no clip path '" + std::string(id) + "'; not applied");
      return content;
    }
    if (clipping_.count(id) != 0) {
      Warn(node, "clip-path refers to itself through '" + std::string(id) + "'; not applied");
      return content;
    }
    name = id;
    bool visible = true;
    Declared clip_declared;
    Context clip_ctx = ChildContext(clip, ctx, visible, &clip_declared);
    if (clip_declared.present[kClipPath] && Trim(clip_declared.value[kClipPath]) != "none") {
      own_clip = clip_declared.value[kClipPath];
    }
    if (std::string_view(clip.attribute("clipPathUnits").value()) == "objectBoundingBox") {
      // The unit square is the element's box in its own user space.
      const HostRect box = BoundsIn(*boxed, ctx.ctm.Inverse());
      if (box.empty || box.Width() <= 0 || box.Height() <= 0) return {};
      clip_ctx.ctm =
          clip_ctx.ctm.After(Affine{box.Width(), 0, 0, box.Height(), box.left, box.bottom});
      CheckFinite(clip, clip_ctx.ctm, "clipPathUnits");
    }
    bool first = true;
    for (pugi::xml_node child : clip.children()) {
      if (child.type() != pugi::node_element) continue;
      Count(child, 1);
      if (!ConditionsHold(child)) continue;
      try {
        pugi::xml_node shape = child;
        Context shape_ctx;
        bool shown = true;
        Context child_ctx = ChildContext(child, clip_ctx, shown);
        if (TagOf(Local(child)) == Tag::Use) {
          // A <use> in a clip path copies a shape or text directly.
          shape = UseTarget(child);
          child_ctx.ctm = child_ctx.ctm.After(
              Affine::Translate(LengthAttr(child, "x", 0, Axis::kHorizontal, child_ctx.style),
                                LengthAttr(child, "y", 0, Axis::kVertical, child_ctx.style)));
          bool target_shown = true;
          shape_ctx = ChildContext(shape, child_ctx, target_shown);
          shown = shown && target_shown;
        } else {
          shape_ctx = child_ctx;
        }
        const Tag tag = TagOf(Local(shape));
        const bool is_shape = tag == Tag::Path || tag == Tag::Rect || tag == Tag::Circle ||
                              tag == Tag::Ellipse || tag == Tag::Line || tag == Tag::Polyline ||
                              tag == Tag::Polygon || tag == Tag::Text;
        if (!is_shape || !shown || shape_ctx.style.hidden) continue;
        std::vector<SubPath> more;
        if (tag == Tag::Text) {
          // Text clips by its outline: its box, as a closed path.
          const HostRect box = TextItem(shape, shape_ctx)->Bounds();
          PathBuilder b;
          b.MoveTo({box.left, box.bottom});
          b.LineTo({box.right, box.bottom});
          b.LineTo({box.right, box.top});
          b.LineTo({box.left, box.top});
          b.Close();
          more = b.Finish();
        } else {
          more = ShapeSubPaths(shape, tag, shape_ctx);
        }
        if (more.empty()) continue;
        if (first) evenodd = shape_ctx.style.clip_evenodd;
        first = false;
        subpaths.insert(subpaths.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
      } catch (const LeftOut& e) {
        Warn(e.node, e.message);
      }
    }
    // An empty clip path lets nothing through.
    if (subpaths.empty()) return {};
  }
  Context unpainted = ctx;
  unpainted.style.fill = {};
  unpainted.style.stroke = {};
  PageItemRef clip_item = ItemFromSubPaths(std::move(subpaths), unpainted, name, evenodd);
  clip_item->source_element = kPartOfElement;
  PageItemRef clipped = WrapInClip(content, clip_item);
  if (own_clip.empty()) return clipped;
  // A clip path clipped in turn: what shows lies inside both, a clipping
  // group inside another.
  const pugi::xml_node clip = FindId(name);
  clipping_.insert(clip.attribute("id").value());
  struct Release {
    std::set<std::string_view>& clipping;
    std::string_view id;
    ~Release() { clipping.erase(id); }
  } release{clipping_, clip.attribute("id").value()};
  return ClipItem(clip, ctx, clipped, own_clip, boxed);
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
                                      bool keep_source, SvgReadStatistics* statistics) {
  // A file's own entities are part of its text; what is kept is the text they make.
  std::optional<std::string> expanded = ExpandInternalEntities(text, file_name);
  if (expanded) text = *expanded;
  if (keep_source) return ReadKeepingSource(std::make_shared<const std::string>(text), file_name);
  return Reader(text, file_name, nullptr, statistics).Read();
}

std::shared_ptr<Document> ReadSvgFile(const std::filesystem::path& path, uint64_t max_file_bytes,
                                      bool keep_source) {
  std::string text = ReadInputFile(path, max_file_bytes);
  RefuseOtherFileKinds(text, path.string());
  if (std::optional<std::string> expanded = ExpandInternalEntities(text, path.string())) {
    text = std::move(*expanded);
  }
  if (keep_source) {
    return ReadKeepingSource(std::make_shared<const std::string>(std::move(text)), path.string());
  }
  return Reader(text, path.string()).Read();
}

SvgSourceLayout ReadSvgLayout(std::string_view text, const std::string& file_name) {
  // The offsets recorded are those of `text` itself, which the writer copies from.
  SvgSourceLayout layout;
  Reader reader(text, file_name, &layout);
  layout.document = reader.Read();
  return layout;
}

}  // namespace norv::hostapp
