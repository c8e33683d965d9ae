// Date, time of day and a monotonic seconds counter.
#pragma once

#include <optional>

namespace kv::platform {

struct DateTime {
  int year;    // four digits
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59
};

// The local date and time of day from the system clock (or the fixed test value).
DateTime Now();

// Whole seconds of a monotonic clock, for countdowns.
long long MonotonicSeconds();

// Unit tests fix the date and time here; std::nullopt goes back to the system clock.
void SetClockForTests(std::optional<DateTime> fixed);

}  // namespace kv::platform
