/*
 * Fills a run folder from an installation template and puts the sender program into it, copying
 * only what is missing there. Both sources are looked up in the same order: an environment
 * variable, the installed folder, then a path set at build time. Failed steps end in
 * ThrowPlatformError.
 */
#include "cli/run_folder_setup.h"

#include <cstdlib>
#include <system_error>

#include "cli/install_layout.h"
#include "platform/base/errors.h"

namespace norv::cli {

namespace fs = std::filesystem;

fs::path InstallTemplateFolder() {
  // A variable that is set but empty counts as not set.
  if (const char* dir = std::getenv("NORV_TEMPLATE_DIR"); dir && *dir) return dir;
  if (!InstalledLibraryFolder().empty()) {
    return (ProgramFolder() / NORV_INSTALLED_TEMPLATE_DIR).lexically_normal();
  }
  return NORV_INSTALL_TEMPLATE_DIR;
}

void CreateRunFolderFromTemplate(const fs::path& template_folder, const fs::path& run_folder) {
  std::error_code ec;
  fs::create_directories(run_folder, ec);
  if (ec || !fs::is_directory(run_folder)) {
    ThrowPlatformError("cannot create the run folder " + run_folder.string() +
                       (ec ? ": " + ec.message() : std::string()));
  }
  if (!fs::is_directory(template_folder)) return;
  // An error while walking ends the loop through `ec` and is reported after it; each copy has its
  // own code, `step`.
  for (auto it = fs::recursive_directory_iterator(template_folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), template_folder);
    const fs::path target = run_folder / relative;
    std::error_code step;
    if (it->is_directory()) {
      // The walk reaches a folder before its contents, so the parent exists by the time a file is
      // copied.
      fs::create_directories(target, step);
    } else if (!fs::exists(target, step)) {
      fs::copy_file(it->path(), target, fs::copy_options::skip_existing, step);
    }
    if (step) {
      ThrowPlatformError("cannot set up " + target.string() + ": " + step.message());
    }
  }
  if (ec) ThrowPlatformError("cannot read the installation template " + template_folder.string());
}

fs::path BuiltSenderProgram() {
  if (const char* program = std::getenv("NORV_SENDER_PROGRAM"); program && *program) {
    return program;
  }
  if (const fs::path folder = InstalledLibraryFolder(); !folder.empty()) return folder / "Tarn.exe";
  return NORV_SENDER_PROGRAM;
}

void InstallSenderProgram(const fs::path& program, const fs::path& run_folder) {
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) return;
  const fs::path target = run_folder / "Tarn.exe";
  if (fs::exists(target, ec)) return;
  fs::copy_file(program, target, fs::copy_options::skip_existing, ec);
  if (!ec) {
    // Adds the execute bits to whatever permissions the copy has; a failure here is reported like
    // a failed copy.
    fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
  }
  if (ec) ThrowPlatformError("cannot set up " + target.string() + ": " + ec.message());
}

}  // namespace norv::cli
