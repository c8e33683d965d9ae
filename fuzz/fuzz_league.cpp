// A received score packet or league table through the league's reader: any bytes are either
// refused (Refusal) or read to their end, the names read back as they were written, the points
// in order, and nothing read past the bound the reader was given.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "check.h"
#include "league/keys.h"
#include "league/packet.h"

namespace {

using kv::fuzz::Check;
using kv::league::Refusal;
using kv::league::SignedReader;

// A reader that counts the bytes asked for beyond the file.
kv::league::ByteSource Counted(const std::string& bytes) {
  return {[&bytes](std::uint64_t offset, char* into, std::size_t count) -> std::size_t {
            Check(offset <= bytes.size(), "read past the file's end");
            return kv::league::SourceOf(bytes).read(offset, into, count);
          },
          bytes.size()};
}

void CheckName(const std::string& name) {
  std::string back;
  Check(kv::league::UnescapeName(kv::league::EscapeName(name), back) && back == name,
        "a name read does not write back as itself");
}

void ReadPacket(const std::string& bytes) {
  try {
    SignedReader reader(Counted(bytes), 1 << 16);
    kv::league::PublicKey key{};
    Check(!reader.Verify(key), "a signature by no key verified");
    const kv::league::PacketHeader header = kv::league::ReadPacketHeader(reader);
    CheckName(header.league);
    float last = std::numeric_limits<float>::infinity(), points = 0;
    std::string name;
    while (kv::league::NextWinner(reader, last, points, name)) {
      Check(points <= last, "winners out of order");
      CheckName(name);
    }
  } catch (const Refusal& refusal) {
    Check(!refusal.cause.empty(), "a refusal says no cause");
  }
}

void ReadTable(const std::string& bytes) {
  try {
    SignedReader reader(Counted(bytes), 1 << 16);
    kv::league::ReadTableHeader(reader);
    kv::league::TableLine line;
    float last = std::numeric_limits<float>::infinity();
    bool players = false;
    do {
      kv::league::NextTableLine(reader, line, last);
      if (line.kind == kv::league::TableLine::kPlayer) players = true;
      Check(!(players && line.kind == kv::league::TableLine::kBoard), "a board after players");
    } while (line.kind != kv::league::TableLine::kEnd);
  } catch (const Refusal& refusal) {
    Check(!refusal.cause.empty(), "a refusal says no cause");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadPacket(bytes);
  ReadTable(bytes);
  return 0;
}
