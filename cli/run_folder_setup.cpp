/*
 * Prepares a run folder: finds the template folder and the sender program, copies in what the
 * folder lacks and puts the sender there as Tarn.exe. Both lookups take a non-empty environment
 * variable first, then the installed layout, then a path fixed at build time. The two writing
 * functions collect file errors in error codes and turn them into a platform error naming the
 * path. Neither undoes files already copied, and a later call skips those that exist.
 */
#include "cli/run_folder_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "cli/install_layout.h"
#include "platform/base/errors.h"
#include "sender/sender_job.h"

namespace norv::cli {

namespace fs = std::filesystem;

fs::path InstallTemplateFolder() {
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
  // Checked after the run folder is made, so the folder exists even without a template.
  if (!fs::is_directory(template_folder)) return;
  // A failed step also ends the walk as if it were complete; only the test of ec after the loop
  // tells the two apart.
  for (auto it = fs::recursive_directory_iterator(template_folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), template_folder);
    const fs::path target = run_folder / relative;
    // Separate from ec, so that a failed copy is reported with its target and not as an unreadable
    // template.
    std::error_code step;
    if (it->is_directory()) {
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

namespace {

// An empty file gives an empty string; nullopt means it could not be opened or read.
std::optional<std::string> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// A sender this installation (of any version) made: it carries the usage line.
bool IsOwnSender(const std::string& bytes) {
  return bytes.find(sender::kSenderUsage) != std::string::npos;
}

}  // namespace

void InstallSenderProgram(const fs::path& program, const fs::path& run_folder) {
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) return;
  const fs::path target = run_folder / "Tarn.exe";
  // symlink_status does not follow links, so even a Tarn.exe link that points nowhere counts as
  // present and is left alone.
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (fs::is_symlink(fs::symlink_status(target, ec)) || !fs::is_regular_file(target, ec)) return;
    const std::optional<std::string> present = ReadBytes(target);
    if (!present || !IsOwnSender(*present)) return;  // the shop's own program
    // Bytes are compared only when the sizes match; different sizes already prove a different
    // program. If `program` cannot be read, the present sender stays.
    if (fs::file_size(target, ec) == fs::file_size(program, ec)) {
      const std::optional<std::string> installed = ReadBytes(program);
      if (!installed || *installed == *present) return;
    }
  }
  // A new file beside the old one, renamed over it: a sender starting now
  // runs either the old program or the new one, never half of one.
  // Named for this process: two runs setting up one run folder at once each
  // rename a whole file of their own.
  const fs::path fresh = run_folder / (".Tarn.exe." + std::to_string(getpid()) + ".new");
  fs::remove(fresh, ec);
  ec.clear();
  fs::copy_file(program, fresh, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    // Set before the rename, so Tarn.exe is executable from the moment it appears, whatever the
    // mode of `program`.
    fs::permissions(fresh,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace, ec);
  }
  if (!ec) fs::rename(fresh, target, ec);
  if (ec) {
    // A second code keeps the first error for the message.
    std::error_code ignored;
    fs::remove(fresh, ignored);
    ThrowPlatformError("cannot set up " + target.string() + ": " + ec.message());
  }
}

}  // namespace norv::cli
