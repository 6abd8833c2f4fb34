// The host side of a command: the artwork opened in the host application,
// the items selected, and the application registered for the module to find.
#pragma once

#include <memory>
#include <ostream>
#include <string>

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
// (default 512) are refused. Throws DataError for an unknown id. What reading
// left out of the file is listed on `err`, once (ReportLeftOut).
HostSession OpenArtwork(const CommandLine& line, std::ostream& err);

// "norv: FILE: N parts of the artwork left out or read at their initial
// value:", then one indented line each, with its place; nothing when none.
void ReportLeftOut(const hostapp::Document& document, std::ostream& err);
// The same as a JSON array of the lines.
std::string LeftOutJson(const hostapp::Document& document);

}  // namespace norv::cli
