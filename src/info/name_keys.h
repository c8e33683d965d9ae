// Player names as the winners lookup holds them: a name of any length in a few dozen bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::info {

// Of a longer name, only this much is kept: more than the bulletin's name cell shows.
inline constexpr std::size_t kKeptNameLength = 64;

// A name as the winners lookup compares it. A name of up to kKeptNameLength bytes is kept
// whole and compared byte for byte; of a longer one its first kKeptNameLength bytes, its
// length and the SHA-256 digest of all its bytes are kept, so that two long names are equal
// when their starts, lengths and digests are (a collision of the digest is beyond practical
// reach), and memory does not follow the length of the names.
struct NameKey {
  std::uint64_t length = 0;
  std::string head;                       // the name, or its first kKeptNameLength bytes
  std::array<std::uint8_t, 32> digest{};  // of a longer name only; zero otherwise
  bool operator==(const NameKey&) const = default;
};

NameKey KeyOfName(std::string_view name);

// A hash of the key for a hash table. It leaves the digest out, so that a name as read hashes
// to the same value without its digest being worked out (HashOfName).
std::uint64_t HashOfKey(const NameKey& key);

// A name as read, to be looked up without making its key: a winners file holds millions of
// names, and only a few of them are wanted.
struct NameProbe {
  std::string_view name;
  std::uint64_t hash = 0;  // HashOfKey(KeyOfName(name))
  // Of a longer name, its digest once a key's start and length have agreed with it.
  std::array<std::uint8_t, 32> digest{};
  bool digestKnown = false;
};
NameProbe ProbeOf(std::string_view name);
// Whether `key` is KeyOfName(probe.name).
bool IsKeyOf(const NameKey& key, NameProbe& probe);

// SHA-256 (FIPS 180-4) of the bytes.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace kv::info
