// Bytes tested eight at a time, for the readers and writers that pass over long runs of bytes
// needing nothing done. Each test sets bit 7 of the bytes it finds; the lowest bit set is
// always a true find (a borrow only runs upwards), so a result of zero means none.
#pragma once

#include <cstdint>

namespace kv::bulletin::blocks {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

// The bytes of `v` that are zero.
constexpr std::uint64_t ZeroIn(std::uint64_t v) {
  return (v - kOnes) & ~v & kHighs;
}
// The bytes of `v` that are `byte`.
constexpr std::uint64_t ByteIn(std::uint64_t v, unsigned char byte) {
  return ZeroIn(v ^ (kOnes * byte));
}
// The bytes of `v` below `limit` (at most 128).
constexpr std::uint64_t BelowIn(std::uint64_t v, unsigned char limit) {
  return (v - kOnes * limit) & ~v & kHighs;
}

}  // namespace kv::bulletin::blocks
