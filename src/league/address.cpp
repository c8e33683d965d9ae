/*
 * Turns addresses between text, file names and outbound paths. ParseAddress consumes its view from
 * the front with TakeNumber and Take, which shorten it only on success, and accepts the text only
 * when nothing is left over. The other functions build strings from an Address as given, without
 * checking its ranges again.
 */
#include "league/address.h"

#include <cstdio>

namespace kv::league {
namespace {

// A decimal number up to `most` at the front of `text`, taken off it.
std::optional<int> TakeNumber(std::string_view& text, int most) {
  // Six digits at most keep the value at 999999 or less, so it cannot overflow. A seventh stays in
  // the text, where the caller's next separator or the final emptiness check rejects it.
  std::size_t digits = 0;
  long value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 6) {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || value > most) return std::nullopt;
  text.remove_prefix(digits);
  return static_cast<int>(value);
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// The width is a minimum, filled with zeros: 250 in four digits gives "00fa".
std::string Hex(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::optional<Address> ParseAddress(std::string_view text) {
  Address address;
  const auto zone = TakeNumber(text, 32767);
  if (!zone || *zone == 0 || !Take(text, ':')) return std::nullopt;
  const auto net = TakeNumber(text, 32767);
  if (!net || !Take(text, '/')) return std::nullopt;
  const auto node = TakeNumber(text, 32767);
  if (!node) return std::nullopt;
  address = {*zone, *net, *node, 0};
  if (Take(text, '.')) {
    const auto point = TakeNumber(text, 32767);
    if (!point) return std::nullopt;
    address.point = *point;
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

std::string AddressText(const Address& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

std::string AddressFileName(const Address& address) {
  return std::to_string(address.zone) + "-" + std::to_string(address.net) + "-" +
         std::to_string(address.node) + "-" + std::to_string(address.point);
}

BsoPaths BsoPathsOf(const std::string& outbound, int defaultZone, const Address& node) {
  std::string directory = outbound;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // With default zone 2, a node of zone 1 under "/bso" goes to "/bso.001".
  if (node.zone != defaultZone) directory += "." + Hex(node.zone, 3);
  std::string stem = Hex(node.net, 4) + Hex(node.node, 4);
  if (node.point != 0) {
    // For net 250, node 10, point 3 the flow file is 00fa000a.pnt/00000003.flo.
    directory += "/" + stem + ".pnt";
    stem = "0000" + Hex(node.point, 4);
  }
  return {directory, directory + "/" + stem + ".flo", directory + "/" + stem + ".bsy"};
}

}  // namespace kv::league
