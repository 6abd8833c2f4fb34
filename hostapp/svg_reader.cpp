// The reader's walk: the XML and its root, places and refusals, the
// expansion bound, ids, and the elements it makes items of.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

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

// Tested before the level is opened, so 256 levels may be open at once and an element inside the
// 256th is refused.
void Reader::CheckNesting(pugi::xml_node node) const {
  if (depth_ >= kMaxNesting) {
    Fail(node, "elements nested deeper than " + std::to_string(kMaxNesting));
  }
}

void Reader::Count(pugi::xml_node node, size_t parts) {
  parts_ += parts;
  if (parts_ <= max_parts_) return;
  const std::string what =
      std::to_string(max_parts_) + " elements, path points and text characters";
  if (outer_use_) Fail(outer_use_, "expanding it makes the artwork larger than " + what);
  Fail(node, "the artwork is larger than " + what);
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
        stack.back().sum = std::min(max_parts_ + 1, stack.back().sum + found->second);
      }
      continue;
    }
    const Frame done = stack.back();
    stack.pop_back();
    made[done.node.internal_object()] = done.sum;
    if (stats_) stats_->expansion_counted = std::max(stats_->expansion_counted, done.sum);
    if (done.sum > max_parts_) {
      // Refused at the outermost <use>; a file this large without copies is
      // left to the walk's own count.
      for (const Frame& f : stack) {
        if (Local(f.node) == "use") {
          Fail(f.node, "expanding it makes the artwork larger than " + std::to_string(max_parts_) +
                           " elements, path points and text characters");
        }
      }
      if (Local(done.node) == "use") {
        Fail(done.node, "expanding it makes the artwork larger than " + std::to_string(max_parts_) +
                            " elements, path points and text characters");
      }
    }
    if (!stack.empty()) stack.back().sum = std::min(max_parts_ + 1, stack.back().sum + done.sum);
  }
}

// The first call walks the whole tree to build the index, and later calls are one hash lookup.
// Elements inside definitions are found too. An unknown id gives an empty node, which callers test
// as false.
pugi::xml_node Reader::FindId(std::string_view id) {
  if (!ids_indexed_) {
    // The first element with an id wins, as in document order.
    WalkTree(xml_, [this](pugi::xml_node node) {
      if (node.type() != pugi::node_element) return false;
      if (const char* id_value = node.attribute("id").value(); *id_value) {
        // emplace leaves an entry that is already there alone, which is what makes the first one
        // win.
        ids_.emplace(id_value, node);
      }
      return true;
    });
    ids_indexed_ = true;
  }
  const auto found = ids_.find(id);
  return found == ids_.end() ? pugi::xml_node() : found->second;
}

// The id goes before the label here, while WalkRootChild takes the label first for a layer. Empty
// when the element has neither.
std::string Reader::NameOf(pugi::xml_node node) const {
  if (const char* id = node.attribute("id").value(); *id) return id;
  return node.attribute("inkscape:label").value();
}

// Only WalkRootChild asks this, so a layer element inside an ordinary group becomes a group item
// like the rest.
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

// Appends in document order, which in SVG is also the painting order, with the last item on top.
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

}  // namespace norv::hostapp::svg_reading

namespace norv::hostapp {

using svg_reading::Reader;

namespace {

// One reading gives the document and its layout; the layout keeps copies of
// the items as read, apart from those automation will change.
std::shared_ptr<Document> ReadKeepingSource(std::shared_ptr<const std::string> text,
                                            const std::string& file_name,
                                            size_t max_parts = kDefaultMaxSvgParts) {
  auto layout = std::make_shared<SvgSourceLayout>();
  Reader reader(*text, file_name, layout.get(), nullptr, max_parts);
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
                                      bool keep_source, size_t max_parts) {
  std::string text = ReadInputFile(path, max_file_bytes);
  RefuseOtherFileKinds(text, path.string());
  if (std::optional<std::string> expanded = ExpandInternalEntities(text, path.string())) {
    text = std::move(*expanded);
  }
  if (keep_source) {
    return ReadKeepingSource(std::make_shared<const std::string>(std::move(text)), path.string(),
                             max_parts);
  }
  return Reader(text, path.string(), nullptr, nullptr, max_parts).Read();
}

// The layout takes the document just read as it is; no copy of the items is needed, since no
// second document is handed out.
SvgSourceLayout ReadSvgLayout(std::string_view text, const std::string& file_name) {
  // The offsets recorded are those of `text` itself, which the writer copies from.
  SvgSourceLayout layout;
  Reader reader(text, file_name, &layout);
  layout.document = reader.Read();
  return layout;
}

}  // namespace norv::hostapp
