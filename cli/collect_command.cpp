#include "cli/collect_command.h"

#include "cli/host_session.h"
#include "cli/process_end.h"
#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "module/host/collector_form.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "platform/base/errors.h"

namespace norv::cli {

int RunCollect(const CommandLine& line, std::ostream& out, std::ostream& err) {
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);
  const auto& document = host.document;

  // As the Plot and Time tools do: the collector's progress form, shown
  // modally, walks the selection. Its message (nothing selected) is shown by
  // the ui backend; headless, on standard error.
  ReleaseHostApplication();
  {
    // The collector runs here as it does inside a module call.
    const hostapp::ModuleCallScope module_call;
    RunCollectorForm();
  }

  WriteShapeDataJson(out, ShapeData, document->left_out);
  int status = 0;
  if (ShapeData.count == 0) {
    if (!document->selection.empty()) err << "norv: the selection could not be read\n";
    status = 1;
  }
  ShapeData = TShapeData{};  // the host objects go with the document
  ReleaseHostApplication();
  return status;
}

}  // namespace norv::cli
