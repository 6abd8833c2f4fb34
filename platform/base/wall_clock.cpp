/*
 * Serves the local time from a replaceable function held in one static, and from the system clock
 * while that function is empty.
 */
#include "platform/base/wall_clock.h"

#include <chrono>
#include <ctime>

namespace norv {
namespace {

WallClockSource& Source() {
  static WallClockSource source;
  return source;
}

LocalDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  // Everything runs on one thread, so the shared buffer of localtime is safe.
  const std::tm* tm = std::localtime(&seconds);
  LocalDateTime t;
  // A time that localtime cannot convert gives the struct's defaults, midnight on 1 January 1970.
  if (tm == nullptr) return t;
  // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
  t.year = tm->tm_year + 1900;
  t.month = tm->tm_mon + 1;
  t.day = tm->tm_mday;
  t.hour = tm->tm_hour;
  t.minute = tm->tm_min;
  t.second = tm->tm_sec;
  t.millisecond = static_cast<int>(ms.count());
  return t;
}

}  // namespace

LocalDateTime WallClockNow() {
  return Source() ? Source()() : SystemNow();
}

void SetWallClockSource(WallClockSource source) {
  Source() = std::move(source);
}

}  // namespace norv
