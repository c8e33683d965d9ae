/*
 * Reads the system clock once and breaks that moment into local calendar fields.
 */
#include "platform/clock.h"

#include <ctime>

namespace kv::platform {

DateTime Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_sec can be 60 in a leap second, held at 59 here.
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec < 60 ? local.tm_sec : 59,
                  static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace kv::platform
