#include "cli/host_session.h"

#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"

namespace norv::cli {

HostSession OpenArtwork(const CommandLine& line) {
  const std::string& file = line.arguments.at(0);
  HostSession host;
  host.document = hostapp::ReadSvgFile(file);
  if (line.has_select) {
    host.document->selection.clear();
    for (const std::string& id : line.select) {
      hostapp::PageItemRef item = host.document->FindByName(id);
      if (!item) ThrowDataError(file + ": no item with the id '" + id + "'");
      host.document->selection.push_back(item);
    }
  } else {
    host.document->selection = host.document->TopLevelItems();
  }
  host.application = std::make_shared<hostapp::Application>();
  host.application->Open(host.document);
  host.registration = hostapp::RegisterApplication(host.application);
  return host;
}

}  // namespace norv::cli
