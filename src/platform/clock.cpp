#include "platform/clock.h"

#include <ctime>

namespace kv::platform {
namespace {
std::optional<DateTime> fixedTime;
}

DateTime Now() {
  if (fixedTime) return *fixedTime;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec < 60 ? local.tm_sec : 59};
}

long long MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec);
}

void SetClockForTests(std::optional<DateTime> fixed) {
  fixedTime = fixed;
}

}  // namespace kv::platform
