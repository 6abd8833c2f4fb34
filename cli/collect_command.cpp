#include "cli/collect_command.h"

#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/svg_reader.h"
#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "platform/base/errors.h"

namespace norv::cli {

namespace {

// Shows the collector's message on the terminal, as the headless message dialog does.
class TerminalView : public CollectorView {
 public:
  explicit TerminalView(std::ostream& err) : err_(err) {}
  void ShowProgress(int32_t) override {}
  void ShowMessage(const std::string& text) override {
    err_ << "norv: " << text << "\n";
    shown = true;
  }
  bool shown = false;

 private:
  std::ostream& err_;
};

}  // namespace

int RunCollect(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  auto document = hostapp::ReadSvgFile(file);

  if (line.has_select) {
    document->selection.clear();
    for (const std::string& id : line.select) {
      hostapp::PageItemRef item = document->FindByName(id);
      if (!item) ThrowDataError(file + ": no item with the id '" + id + "'");
      document->selection.push_back(item);
    }
  } else {
    document->selection = document->TopLevelItems();
  }

  auto application = std::make_shared<hostapp::Application>();
  application->Open(document);
  const auto registration = hostapp::RegisterApplication(application);

  TerminalView view(err);
  SetCollectorView(&view);
  ReleaseHostApplication();
  CollectSelection();
  SetCollectorView(nullptr);

  out << ShapeDataToJson(ShapeData);
  int status = 0;
  if (view.shown) {
    status = 1;
  } else if (ShapeData.count == 0) {
    err << "norv: the selection could not be read\n";
    status = 1;
  }
  ShapeData = TShapeData{};  // the host objects go with the document
  ReleaseHostApplication();
  return status;
}

}  // namespace norv::cli
