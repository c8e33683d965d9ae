#include "ranking/military_rank.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kv::ranking {
namespace {

constexpr std::array<const char*, 19> kTitles = {
    "Civilian",          "Private",        "Private First Class", "Lance Corporal",
    "Corporal",          "Sergeant",       "Staff Sergeant",      "Sergeant First Class",
    "Master Sergeant",   "Sergeant Major", "Second Lieutenant",   "First Lieutenant",
    "Captain",           "Major",          "Lieutenant Colonel",  "Colonel",
    "Brigadier General", "Major General",  "Lieutenant General",
};

}  // namespace

std::string MilitaryRankTitle(float points, float rankStep) {
  float quotient = points / rankStep;
  // A rank step of 0 gives no level at all (an infinite or undefined quotient): such a game
  // has no ranks, so everybody is a civilian.
  if (!std::isfinite(quotient)) return kTitles[0];
  float level = std::floor(quotient);
  if (level < 0) return kTitles[0];
  if (level <= 18) return kTitles[static_cast<int>(level)];
  const double generalLevel = static_cast<double>(level) - 15.0;
  if (generalLevel < 9.0e15) {
    // Exact in an integer: the same digits as "%.0f", without printf's cost on every line.
    char stars[24];
    const auto end =
        std::to_chars(stars, stars + sizeof stars, static_cast<std::int64_t>(generalLevel)).ptr;
    return std::string(stars, end) + " Star General";
  }
  char stars[64];
  std::snprintf(stars, sizeof stars, "%.0f", generalLevel);
  return std::string(stars) + " Star General";
}

}  // namespace kv::ranking
