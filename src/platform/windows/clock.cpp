#include "platform/clock.h"

#include <windows.h>

namespace kv::platform {

namespace {

long long Minutes(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<long long>(ticks / 600'000'000ULL);  // 100-nanosecond ticks
}

}  // namespace

DateTime Now() {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  SYSTEMTIME local{};
  // The offset of the same moment, so a change to or from summer time cannot come between.
  if (SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0) local = utc;
  return DateTime{local.wYear,
                  local.wMonth,
                  local.wDay,
                  local.wHour,
                  local.wMinute,
                  local.wSecond < 60 ? local.wSecond : 59,
                  static_cast<int>(Minutes(local) - Minutes(utc))};
}

}  // namespace kv::platform
