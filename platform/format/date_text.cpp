/*
 * Writes a date or time by expanding a strftime pattern under the locale named in the settings.
 * Both public functions go through Expand and differ only in the pattern they hand it.
 */
#include "platform/format/date_text.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace norv::format {
namespace {

std::tm ToTm(const LocalDateTime& when) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = when.year - 1900;
  tm.tm_mon = when.month - 1;
  tm.tm_mday = when.day;
  tm.tm_hour = when.hour;
  tm.tm_min = when.minute;
  tm.tm_sec = when.second;
  // Day of the week and of the year, for patterns that name them.
  std::tm copy = tm;
  // mktime normalizes the fields it is given, so it works on the copy and the time written stays
  // as passed in; -1 lets it decide on daylight saving.
  copy.tm_isdst = -1;
  if (std::mktime(&copy) != static_cast<std::time_t>(-1)) {
    tm.tm_wday = copy.tm_wday;
    tm.tm_yday = copy.tm_yday;
  }
  return tm;
}

std::string Expand(const LocalDateTime& when, const std::string& pattern,
                   const FormatSettings& settings) {
  std::ostringstream out;
  try {
    out.imbue(settings.locale_name.empty() ? std::locale::classic()
                                           : std::locale(settings.locale_name.c_str()));
  } catch (const std::exception&) {
    // A locale name unknown to this machine throws; the text then takes the classic form.
    out.imbue(std::locale::classic());
  }
  const std::tm tm = ToTm(when);
  out << std::put_time(&tm, pattern.c_str());
  return out.str();
}

}  // namespace

std::string FormatShortDate(const LocalDateTime& when, const FormatSettings& settings) {
  return Expand(when, settings.short_date_pattern, settings);
}

std::string FormatLongTime(const LocalDateTime& when, const FormatSettings& settings) {
  return Expand(when, settings.long_time_pattern, settings);
}

}  // namespace norv::format
