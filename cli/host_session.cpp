#include "cli/host_session.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "cli/store_json.h"
#include "hostapp/input_file.h"
#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"

namespace norv::cli {

namespace {

constexpr uint64_t kMostArtworkMiB = uint64_t{1} << 20;  // 1 TiB
constexpr size_t kMostArtworkParts = size_t{1} << 32;    // parts, far beyond any banner

// A whole number from 1 to `most` in the environment variable `name`, or
// `fallback` when it is unset or empty; anything else is refused by name.
// `unit` is how the message names what is counted (" of MiB", or nothing).
uint64_t LimitSetting(const char* name, uint64_t fallback, uint64_t most, const char* unit) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  const std::string_view text = value;
  uint64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size() || number < 1 || number > most) {
    ThrowDataError(std::string(name) + " needs a whole number" + unit + " from 1 to " +
                   std::to_string(most) + ", not '" + std::string(text) + "'");
  }
  return number;
}

// NORV_MAX_ARTWORK_MIB, when set, replaces the reader's limit on the file size.
uint64_t MaxArtworkBytes() {
  const uint64_t mib = LimitSetting("NORV_MAX_ARTWORK_MIB", 0, kMostArtworkMiB, " of MiB");
  return mib == 0 ? hostapp::kDefaultMaxSvgFileBytes : mib * hostapp::kBytesPerMiB;
}

// NORV_MAX_ARTWORK_PARTS, when set, replaces the reader's limit on what a file
// may make (elements, path points and text characters, <use> copies
// included): a banner larger than the default is read when the shop says so.
size_t MaxArtworkParts() {
  return static_cast<size_t>(
      LimitSetting("NORV_MAX_ARTWORK_PARTS", hostapp::kDefaultMaxSvgParts, kMostArtworkParts, ""));
}

}  // namespace

void ReportLeftOut(const hostapp::Document& document, std::ostream& err) {
  if (document.left_out.empty()) return;
  const size_t n = document.left_out.size();
  err << "norv: " << document.file_name << ": " << n << (n == 1 ? " part" : " parts")
      << " of the artwork left out or read at " << (n == 1 ? "its" : "their")
      << " initial value, as renderers read it:\n";
  for (const std::string& line : document.left_out) err << "  " << line << "\n";
}

std::string LeftOutJson(const hostapp::Document& document) {
  std::string json = "[";
  for (size_t i = 0; i < document.left_out.size(); ++i) {
    if (i > 0) json += ", ";
    json += JsonString(document.left_out[i]);
  }
  return json + "]";
}

HostSession OpenArtwork(const CommandLine& line, std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  HostSession host;
  // Only weed writes the artwork back; the others need not hold its text.
  host.document =
      hostapp::ReadSvgFile(file, MaxArtworkBytes(), line.command == "weed", MaxArtworkParts());
  ReportLeftOut(*host.document, err);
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
