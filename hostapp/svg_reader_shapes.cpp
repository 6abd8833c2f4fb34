// Basic shapes, path data, text and images as page items.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

// Turns shape, text and image elements into page items. For shapes, ShapeSubPaths picks a builder
// by tag, the builder makes the outline in user units, ToCanvas maps it to page points, and
// ItemFromSubPaths makes it a path or a compound. Text and images are reduced by BoxItem to the
// rectangle around their mapped corners. Throughout, an empty result means there is nothing to
// draw, Skip throws to leave the element out, and Warn notes a bad value before reading goes on
// with a fallback.
std::vector<SubPath> Reader::PathDataSubPaths(pugi::xml_node node) {
  const std::string_view d = node.attribute("d").value();
  std::optional<SvgSyntaxError> error;
  std::vector<SubPath> subpaths = ParsePathDataUpToError(d, error);
  if (error) {
    // The subpaths read before the error are still returned, so the message says which case it is:
    // nothing usable, or an outline that stops early.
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
  // A zero size is valid and quietly draws nothing, unlike a negative one. Returning here also
  // means the radii of such a rectangle are never looked at.
  if (w == 0 || h == 0) return {};
  // -1 stands for auto, so below any negative radius counts as not given.
  double rx = LengthAttr(node, "rx", -1, Axis::kHorizontal, s),
         ry = LengthAttr(node, "ry", -1, Axis::kVertical, s);
  // A negative radius is invalid and so takes its initial value, auto.
  if (node.attribute("rx") && rx < 0 && Trim(node.attribute("rx").value()) != "auto") {
    Warn(node, "rx: negative; its initial value is used");
  }
  if (node.attribute("ry") && ry < 0 && Trim(node.attribute("ry").value()) != "auto") {
    Warn(node, "ry: negative; its initial value is used");
  }
  // An auto radius copies the other one, and two autos give square corners. With rx="5" alone, ry
  // becomes 5. rx must be settled first: after this line it is no longer negative, so ry can take
  // it as it is.
  if (rx < 0) rx = ry < 0 ? 0 : ry;
  if (ry < 0) ry = rx;
  // Each radius is capped at half its side separately: a 20 by 6 rectangle with both radii 5 keeps
  // rx 5 but gets ry 3.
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
  // Handle lengths for the corner curves, measured from the end of a side towards the corner. For
  // rx 10, kx is about 5.52, so the control point stops about 4.48 short of the corner.
  const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
  // Starts just after the top left corner and runs right along the top first, the same direction
  // as the square-cornered outline above.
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
    // A circle has no auto: a missing r is 0 and draws nothing, and a negative r stays negative so
    // that the check below leaves the circle out.
    rx = ry = LengthAttr(node, "r", 0, Axis::kNeither, s);
  } else {
    rx = LengthAttr(node, "rx", -1, Axis::kHorizontal, s);
    ry = LengthAttr(node, "ry", -1, Axis::kVertical, s);
    // A negative radius is invalid and so takes its initial value, auto.
    for (const char* name : {"rx", "ry"}) {
      pugi::xml_attribute a = node.attribute(name);
      // The second letter of the name tells which radius to test. This has to run before the autos
      // are filled in, since that overwrites the negative values.
      if (a && (name[1] == 'x' ? rx : ry) < 0 && Trim(a.value()) != "auto") {
        Warn(node, std::string(name) + ": negative; its initial value is used");
      }
    }
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    if (rx < 0) return {};  // both auto: no size
  }
  // Only a circle can get here with a negative radius; those of an ellipse have been replaced or
  // have returned by now.
  if (rx < 0 || ry < 0) Skip(node, "negative radius; left out");
  if (rx == 0 || ry == 0) return {};
  const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
  PathBuilder b;
  // Four quarter curves from the rightmost point, by way of (cx, cy + ry) first, each ending where
  // the next begins and the last back at the start.
  b.MoveTo({cx + rx, cy});
  b.CurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  b.CurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  b.CurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  b.CurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  b.Close();
  return b.Finish();
}

// The subpath is left open, and ends that coincide are not singled out here as a zero-sized
// rectangle is.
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
    // Kept because ScanNumber moves pos; the messages add one to count characters from 1.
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
    // At most one comma is taken between numbers; a second one is left for the next scan to deal
    // with. Neither blanks nor a comma are required.
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      skip_blanks();
    }
  }
  // Also reached after an error, so one element can get both warnings. Five numbers, as in "0,0
  // 10,0 10", leave two points.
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

// Maps the outline in place. The handles go through the same transform as the anchors, which is
// enough to transform a cubic exactly. Nodes are counted before they are mapped.
void Reader::ToCanvas(pugi::xml_node node, std::vector<SubPath>& subpaths, const Context& ctx) {
  for (SubPath& sp : subpaths) {
    Count(node, sp.nodes.size());
    for (BezierNode& n : sp.nodes) {
      n.anchor = ctx.ctm.Apply(n.anchor);
      n.left = ctx.ctm.Apply(n.left);
      n.right = ctx.ctm.Apply(n.right);
      // Finite input can still overflow in the transform: 1e300 scaled by 1e10 becomes infinite.
      if (!AllFinite({n.anchor.x, n.anchor.y, n.left.x, n.left.y, n.right.x, n.right.y})) {
        Fail(node, "coordinates out of range");
      }
    }
  }
}

// Path data and point lists are plain numbers and need no style; the other shapes have lengths,
// which LengthAttr resolves with it. A tag without an outline gives an empty result.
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

// One subpath becomes a plain path, any other number a compound whose parts carry the same paint
// and fill rule. The name goes on the outer item only. An empty list would give a compound without
// paths.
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

std::shared_ptr<OtherItem> Reader::BoxItem(pugi::xml_node node, const Affine& ctm, double left,
                                           double top, double right, double bottom,
                                           PageItemKind kind) const {
  HostRect box;
  // All four corners are needed, because a rotation or skew can make any of them the extreme one.
  // A unit square turned by 45 degrees gets a box about 1.41 wide.
  for (HostPoint corner : {HostPoint{left, top}, HostPoint{right, top}, HostPoint{right, bottom},
                           HostPoint{left, bottom}}) {
    box.Include(ctm.Apply(corner));
  }
  CheckFinite(node, box);
  int32_t kind_number = static_cast<int32_t>(kind);
  // Without the attribute the caller's kind stands; a value that is not a number reads as 0.
  if (pugi::xml_attribute k = node.attribute("norv:kind")) kind_number = k.as_int(kind_number);
  auto item = std::make_shared<OtherItem>(kind_number, box);
  item->name = NameOf(node);
  return item;
}

PageItemRef Reader::TextItem(pugi::xml_node node, const Context& ctx) {
  const Style& s = ctx.style;
  // x and y may list several positions, of which the first places the box: "10 20 30" gives 10.
  // Trimming comes first so that a leading blank does not end the value at once. A missing or bad
  // value gives 0.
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
  // Only tspan elements are entered, so text inside any other child is left out. Blanks are
  // collapsed across nodes, because the check looks at the end of the text gathered so far;
  // leading blanks are dropped by the same check.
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
  // Visited nodes count as well as bytes, so a text full of empty elements is not free.
  Count(node, visited + contents.size());
  size_t characters = 0;
  // Skips UTF-8 continuation bytes, so a two-byte letter counts as one character.
  for (unsigned char c : contents) characters += (c & 0xC0) != 0x80;

  const double fs = s.font_size;
  // A given textLength replaces the estimate. Otherwise five characters at size 16 give 0.6 * 16 *
  // 5 = 48, and a middle anchor moves the left edge 24 back from x.
  const double advance = node.attribute("textLength")
                             ? LengthAttr(node, "textLength", 0, Axis::kHorizontal, s)
                             : kTextAdvance * fs * double(characters);
  double left = x;
  if (s.text_anchor == TextAnchor::Middle) left -= advance / 2;
  if (s.text_anchor == TextAnchor::End) left -= advance;
  // User space has y pointing down, so the ascent is subtracted: at size 16 the box runs from y -
  // 12.8 to y + 3.2.
  auto item = BoxItem(node, ctx.ctm, left, y - kTextAscent * fs, left + advance,
                      y + kTextDescent * fs, PageItemKind::TextFrame);
  item->contents = std::move(contents);
  ApplyPaint(*item, ctx);
  return item;
}

// Follows the size rules of a rectangle: negative is left out with a message, zero gives no item.
// The picture itself is not opened here; the item keeps the reference as written.
PageItemRef Reader::ImageItem(pugi::xml_node node, const Context& ctx) {
  const Style& s = ctx.style;
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s),
               y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  const double w = LengthAttr(node, "width", 0, Axis::kHorizontal, s),
               h = LengthAttr(node, "height", 0, Axis::kVertical, s);
  if (w < 0 || h < 0) Skip(node, "negative width or height; left out");
  if (w == 0 || h == 0) return {};
  auto item = BoxItem(node, ctx.ctm, x, y, x + w, y + h, PageItemKind::Placed);
  // The presence of href decides, so an empty href still wins over xlink:href.
  item->file = node.attribute("href") ? node.attribute("href").value()
                                      : node.attribute("xlink:href").value();
  return item;
}

}  // namespace norv::hostapp::svg_reading
