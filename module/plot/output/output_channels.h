// Getting HPGL to the cutter. A finished PLT file goes through exactly one
// channel: the installation's sender program, a copy to a file the user
// names, or the spooler as a raw job. The roll-down, origin and outline
// commands rewrite the PLT file and then take the sender program or the
// spooler. Failures are shown in the message dialog; none is thrown, except
// that a PLT file which cannot be written or read ends the call with a
// PlatformError, as the plot run expects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "module/plot/plot_parameters.h"

namespace norv {

// Spooler document names: plot files and command jobs.
inline constexpr std::string_view kPlotDocName = "NorvJob ";
inline constexpr std::string_view kCommandDocName = "NorvJob";

void SendPlotFile(const TParameters& params, const std::string& printer_name,
                  const std::filesystem::path& plt_file);

// Rolls the media `distance_mm` forward; 0 goes to the origin.
void SendMoveCommand(const TParameters& params, const std::string& printer_name,
                     int32_t distance_mm, bool print_to_file);

// Traces the width × height (job units) rectangle from the origin, pen up,
// pricking its corners with `draw_dots`.
void SendOutlineCheck(const TParameters& params, const std::string& printer_name, int32_t width,
                      int32_t height, bool draw_dots, bool print_to_file);

}  // namespace norv
