// Reading a plot run's parameters from the settings files: the printer's
// section of qPLOTR4.ini and the profile's section of qPLOTPROFILESR4.ini, each
// key with its default and its limits.
#pragma once

#include <string>
#include <vector>

#include "module/plot/plot_parameters.h"

namespace norv {

// Fills the printer and profile fields of `params` (WriteLOGS and
// CurveQualityVal are left alone). An empty name reads the section " ".
void LoadParameters(TParameters& params, std::string printer_name, std::string profile_name);

// Profile names: the sections of the profile file in file order.
std::vector<std::string> ReadProfileNames();

}  // namespace norv
