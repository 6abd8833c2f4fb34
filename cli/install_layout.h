// Where `norv` finds the plotter module, the run-folder template and the
// sender program: beside its own installed location when it runs from an
// installation, otherwise where the build made them.
#pragma once

#include <filesystem>

namespace norv::cli {

// The folder of the running program (empty when the system does not say).
std::filesystem::path ProgramFolder();

// The installation's folder of the module and the sender program, when the
// program runs from one (that folder holds the module); otherwise empty.
std::filesystem::path InstalledLibraryFolder();

// The module `norv` loads: the installed one, else the one the build made.
std::filesystem::path PlotterLibrary();

}  // namespace norv::cli
