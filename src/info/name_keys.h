// Player names as the winners lookup holds them: a name of any length in a few dozen bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
// Inline: the winners file's reader hashes every name it reads.
namespace hashing {
// Mixes the bits of a word so that every bit of it moves every bit of the result.
inline std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93u;
  x ^= x >> 32;
  return x;
}

// Two words of eight bytes at a time in two lanes, so that the multiplies overlap; the last
// word is read where it ends, over bytes already taken. A winners file has millions of names to
// hash, and most of them are looked at for nothing else.
inline std::uint64_t HashOf(std::string_view head, std::uint64_t length) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u, kOther = 0xC2B2AE3D27D4EB4Fu;
  const char* bytes = head.data();
  const std::size_t size = head.size();
  std::uint64_t a = length * kOdd, b = length ^ kOther;
  const auto word = [bytes](std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes + at, 8);
    return w;
  };
  // The shift carries the high bits down, so that two words cannot cancel in them.
  const auto step = [](std::uint64_t lane, std::uint64_t w, std::uint64_t odd) {
    lane = (lane ^ w) * odd;
    return lane ^ (lane >> 31);
  };
  if (size >= 8) {
    std::size_t at = 0;
    for (; size - at > 16; at += 16) {
      a = step(a, word(at), kOdd);
      b = step(b, word(at + 8), kOther);
    }
    a = step(a, word(size - 8), kOdd);
    b = step(b, size - at > 8 ? word(at) : 0, kOther);
  } else {
    std::uint64_t w = 0;
    if (size >= 4) {
      std::uint32_t low = 0, high = 0;
      std::memcpy(&low, bytes, 4);
      std::memcpy(&high, bytes + size - 4, 4);
      w = (std::uint64_t{high} << 32) | low;
    } else if (size > 0) {
      const auto byte = [bytes](std::size_t at) {
        return std::uint64_t{static_cast<unsigned char>(bytes[at])};
      };
      w = (byte(0) << 16) | (byte(size / 2) << 8) | byte(size - 1);
    }
    a = step(a, w, kOdd);
  }
  return Mix(a ^ ((b >> 31) | (b << 33)) ^ (a >> 29));
}
}  // namespace hashing
inline NameProbe ProbeOf(std::string_view name) {
  return NameProbe{name, hashing::HashOf(name.substr(0, kKeptNameLength), name.size())};
}
// Whether `key` is KeyOfName(probe.name).
bool IsKeyOf(const NameKey& key, NameProbe& probe);

// SHA-256 (FIPS 180-4) of the bytes.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace kv::info
