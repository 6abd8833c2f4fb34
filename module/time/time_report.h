// The texts of the time dialog: the report of an estimate and the price of
// the job at a given hour price.
#pragma once

#include <cstdint>
#include <string>

#include "module/time/time_estimation.h"

namespace norv::timing {

// A text of the time tool's row of progress captions; empty when the language
// file left the row shorter.
std::string TimeCaption(int index);

// The report: an empty first line, "Common Time:  1h. 2m. 5s. ", an empty
// line, "PU/PD:  73 %"; lines end in a carriage return alone.
std::string TimeReportText(const TTimeEstimate& estimate);

// Int(hour_price × 100 / 3600 × seconds) / 100 in the user's number format, so
// the price is cut to hundredths, not rounded; "---" when it cannot be computed.
std::string PriceText(double hour_price, int32_t seconds);

}  // namespace norv::timing
