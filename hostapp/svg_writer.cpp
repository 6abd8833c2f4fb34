/*
 * Turns page items into SVG text by building a pugixml tree and printing it, either as a whole
 * generated document or as fragments to splice into a kept source. One recursive item writer
 * serves both; whether it holds the ids of a source decides how gradients and names are treated.
 * Ids handed out are remembered for the life of a writer, so the order in which items are written
 * decides who gets a contested name. A number that is not finite raises an internal exception,
 * which is turned into a DataError saying where it was met. Saving streams the pieces of an edited
 * source, or builds a generated text completely before the file is touched.
 */
#include "hostapp/svg_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "hostapp/svg_source_writer.h"
#include "hostapp/svg_writer_p.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/replacing_file_writer.h"

namespace norv::hostapp {

namespace {

constexpr double kTextAscent = 0.8;  // must match the reader's estimate
constexpr double kTextDescent = 0.2;

// Raised by Num; the item being written turns it into the message.
struct NotFinite {};

// Shortest text that reads back as the same double. Infinities and NaN have
// no SVG spelling, so they are never written.
std::string Num(double value) {
  if (!std::isfinite(value)) throw NotFinite{};
  if (value == 0.0) return "0";  // also turns -0 into 0
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // to_chars cannot run out of room and its error code is not looked at.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Works on bytes: those from 0x80 up pass, so UTF-8 letters are accepted without decoding. "Layer
// 1" fails on its blank and "1a" on its leading digit; a colon is refused too. The unsigned char
// parameters matter, since isalpha and isdigit are undefined for negative values.
bool IsXmlName(const std::string& name) {
  if (name.empty()) return false;
  auto start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
  auto rest = [&](unsigned char c) { return start(c) || std::isdigit(c) || c == '-' || c == '.'; };
  if (!start(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name) {
    if (!rest(c)) return false;
  }
  return true;
}

// Lets NotFinite through, so the caller has to catch it and say what the matrix was for.
std::string MatrixText(const Affine& m) {
  return "matrix(" + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) +
         " " + Num(m.f) + ")";
}

// Works in one of two modes set by the constructor: for a document, where Write builds the whole
// tree in xml_, or for a kept source, where Item adds elements to a tree the caller owns. The
// document or the source ids are held by pointer and must outlive the writer.
class Writer {
 public:
  explicit Writer(const Document& doc) : doc_(&doc) {}
  // For elements that go into a kept source: gradients are only referred to
  // where the source defines them, names go to `label_attribute` when they
  // cannot be ids, and `taken` ids are not given again.
  Writer(const SourceIds& source_ids, std::string label_attribute, SourceIds taken)
      : source_ids_(&source_ids), label_attribute_(std::move(label_attribute)) {
    ids_.insert(taken.begin(), taken.end());
  }
  // Needs the constructor that takes a document, and is meant for one call per writer, as it
  // appends to xml_ without clearing it.
  std::string Write();
  void Item(pugi::xml_node parent, const PageItem& item);

 private:
  void WriteItem(pugi::xml_node parent, const PageItem& item);
  void Name(pugi::xml_node node, const std::string& name);
  std::string PathData(const PathItem& path) const;
  std::string ColorText(const HostColor& color);
  void Paint(pugi::xml_node node, const PageItem& item);
  std::string FreshId(const std::string& stem);

  const Document* doc_ = nullptr;
  // Not null means the elements go into a kept source; ColorText and WriteItem test it to choose
  // the mode.
  const SourceIds* source_ids_ = nullptr;
  std::string label_attribute_ = "inkscape:label";
  pugi::xml_document xml_;
  // An empty handle until Write sets it. For a kept source it stays empty, which is why ColorText
  // returns before reaching it in that mode.
  pugi::xml_node defs_;
  std::set<std::string> ids_;
  std::set<std::string> gradients_;
  // Shared by all stems and never reset, so a "clip1" may be followed by a "gradient2".
  int counter_ = 0;
};

// Counts on until the id is free and claims it at once. With "clip1" already in ids_ and the
// counter at 0, the stem "clip" gives "clip2".
std::string Writer::FreshId(const std::string& stem) {
  std::string id;
  do {
    id = stem + std::to_string(++counter_);
  } while (ids_.count(id));
  ids_.insert(id);
  return id;
}

void Writer::Name(pugi::xml_node node, const std::string& name) {
  if (name.empty()) return;
  // The first item with a usable name gets it as its id; a later one with the same name gets the
  // label attribute, because ids must be unique in a document. The name test comes first so that
  // an unusable name is never put into ids_.
  if (IsXmlName(name) && ids_.insert(name).second) {
    node.append_attribute("id") = name.c_str();
  } else {
    node.append_attribute(label_attribute_.c_str()) = name.c_str();
  }
}

// Gives an empty string for a path without nodes. Two nodes at (0,0) and (10,0) with no handles
// drawn out give "M 0 0 L 10 0", and closing adds " Z". Numbers enter the stream as text from Num,
// so the global locale cannot change how they are spelt.
std::string Writer::PathData(const PathItem& path) const {
  const auto nodes = path.Nodes();
  std::ostringstream d;
  if (nodes.empty()) return {};
  auto point = [&d](HostPoint p) { d << Num(p.x) << ' ' << Num(p.y); };
  auto segment = [&](const BezierNode& a, const BezierNode& b) {
    // A side is straight only when both handles facing it lie on their anchors. One handle drawn
    // out is enough for a curve, whose control points are then the right handle of the first node
    // and the left handle of the second.
    if (a.right == a.anchor && b.left == b.anchor) {
      d << " L ";
    } else {
      d << " C ";
      point(a.right);
      d << ' ';
      point(b.left);
      d << ' ';
    }
    point(b.anchor);
  };
  d << "M ";
  point(nodes[0].anchor);
  for (size_t i = 1; i < nodes.size(); ++i) segment(nodes[i - 1], nodes[i]);
  if (path.closed) {
    // A straight closing segment is implied by Z; a curved one is written out
    // and ends on the start point, which the reader merges into the first node.
    const BezierNode& last = nodes.back();
    const BezierNode& first = nodes.front();
    if (nodes.size() > 1 && !(last.right == last.anchor && first.left == first.anchor)) {
      segment(last, first);
    } else if (nodes.size() == 1 && !(first.right == first.anchor && first.left == first.anchor)) {
      // A single closed node with a handle drawn out is a loop that leaves its anchor and returns
      // to it.
      segment(first, first);
    }
    d << " Z";
  }
  return d.str();
}

std::string Writer::ColorText(const HostColor& color) {
  // The casts below are unchecked and rely on Model() agreeing with the real class of the object.
  switch (color.Model()) {
    case ColorModel::Rgb: {
      const auto& c = static_cast<const RgbColor&>(color);
      return "rgb(" + Num(c.red) + "," + Num(c.green) + "," + Num(c.blue) + ")";
    }
    case ColorModel::Cmyk: {
      const auto& c = static_cast<const CmykColor&>(color);
      return "device-cmyk(" + Num(c.cyan) + "% " + Num(c.magenta) + "% " + Num(c.yellow) + "% " +
             Num(c.black) + "%)";
    }
    case ColorModel::Gray: {
      const auto& c = static_cast<const GrayColor&>(color);
      // device-gray() counts towards white, so the host value is turned round: 30 is written as
      // 70%.
      return "device-gray(" + Num(100.0 - c.gray) + "%)";
    }
    case ColorModel::Gradient: {
      const auto& c = static_cast<const GradientColor&>(color);
      // A fragment has no defs of its own to add a gradient to, so one the source does not define
      // becomes "none" instead of a reference to nothing.
      if (source_ids_ != nullptr) {
        return source_ids_->contains(c.gradient_name) ? "url(#" + c.gradient_name + ")" : "none";
      }
      std::string id = c.gradient_name;
      if (!IsXmlName(id)) id = "gradient";
      if (gradients_.insert(id).second) {
        if (!ids_.insert(id).second) {
          id = FreshId(id);
          gradients_.insert(id);
        }
        defs_.append_child("linearGradient").append_attribute("id") = id.c_str();
      }
      return "url(#" + id + ")";
    }
  }
  return "none";
}

// Both attributes are written even when nothing is painted: without them an element would inherit
// its parent's paint, or fall back to SVG's black fill. A flag that is set without a colour also
// gives "none".
void Writer::Paint(pugi::xml_node node, const PageItem& item) {
  node.append_attribute("fill") =
      (item.filled && item.fill_color ? ColorText(*item.fill_color) : std::string("none")).c_str();
  node.append_attribute("stroke") =
      (item.stroked && item.stroke_color ? ColorText(*item.stroke_color) : std::string("none"))
          .c_str();
}

// Members of groups come back through here, not straight to WriteItem. After a throw the tree is
// left with a half-written element, so it must be thrown away, as the callers' unwinding does.
void Writer::Item(pugi::xml_node parent, const PageItem& item) {
  try {
    WriteItem(parent, item);
  } catch (const NotFinite&) {
    // The innermost item names itself; items around it let its error pass.
    std::string what = item.TypeName();
    if (!item.name.empty()) what += " '" + item.name + "'";
    ThrowDataError(what + " holds a number that is not finite");
  }
}

// Tries the item classes in turn. What is left must be an OtherItem, since the cast to a reference
// throws std::bad_cast for anything else.
void Writer::WriteItem(pugi::xml_node parent, const PageItem& item) {
  if (const auto* path = dynamic_cast<const PathItem*>(&item)) {
    pugi::xml_node node = parent.append_child("path");
    Name(node, path->name);
    node.append_attribute("d") = PathData(*path).c_str();
    if (path->evenodd) node.append_attribute("fill-rule") = "evenodd";
    Paint(node, *path);
    return;
  }
  if (const auto* compound = dynamic_cast<const CompoundPathItem*>(&item)) {
    pugi::xml_node node = parent.append_child("path");
    Name(node, compound->name);
    std::string d;
    for (const auto& member : compound->paths) {
      const std::string part = PathData(*member);
      // Skipping empty members keeps stray blanks out of the data. The other parts can simply be
      // joined, as each starts with its own absolute M.
      if (part.empty()) continue;
      d += (d.empty() ? "" : " ") + part;
    }
    node.append_attribute("d") = d.c_str();
    // One element can carry just one fill rule, so the first member decides for the whole
    // compound.
    if (!compound->paths.empty() && compound->paths.front()->evenodd) {
      node.append_attribute("fill-rule") = "evenodd";
    }
    Paint(node, *compound);
    return;
  }
  if (const auto* group = dynamic_cast<const GroupItem*>(&item)) {
    pugi::xml_node node = parent.append_child("g");
    Name(node, group->name);
    size_t first = 0;
    // The front member of a clipped group is the clip shape. It goes into the clipPath without
    // paint, and the loop over the members then starts at 1 so that it is not drawn as well.
    if (group->clipped && !group->members.empty()) {
      const PageItem& clip = *group->members.front();
      std::string id = clip.name;
      // The clip must have an id because the group refers to it, so Name, which may settle for a
      // label, will not do here. A clip called "Mask 1" gets a made-up id such as "clip1".
      if (!IsXmlName(id) || !ids_.insert(id).second) id = FreshId("clip");
      pugi::xml_node clip_node = node.append_child("clipPath");
      clip_node.append_attribute("id") = id.c_str();
      std::vector<const PathItem*> parts;
      if (const auto* p = dynamic_cast<const PathItem*>(&clip)) parts.push_back(p);
      if (const auto* c = dynamic_cast<const CompoundPathItem*>(&clip)) {
        for (const auto& m : c->paths) parts.push_back(m.get());
      }
      std::string d;
      for (const PathItem* p : parts) {
        const std::string part = PathData(*p);
        if (!part.empty()) d += (d.empty() ? "" : " ") + part;
      }
      pugi::xml_node shape = clip_node.append_child("path");
      shape.append_attribute("d") = d.c_str();
      // Inside a clipPath SVG goes by clip-rule and ignores fill-rule.
      if (!parts.empty() && parts.front()->evenodd) shape.append_attribute("clip-rule") = "evenodd";
      node.append_attribute("clip-path") = ("url(#" + id + ")").c_str();
      first = 1;
    }
    for (size_t i = first; i < group->members.size(); ++i) Item(node, *group->members[i]);
    return;
  }
  const auto& other = dynamic_cast<const OtherItem&>(item);
  const HostRect& b = other.bounds;
  // Text frames become text; all other remaining kinds become an image with the item's bounds.
  const bool text = other.Kind() == static_cast<int32_t>(PageItemKind::TextFrame);
  pugi::xml_node node = parent.append_child(text ? "text" : "image");
  Name(node, other.name);
  // Inside the layer's y-up frame the element flips back so it is not drawn upside down.
  node.append_attribute("transform") = "scale(1,-1)";
  if (text) {
    // Bounds with bottom 100 and height 20 give size 20 and a baseline at 100 + 0.2 * 20 = 104,
    // written as y = -104 because of the flip.
    const double size = b.Height() / (kTextAscent + kTextDescent);
    node.append_attribute("x") = Num(b.left).c_str();
    node.append_attribute("y") = Num(-(b.bottom + kTextDescent * size)).c_str();
    node.append_attribute("font-size") = Num(size).c_str();
    node.append_attribute("textLength") = Num(b.Width()).c_str();
    Paint(node, other);
    node.append_child(pugi::node_pcdata).set_value(other.contents.c_str());
  } else {
    // Kinds other than placed images are recorded so that they can be told apart. This is left out
    // for a kept source, as the norv prefix is declared by Write on the root it generates.
    if (other.Kind() != static_cast<int32_t>(PageItemKind::Placed) && source_ids_ == nullptr) {
      node.append_attribute("norv:kind") = other.Kind();
    }
    node.append_attribute("x") = Num(b.left).c_str();
    // After the flip the top edge has the smallest y: top 300 and height 50 give y = -300, and the
    // image runs to -250, which is the bottom edge at 250.
    node.append_attribute("y") = Num(-b.top).c_str();
    node.append_attribute("width") = Num(b.Width()).c_str();
    node.append_attribute("height") = Num(b.Height()).c_str();
    if (!other.file.empty()) node.append_attribute("href") = other.file.c_str();
  }
}

std::string Writer::Write() {
  HostRect page{0, 792, 612, 0, false};
  if (auto board = doc_->ActiveArtboard()) page = board->rect;
  pugi::xml_node decl = xml_.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node svg = xml_.append_child("svg");
  svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
  svg.append_attribute("xmlns:inkscape") = "http://www.inkscape.org/namespaces/inkscape";
  svg.append_attribute("xmlns:norv") = "urn:norv:host";
  const double width = page.right - page.left, height = page.top - page.bottom;
  // Moves host points onto the canvas as x - left and top - y. With a page top of 792, a point at
  // y 700 lands at 92.
  std::string flip;
  try {
    svg.append_attribute("width") = (Num(width) + "pt").c_str();
    svg.append_attribute("height") = (Num(height) + "pt").c_str();
    svg.append_attribute("viewBox") = ("0 0 " + Num(width) + " " + Num(height)).c_str();
    // The page area is the canvas, y up inside each layer.
    flip = "matrix(1 0 0 -1 " + Num(-page.left) + " " + Num(page.top) + ")";
  } catch (const NotFinite&) {
    ThrowDataError("the page area holds a number that is not finite");
  }
  // Added ahead of the layers so that gradients met while items are written end up before them; it
  // is removed again below if none were.
  defs_ = svg.append_child("defs");
  // Names become ids where they can.
  for (const auto& layer : doc_->layers) {
    pugi::xml_node g = svg.append_child("g");
    g.append_attribute("inkscape:groupmode") = "layer";
    g.append_attribute("inkscape:label") = layer->name.c_str();
    g.append_attribute("transform") = flip.c_str();
    for (const auto& item : layer->items) Item(g, *item);
  }
  if (!defs_.first_child()) svg.remove_child(defs_);
  std::ostringstream out;
  xml_.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

// Sets `frame` before the transform the element has.
void PrependTransform(pugi::xml_node node, const Affine& frame) {
  std::string transform;
  try {
    // A frame with an infinity or NaN is reported as a place that cannot be inverted, not as a bad
    // number in the item.
    transform = MatrixText(frame);
  } catch (const NotFinite&) {
    ThrowDataError("the place of an item in the file has no inverse");
  }
  pugi::xml_attribute attribute = node.attribute("transform");
  if (!attribute) attribute = node.append_attribute("transform");
  // The leftmost transform is applied last, so in "matrix(...) scale(1,-1)" the element is first
  // flipped by its own transform and then placed by the frame.
  if (*attribute.value() != '\0') transform += std::string(" ") + attribute.value();
  attribute = transform.c_str();
}

std::string NodeText(pugi::xml_node node, unsigned flags, unsigned depth) {
  std::ostringstream out;
  node.print(out, "  ", flags, pugi::encoding_utf8, depth);
  return out.str();
}

}  // namespace

std::string ItemElementText(const PageItem& item, const Affine& frame, const SourceIds& source_ids,
                            const std::string& label_attribute) {
  pugi::xml_document scratch;
  // No ids are taken in advance, so the item can keep its name as id even when the source already
  // contains it. LayerElementText does the opposite.
  Writer writer(source_ids, label_attribute, {});
  writer.Item(scratch, item);
  pugi::xml_node element = scratch.first_child();
  PrependTransform(element, frame);
  return NodeText(element, pugi::format_raw, 0);
}

std::string LayerElementText(const std::vector<const PageItem*>& items, const std::string& label,
                             const std::string& prefix, const Affine& frame,
                             const SourceIds& source_ids) {
  pugi::xml_document scratch;
  pugi::xml_node layer = scratch.append_child("g");
  layer.append_attribute((prefix + ":groupmode").c_str()) = "layer";
  layer.append_attribute((prefix + ":label").c_str()) = label.c_str();
  // The frame sits on the layer, so the items inside stay in plain host points and need no frame
  // of their own.
  PrependTransform(layer, frame);
  // The source ids are passed twice, once for looking up gradients and once as ids already taken.
  // One writer serves all the items, so their ids cannot clash with each other either.
  Writer writer(source_ids, prefix + ":label", source_ids);
  for (const PageItem* item : items) writer.Item(layer, *item);
  return NodeText(layer, pugi::format_indent, 1);
}

std::string WriteSvg(const Document& document, const std::string& new_layer_label) {
  // The layer label matters only on this route; a generated document keeps its own layers.
  if (document.source) return WriteIntoSource(document, new_layer_label);
  return Writer(document).Write();
}

void WriteSvgFile(const Document& document, const std::filesystem::path& path,
                  const std::string& new_layer_label) {
  if (document.source) {
    // The kept source and the edits go out piece by piece, never as one more
    // copy of the whole text; nothing is written unless the edits could all
    // be made, and the file is replaced only when all of it was written.
    std::optional<files::ReplacingFileWriter> out;
    try {
      WriteIntoSource(document, new_layer_label, [&](std::string_view piece) {
        // The writer is opened at the first piece, so edits refused before then have not touched
        // the disk.
        if (!out) {
          // A file the user names is written through its links, as an editor
          // saves; a folder, FIFO or device is never replaced.
          out.emplace(path, files::LinkAtTarget::kWriteThrough);
          // Asked before IsOpen so that the user reads the real reason and not whatever errno
          // holds.
          if (out->RefusedTarget()) {
            ThrowPlatformError("cannot write " + path.string() +
                               ": not a regular file (a folder, a FIFO or a device)");
          }
          if (!out->IsOpen()) {
            ThrowPlatformError("cannot write " + path.string() + ": " +
                               std::generic_category().message(errno));
          }
        }
        out->write(piece.data(), static_cast<std::streamsize>(piece.size()));
      });
    } catch (const DataError& e) {
      ThrowDataError(path.string() + ": not written: " + e.what());
    }
    // If no piece ever arrived there is no writer to commit, and that counts as a failure too.
    if (!out || !out->Commit()) {
      ThrowPlatformError("cannot replace " + path.string() + ": " +
                         std::generic_category().message(errno));
    }
    return;
  }
  std::string text;
  try {
    // The whole text exists before the file is replaced, so a refused document leaves the old file
    // as it was.
    text = WriteSvg(document, new_layer_label);
  } catch (const DataError& e) {
    ThrowDataError(path.string() + ": not written: " + e.what());
  }
  files::ReplaceFileContent(path, text, files::LinkAtTarget::kWriteThrough);
}

}  // namespace norv::hostapp
