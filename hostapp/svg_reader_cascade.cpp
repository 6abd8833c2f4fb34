// The cascade: what an element declares, the properties applied to its
// style, lengths in user units, and paint.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

namespace {

// -1 for a property the reader does not use. Presentation attributes are
// matched as written, style declarations ignoring case.
int AttributeProperty(std::string_view name) {
  // The index found here is the one Declared's arrays, kPropertyNames and the cases of ApplyStyle
  // share, so these must keep one order.
  for (int p = 0; p < kPropertyCount; ++p) {
    if (name == kPropertyNames[p]) return p;
  }
  return -1;
}

}  // namespace

// Gathers what the element declares from the weakest source to the strongest: presentation
// attributes, then style sheet rules, then the style attribute. Each later Set is meant to take
// the place of an earlier one, so with fill="red", a rule giving blue and style="fill:green" the
// result is green. Moving a step changes which source wins. Nothing is interpreted here;
// ApplyStyle and ChildContext do that.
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
  // Without a style attribute pugixml gives an empty string, and the scanner then has nothing to
  // report.
  DeclarationScanner scanner(node.attribute("style").value());
  std::string_view name, value;
  while (true) {
    try {
      // A bad declaration costs only itself. The retry counts on the scanner having moved past it
      // before throwing, or this loop would not end.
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

// `style` comes in holding the parent's values, so a property that is absent, says inherit or is
// in error simply keeps what was inherited. The result is false only for display:none. Visibility
// goes into style.hidden instead, because a child may turn it back on, while nothing below a
// display:none element can.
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
          // An unknown anchor is not an error here: it reads as Start.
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
          // Collapse counts as hidden.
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
            // Works on the inherited size, which is still in place: from 16, larger gives 19.2 and
            // smaller about 13.33.
            style.font_size *= value == "larger" ? 1.2 : 1 / 1.2;
          } else {
            const Length length = ParseLength(value);
            // Percentages must be taken before ToUser, which would measure them against the
            // viewport. Here they refer to the parent's size, so 150% of 16 is 24. For the same
            // reason 2em below gives 32.
            if (length.unit == "%") {
              style.font_size *= length.value / 100.0;
            } else {
              const double size =
                  ToUser(node, "font-size", length, Axis::kNeither, style.font_size);
              // Thrown before the assignment, so the inherited size survives.
              if (size < 0) throw SvgValueError("negative size");
              style.font_size = size;
            }
          }
          // Relative sizes multiply at each level of nesting and can overflow even when every
          // single value is in range.
          if (!std::isfinite(style.font_size)) Fail(node, "font-size: out of range");
          break;
        }
        default:
          break;  // clip-path, overflow and the transforms are the walk's business
      }
    } catch (const SvgRangeError& e) {
      // A number out of range ends the read, whereas the handler below gives up just the one
      // declaration.
      Fail(node, std::string(kPropertyNames[property]) + ": " + e.what());
    } catch (const SvgValueError& e) {
      Warn(node, std::string(kPropertyNames[property]) + ": " + e.what() + "; not applied");
    }
  }
  return visible;
}

// Builds the context an element's content is read in, starting from a copy of the parent's. The
// style is applied before the transform because lengths in transform-origin may be in em and need
// the element's own font size. `visible` is always written; `declared_out` may be null and hands
// back the raw values the walk and ClipItem need, such as clip-path.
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
      // The offset counts from 0 and the message from 1.
      Warn(node, "bad transform at character " + std::to_string(e.Offset() + 1) + ": " + e.what() +
                     "; not applied");
    }
    if (declared.present[kTransformOrigin]) {
      const HostPoint origin = TransformOrigin(node, declared.value[kTransformOrigin], ctx.style);
      // Moves the origin to zero, transforms, and moves it back; After applies its argument first.
      // With origin (10, 20) and scale(2), the point (11, 20) becomes (1, 0), then (2, 0), then
      // (12, 20), while the origin itself stays put.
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

// `axis` matters only for percentages and `font_size` only for units of the font. An unknown unit
// throws SvgValueError, which callers turn into a warning, but a result that is not finite fails
// the whole read.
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
    // A length along neither axis refers to the diagonal divided by the root of 2: in a viewport
    // of 300 by 400 that is 500 / 1.414, about 353.6, so 10% gives about 35.4.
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

// An absent attribute and "auto" give the fallback silently, a malformed one gives it with a
// warning. The fallback is in user units already and is not converted.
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
  // Stops after two words, which also keeps `count` within the array; further words are not read.
  for (size_t pos = 0; pos < text.size() && count < 2;) {
    size_t end = text.find_first_of(" \t\r\n,", pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) words[count++] = text.substr(pos, end - pos);
    pos = end + 1;
  }
  if (count == 0) return {};
  // A single word leaves the other axis centred. "top" becomes "top center", which the swap below
  // turns into "center top": half the viewport's width and zero.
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
        // One bad word drops the origin for both axes, not just its own.
        Warn(node, std::string("transform-origin: ") + e.what() + "; not applied");
        return {};
      }
    }
  }
  return {at[0], at[1]};
}

// Makes a new colour object at each call, so no two items share one through this path.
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

// `painted` tells the caller whether to paint at all, and is false whenever the colour returned is
// null for want of a paint. It is reset first so that the early returns need not set it.
ColorRef Reader::MakePaint(const Paint& paint, const Style& style, bool& painted) {
  painted = false;
  switch (paint.kind) {
    case Paint::Kind::None:
      return {};
    case Paint::Kind::Color:
      painted = true;
      return MakeColor(paint.color);
    case Paint::Kind::CurrentColor:
      // currentColor with no colour set anywhere above paints nothing.
      if (!style.color) return {};
      painted = true;
      return MakeColor(*style.color);
    case Paint::Kind::Reference: {
      // Only gradients and patterns count as paint servers. They are kept by their id alone,
      // patterns as GradientColor too; an id that is missing or names another element goes on to
      // the fallback.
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
  // MakePaint sets the item's filled and stroked flags through its last argument.
  item.fill_color = MakePaint(ctx.style.fill, ctx.style, item.filled);
  item.stroke_color = MakePaint(ctx.style.stroke, ctx.style, item.stroked);
}

}  // namespace norv::hostapp::svg_reading
