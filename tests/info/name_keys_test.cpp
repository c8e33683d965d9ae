// Player names as the winners lookup holds them: short names whole, long ones by their start,
// length and SHA-256 digest.
#include "info/name_keys.h"

#include <gtest/gtest.h>

#include <set>

#include <string>

#include "info/game_files.h"

namespace kv::info {
namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  static const char* const kDigits = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// The test vectors of FIPS 180-4 and its examples, and lengths around the 55/56/64-byte edges of
// the padding.
TEST(Sha256, KnownDigests) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
       "mnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha256(c.bytes)), c.digest) << c.bytes.size();
}

TEST(NameKey, ShortNamesWholeLongOnesByStartLengthAndDigest) {
  const std::string shortName(kKeptNameLength, 'S');
  const NameKey shortKey = KeyOfName(shortName);
  EXPECT_EQ(shortKey.head, shortName);
  EXPECT_EQ(shortKey.length, kKeptNameLength);
  EXPECT_EQ(shortKey.digest, (std::array<std::uint8_t, 32>{}));

  const std::string longName = std::string(800 * 1024, 'N') + "X";
  const NameKey longKey = KeyOfName(longName);
  EXPECT_EQ(longKey.head, longName.substr(0, kKeptNameLength));
  EXPECT_EQ(longKey.length, longName.size());
  EXPECT_EQ(longKey.digest, Sha256(longName));
  EXPECT_EQ(KeyOfName(longName), longKey);
}

// Long names that share their start, or their start and length, are told apart down to their
// last byte; a long name is never taken for its own start.
TEST(NameKey, RanksOfLongNamesCompareTheWholeName) {
  const std::string start(kKeptNameLength, 'N');
  const std::string a = start + std::string(800 * 1024, 'A');
  std::string b = a;
  b.back() = 'B';
  const std::string longer = a + "A";
  WinnerNames names;
  for (const std::string& name : {a, start, longer}) AddWinnerName(names, name);
  EXPECT_EQ(RankOf(names, a), 1);
  EXPECT_EQ(RankOf(names, start), 2);
  EXPECT_EQ(RankOf(names, longer), 3);
  EXPECT_EQ(RankOf(names, b), std::nullopt);
  EXPECT_EQ(RankOf(names, start + "A"), std::nullopt);
}

// A name as read finds the key made of it, and only that one, without its key being made: the
// same hash, and a long name told from others of its start and length by its last byte.
TEST(NameProbe, MatchesExactlyTheKeyOfTheName) {
  const std::string start(kKeptNameLength, 'N');
  const std::string names[] = {
      "",          "Otto",      start.substr(1), start,
      start + "A", start + "B", start + "AB",    start + std::string(100000, 'A')};
  for (const std::string& name : names) {
    NameProbe probe = ProbeOf(name);
    EXPECT_EQ(probe.hash, HashOfKey(KeyOfName(name))) << name.size();
    for (const std::string& other : names) {
      EXPECT_EQ(IsKeyOf(KeyOfName(other), probe), other == name)
          << name.size() << " against " << other.size();
    }
  }
}

// Every byte of a name and its length count for its hash: names one byte apart, of every length
// up to beyond the kept start, never share it, so a table of them stays short to probe.
TEST(NameProbe, EveryByteOfANameMovesItsHash) {
  std::set<std::uint64_t> hashes;
  std::size_t made = 0;
  for (std::size_t length = 0; length <= kKeptNameLength + 8; ++length) {
    const std::string name(length, 'P');
    hashes.insert(ProbeOf(name).hash);
    ++made;
    for (std::size_t at = 0; at < std::min<std::size_t>(length, kKeptNameLength); ++at) {
      for (char other : {'Q', '\x8e'}) {
        std::string changed = name;
        changed[at] = other;
        hashes.insert(ProbeOf(changed).hash);
        ++made;
      }
    }
  }
  EXPECT_EQ(hashes.size(), made);
}

// Only the wanted names are kept, each with the place of its first record, however the file
// orders them; long names that share their start and length keep their own places.
TEST(NameProbe, WantedNamesKeepTheirFirstPlaces) {
  const std::string start(kKeptNameLength, 'N');
  const std::string a = start + "A", b = start + "B";
  WinnerNames wanted;
  for (const std::string& name : {b, std::string("Otto"), a, std::string("Nobody")}) {
    AddWinnerName(wanted, name);
  }
  const std::string text = "9,Karla\r\n8," + b + "\r\n7,Otto\r\n6," + start + "C\r\n5," + b +
                           "\r\n4," + a + "\r\n3,Otto\r\n";
  platform::InputFile file = platform::ReadingBytes(text, "WINNERS.VRN");
  const WinnerNames kept = LoadWinnerNames(file, &wanted);
  EXPECT_EQ(kept.count, 7);
  EXPECT_EQ(kept.keys.size(), 3u);
  EXPECT_EQ(RankOf(kept, b), 2);
  EXPECT_EQ(RankOf(kept, "Otto"), 3);
  EXPECT_EQ(RankOf(kept, a), 6);
  EXPECT_EQ(RankOf(kept, start + "C"), std::nullopt);
  EXPECT_EQ(RankOf(kept, "Nobody"), std::nullopt);
  EXPECT_EQ(RankOf(kept, "Karla"), std::nullopt);
}

}  // namespace
}  // namespace kv::info
