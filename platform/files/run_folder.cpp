/*
 * Turns a fixed Windows path into a native one. MapPath cuts the text into components, checks that
 * the first two name the run folder, then walks down from RunFolder, asking ResolveComponent at
 * each step for the spelling found on disk. Nothing is kept between calls: the environment and the
 * folders are read again each time.
 */
#include "platform/files/run_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/ascii_text.h"
#include "platform/base/errors.h"

namespace norv::files {
namespace {

namespace fs = std::filesystem;

// Empty pieces are dropped, so doubled or trailing separators make no difference: "c:\Norv\\ini\"
// gives "c:", "Norv", "ini". The views point into `path` and must not outlive its text.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The entry of `folder` whose name equals `name` ignoring case; the exact
// spelling wins when several differ only in case.
fs::path ResolveComponent(const fs::path& folder, std::string_view name) {
  fs::path exact = folder / fs::path(std::string(name));
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  // A missing or unreadable folder sets `ec` and ends the search, so the name falls back to the
  // spelling given.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(entry, name)) return it->path();
  }
  return exact;
}

}  // namespace

fs::path RunFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* home = std::getenv("NORV_HOME"); home != nullptr && *home != '\0') {
    return fs::path(home);
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return fs::path(data) / "norv";
  }
  if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0') {
    return fs::path(user) / ".local" / "share" / "norv";
  }
  ThrowPlatformError("no run folder: set NORV_HOME");
}

fs::path MapPath(std::string_view windows_path) {
  const auto parts = SplitComponents(windows_path);
  if (parts.size() < 2 || !EqualsIgnoringAsciiCase(parts[0], "c:") ||
      !EqualsIgnoringAsciiCase(parts[1], "Norv")) {
    ThrowPlatformError("path outside the run folder: " + std::string(windows_path));
  }
  fs::path native = RunFolder();
  for (size_t i = 2; i < parts.size(); ++i) {
    // Checked before joining, as ".." would climb out of the run folder.
    if (parts[i] == "." || parts[i] == "..") {
      ThrowPlatformError("path component '" + std::string(parts[i]) +
                         "' not allowed: " + std::string(windows_path));
    }
    native = ResolveComponent(native, parts[i]);
  }
  return native;
}

}  // namespace norv::files
