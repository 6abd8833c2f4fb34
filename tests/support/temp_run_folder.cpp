/*
 * Points process-wide state (an environment variable, the format settings and the wall clock) at
 * fixed test values on construction and undoes this on destruction. Because that state is shared,
 * the lifetimes of two instances in one process should not overlap.
 */
#include "tests/support/temp_run_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/format/format_settings.h"

namespace norv::test {

namespace fs = std::filesystem;

TempRunFolder::TempRunFolder(bool create_home) {
  std::random_device random;
  root_ = fs::temp_directory_path() /
          ("norv-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  fs::create_directories(root_);
  home_ = root_ / "Norv";
  if (create_home) fs::create_directories(home_);
  if (const char* old = std::getenv("NORV_HOME")) {
    // The flag tells an unset variable from one set to empty; the value is copied because setenv
    // below may invalidate the pointer.
    had_home_ = true;
    saved_home_ = old;
  }
  setenv("NORV_HOME", home_.c_str(), 1);
  format::FormatSettings pinned;
  pinned.decimal_separator = '.';
  pinned.short_date_pattern = "%d.%m.%Y";
  pinned.long_time_pattern = "%H:%M:%S";
  format::PinFormatSettings(pinned);
  SetWallClockSource([] { return kPinnedNow; });
}

TempRunFolder::~TempRunFolder() {
  SetWallClockSource({});
  format::ResetFormatSettings();
  if (had_home_) {
    setenv("NORV_HOME", saved_home_.c_str(), 1);
  } else {
    unsetenv("NORV_HOME");
  }
  // The error_code overload reports failure without throwing, as an exception leaving a destructor
  // would end the test process.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path TempRunFolder::Write(const std::string& relative, std::string_view content) const {
  const fs::path path = home_ / relative;
  // This also creates the run folder itself if the constructor left it out.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

std::string TempRunFolder::Read(const std::string& relative) const {
  std::ifstream in(home_ / relative, std::ios::binary);
  // The marker keeps an absent file distinct from an empty one.
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace norv::test
