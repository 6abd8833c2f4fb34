// The user's number and date conventions: decimal separator and the short date
// and long time patterns. They default from the user's locale; tests pin them
// so that written text does not depend on the machine.
#pragma once

#include <string>

namespace norv::format {

struct FormatSettings {
  char decimal_separator = '.';
  // Patterns in the strftime notation, e.g. "%d.%m.%Y" and "%H:%M:%S".
  // "%x" and "%X" stand for the locale's own date and time forms.
  std::string short_date_pattern = "%x";
  std::string long_time_pattern = "%X";
  // The locale used to expand "%x", "%X" and names of days and months;
  // empty means the classic "C" locale.
  std::string locale_name;
};

// The settings in force: the pinned ones, or else those of the user's locale.
const FormatSettings& CurrentFormatSettings();

// Pins the settings until ResetFormatSettings.
void PinFormatSettings(const FormatSettings& settings);
void ResetFormatSettings();

}  // namespace norv::format
