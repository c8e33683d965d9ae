// The name of the game's file of players, which both jobs read.
#pragma once

namespace kv::bulletin {

inline constexpr const char* WinnersFileName = "WINNERS.VRN";

}  // namespace kv::bulletin
