#include "hostapp/document.h"

#include <functional>

#include "hostapp/collection.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::DispatchRef;
using automation::ThrowAutomationError;
using automation::Variant;

namespace {

template <typename T>
std::vector<DispatchRef> Refs(const std::vector<std::shared_ptr<T>>& items) {
  return std::vector<DispatchRef>(items.begin(), items.end());
}

bool SameName(std::string_view a, std::string_view b) { return a == b; }

// The page areas of a document, which also know which one is active.
class ArtboardCollection : public Collection {
 public:
  explicit ArtboardCollection(std::shared_ptr<Document> document)
      : Collection("Artboards", [document] { return Refs(document->artboards); }) {
    AddMethod(dispid::kActiveArtboardIndex, "GetActiveArtboardIndex",
              [document](Args) { return Variant(document->active_artboard); });
    AddMethod("SetActiveArtboardIndex", [this, document](Args args) {
      ExpectArgs(args, 1, "SetActiveArtboardIndex");
      const int32_t index = args[0].ToInteger();
      if (index < 0 || static_cast<size_t>(index) >= document->artboards.size()) {
        ThrowAutomationError(AutomationErrorCode::BadIndex,
                             "no artboard at index " + std::to_string(index));
      }
      document->active_artboard = index;
      return Variant();
    });
  }
};

}  // namespace

Artboard::Artboard(std::string artboard_name, HostRect r)
    : DispatchObject("Artboard"), name(std::move(artboard_name)), rect(r) {
  AddProperty("Name", [this](Args) { return Variant(name); },
              [this](Args, const Variant& v) { name = v.ToString(); });
  AddProperty(
      dispid::kArtboardRect, "ArtboardRect",
      [this](Args) { return Variant::Array({rect.left, rect.top, rect.right, rect.bottom}); },
      [this](Args, const Variant& v) {
        const auto& items = v.ToArray();
        if (items.size() != 4) {
          ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                               "ArtboardRect needs four numbers");
        }
        rect = {items[0].ToDouble(), items[1].ToDouble(), items[2].ToDouble(),
                items[3].ToDouble(), false};
      });
}

Layer::Layer(std::string layer_name) : DispatchObject("Layer"), name(std::move(layer_name)) {
  AddProperty("Name", [this](Args) { return Variant(name); },
              [this](Args, const Variant& v) { name = v.ToString(); });
  AddProperty("PageItems", [this](Args) {
    auto self = std::static_pointer_cast<Layer>(shared_from_this());
    return Variant(std::make_shared<Collection>("PageItems", [self] { return Refs(self->items); }));
  });
  AddProperty(dispid::kCompoundPathItems, "CompoundPathItems", [this](Args) {
    auto self = std::static_pointer_cast<Layer>(shared_from_this());
    auto collection = std::make_shared<Collection>("CompoundPathItems", [self] {
      std::vector<DispatchRef> out;
      for (const auto& item : self->items) {
        if (item->Kind() == static_cast<int32_t>(PageItemKind::CompoundPath)) out.push_back(item);
      }
      return out;
    });
    collection->EnableAdd([self] { return self->AddCompoundPath(); }, dispid::kAddCompoundPath);
    return Variant(collection);
  });
  AddProperty(dispid::kPathItems, "PathItems", [this](Args) {
    auto self = std::static_pointer_cast<Layer>(shared_from_this());
    auto collection = std::make_shared<Collection>("PathItems", [self] {
      std::vector<DispatchRef> out;
      for (const auto& item : self->items) {
        if (item->Kind() == static_cast<int32_t>(PageItemKind::Path)) out.push_back(item);
      }
      return out;
    });
    collection->EnableAdd([self] { return self->AddPath(); }, dispid::kAddPath);
    return Variant(collection);
  });
}

std::shared_ptr<PathItem> Layer::AddPath() {
  auto path = std::make_shared<PathItem>();
  path->stroked = true;
  path->stroke_color = std::make_shared<RgbColor>(0, 0, 0);
  items.push_back(path);
  return path;
}

std::shared_ptr<CompoundPathItem> Layer::AddCompoundPath() {
  auto compound = std::make_shared<CompoundPathItem>();
  compound->stroked = true;
  compound->stroke_color = std::make_shared<RgbColor>(0, 0, 0);
  items.push_back(compound);
  return compound;
}

Document::Document(std::string name) : DispatchObject("Document"), file_name(std::move(name)) {
  AddProperty(dispid::kFullName, "FullName", [this](Args) { return Variant(file_name); });
  AddProperty(
      dispid::kSelection, "Selection",
      [this](Args) {
        std::vector<Variant> items;
        for (const auto& item : selection) items.emplace_back(item);
        return Variant(std::move(items));
      },
      [this](Args, const Variant& v) {
        std::vector<PageItemRef> chosen;
        if (!v.IsEmpty() && !v.IsNull()) {
          for (const Variant& element : v.ToArray()) {
            auto item = std::dynamic_pointer_cast<PageItem>(element.ToObject());
            if (!item) ThrowAutomationError(AutomationErrorCode::TypeMismatch, "not a page item");
            chosen.push_back(item);
          }
        }
        selection = std::move(chosen);
      });
  AddProperty(dispid::kArtboards, "Artboards", [this](Args) {
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    return Variant(std::make_shared<ArtboardCollection>(self));
  });
  AddMethod(dispid::kActivate, "Activate", [this](Args) {
    ++activations;
    return Variant();
  });
  AddProperty(dispid::kPointContainer, "PointContainer",
              [](Args) { return Variant::Array({0.0, 0.0}); });
  AddProperty(dispid::kActiveLayer, "ActiveLayer", [this](Args) { return Variant(CurrentLayer()); });
  AddProperty("Layers", [this](Args) {
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    return Variant(std::make_shared<Collection>("Layers", [self] { return Refs(self->layers); }));
  });
  AddProperty("PageItems", [this](Args) {
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    return Variant(
        std::make_shared<Collection>("PageItems", [self] { return Refs(self->TopLevelItems()); }));
  });
}

std::shared_ptr<Layer> Document::AddLayer(std::string layer_name) {
  layers.push_back(std::make_shared<Layer>(std::move(layer_name)));
  return layers.back();
}

std::shared_ptr<Artboard> Document::AddArtboard(std::string artboard_name, HostRect rect) {
  artboards.push_back(std::make_shared<Artboard>(std::move(artboard_name), rect));
  return artboards.back();
}

std::shared_ptr<Layer> Document::CurrentLayer() {
  if (layers.empty()) AddLayer("Layer 1");
  if (current_layer < 0 || static_cast<size_t>(current_layer) >= layers.size()) current_layer = 0;
  return layers[static_cast<size_t>(current_layer)];
}

std::shared_ptr<Artboard> Document::ActiveArtboard() const {
  if (active_artboard < 0 || static_cast<size_t>(active_artboard) >= artboards.size()) return {};
  return artboards[static_cast<size_t>(active_artboard)];
}

std::vector<PageItemRef> Document::TopLevelItems() const {
  std::vector<PageItemRef> out;
  for (const auto& layer : layers) out.insert(out.end(), layer->items.begin(), layer->items.end());
  return out;
}

PageItemRef Document::FindByName(std::string_view wanted) const {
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
  for (const auto& item : TopLevelItems()) {
    if (auto found = search(item)) return found;
  }
  return {};
}

Application::Application() : DispatchObject("Application") {
  AddProperty(dispid::kActiveDocument, "ActiveDocument",
              [this](Args) { return Variant(ActiveDocument()); });
  AddProperty("Documents", [this](Args) {
    auto self = std::static_pointer_cast<Application>(shared_from_this());
    return Variant(
        std::make_shared<Collection>("Documents", [self] { return Refs(self->documents); }));
  });
  AddProperty("Name", [](Args) { return Variant("Norv host"); });
}

void Application::Open(std::shared_ptr<Document> document) {
  documents.push_back(std::move(document));
  active_document = static_cast<int>(documents.size()) - 1;
}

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
        return asked == interface_id ? application : nullptr;
      });
}

}  // namespace norv::hostapp
