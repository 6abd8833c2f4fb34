/*
 * Finds the plotter module by starting from the running program's path, and falls back to the
 * build's own path when no installed module is there.
 */
#include "cli/install_layout.h"

#include <system_error>

namespace norv::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlotterFileName = "libNorvAICS51_Plotter.so";

}  // namespace

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program.parent_path();
}

fs::path InstalledLibraryFolder() {
  const fs::path program_folder = ProgramFolder();
  // Without this check an unknown program folder would leave a relative path, looked up from the
  // current directory.
  if (program_folder.empty()) return {};
  const fs::path folder = (program_folder / NORV_INSTALLED_LIBRARY_DIR).lexically_normal();
  std::error_code ec;
  return fs::is_regular_file(folder / kPlotterFileName, ec) ? folder : fs::path();
}

fs::path PlotterLibrary() {
  if (const fs::path folder = InstalledLibraryFolder(); !folder.empty()) {
    return folder / kPlotterFileName;
  }
  return NORV_PLOTTER_LIBRARY;
}

}  // namespace norv::cli
