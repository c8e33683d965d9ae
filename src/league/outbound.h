// Queueing a file for a node in the mailer's Binkley-style outbound.
#pragma once

#include <string>

#include "league/address.h"
#include "league/league_config.h"

namespace kv::league {

// Appends "^FILE" (send, then delete) to the node's flow file, once: the node's .bsy taken
// first (made exclusively) and removed after. While the mailer holds the node (its .bsy is
// there) the flow file is left alone, a warning says so and false is returned: the file waits
// in the spool. `file` is an absolute path.
bool QueueFile(const LeagueConfig& config, const Address& node, const std::string& file);

}  // namespace kv::league
