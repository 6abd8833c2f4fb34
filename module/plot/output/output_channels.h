// Getting HPGL to the cutter. A finished PLT file goes through exactly one
// channel: the installation's sender program, a copy to a file the user
// names, or the spooler as a raw job. The roll-down, origin and outline
// commands rewrite the PLT file and then take the sender program or the
// spooler. Failures are shown in the message dialog; none is thrown, except
// that a PLT file which cannot be written or read ends the call with a
// PlatformError, as the plot run expects.
//
// Runs on one run folder share its PLT file, so a job is delivered under the
// file's lock (files::FileLock on the PLT file), taken before the job is put
// in place and held until its channel has taken the bytes: the spooler has the
// document, the copy is complete, or the sender program has read the file
// (the sender is handed the lock and lets go of it then).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "module/plot/plot_parameters.h"
#include "platform/files/file_lock.h"

namespace norv {

// Spooler document names: plot files and command jobs.
inline constexpr std::string_view kPlotDocName = "NorvJob ";
inline constexpr std::string_view kCommandDocName = "NorvJob";

// `job_lock` is the PLT file's lock the caller took to put the job in place;
// without one the file is sent as it stands.
void SendPlotFile(const TParameters& params, const std::string& printer_name,
                  const std::filesystem::path& plt_file, const files::FileLock* job_lock = nullptr);

// Rolls the media `distance_mm` forward; 0 goes to the origin.
void SendMoveCommand(const TParameters& params, const std::string& printer_name,
                     int32_t distance_mm, bool print_to_file);

// Traces the width × height (job units) rectangle from the origin, pen up,
// pricking its corners with `draw_dots`.
void SendOutlineCheck(const TParameters& params, const std::string& printer_name, int32_t width,
                      int32_t height, bool draw_dots, bool print_to_file);

}  // namespace norv
