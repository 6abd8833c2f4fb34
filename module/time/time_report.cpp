/*
 * Composes the dialog's texts from a finished estimate and the message table, keeping no state of
 * its own. The words are looked up at each call, so a reloaded table shows in the next report.
 */
#include "module/time/time_report.h"

#include <cmath>
#include <exception>

#include "module/translate/message_table.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"

namespace norv::timing {
namespace {

constexpr int kTimeCaptionsRow = 5;
constexpr int kCommonTimeCaption = 3;
constexpr int kShareCaption = 4;
constexpr int kHoursUnit = 8;
constexpr int kMinutesUnit = 9;
constexpr int kSecondsUnit = 10;

}  // namespace

// An index outside the row, negative ones included, gives an empty text.
std::string TimeCaption(int index) {
  const auto& row = Messages().ProgressCaptions[kTimeCaptionsRow];
  return index >= 0 && static_cast<size_t>(index) < row.size() ? row[static_cast<size_t>(index)]
                                                               : std::string();
}

std::string TimeReportText(const TTimeEstimate& estimate) {
  const auto& units = Messages().Units;
  std::string text = "\r";
  text += TimeCaption(kCommonTimeCaption) + ":  ";
  text += format::FloatToStr(estimate.Hours) + units[kHoursUnit] + ". ";
  text += format::FloatToStr(estimate.Minutes) + units[kMinutesUnit] + ". ";
  text += format::FloatToStr(estimate.Seconds) + units[kSecondsUnit] + ". ";
  text += "\r\r";
  text += TimeCaption(kShareCaption) + ":  ";
  text += format::IntToStr(estimate.DownShare) + " %";
  return text;
}

std::string PriceText(double hour_price, int32_t seconds) {
  try {
    // At 200 an hour and 125 seconds, 200 * 100 / 3600 * 125 is about 694.44, cut to 694, which
    // gives 6.94.
    const double price = format::Int(hour_price * 100 / 3600 * seconds) / 100;
    // Overflowing double arithmetic gives infinity or NaN, not an exception, so the catch below
    // would not see it.
    if (!std::isfinite(price)) return "---";
    return format::FloatToStr(price);
  } catch (const std::exception&) {
    return "---";
  }
}

}  // namespace norv::timing
