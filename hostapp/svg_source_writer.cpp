/*
 * Saves a document by editing the text it was read from. The items recorded from the source are
 * compared with the present ones, layer by layer; Items pairs them by source element and passes
 * each pair to Patch, which leaves it, goes into a group or has it replaced, while missing ones
 * are cut. These steps only collect edits, whose offsets all refer to the unchanged source. Write
 * has to choose the layout first, since the others read it, and at the end adds new items and any
 * namespace declaration, sorts the edits and hands out the text.
 */
#include "hostapp/svg_source_writer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer_p.h"
#include "hostapp/xml_span.h"
#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

// Colours are compared even when both items leave them unpainted, so a changed but unused colour
// still counts as a difference. Two missing colours are equal; one missing colour is not.
bool SameColor(bool on_a, const ColorRef& a, bool on_b, const ColorRef& b) {
  if (on_a != on_b) return false;
  if (!a || !b) return !a && !b;
  if (a->Model() != b->Model()) return false;
  switch (a->Model()) {
    case ColorModel::Rgb: {
      const auto &x = static_cast<const RgbColor&>(*a), &y = static_cast<const RgbColor&>(*b);
      return x.red == y.red && x.green == y.green && x.blue == y.blue;
    }
    case ColorModel::Cmyk: {
      const auto &x = static_cast<const CmykColor&>(*a), &y = static_cast<const CmykColor&>(*b);
      return x.cyan == y.cyan && x.magenta == y.magenta && x.yellow == y.yellow &&
             x.black == y.black;
    }
    case ColorModel::Gray:
      return static_cast<const GrayColor&>(*a).gray == static_cast<const GrayColor&>(*b).gray;
    case ColorModel::Gradient:
      return static_cast<const GradientColor&>(*a).gradient_name ==
             static_cast<const GradientColor&>(*b).gradient_name;
  }
  return false;
}

// Exact comparison without tolerance: the smallest move of a point or handle gets the element
// rewritten.
bool SameNode(const PathPoint& p, const PathPoint& q) {
  return p.anchor == q.anchor && p.left == q.left && p.right == q.right;
}

// Whether two items are what the file would say: everything that is written,
// nothing of the selection or the point types.
bool SameItem(const PageItem& a, const PageItem& b) {
  // Equal kinds are what allow the casts of `b` below: just `a` is tested with dynamic_cast, and
  // `b` is then taken to be of the same class.
  if (a.Kind() != b.Kind() || a.name != b.name ||
      !SameColor(a.filled, a.fill_color, b.filled, b.fill_color) ||
      !SameColor(a.stroked, a.stroke_color, b.stroked, b.stroke_color)) {
    return false;
  }
  if (const auto* p = dynamic_cast<const PathItem*>(&a)) {
    const auto& q = static_cast<const PathItem&>(b);
    return p->closed == q.closed && p->evenodd == q.evenodd &&
           std::equal(p->points.begin(), p->points.end(), q.points.begin(), q.points.end(),
                      [](const auto& x, const auto& y) { return SameNode(*x, *y); });
  }
  if (const auto* c = dynamic_cast<const CompoundPathItem*>(&a)) {
    const auto& d = static_cast<const CompoundPathItem&>(b);
    return std::equal(c->paths.begin(), c->paths.end(), d.paths.begin(), d.paths.end(),
                      [](const auto& x, const auto& y) { return SameItem(*x, *y); });
  }
  if (const auto* g = dynamic_cast<const GroupItem*>(&a)) {
    const auto& h = static_cast<const GroupItem&>(b);
    return g->clipped == h.clipped &&
           std::equal(g->members.begin(), g->members.end(), h.members.begin(), h.members.end(),
                      [](const auto& x, const auto& y) { return SameItem(*x, *y); });
  }
  // Whatever is not a path, compound path or group is taken to be an OtherItem.
  const auto& o = static_cast<const OtherItem&>(a);
  const auto& p = static_cast<const OtherItem&>(b);
  const HostRect &r = o.bounds, &s = p.bounds;
  return r.left == s.left && r.top == s.top && r.right == s.right && r.bottom == s.bottom &&
         o.contents == p.contents && o.file == p.file;
}

// Whether a namespace prefix can stand before a colon in a name: an XML name
// without a colon (a reader refuses "1ink:label" as malformed).
bool IsUsablePrefix(std::string_view prefix) {
  // The default namespace is recorded with an empty prefix. It does not apply to attributes, so it
  // cannot carry a label.
  if (prefix.empty()) return false;
  const auto name_start = [](unsigned char c) {
    // Bytes from 0x80 up pass unchecked, so letters in UTF-8 are accepted without decoding them.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
  };
  if (!name_start(static_cast<unsigned char>(prefix.front()))) return false;
  for (const char ch : prefix) {
    const auto c = static_cast<unsigned char>(ch);
    if (!name_start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  }
  return true;
}

// Replaces the source bytes from `begin` up to but not including `end`. Equal positions insert; an
// empty text cuts.
struct Edit {
  size_t begin;
  size_t end;
  std::string text;
};

class SourceWriter {
 public:
  // Holds references to both arguments and a view of the source text, so all of them must outlive
  // the writer.
  SourceWriter(const Document& document, const std::string& label)
      : document_(document), text_(*document.source), label_(label) {}

  // The edits made, then the text in pieces: the source between the edits
  // and each edit's text, in order.
  void Write(const std::function<void(std::string_view)>& put);

 private:
  void Items(const std::vector<PageItemRef>& was, const std::vector<PageItemRef>& now,
             bool top_level);
  void Patch(const PageItem& was, const PageItem& now);
  void Replace(const PageItem& was, const PageItem& now);
  void Remove(const PageItem& was);
  std::string LayerPrefix(std::string& declaration) const;

  const Document& document_;
  std::string_view text_;
  const std::string& label_;
  std::shared_ptr<const SvgSourceLayout> read_again_;  // when the recorded one does not serve
  // Set at the start of Write to the document's own layout or to `read_again_`; the other methods
  // use it without a null test.
  const SvgSourceLayout* layout_ = nullptr;
  std::vector<Edit> edits_;
  std::vector<const PageItem*> created_;
};

// Items of one container, matched by the element they were read from.
void SourceWriter::Items(const std::vector<PageItemRef>& was, const std::vector<PageItemRef>& now,
                         bool top_level) {
  std::unordered_map<int64_t, const PageItem*> kept;
  for (const auto& item : now) {
    if (item->source_element >= 0) {
      kept.emplace(item->source_element, item.get());
    } else if (top_level) {
      // Only the top level collects new items. Patch goes into a group only when each present
      // member has an element in it, so a nested call meets none.
      created_.push_back(item.get());
    }
  }
  for (const auto& item : was) {
    // An item without an element of its own has no text to cut or patch.
    if (item->source_element < 0) continue;
    const auto found = kept.find(item->source_element);
    if (found == kept.end()) {
      Remove(*item);
    } else {
      Patch(*item, *found->second);
    }
  }
}

void SourceWriter::Patch(const PageItem& was, const PageItem& now) {
  if (SameItem(was, now)) return;
  // A plain group whose members are all its own is patched member by member,
  // so one changed letter leaves its neighbours' text alone.
  const auto* g = dynamic_cast<const GroupItem*>(&was);
  const auto* h = dynamic_cast<const GroupItem*>(&now);
  if (g != nullptr && h != nullptr && !g->clipped && !h->clipped && g->name == h->name) {
    std::unordered_map<int64_t, bool> own;
    for (const auto& m : g->members) own.emplace(m->source_element, true);
    // One new or foreign member makes this false, and the group is then written anew as a whole.
    // Members that were taken out do not: Items cuts their elements singly.
    const bool all_own = std::all_of(h->members.begin(), h->members.end(), [&](const auto& m) {
      return m->source_element >= 0 && own.contains(m->source_element);
    });
    if (all_own) {
      Items(g->members, h->members, false);
      return;
    }
  }
  Replace(was, now);
}

void SourceWriter::Replace(const PageItem& was, const PageItem& now) {
  const XmlElementSpan span = FindXmlElementSpan(text_, static_cast<size_t>(was.source_element));
  const auto frame = layout_->parent_frames.find(was.source_element);
  // New text is placed under the parent's existing transforms, so canvas coordinates are taken
  // back through the inverse of the parent's frame. Without a recorded frame the coordinates stay
  // as they are.
  const Affine to_user = frame == layout_->parent_frames.end() ? Affine{} : frame->second.Inverse();
  std::string declaration;
  // The declaration is dropped here. LayerPrefix gives the same answer for the same layout, so
  // Write can add it once to the root.
  const std::string prefix = LayerPrefix(declaration);
  edits_.push_back(
      {span.begin, span.end, ItemElementText(now, to_user, layout_->ids, prefix + ":label")});
}

void SourceWriter::Remove(const PageItem& was) {
  const XmlElementSpan span = FindXmlElementSpan(text_, static_cast<size_t>(was.source_element));
  edits_.push_back({span.begin, span.end, {}});
}

// The prefix the root binds to the editors' namespace; when it binds none,
// `declaration` is set to the attribute that binds one.
std::string SourceWriter::LayerPrefix(std::string& declaration) const {
  const auto& bound = layout_->root_namespaces;
  for (const auto& [prefix, uri] : bound) {
    if (uri == kEditorNamespace && IsUsablePrefix(prefix)) return prefix;
  }
  // The name is blocked by any binding, whatever its namespace: if the root uses "inkscape" for
  // something else, the result is "inkscape1", then "inkscape2" and so on.
  std::string prefix = "inkscape";
  for (int n = 1;
       std::any_of(bound.begin(), bound.end(), [&](const auto& b) { return b.first == prefix; });
       ++n) {
    prefix = "inkscape" + std::to_string(n);
  }
  declaration = " xmlns:" + prefix + "=\"" + kEditorNamespace + "\"";
  return prefix;
}

void SourceWriter::Write(const std::function<void(std::string_view)>& put) {
  // The layout recorded when the source was read serves while the source
  // is still that text.
  if (document_.source_layout && document_.source_layout->text == document_.source.get()) {
    layout_ = document_.source_layout.get();
  } else {
    read_again_ =
        std::make_shared<const SvgSourceLayout>(ReadSvgLayout(text_, document_.file_name));
    layout_ = read_again_.get();
  }
  // The page area is the source's own; it is checked only as it always was.
  if (const auto board = document_.ActiveArtboard()) {
    const HostRect& r = board->rect;
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
        !std::isfinite(r.bottom)) {
      ThrowDataError("the page area holds a number that is not finite");
    }
  }
  const auto& was = layout_->document->layers;
  const auto& now = document_.layers;
  for (size_t i = 0; i < now.size(); ++i) {
    static const std::vector<PageItemRef> kNone;
    Items(i < was.size() ? was[i]->items : kNone, now[i]->items, true);
  }
  if (now.size() < was.size()) {
    // A layer that is gone is compared with an empty list, which cuts each of its elements.
    for (size_t i = now.size(); i < was.size(); ++i) Items(was[i]->items, {}, true);
  }

  if (!created_.empty()) {
    std::string declaration;
    const std::string prefix = LayerPrefix(declaration);
    const std::string layer =
        LayerElementText(created_, label_, prefix, layout_->root_frame.Inverse(), layout_->ids);
    const XmlElementSpan root = FindXmlElementSpan(text_, layout_->root_begin);
    if (root.empty) {
      // `open_end` is the position of the '>' in the root's opening tag, so this range covers
      // "/>". For "<svg/>" it is bytes 4 and 5, replaced by ">", the layer and "</svg>".
      edits_.push_back({root.open_end - 1, root.open_end + 1,
                        declaration + ">\n" + layer + "</" + layout_->root_name + ">"});
    } else {
      // The declaration begins with a blank and goes in just before the '>'. It also serves the
      // labels of items rewritten in place.
      if (!declaration.empty()) edits_.push_back({root.open_end, root.open_end, declaration});
      // The layer starts a line of its own.
      const bool at_line_start = root.close > 0 && text_[root.close - 1] == '\n';
      edits_.push_back({root.close, root.close, (at_line_start ? "" : "\n") + layer});
    }
  } else {
    // A rewritten item whose name cannot be an id is labelled in that namespace.
    std::string declaration;
    const std::string label = LayerPrefix(declaration) + ":label=";
    // Replaced elements carry the label only when they need it, so their text is searched. A
    // rewritten element lies within the root, so the root has a closing tag here and needs no "/>"
    // case.
    const bool labelled = std::any_of(edits_.begin(), edits_.end(), [&](const Edit& e) {
      return e.text.find(label) != std::string::npos;
    });
    if (labelled && !declaration.empty()) {
      const XmlElementSpan root = FindXmlElementSpan(text_, layout_->root_begin);
      edits_.push_back({root.open_end, root.open_end, declaration});
    }
  }

  // Edits were collected in item order, but the splice below needs text order. Nothing has reached
  // `put` yet, so a failure up to here leaves no partial output.
  std::sort(edits_.begin(), edits_.end(),
            [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  size_t at = 0;
  for (const Edit& e : edits_) {
    // Relies on edits that do not overlap; otherwise the length would wrap round. For "abcdef"
    // with bytes 1 to 2 replaced by "X" and "Y" inserted at 4, the pieces are "a", "X", "cd", "Y"
    // and "ef".
    put(text_.substr(at, e.begin - at));
    put(e.text);
    at = e.end;
  }
  put(text_.substr(at));
}

}  // namespace

std::string WriteIntoSource(const Document& document, const std::string& new_layer_label) {
  std::string out;
  WriteIntoSource(document, new_layer_label, [&out](std::string_view piece) { out += piece; });
  return out;
}

void WriteIntoSource(const Document& document, const std::string& new_layer_label,
                     const std::function<void(std::string_view)>& put) {
  // A writer serves for one Write, because its edits and created items are not cleared.
  SourceWriter(document, new_layer_label).Write(put);
}

}  // namespace norv::hostapp
