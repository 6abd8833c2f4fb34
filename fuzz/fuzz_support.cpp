/*
 * Does the whole set-up inside one function-local static, so whichever folder function is called
 * first pays for it and later calls just read the paths. A reset empties and refills the home
 * folder alone; the environment variable, the working folder and the pinned formats stay as first
 * set. A finding ends the process through abort.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <system_error>

#include "platform/format/format_settings.h"

namespace norv::fuzz {

namespace fs = std::filesystem;

namespace {

struct Folders {
  fs::path root;  // removed at exit
  fs::path home;  // NORV_HOME
};

void LayOut(const fs::path& home) {
  fs::create_directories(home / "temp");
  fs::copy(NORV_INSTALL_DIR, home, fs::copy_options::recursive | fs::copy_options::skip_existing);
}

Folders& MakeFolders() {
  // Held through a pointer that is not deleted, so the paths are still there when the exit handler
  // reads them.
  static Folders* folders = [] {
    std::random_device random;
    auto* made = new Folders;
    made->root = fs::temp_directory_path() /
                 ("norv-fuzz-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    made->home = made->root / "Norv";
    LayOut(made->home);
    setenv("NORV_HOME", made->home.c_str(), 1);
    // Relative file names an input makes up land inside the folder.
    std::error_code ignored;
    fs::current_path(made->root, ignored);
    format::FormatSettings pinned;
    pinned.decimal_separator = '.';
    pinned.short_date_pattern = "%d.%m.%Y";
    pinned.long_time_pattern = "%H:%M:%S";
    format::PinFormatSettings(pinned);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(MakeFolders().root, ec);
    });
    return made;
  }();
  return *folders;
}

}  // namespace

const fs::path& RunFolder() {
  return MakeFolders().home;
}

void ResetRunFolder() {
  const fs::path& home = RunFolder();
  std::error_code ec;
  // Only the home goes; the root above it serves as the working folder.
  fs::remove_all(home, ec);
  LayOut(home);
}

void Finding(const std::string& what) {
  std::cerr << "FINDING: " << what << std::endl;
  std::abort();
}

}  // namespace norv::fuzz
