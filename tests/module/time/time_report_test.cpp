/*
 * Pins the exact text of the time report and of the price, including the carriage returns and the
 * decimal separator.
 */
#include "module/time/time_report.h"

#include <gtest/gtest.h>

#include "platform/format/format_settings.h"
#include "tests/support/temp_run_folder.h"

namespace norv::timing {
namespace {

class TimeReportTest : public test::RunFolderTest {};

TEST_F(TimeReportTest, ReportOfAnHourTwoMinutesAndFiveSeconds) {
  TTimeEstimate e;
  e.T = 3725.4;
  e.Hours = 1;
  e.Minutes = 2;
  e.Seconds = 5;
  e.DownShare = 73;
  EXPECT_EQ(TimeReportText(e), "\rCommon Time:  1h. 2m. 5s. \r\rPU/PD:  73 %");
}

// The zeroes come from the untouched Hours, Minutes and Seconds; T is 1 and does not reach the
// text.
TEST_F(TimeReportTest, UnderOneSecondReportsZeroes) {
  TTimeEstimate e;
  e.T = 1;
  e.DownShare = 85;
  EXPECT_EQ(TimeReportText(e), "\rCommon Time:  0h. 0m. 0s. \r\rPU/PD:  85 %");
}

// Digits past the hundredths are dropped, not rounded: 200 * 1 / 3600 = 0.0555... gives 0.05.
// Whole prices carry no decimals, and 1e308 gives dashes.
TEST_F(TimeReportTest, PriceIsCutToHundredths) {
  struct Case {
    double hour_price;
    int32_t seconds;
    const char* text;
  };
  for (const Case& c : {Case{200, 3725, "206.94"}, Case{0, 3725, "0"}, Case{200, 1, "0.05"},
                        Case{100, 3600, "100"}, Case{1e308, 3600, "---"}}) {
    EXPECT_EQ(PriceText(c.hour_price, c.seconds), c.text) << c.hour_price << " " << c.seconds;
  }
  // Pinned after the loop, whose expected texts need a point.
  format::FormatSettings comma = format::CurrentFormatSettings();
  comma.decimal_separator = ',';
  format::PinFormatSettings(comma);
  EXPECT_EQ(PriceText(200, 3725), "206,94");
}

}  // namespace
}  // namespace norv::timing
