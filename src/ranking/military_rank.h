// The military rank title a number of points has earned.
#pragma once

#include <string>

namespace kv::ranking {

// "Civilian" ... "Lieutenant General", then "4 Star General" and upwards without end. The
// level is points / rankStep rounded down, in single precision. A rank step of 0 (or a
// quotient that is not a number) has no level: the title is then "Civilian".
std::string MilitaryRankTitle(float points, float rankStep);

}  // namespace kv::ranking
