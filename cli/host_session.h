// The host side of a command: the artwork opened in the host application,
// the items selected, and the application registered for the module to find.
#pragma once

#include <memory>

#include "cli/options.h"
#include "hostapp/document.h"

namespace norv::cli {

struct HostSession {
  std::shared_ptr<hostapp::Document> document;
  std::shared_ptr<hostapp::Application> application;
  // Last, so it goes first: the module can no longer create the application.
  std::unique_ptr<automation::ClassRegistration> registration;
};

// Opens the command's artwork (its first argument) and selects the items of
// --select, or every top-level item. Files larger than NORV_MAX_ARTWORK_MIB
// (default 512) are refused. Throws DataError for an unknown id.
HostSession OpenArtwork(const CommandLine& line);

}  // namespace norv::cli
