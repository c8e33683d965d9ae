#include "league/packet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>

#include "bulletin/json.h"
#include "league/hub.h"
#include "league/league_bulletin.h"
#include "league_test_support.h"
#include "ranking/winners.h"

namespace kv::league {
namespace {

using testing::League;
using testing::ReadAll;
using testing::WriteAll;

TEST(Names, EveryByteFrom1To255RoundTripsAndTheTextIsPrintable) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = EscapeName(all);
  for (char c : text) EXPECT_TRUE(c >= 32 && c < 127) << static_cast<int>(c);
  std::string back;
  ASSERT_TRUE(UnescapeName(text, back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(EscapeName("Jos\x82 50% A"), "Jos%82 50%25 A");
  for (const char* bad : {"%", "%4", "%G0", "%00", "a\tb", "\x82"}) {
    EXPECT_FALSE(UnescapeName(bad, back)) << bad;
  }
}

TEST(Points, TheShortestTextThatReadsBackAsTheSameValue) {
  for (float value : {0.0f, 2650.0f, -12.5f, 0.1f, 1e30f, 16777217.0f, 3.14159274f}) {
    const std::string text = PointsText(value);
    ASSERT_TRUE(ParsePoints(text)) << text;
    EXPECT_EQ(*ParsePoints(text), value) << text;
  }
  EXPECT_EQ(PointsText(2650), "2650");
  for (const char* bad : {"", "inf", "nan", "1e99", "12x", "0x10", " 1"}) {
    EXPECT_FALSE(ParsePoints(bad)) << bad;
  }
}

TEST(Times, UtcTextsReadBackAndNoOtherTextDoes) {
  EXPECT_EQ(UtcText(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(ParseUtc("2027-01-04T16:40:48Z"), 1799080848);
  for (const char* bad : {"2027-02-31T00:00:00Z", "2027-01-04 16:40:48Z", "2027-01-04T16:40:48"}) {
    EXPECT_FALSE(ParseUtc(bad)) << bad;
  }
}

TEST(SignedReader, RefusesWhatIsNoSignedFileBeforeReadingIt) {
  const std::string good = "KOL-VANE LEAGUE PACKET 1\nsignature ed25519ph:AAAA\n";
  EXPECT_NO_THROW(SignedReader(SourceOf(good), good.size()));
  const auto cause = [](const std::string& bytes, std::uint64_t most = 1 << 20) {
    try {
      SignedReader reader(SourceOf(bytes), most);
      std::string_view line;
      while (reader.Next(line)) {
      }
      return std::string("taken");
    } catch (const Refusal& refusal) {
      return refusal.cause;
    }
  };
  EXPECT_EQ(cause(good, good.size() - 1).rfind("larger than max-packet", 0), 0u);
  EXPECT_EQ(cause(good.substr(0, good.size() - 1)).rfind("cut short", 0), 0u);
  EXPECT_EQ(cause("").rfind("cut short", 0), 0u);
  EXPECT_EQ(cause("signature x\n").rfind("cut short", 0), 0u);
  EXPECT_EQ(cause("a\nb\n").rfind("cut short", 0), 0u);
  EXPECT_EQ(cause(std::string(5000, 'x') + "\nsignature x\n").rfind("a line longer", 0), 0u);
}

// From a member's WINNERS.VRN to the hub's JSON: every byte a name of the game's file can hold
// comes out as it went in, the hub's table and the JSON document included.
TEST(Names, EveryByteOfAWinnersNameReachesTheHubsJson) {
  League league(1);
  std::string winners;
  std::vector<std::string> sent;
  // Quoted, a name holds every byte but its quote, which an unquoted one holds; 26 (Ctrl-Z)
  // ends a DOS file, so no WINNERS.VRN has it (the packet carries it all the same: above).
  for (int b = 1; b < 256; ++b) {
    if (b == 26) continue;
    const std::string name = "N" + std::string(1, static_cast<char>(b)) + "E";
    winners += std::to_string(1000 - b) + (b == '"' ? "," + name : ",\"" + name + "\"") + "\r\n";
  }
  // The names as the game's file holds them, read as the ranking reads them.
  platform::InputFile file = platform::ReadingBytes(winners, "WINNERS.VRN");
  ranking::ReadWinners(file, -1e30f,
                       [&](const ranking::WinnerRecord& r) { sent.emplace_back(r.name); });
  ASSERT_EQ(sent.size(), 254u);
  std::filesystem::rename(testing::WritePacket(league.members[0], winners),
                          league.HubInbound("p.kvp"));
  ASSERT_EQ(TakePackets(league.hub.config), 1);
  const std::string table = MakeLeagueTable(league.hub.config, -1e30f);
  std::string json;
  BuildLeagueJson([&](std::string_view text) { json += text; }, table, 1 << 20);
  int seen = 0;
  for (const std::string& name : sent) {
    std::string expected;
    bulletin::AppendJsonString(expected, name);
    EXPECT_NE(json.find("\"name\":" + expected + ","), std::string::npos) << expected;
    ++seen;
  }
  EXPECT_EQ(seen, 254);
  // Every byte but 26 is in a name the file held and the document gave back.
  std::string bytes;
  for (const std::string& name : sent) bytes += name;
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(bytes.find(static_cast<char>(b)) != std::string::npos, b != 26) << b;
  }
}

}  // namespace
}  // namespace kv::league
