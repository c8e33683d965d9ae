// LEAGUE.CFG: one setting a line, "#" at a line's start or after a blank starts a comment.
// A path in it is a Linux path, absolute or relative to the directory LEAGUE.CFG is in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/keys.h"

namespace kv::league {

struct Member {
  Address address;
  std::string tag;  // at most 8 characters: letters, digits, '-' and '_'
  PublicKey key{};
};

struct LeagueConfig {
  std::string file;  // LEAGUE.CFG's path, for messages
  std::string name;  // code page 437, at most 40 characters
  Address address;   // this board
  Address hub;       // on members; a hub's own address where it has no line
  bool hasHub = false, hasAddress = false, hasHubKey = false;
  PublicKey hubKey{};                               // on members
  std::vector<Member> members;                      // on the hub
  std::string secretKey, outbound, inbound, spool;  // absolute paths
  std::string ascii, ansi, coded, html, json;       // absolute, or empty: not written
  int staleDays = 14;
  std::uint64_t maxPacket = std::uint64_t{16} << 20;
};

// Reads LEAGUE.CFG at `path`. A line that is no setting, or a setting's bad value, is told as
// "kol-vane: FILE line N: ..." on standard error, and the run ends with status 78. FileError
// when it cannot be read.
LeagueConfig ReadLeagueConfig(const std::string& path);
// The same from bytes already read; `path` names the file and its directory.
LeagueConfig ParseLeagueConfig(std::string_view bytes, const std::string& path);

enum class Role { kMember, kHub };
// Ends the run (78, the setting named) when a setting the role needs is missing.
void RequireSettings(const LeagueConfig& config, Role role);

// The member of that address, or null.
const Member* MemberAt(const LeagueConfig& config, const Address& address);

}  // namespace kv::league
