/*
 * Answers automation calls on the application, its documents, their layers and artboards through
 * one member table per class, built once and shared by all objects of that class. Collections are
 * not stored: each request makes a small view that holds a reference to its owner, so the elements
 * live in the owners' vectors alone. A caller enters through the registered factory, gets the
 * application, and goes on to a document, its layers and the items on them. The current layer,
 * active artboard and active document are kept as plain indexes, which the methods that look the
 * element up check against the vector's size.
 */
#include "hostapp/document.h"

#include <functional>

#include "hostapp/collection.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::DispatchRef;
using automation::MembersOf;
using automation::MemberTable;
using automation::ThrowAutomationError;
using automation::Variant;

namespace {

// An exact comparison: "Frame" and "frame" are different names.
bool SameName(std::string_view a, std::string_view b) {
  return a == b;
}

// The items of one kind among a layer's items, in layer order. The positions
// of the matching items are kept and found again when the layer's item list
// has changed in length or storage, or holds another kind at a kept position.
class LayerKindView final : public Collection {
 public:
  LayerKindView(const MemberTable& members, std::shared_ptr<Layer> layer, PageItemKind kind)
      : Collection(members), layer_(std::move(layer)), kind_(static_cast<int32_t>(kind)) {}

  // Collection's Item calls this just before At, so the positions are already fresh when its index
  // is checked.
  size_t Count() const override {
    Refresh();
    return positions_.size();
  }
  // Refresh notices a list of another length or storage; an item of another kind put at a kept
  // position is caught by the test of its kind. The rebuild that follows can leave fewer matches
  // than the caller checked against, hence the second range check, which reports the index counted
  // from 1 again.
  DispatchRef At(size_t index) const override {
    Refresh();
    const PageItemRef& item = layer_->items[positions_[index]];
    if (item->Kind() == kind_) return item;
    Rebuild();
    if (index >= positions_.size()) ThrowNoItem(static_cast<int32_t>(index + 1), positions_.size());
    return layer_->items[positions_[index]];
  }
  Layer& Owner() const { return *layer_; }

 private:
  // Comparing a pointer and a size is cheap, so a loop over Item walks the layer once and not once
  // per element. The initial null and 0 differ from any layer that has items, so the first call on
  // such a layer rebuilds.
  void Refresh() const {
    const auto& items = layer_->items;
    if (items.data() != seen_data_ || items.size() != seen_size_) Rebuild();
  }
  void Rebuild() const {
    const auto& items = layer_->items;
    positions_.clear();
    // For a layer holding a path, a group and a path, the view of paths keeps positions 0 and 2,
    // so its index 1 leads to the layer's item 2.
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i]->Kind() == kind_) positions_.push_back(i);
    }
    seen_data_ = items.data();
    seen_size_ = items.size();
  }

  std::shared_ptr<Layer> layer_;
  int32_t kind_;
  // Mutable because Count and At are const yet have to bring the positions up to date.
  mutable std::vector<size_t> positions_;
  // Compared but never dereferenced, so it does no harm that it may point at storage the vector
  // has since given up.
  mutable const PageItemRef* seen_data_ = nullptr;
  mutable size_t seen_size_ = 0;
};

// The items of every layer of a document, layer after layer.
class DocumentItemsView final : public Collection {
 public:
  DocumentItemsView(const MemberTable& members, std::shared_ptr<Document> document)
      : Collection(members), document_(std::move(document)) {}

  // Summed afresh on each call, as items can be added to any layer while the view exists.
  size_t Count() const override {
    size_t n = 0;
    for (const auto& layer : document_->layers) n += layer->items.size();
    return n;
  }
  DispatchRef At(size_t index) const override {
    for (const auto& layer : document_->layers) {
      // With layers of 2 and 3 items, index 3 is past the first layer, becomes 1, and picks the
      // second item of the second layer.
      if (index < layer->items.size()) return layer->items[index];
      index -= layer->items.size();
    }
    return {};  // unreachable: the index is below Count()
  }

 private:
  std::shared_ptr<Document> document_;
};

using LayerItemsView = VectorView<Layer, PageItem>;
using LayersView = VectorView<Document, Layer>;
using ArtboardsView = VectorView<Document, Artboard>;
using DocumentsView = VectorView<Application, Document>;

const MemberTable& LayerItemsMembers() {
  static const MemberTable table = Collection::Members("PageItems");
  return table;
}

const MemberTable& LayerCompoundPathsMembers() {
  static const MemberTable table = [] {
    MemberTable t = Collection::Members("CompoundPathItems");
    // AddAdder casts the object to LayerKindView without a check, so this table must be given to
    // objects of that class alone.
    Collection::AddAdder<LayerKindView>(
        t, dispid::kAddCompoundPath,
        [](LayerKindView& view) -> DispatchRef { return view.Owner().AddCompoundPath(); });
    return t;
  }();
  return table;
}

// Add appends to the layer, so the new path is the last one in this view too: if Count was 4, it
// is Item 5 afterwards. The next access sees the longer list and rebuilds the positions.
const MemberTable& LayerPathsMembers() {
  static const MemberTable table = [] {
    MemberTable t = Collection::Members("PathItems");
    Collection::AddAdder<LayerKindView>(
        t, dispid::kAddPath,
        [](LayerKindView& view) -> DispatchRef { return view.Owner().AddPath(); });
    return t;
  }();
  return table;
}

const MemberTable& LayersMembers() {
  static const MemberTable table = Collection::Members("Layers");
  return table;
}

// A table separate from the layer's PageItems, though both carry the same type name. Neither has
// Add; new items are made through a layer's PathItems or CompoundPathItems.
const MemberTable& DocumentItemsMembers() {
  static const MemberTable table = Collection::Members("PageItems");
  return table;
}

const MemberTable& DocumentsMembers() {
  static const MemberTable table = Collection::Members("Documents");
  return table;
}

// The page areas of a document, which also know which one is active.
const MemberTable& ArtboardsMembers() {
  static const MemberTable table = [] {
    MemberTable t = Collection::Members("Artboards");
    MembersOf<ArtboardsView>(t)
        .Method(dispid::kActiveArtboardIndex, "GetActiveArtboardIndex",
                [](ArtboardsView& view, Args) { return Variant(view.Owner().active_artboard); })
        .Method("SetActiveArtboardIndex", [](ArtboardsView& view, Args args) {
          view.ExpectArgs(args, 1, "SetActiveArtboardIndex");
          Document& document = view.Owner();
          // This index counts from 0, unlike the one Item takes: with two artboards 0 and 1 are
          // accepted, and 1 names the artboard that Item gives for 2. A refused index leaves the
          // active artboard unchanged.
          const int32_t index = args[0].ToInteger();
          if (index < 0 || static_cast<size_t>(index) >= document.artboards.size()) {
            ThrowAutomationError(AutomationErrorCode::BadIndex,
                                 "no artboard at index " + std::to_string(index));
          }
          document.active_artboard = index;
          return Variant();
        });
    return t;
  }();
  return table;
}

const MemberTable& ArtboardMembers() {
  static const MemberTable table = [] {
    MemberTable t("Artboard");
    MembersOf<Artboard>(t)
        .Property(
            "Name", [](Artboard& a, Args) { return Variant(a.name); },
            [](Artboard& a, Args, const Variant& v) { a.name = v.ToString(); })
        .Property(
            dispid::kArtboardRect, "ArtboardRect",
            [](Artboard& a, Args) {
              // The order is left, top, right, bottom; the setter below reads its four numbers in
              // the same order, so a value read here can be assigned back.
              return Variant::Array({a.rect.left, a.rect.top, a.rect.right, a.rect.bottom});
            },
            [](Artboard& a, Args, const Variant& v) {
              const auto& items = v.ToArray();
              if (items.size() != 4) {
                ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                                     "ArtboardRect needs four numbers");
              }
              // All four numbers are converted before the assignment, so an element whose
              // conversion throws leaves the old rectangle whole.
              a.rect = {items[0].ToDouble(), items[1].ToDouble(), items[2].ToDouble(),
                        items[3].ToDouble(), false};
            });
    return t;
  }();
  return table;
}

const MemberTable& LayerMembers() {
  static const MemberTable table = [] {
    MemberTable t("Layer");
    MembersOf<Layer>(t)
        .Property(
            "Name", [](Layer& l, Args) { return Variant(l.name); },
            [](Layer& l, Args, const Variant& v) { l.name = v.ToString(); })
        .Property("PageItems",
                  [](Layer& l, Args) {
                    // SharedFrom needs the layer to be owned by a shared_ptr already, which
                    // AddLayer ensures with make_shared. The view's share in it keeps the layer
                    // alive even if the document drops it.
                    return Variant(std::make_shared<LayerItemsView>(LayerItemsMembers(),
                                                                    SharedFrom(l), &Layer::items));
                  })
        .Property(dispid::kCompoundPathItems, "CompoundPathItems",
                  [](Layer& l, Args) {
                    return Variant(std::make_shared<LayerKindView>(
                        LayerCompoundPathsMembers(), SharedFrom(l), PageItemKind::CompoundPath));
                  })
        .Property(dispid::kPathItems, "PathItems", [](Layer& l, Args) {
          return Variant(std::make_shared<LayerKindView>(LayerPathsMembers(), SharedFrom(l),
                                                         PageItemKind::Path));
        });
    return t;
  }();
  return table;
}

const MemberTable& DocumentMembers() {
  static const MemberTable table = [] {
    MemberTable t("Document");
    MembersOf<Document>(t)
        .Property(dispid::kFullName, "FullName",
                  [](Document& d, Args) { return Variant(d.file_name); })
        .Property(
            dispid::kSelection, "Selection",
            [](Document& d, Args) {
              // The caller gets an array made at this moment: it refers to the selected items
              // themselves, but a later change of the selection does not show in it.
              std::vector<Variant> items;
              items.reserve(d.selection.size());
              for (const auto& item : d.selection) items.emplace_back(item);
              return Variant(std::move(items));
            },
            [](Document& d, Args, const Variant& v) {
              // The new selection is collected aside and moved in last, so an element that is not
              // a page item raises TypeMismatch and leaves the old selection in place. An empty or
              // null value skips the loop and so clears the selection. Order and repeated items
              // are kept as given.
              std::vector<PageItemRef> chosen;
              if (!v.IsEmpty() && !v.IsNull()) {
                for (const Variant& element : v.ToArray()) {
                  auto item = std::dynamic_pointer_cast<PageItem>(element.ToObject());
                  if (!item) {
                    ThrowAutomationError(AutomationErrorCode::TypeMismatch, "not a page item");
                  }
                  chosen.push_back(item);
                }
              }
              d.selection = std::move(chosen);
            })
        .Property(dispid::kArtboards, "Artboards",
                  [](Document& d, Args) {
                    return Variant(std::make_shared<ArtboardsView>(
                        ArtboardsMembers(), SharedFrom(d), &Document::artboards));
                  })
        .Method(dispid::kActivate, "Activate",
                [](Document& d, Args) {
                  // Counts the call and nothing more; the application's active document does not
                  // change.
                  ++d.activations;
                  return Variant();
                })
        .Property(dispid::kPointContainer, "PointContainer",
                  [](Document&, Args) {
                    // The point is fixed at 0, 0 whatever the document holds.
                    return Variant::Array({0.0, 0.0});
                  })
        .Property(dispid::kActiveLayer, "ActiveLayer",
                  [](Document& d, Args) { return Variant(d.CurrentLayer()); })
        .Property("Layers",
                  [](Document& d, Args) {
                    return Variant(std::make_shared<LayersView>(LayersMembers(), SharedFrom(d),
                                                                &Document::layers));
                  })
        .Property("PageItems", [](Document& d, Args) {
          return Variant(
              std::make_shared<DocumentItemsView>(DocumentItemsMembers(), SharedFrom(d)));
        });
    return t;
  }();
  return table;
}

const MemberTable& ApplicationMembers() {
  static const MemberTable table = [] {
    MemberTable t("Application");
    MembersOf<Application>(t)
        .Property(dispid::kActiveDocument, "ActiveDocument",
                  [](Application& a, Args) { return Variant(a.ActiveDocument()); })
        .Property("Documents",
                  [](Application& a, Args) {
                    // The view shares ownership of the application and reads its documents vector
                    // directly, so documents opened later appear in it.
                    return Variant(std::make_shared<DocumentsView>(
                        DocumentsMembers(), SharedFrom(a), &Application::documents));
                  })
        .Property("Name", [](Application&, Args) { return Variant("Norv host"); });
    return t;
  }();
  return table;
}

}  // namespace

Artboard::Artboard(std::string artboard_name, HostRect r)
    : DispatchObject(ArtboardMembers()), name(std::move(artboard_name)), rect(r) {}

Layer::Layer(std::string layer_name)
    : DispatchObject(LayerMembers()), name(std::move(layer_name)) {}

// A new path starts with a black stroke. The colour object is made anew for each path because its
// channels can be assigned through automation; a shared one would recolour every path using it.
std::shared_ptr<PathItem> Layer::AddPath() {
  auto path = std::make_shared<PathItem>();
  path->stroked = true;
  path->stroke_color = std::make_shared<RgbColor>(0, 0, 0);
  items.push_back(path);
  return path;
}

// The stroke is set on the compound item itself, again with a colour object of its own. The item
// joins the layer's list before it is returned, so later changes by the caller act on the item in
// the layer.
std::shared_ptr<CompoundPathItem> Layer::AddCompoundPath() {
  auto compound = std::make_shared<CompoundPathItem>();
  compound->stroked = true;
  compound->stroke_color = std::make_shared<RgbColor>(0, 0, 0);
  items.push_back(compound);
  return compound;
}

Document::Document(std::string name)
    : DispatchObject(DocumentMembers()), file_name(std::move(name)) {}

// Leaves current_layer as it is: adding a layer does not make it the current one.
std::shared_ptr<Layer> Document::AddLayer(std::string layer_name) {
  layers.push_back(std::make_shared<Layer>(std::move(layer_name)));
  return layers.back();
}

std::shared_ptr<Artboard> Document::AddArtboard(std::string artboard_name, HostRect rect) {
  artboards.push_back(std::make_shared<Artboard>(std::move(artboard_name), rect));
  return artboards.back();
}

// Never returns null, and may change the document even when reached by reading ActiveLayer. The
// missing layer has to be added first, so that falling back to index 0 finds an element. With two
// layers, a current_layer of 5 is reset to 0 and stays 0 afterwards.
std::shared_ptr<Layer> Document::CurrentLayer() {
  if (layers.empty()) AddLayer("Layer 1");
  if (current_layer < 0 || static_cast<size_t>(current_layer) >= layers.size()) current_layer = 0;
  return layers[static_cast<size_t>(current_layer)];
}

// Unlike CurrentLayer this repairs nothing: with no artboards, or an index outside the list, the
// caller gets null and has to test for it.
std::shared_ptr<Artboard> Document::ActiveArtboard() const {
  if (active_artboard < 0 || static_cast<size_t>(active_artboard) >= artboards.size()) return {};
  return artboards[static_cast<size_t>(active_artboard)];
}

// Groups and compound paths appear as single entries, without their members. The result is a new
// vector, so the caller can keep or change it without touching the layers.
std::vector<PageItemRef> Document::TopLevelItems() const {
  std::vector<PageItemRef> out;
  for (const auto& layer : layers) out.insert(out.end(), layer->items.begin(), layer->items.end());
  return out;
}

PageItemRef Document::FindByName(std::string_view wanted) const {
  // Held in a std::function because the lambda calls itself for nested items. An item is tested
  // before its contents, and the first match ends the search: if a group and a path inside it
  // share a name, the group is found.
  std::function<PageItemRef(const PageItemRef&)> search = [&](const PageItemRef& item) {
    if (SameName(item->name, wanted)) return item;
    if (auto group = std::dynamic_pointer_cast<GroupItem>(item)) {
      for (const auto& m : group->members) {
        if (auto found = search(m)) return found;
      }
    }
    if (auto compound = std::dynamic_pointer_cast<CompoundPathItem>(item)) {
      for (const auto& p : compound->paths) {
        if (auto found = search(p)) return found;
      }
    }
    return PageItemRef();
  };
  // Layers are searched in order, so of two items with the same name the one on the earlier layer
  // wins. Null means that no item has the name.
  for (const auto& item : TopLevelItems()) {
    if (auto found = search(item)) return found;
  }
  return {};
}

Application::Application() : DispatchObject(ApplicationMembers()) {}

// The document opened last becomes the active one: after the second Open the index is 1. Opening
// the same document twice lists it twice.
void Application::Open(std::shared_ptr<Document> document) {
  documents.push_back(std::move(document));
  active_document = static_cast<int>(documents.size()) - 1;
}

// Null while no document is open, and also when the index lies outside the list.
std::shared_ptr<Document> Application::ActiveDocument() const {
  if (active_document < 0 || static_cast<size_t>(active_document) >= documents.size()) return {};
  return documents[static_cast<size_t>(active_document)];
}

std::unique_ptr<automation::ClassRegistration> RegisterApplication(
    std::shared_ptr<Application> application) {
  const auto interface_id = automation::Guid::Parse(kApplicationInterfaceId);
  return std::make_unique<automation::ClassRegistration>(
      automation::Guid::Parse(kApplicationClassId),
      [application, interface_id](const automation::Guid& asked) -> DispatchRef {
        // Every request for the known interface gets the same application object, which the
        // lambda's own reference keeps alive; a request for another interface gets null.
        return asked == interface_id ? application : nullptr;
      });
}

}  // namespace norv::hostapp
