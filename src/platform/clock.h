// Date and time of day.
#pragma once

namespace kv::platform {

struct DateTime {
  int year;                  // four digits
  int month;                 // 1-12
  int day;                   // 1-31
  int hour;                  // 0-23
  int minute;                // 0-59
  int second;                // 0-59
  int utcOffsetMinutes = 0;  // local time minus UTC, east positive
};

// The local date and time of day from the system clock.
DateTime Now();

}  // namespace kv::platform
