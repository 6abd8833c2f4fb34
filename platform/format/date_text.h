// Dates and times as text in the user's short date and long time forms.
#pragma once

#include <string>

#include "platform/base/wall_clock.h"
#include "platform/format/format_settings.h"

namespace norv::format {

std::string FormatShortDate(const LocalDateTime& when,
                            const FormatSettings& settings = CurrentFormatSettings());
std::string FormatLongTime(const LocalDateTime& when,
                           const FormatSettings& settings = CurrentFormatSettings());

}  // namespace norv::format
