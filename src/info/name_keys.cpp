/*
 * Reduces names of any length to small keys and checks names as read against them. A short name is
 * its own proof of equality; a longer one also needs its SHA-256 digest, which is costly, so
 * IsKeyOf works it out only after length and head agree and leaves it in the probe for the next
 * key.
 */
#include "info/name_keys.h"

#include <cstring>

namespace kv::info {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Plain arithmetic on its own arrays, left out of the sanitizers' checks and optimised in every
// build (CMakeLists.txt): a hostile game file holds megabytes of names.
__attribute__((no_sanitize("address", "undefined"))) void Compress(std::uint32_t* state,
                                                                   const unsigned char* block) {
  // `block` must have 64 readable bytes; with the sanitizers off here, an overrun would go
  // unreported.
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Bytes are joined with the highest first whatever the machine's own order, and widened before
    // the shift so that a top byte of 0x80 or more does not overflow an int.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t x = w[i - 15], y = w[i - 2];
    const std::uint32_t s0 = ((x >> 7) | (x << 25)) ^ ((x >> 18) | (x << 14)) ^ (x >> 3);
    const std::uint32_t s1 = ((y >> 17) | (y << 15)) ^ ((y >> 19) | (y << 13)) ^ (y >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  const std::uint32_t* round = kRound.data();
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 =
        ((e >> 6) | (e << 26)) ^ ((e >> 11) | (e << 21)) ^ ((e >> 25) | (e << 7));
    const std::uint32_t t1 = h + s1 + ((e & f) ^ (~e & g)) + round[i] + w[i];
    const std::uint32_t s0 =
        ((a >> 2) | (a << 30)) ^ ((a >> 13) | (a << 19)) ^ ((a >> 22) | (a << 10));
    const std::uint32_t t2 = s0 + ((a & b) ^ (a & c) ^ (b & c));
    // The order matters: each variable is handed on before it is overwritten, and `e` takes the
    // old `d`.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adding to the old state chains the blocks, so they must be passed in order.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Of 130 bytes, 128 go straight from the name and 2 are left for the tail.
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Compress(state, data + at);
  // The last bytes, a 1 bit, zeros, and the length in bits in the last 8 bytes.
  unsigned char tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
  if (rest > 0) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the length need 9 bytes: a rest of 55 just fits one block, a rest of 56
  // takes two.
  const std::size_t tailLength = rest + 1 + 8 <= 64 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i)
    tail[tailLength - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t at = 0; at < tailLength; at += 64) Compress(state, tail + at);

  std::array<std::uint8_t, 32> digest{};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
  }
  return digest;
}

NameKey KeyOfName(std::string_view name) {
  NameKey key;
  key.length = name.size();
  key.head = std::string(name.substr(0, kKeptNameLength));
  // For a short name the digest stays zero, so the defaulted comparison of two keys still holds.
  if (name.size() > kKeptNameLength) key.digest = Sha256(name);
  return key;
}

std::uint64_t HashOfKey(const NameKey& key) {
  // Must take the same head and length as ProbeOf, or a probe would miss keys that are in the
  // table.
  return hashing::HashOf(key.head, key.length);
}

bool IsKeyOf(const NameKey& key, NameProbe& probe) {
  // The length tells apart a 64-byte name and a 70-byte one that starts with it.
  if (key.length != probe.name.size() || key.head != probe.name.substr(0, kKeptNameLength)) {
    return false;
  }
  // Up to this length the head was the whole name, so equality is already settled.
  if (probe.name.size() <= kKeptNameLength) return true;
  if (!probe.digestKnown) {
    probe.digest = Sha256(probe.name);
    probe.digestKnown = true;
  }
  return key.digest == probe.digest;
}

}  // namespace kv::info
