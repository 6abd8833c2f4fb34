// First start of an installation: the run folder is made from the
// installation template, as an installer would, without touching any file
// that is already there.
#pragma once

#include <filesystem>

namespace norv::cli {

// The template shipped with the program (the installed one when `norv` runs
// from an installation); NORV_TEMPLATE_DIR overrides it.
std::filesystem::path InstallTemplateFolder();

// Creates `run_folder` (with parents) and copies every file and folder of
// `template_folder` that is missing there. A missing template leaves the run
// folder empty. Existing files are never overwritten. Throws PlatformError.
void CreateRunFolderFromTemplate(const std::filesystem::path& template_folder,
                                 const std::filesystem::path& run_folder);

// The sender program of the installation, else the one the build made;
// NORV_SENDER_PROGRAM overrides it.
std::filesystem::path BuiltSenderProgram();

// Puts the sender program into the run folder as Tarn.exe (executable) when
// none is there, and replaces a sender of the installation's own making that
// differs from `program` (an earlier version), so that the run folder runs
// the installation's sender. Any other Tarn.exe is the shop's own and is kept.
// Nothing happens when `program` does not exist. Throws PlatformError when
// the copy fails.
void InstallSenderProgram(const std::filesystem::path& program,
                          const std::filesystem::path& run_folder);

}  // namespace norv::cli
