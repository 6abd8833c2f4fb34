// The five numbers that tune the time estimate, kept in section "qTIME" of
// c:\Norv\ini\AI\Time\Config.ini under the names of the parameters dialog's
// edits. The estimate reads them afresh at every run.
#pragma once

#include <string>
#include <string_view>

namespace norv::timing {

inline constexpr std::string_view kTimeSection = "qTIME";

struct TTimeParameters {
  double etUSK = 1.0;     // factor of the total knife-up travel time
  double etDSK = 1.0;     // factor of the total knife-down (cutting) time
  double etOFF = 350.0;   // knife offset in micrometres; corner time scales by etOFF / 350
  double etUD = 150.0;    // one knife lift plus lowering, in milliseconds
  double etCost = 200.0;  // price of one hour of cutting
};

// Three sources of a value, and they differ on purpose: the design values of
// the parameters dialog, what the estimate takes for a missing key, and what
// it takes when the file cannot be read at all.
inline constexpr TTimeParameters kTimeDialogDefaults{1.0, 1.0, 350.0, 150.0, 100.0};
inline constexpr TTimeParameters kTimeMissingKeyDefaults{1.0, 1.0, 350.0, 150.0, 200.0};
inline constexpr TTimeParameters kTimeUnreadableDefaults{1.0, 1.0, 350.0, 100.0, 200.0};

// Reads the parameters for one estimate. A missing file or key gives the
// missing-key value; a file that exists but cannot be read (or a run folder
// that cannot be mapped) gives the unreadable-file values, without a message.
TTimeParameters ReadTimeParameters();

// The currency the shop's prices are in (key "Currency" of the same section);
// empty when none is set.
std::string ReadTimeCurrency();

}  // namespace norv::timing
