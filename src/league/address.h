// FidoNet-technology addresses (zone:net/node.point) and where Binkley-style outbound keeps a
// node's flow file and lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv::league {

struct Address {
  int zone = 0, net = 0, node = 0, point = 0;
  friend bool operator==(const Address&, const Address&) = default;
};

// "Z:N/F" or "Z:N/F.P", each part a decimal number (zone 1 to 32767, the others 0 to 32767).
std::optional<Address> ParseAddress(std::string_view text);
// "2:250/10", "2:250/10.3" (a point of 0 is left out).
std::string AddressText(const Address& address);
// A file name's part for an address: "2-250-10-0".
std::string AddressFileName(const Address& address);

// The node's flow file and lock in BSO: NNNNFFFF.flo / .bsy (net and node in four hex digits)
// in the outbound of the default zone, or in "outbound.zzz" beside it for another zone; a
// point's in NNNNFFFF.pnt/0000PPPP.flo. `outbound` is the default zone's directory.
struct BsoPaths {
  std::string directory, flow, busy;
};
BsoPaths BsoPathsOf(const std::string& outbound, int defaultZone, const Address& node);

}  // namespace kv::league
