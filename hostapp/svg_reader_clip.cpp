// Clip paths: clip-path references and basic shapes, applied as clipping
// groups.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

namespace {

// The bounds of what an item draws, in the space `to_space` maps host points into.
HostRect BoundsIn(const PageItem& item, const Affine& to_space) {
  HostRect box;
  if (const auto* path = dynamic_cast<const PathItem*>(&item)) {
    // A copy of the nodes is mapped first and measured afterwards, so the box fits the curve in
    // the target space even when `to_space` rotates.
    std::vector<BezierNode> nodes = path->Nodes();
    for (BezierNode& n : nodes) {
      n = {to_space.Apply(n.anchor), to_space.Apply(n.left), to_space.Apply(n.right)};
    }
    box.Include(CurveBounds(nodes, path->closed));
  } else if (const auto* compound = dynamic_cast<const CompoundPathItem*>(&item)) {
    for (const auto& member : compound->paths) box.Include(BoundsIn(*member, to_space));
  } else if (const auto* group = dynamic_cast<const GroupItem*>(&item)) {
    // The clip is the first member, where WrapInClip puts it, and its bounds stand for the whole
    // group.
    if (group->clipped && !group->members.empty()) return BoundsIn(*group->members[0], to_space);
    for (const auto& member : group->members) box.Include(BoundsIn(*member, to_space));
  } else {
    const HostRect r = item.Bounds();
    if (r.empty) return box;
    // Other items offer only an upright box in host points, so its four corners are mapped. Under
    // a rotation the result can be larger than the drawing: a unit square turned by 45 degrees
    // gets a box about 1.414 wide.
    for (HostPoint p : {HostPoint{r.left, r.top}, HostPoint{r.right, r.top},
                        HostPoint{r.right, r.bottom}, HostPoint{r.left, r.bottom}}) {
      box.Include(to_space.Apply(p));
    }
  }
  return box;
}

}  // namespace

// Clips `content` and returns the item to use from then on. A group that has no clip yet is
// changed in place and returned itself; anything else, a clipped group included, gets a new group
// around it, since a group holds just one clip. The clip must be the first member, as BoundsIn
// relies on it.
PageItemRef Reader::WrapInClip(const PageItemRef& content, const PageItemRef& clip_item) {
  auto group = std::dynamic_pointer_cast<GroupItem>(content);
  if (group && !group->clipped) {
    group->members.insert(group->members.begin(), clip_item);
    group->clipped = true;
    return group;
  }
  // The content is now one part of what the element made, so it gives up its own link to the
  // source.
  content->source_element = kPartOfElement;
  auto wrapper = std::make_shared<GroupItem>();
  wrapper->clipped = true;
  wrapper->members = {clip_item, content};
  return wrapper;
}

// Two outcomes must be kept apart: an exception means the value is malformed and the clip is not
// applied, while an empty result means the shape encloses nothing, and ClipItem then shows
// nothing. `evenodd` is written only when a polygon names its rule.
std::vector<SubPath> Reader::BasicShapeSubPaths(pugi::xml_node node, std::string_view value,
                                                const Context& ctx, const PageItemRef& content,
                                                bool& evenodd) {
  // The shape is placed in a reference box of the element's user space: its
  // fill box, or with view-box its viewport.
  const size_t open = value.find('('), close = value.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    throw SvgValueError("bad shape '" + std::string(value) + "'");
  }
  // For "circle(50%) view-box" the name is circle, the inside 50% and the box name view-box.
  const std::string_view name = Trim(value.substr(0, open));
  const std::string_view inside = value.substr(open + 1, close - open - 1);
  const std::string_view box_name = Trim(value.substr(close + 1));
  double bx = 0, by = 0, bw = viewport_width_, bh = viewport_height_;
  if (box_name != "view-box") {
    // The content is already in host points, so the inverse of the ctm takes it back to user
    // space. Nothing drawn means nothing to clip.
    const HostRect fill_box = BoundsIn(*content, ctx.ctm.Inverse());
    if (fill_box.empty) return {};
    // In user space y grows downwards, so the rectangle's bottom, its smallest y, is the upper
    // edge of the shape's box.
    bx = fill_box.left;
    by = fill_box.bottom;
    bw = fill_box.Width();
    bh = fill_box.Height();
  }
  // Commas are kept as words of their own: "0 0, 10 0" gives five words. The polygon branch steps
  // by this.
  std::vector<std::string_view> words;
  for (size_t pos = 0; pos < inside.size();) {
    const size_t end = std::min(inside.find_first_of(" \t\r\n,", pos), inside.size());
    if (end > pos) words.push_back(inside.substr(pos, end - pos));
    if (end < inside.size() && inside[end] == ',') words.push_back(",");
    pos = end + 1;
  }
  auto length = [&](std::string_view word, double full) {
    const Length l = ParseLength(word);
    // Percentages refer to the side of the reference box passed in, not to the viewport as in
    // ToUser: 50% of a side of 200 is 100.
    if (l.unit == "%") return l.value / 100.0 * full;
    return ToUser(node, "clip-path", l, Axis::kNeither, ctx.style.font_size);
  };
  auto position = [&](size_t from, double& cx, double& cy) {
    static constexpr std::pair<std::string_view, double> kKeywords[] = {
        {"left", 0}, {"top", 0}, {"center", 0.5}, {"right", 1}, {"bottom", 1}};
    // The centre is the default for an axis that no word sets. With "at 25%" in a box of 200 by
    // 100 at zero, cx is 50 and cy stays 50.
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
    // Without "at" the start is the end of the words, so position reads none and leaves the
    // centre.
    position(static_cast<size_t>(at == words.end() ? words.size() : at - words.begin() + 1), cx,
             cy);
    auto radius = [&](size_t i, double full, double to_near, double to_far) {
      // Only words before "at" are radii. A missing one means closest-side.
      if (i >= static_cast<size_t>(at - words.begin()) || words[i] == "closest-side")
        return to_near;
      if (words[i] == "farthest-side") return to_far;
      return length(words[i], full);
    };
    // Distances to the nearer and farther side on each axis: a centre at 50 in a box from 0 to 200
    // has 50 and 150. A centre outside the box makes the nearer one negative, which the check on
    // rx and ry below treats as an empty shape.
    const double near_x = std::min(cx - bx, bx + bw - cx), far_x = std::max(cx - bx, bx + bw - cx);
    const double near_y = std::min(cy - by, by + bh - cy), far_y = std::max(cy - by, by + bh - cy);
    double rx, ry;
    if (name == "circle") {
      // A circle's percentage refers to the box's diagonal over the root of 2, as in ToUser, since
      // it has one radius for both axes.
      rx = ry = radius(0, std::hypot(bw, bh) / std::sqrt(2.0), std::min(near_x, near_y),
                       std::max(far_x, far_y));
    } else {
      rx = radius(0, bw, near_x, far_x);
      ry = radius(1, bh, near_y, far_y);
    }
    if (rx <= 0 || ry <= 0) return {};
    // Each quarter is one cubic curve whose handles are this fraction of the radius long. The last
    // curve ends where the path began.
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
      // Words at even places are top and bottom and refer to the height; those at odd places are
      // right and left and refer to the width.
      side[n] = length(words[n], n % 2 == 0 ? bh : bw);
    }
    if (n == 0) throw SvgValueError("bad shape '" + std::string(value) + "'");
    // Sides not given copy the opposite one, and right copies top: "10 20" means top 10, right 20,
    // bottom 10, left 20.
    const double top = side[0], right = n > 1 ? side[1] : top, bottom = n > 2 ? side[2] : top,
                 left = n > 3 ? side[3] : right;
    // Insets that meet leave no area: 60 and 40 in a width of 100 is already empty.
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
    // Each step is x, y and the comma after them. A last x without its y is not read.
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
  // Up to here the points are in user space; the items built from them need host points.
  ToCanvas(node, subpaths, ctx);
  return subpaths;
}

// Has three outcomes: the content unchanged, after a warning, when the clip cannot be used; null
// when the clip lets nothing through; otherwise the clipped item. A caller must therefore check
// for null, and must filter out "none" beforehand, since any value that does not start with url(
// is read as a basic shape.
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
    // An opening quote stands before the '#' and is gone already, so only the closing one is left
    // to drop, as in url("#a").
    if (!id.empty() && (id.back() == '"' || id.back() == '\'')) id.remove_suffix(1);
    const pugi::xml_node clip = FindId(id);
    if (!clip || Local(clip) != "clipPath") {
      Warn(node, "clip-path: no clip path '" + std::string(id) + "'; not applied");
      return content;
    }
    // Holds the ids whose own clip-path is being applied further up in the recursion. Without this
    // check two clip paths that name each other would recurse for ever.
    if (clipping_.count(id) != 0) {
      Warn(node, "clip-path refers to itself through '" + std::string(id) + "'; not applied");
      return content;
    }
    name = id;
    bool visible = true;
    Declared clip_declared;
    // The base is the context of the element being clipped, not of the place where the clip path
    // stands in the file, so the same clip path lands differently for each element. Its own
    // `visible` is not consulted.
    Context clip_ctx = ChildContext(clip, ctx, visible, &clip_declared);
    if (clip_declared.present[kClipPath] && Trim(clip_declared.value[kClipPath]) != "none") {
      // This view is read after `clip_declared` is gone, so declared values must be views of text
      // that lives longer.
      own_clip = clip_declared.value[kClipPath];
    }
    if (std::string_view(clip.attribute("clipPathUnits").value()) == "objectBoundingBox") {
      // The unit square is the element's box in its own user space.
      const HostRect box = BoundsIn(*boxed, ctx.ctm.Inverse());
      // A box without area cannot carry the unit square, and nothing shows.
      if (box.empty || box.Width() <= 0 || box.Height() <= 0) return {};
      // Maps the unit square onto the box before the clip path's own transform. For a box at (10,
      // 20) of 100 by 50, the point (0.5, 0.5) lands on (60, 45).
      clip_ctx.ctm =
          clip_ctx.ctm.After(Affine{box.Width(), 0, 0, box.Height(), box.left, box.bottom});
      CheckFinite(clip, clip_ctx.ctm, "clipPathUnits");
    }
    bool first = true;
    for (pugi::xml_node child : clip.children()) {
      if (child.type() != pugi::node_element) continue;
      // Counted before the conditions are looked at, so children that are skipped count too.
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
          // The offset applies before the transform of the <use> itself, and the target's own
          // transform before both.
          child_ctx.ctm = child_ctx.ctm.After(
              Affine::Translate(LengthAttr(child, "x", 0, Axis::kHorizontal, child_ctx.style),
                                LengthAttr(child, "y", 0, Axis::kVertical, child_ctx.style)));
          bool target_shown = true;
          shape_ctx = ChildContext(shape, child_ctx, target_shown);
          // Display must allow both the <use> and its target, while visibility is judged below on
          // the target's final style, which may have inherited it.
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
        // The whole clip becomes one item with one fill rule, taken from the first child that adds
        // an outline.
        if (first) evenodd = shape_ctx.style.clip_evenodd;
        first = false;
        subpaths.insert(subpaths.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
      } catch (const LeftOut& e) {
        // Only this child is lost; the remaining ones still form the clip.
        Warn(e.node, e.message);
      }
    }
    // An empty clip path lets nothing through.
    if (subpaths.empty()) return {};
  }
  // The clip shape must not be drawn, so paint is cleared on a copy and the content's context
  // stays as it is.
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
  // The set keeps views, so it is given the attribute's text, which lives as long as the XML tree,
  // and not the local `name`.
  clipping_.insert(clip.attribute("id").value());
  // Takes the id out again even when the call below throws. An id left behind would make every
  // later use of this clip path look like a reference to itself.
  struct Release {
    std::set<std::string_view>& clipping;
    std::string_view id;
    ~Release() { clipping.erase(id); }
  } release{clipping_, clip.attribute("id").value()};
  // If the second clip cannot be used, `clipped` comes back and the first clip still holds; a null
  // result hides the content altogether.
  return ClipItem(clip, ctx, clipped, own_clip, boxed);
}

}  // namespace norv::hostapp::svg_reading
