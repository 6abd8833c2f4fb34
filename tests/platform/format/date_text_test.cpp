/*
 * Checks that dates and times are written by the strftime-style patterns held in FormatSettings,
 * explicit or default.
 */
#include "platform/format/date_text.h"

#include <gtest/gtest.h>

namespace norv::format {
namespace {

TEST(DateText, FollowsThePatternsOfTheSettings) {
  FormatSettings s;
  s.short_date_pattern = "%d.%m.%Y";
  s.long_time_pattern = "%H:%M:%S";
  // One-digit parts show the zero padding: day 7 and month 3 give 07.03, and 9:05:01 gives
  // 09:05:01.
  const LocalDateTime t{2026, 3, 7, 9, 5, 1, 0};
  EXPECT_EQ(FormatShortDate(t, s), "07.03.2026");
  EXPECT_EQ(FormatLongTime(t, s), "09:05:01");
}

TEST(DateText, LocaleFormsInTheClassicLocale) {
  FormatSettings s;  // "%x" and "%X" in the classic locale
  const LocalDateTime t{2026, 12, 22, 16, 30, 0, 0};
  EXPECT_EQ(FormatShortDate(t, s), "12/22/26");
  EXPECT_EQ(FormatLongTime(t, s), "16:30:00");
}

}  // namespace
}  // namespace norv::format
