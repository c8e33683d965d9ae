// The league's spool: what a board sends, what it has taken in, what it refused.
#pragma once

#include <cstdint>
#include <string>

#include "league/address.h"
#include "league/league_config.h"

namespace kv::league {

// spool/out (sent), spool/incoming (moved from the inbound, not yet looked at),
// spool/refused (never deleted), spool/boards (the hub's current packet per member).
struct SpoolPaths {
  std::string out, incoming, refused, boards;
};
// The spool's folders, made where missing.
SpoolPaths OpenSpool(const LeagueConfig& config);

// A number kept in a file of the spool through the safe writer; 0 when there is none.
std::uint64_t ReadNumber(const std::string& path);
void WriteNumber(const std::string& path, std::uint64_t value);

// This board's next sequence number: above the last it used and never below the clock's
// seconds, so a spool lost and made anew still sends numbers the hub takes.
std::uint64_t NextSequence(const LeagueConfig& config);

// The one line that tells a refused file: "kol-vane: refused FILE (board B): CAUSE", FILE as
// moved aside.
void TellRefusal(const std::string& file, const std::string& board, const std::string& cause);

// Whether a name in the inbound ends with `suffix` (".kvp", ".kvt"), in any case.
bool EndsWith(const std::string& name, std::string_view suffix);

}  // namespace kv::league
