// Host documents and the application object: page areas (artboards) with the
// active one, layers with the current one, the page items of each layer and
// the selection in selection order. The members the plotter module calls by
// dispatch identifier answer under their four-character codes and by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/host_automation.h"
#include "hostapp/page_items.h"
#include "platform/automation/dispatch_object.h"
#include "platform/automation/object_registry.h"

namespace norv::hostapp {

struct SvgSourceLayout;

// The identifiers the module's automation client calls, and the class and
// interface ids the application object is created by.
namespace dispid = host_contract::dispid;
using host_contract::kApplicationClassId;
using host_contract::kApplicationInterfaceId;

class Artboard : public automation::DispatchObject {
 public:
  Artboard(std::string name, HostRect rect);
  std::string name;
  HostRect rect;  // left, top, right, bottom in points
};

class Layer : public automation::DispatchObject, public std::enable_shared_from_this<Layer> {
 public:
  explicit Layer(std::string name);
  // New items go on top of the layer, after the existing ones.
  std::shared_ptr<PathItem> AddPath();
  std::shared_ptr<CompoundPathItem> AddCompoundPath();

  std::string name;
  std::vector<PageItemRef> items;  // in document order, bottom first
};

class Document : public automation::DispatchObject, public std::enable_shared_from_this<Document> {
 public:
  explicit Document(std::string file_name);

  std::shared_ptr<Layer> AddLayer(std::string layer_name);
  std::shared_ptr<Artboard> AddArtboard(std::string artboard_name, HostRect rect);
  // The layer new items go into; made on first need.
  std::shared_ptr<Layer> CurrentLayer();
  std::shared_ptr<Artboard> ActiveArtboard() const;
  // Every item of every layer, in document order.
  std::vector<PageItemRef> TopLevelItems() const;
  // The first item of that name, searched through groups and compound paths too.
  PageItemRef FindByName(std::string_view item_name) const;

  std::string file_name;
  // The file as read, when kept: saving writes it back with the changes made
  // through automation and the items created as a layer of their own.
  std::shared_ptr<const std::string> source;
  // What saving needs to know of `source`, recorded while reading it; saving
  // reads the source again when this is missing or made from other text.
  std::shared_ptr<const SvgSourceLayout> source_layout;
  // What reading the file left out or read at an initial value, once each,
  // as "FILE:LINE:COLUMN: <element id=\"...\">: what was wrong; what was done".
  std::vector<std::string> left_out;
  std::vector<std::shared_ptr<Artboard>> artboards;
  int active_artboard = 0;  // 0-based
  std::vector<std::shared_ptr<Layer>> layers;
  int current_layer = 0;
  std::vector<PageItemRef> selection;  // in selection order
  int activations = 0;                 // how often Activate was called
};

class Application : public automation::DispatchObject,
                    public std::enable_shared_from_this<Application> {
 public:
  Application();
  // Adds the document and makes it the active one.
  void Open(std::shared_ptr<Document> document);
  std::shared_ptr<Document> ActiveDocument() const;

  std::vector<std::shared_ptr<Document>> documents;
  int active_document = -1;
};

// Registers the application under its class id while the returned object lives.
std::unique_ptr<automation::ClassRegistration> RegisterApplication(
    std::shared_ptr<Application> application);

}  // namespace norv::hostapp
