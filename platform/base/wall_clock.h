// The local wall clock: date and time of day as the user's clock shows them.
// Tests replace the source so that dates and times in written files are fixed.
#pragma once

#include <functional>

namespace norv {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

using WallClockSource = std::function<LocalDateTime()>;

// The current local date and time from the active source.
LocalDateTime WallClockNow();

// Replaces the source; an empty function restores the system clock.
void SetWallClockSource(WallClockSource source);

}  // namespace norv
