// Structure: <use> and its target, and the conditions of <switch>
// (systemLanguage, requiredExtensions).
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

// Decides whether an element's conditions let it be shown, and expands <use> elements into copies
// of what they refer to. UseItem has UseTarget find the element, then builds a clipped group for a
// symbol or walks another target with a shifted transform. The ids being expanded are shared in
// using_, which is how a copy that leads back to itself is noticed and stopped.
bool Reader::ConditionsHold(pugi::xml_node node) const {
  // No extension is supported, and an empty list names none.
  if (node.attribute("requiredExtensions")) return false;
  pugi::xml_attribute languages = node.attribute("systemLanguage");
  if (!languages) return true;
  // The user's language is English: "en" and every "en-..." match.
  const std::string_view list = languages.value();
  size_t pos = 0;
  // The end position is included so that an empty list is still read as one empty tag, which
  // matches nothing. For "fr, en-GB" the second pass compares "en" and succeeds.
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

pugi::xml_node Reader::UseTarget(pugi::xml_node node) {
  std::string_view href = node.attribute("href").value();
  if (href.empty()) href = node.attribute("xlink:href").value();
  href = Trim(href);
  // Only "#" followed by an id is accepted. Skip throws, so the caller always gets an existing
  // node.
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
  // Throws before Release exists, so the id stays registered for the outer <use> that owns it.
  if (!using_.insert(id).second) throw RecursiveUse{id};
  if (using_.size() == 1) outer_use_ = node;
  // Unregisters the id on every way out, exceptions included; otherwise a later <use> of the same
  // element would look like a loop.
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
      // Percentages inside the symbol refer to its own viewport, so the outer size has to come
      // back when this block ends.
      const Restore keep_width(viewport_width_), keep_height(viewport_height_);
      std::vector<SubPath> clip;
      if (!EnterViewBox(target, declared, symbol_ctx, x, y, w, h, clip)) return {};
      auto group = std::make_shared<GroupItem>();
      WalkChildren(target, symbol_ctx, group->members);
      PageItemRef item = group;
      if (!clip.empty() && !group->members.empty()) item = ClipToViewport(item, std::move(clip));
      made.push_back(item);
    } else {
      // The shift is applied before ctm, in the user space of the <use>: under a scale of 2,
      // x="10" moves the copy by 20.
      use_ctx.ctm = ctx.ctm.After(Affine::Translate(x, y));
      CheckFinite(node, use_ctx.ctm, "x, y");
      WalkElement(target, use_ctx, made);
    }
  } catch (const RecursiveUse& loop) {
    // If a contains a use of b and b one of a, the inner throw names a; the expansion of b passes
    // it on and that of a leaves its <use> out.
    if (loop.id == id) {
      Skip(node, "use refers to itself through '" + std::string(id) + "'; left out");
    }
    throw;
  }
  if (made.empty()) return {};
  // A name on the <use> replaces that of the copy; without one the copy keeps its own.
  if (const std::string name = NameOf(node); !name.empty()) made.front()->name = name;
  return made.front();
}

}  // namespace norv::hostapp::svg_reading
