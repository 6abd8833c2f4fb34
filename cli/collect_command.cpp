#include "cli/collect_command.h"

#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/module_calls.h"
#include "cli/process_end.h"
#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"

namespace norv::cli {

int RunCollect(const CommandLine& line, std::ostream& out, std::ostream& err) {
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);
  const auto& document = host.document;

  // As the Plot and Time tools do: the collector's progress form, shown
  // modally, walks the selection. Its message (nothing selected) is shown by
  // the ui backend; headless, on standard error.
  int32_t count = 0;
  CallFailure failure;
  {
    const hostapp::PluginModule module(PlotterLibrary());
    // The collector runs as it does inside a module call.
    const hostapp::ModuleCallScope module_call;
    ModuleCalls().collect(
        [&](const TShapeData& store) {
          WriteShapeDataJson(out, store, document->left_out);
          count = store.count;
        },
        failure);
  }
  ThrowIfFailed(failure);
  int status = 0;
  if (count == 0) {
    if (!document->selection.empty()) err << "norv: the selection could not be read\n";
    status = 1;
  }
  return status;
}

}  // namespace norv::cli
