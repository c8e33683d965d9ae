/*
 * Follows the member's side of the league: writing a signed score packet, queueing it for the hub
 * in the mailer's outbound, and taking the hub's table from the inbound. The packet tests read the
 * file back through the same signed reader the program uses. The table tests let a real hub make
 * the table from a member's packet, then place it, whole or altered, in the inbound and look at
 * the path returned, the refused directory and stderr. An empty path means there is no new table.
 */
#include "league/member.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "league/hub.h"
#include "league/outbound.h"
#include "league/packet.h"
#include "league_test_support.h"

namespace kv::league {
namespace {

using testing::League;
using testing::Names;
using testing::ReadAll;
using testing::WriteAll;
using testing::WritePacket;

TEST(ScorePacket, EveryWinnerInOrderOfPointsSignedAndQueuedForTheHub) {
  League league(1);
  const testing::Board& member = league.members[0];
  // The rows are out of order, and one name is quoted because it holds a comma. The % is there to
  // be escaped.
  const std::string path = WritePacket(member, "5,LOW\r\n900,\"HIGH, A%\"\r\n50,MID\r\n");
  const std::string bytes = ReadAll(path);
  SignedReader reader(SourceOf(bytes), 1 << 20);
  ASSERT_TRUE(reader.Verify(member.key));
  const PacketHeader header = ReadPacketHeader(reader);
  EXPECT_EQ(header.league, "Test League");
  EXPECT_EQ(AddressText(header.board), "2:250/10");
  EXPECT_EQ(header.boardName, "Board 2:250/10");
  EXPECT_EQ(header.game, "2.4");
  // Sorted to 900, 50, 5. The comma stays as it is, but % becomes %25 because it is the escape
  // character itself.
  EXPECT_NE(bytes.find("\nw 900 HIGH, A%25\nw 50 MID\nw 5 LOW\nend\nsignature ed25519ph:"),
            std::string::npos)
      << bytes;
  // The flow file bears the hub's address, net 250 and node 1 in hex, and the packet's full path
  // after the ^.
  EXPECT_EQ(ReadAll(member.directory + "/out/00fa0001.flo"), "^" + path + "\n");
  // Another run's sequence is above this one's.
  const std::string next = WritePacket(member, "1,A\r\n");
  const std::string nextBytes = ReadAll(next);
  SignedReader nextReader(SourceOf(nextBytes), 1 << 20);
  EXPECT_GT(ReadPacketHeader(nextReader).sequence, header.sequence);
  // The second packet is added below the first, which stays queued until the mailer has dealt with
  // it.
  EXPECT_EQ(ReadAll(member.directory + "/out/00fa0001.flo"), "^" + path + "\n^" + next + "\n");
}

TEST(Outbound, TheMailersLockLeavesTheFlowFileAlone) {
  League league(1);
  const LeagueConfig& config = league.members[0].config;
  const std::string flow = league.members[0].directory + "/out/00fa0001.flo";
  std::filesystem::create_directories(league.members[0].directory + "/out");
  // The entries are the mailer's own and must survive. Without a line end after the last, a path
  // simply appended would run into it.
  WriteAll(flow, "#/some/netmail.pkt\n~/held/file");  // no line end at its end
  // An empty file is enough: it is the presence of the .bsy that marks the address as held.
  WriteAll(league.members[0].directory + "/out/00fa0001.bsy", "");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(QueueFile(config, config.hub, "/spool/p.kvp"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the mailer holds 2:250/1"), std::string::npos) << said;
  EXPECT_EQ(ReadAll(flow), "#/some/netmail.pkt\n~/held/file");
  std::filesystem::remove(league.members[0].directory + "/out/00fa0001.bsy");
  // With the lock gone the same call succeeds, so a refusal is only for the moment and the file
  // can be queued later.
  EXPECT_TRUE(QueueFile(config, config.hub, "/spool/p.kvp"));
  EXPECT_TRUE(QueueFile(config, config.hub, "/spool/p.kvp"));  // listed once
  // The missing line end was supplied before the new entry, and the second call added nothing
  // although it returned true.
  EXPECT_EQ(ReadAll(flow), "#/some/netmail.pkt\n~/held/file\n^/spool/p.kvp\n");
  // No lock may be left after queueing, or the mailer would take the address for busy.
  EXPECT_FALSE(std::filesystem::exists(league.members[0].directory + "/out/00fa0001.bsy"));
}

TEST(Outbound, PointsAndOtherZonesAsBsoNamesThem) {
  // The second argument is the outbound's own zone; an address in that zone needs no suffix. The
  // slash at the end of the directory is not doubled.
  const BsoPaths node = BsoPathsOf("/ob/", 2, *ParseAddress("2:250/10"));
  EXPECT_EQ(node.flow, "/ob/00fa000a.flo");
  EXPECT_EQ(node.busy, "/ob/00fa000a.bsy");
  // 5020 is 139c and 1042 is 0412. A point gets a .pnt directory named after its node, and a file
  // named after the point number in eight hex digits.
  const BsoPaths point = BsoPathsOf("/ob", 2, *ParseAddress("2:5020/1042.7"));
  EXPECT_EQ(point.flow, "/ob/139c0412.pnt/00000007.flo");
  EXPECT_EQ(point.busy, "/ob/139c0412.pnt/00000007.bsy");
  // Zone 1 is not the own zone 2, so the directory gains the suffix .001; 261 is 0105 and 38 is
  // 0026.
  const BsoPaths zone = BsoPathsOf("/ob", 2, *ParseAddress("1:261/38"));
  EXPECT_EQ(zone.flow, "/ob.001/01050026.flo");
  // The zone suffix is in hex as well: 300 is 12c.
  const BsoPaths zoneHex = BsoPathsOf("/ob", 2, *ParseAddress("300:1/2"));
  EXPECT_EQ(zoneHex.directory, "/ob.12c");
}

// The hub's table, made from member 0's packet, in member `to`'s inbound as `name`.
std::string HubTable(League& league, const std::string& name, int to = 0) {
  // The name p.kvp can be used again in a second call, because the intake moves each packet out of
  // the inbound. Every call writes a new packet and has a new table made.
  std::filesystem::rename(WritePacket(league.members[0], "700,P\r\n"), league.HubInbound("p.kvp"));
  TakePackets(league.hub.config);
  const std::string table = MakeLeagueTable(league.hub.config, 0);
  const std::string in = league.members[to].directory + "/in/" + name;
  // Copied and not moved, so the hub keeps its own table.
  std::filesystem::copy_file(table, in);
  return in;
}

struct Taking {
  std::string table, said;
};
// Runs one taking with stderr captured. The table is a path, or empty when nothing new was
// accepted.
Taking Take(const League& league, int member = 0) {
  ::testing::internal::CaptureStderr();
  const std::string table = TakeLeagueTable(league.members[member].config);
  return {table, ::testing::internal::GetCapturedStderr()};
}

TEST(LeagueTableTaking, TheNewestOfTheHubsTablesIsTakenTheOthersMovedAside) {
  League league(1);
  HubTable(league, "a.kvt");
  // The bytes are kept for the comparison, since the path returned need not be the one in the
  // inbound.
  const std::string newer = ReadAll(HubTable(league, "b.kvt"));
  const Taking taking = Take(league);
  EXPECT_EQ(ReadAll(taking.table), newer);
  EXPECT_NE(taking.said.find("a.kvt (board 2:250/1): stale: a newer table came with it"),
            std::string::npos)
      << taking.said;
  // Nothing new: the bulletins stay as they are.
  EXPECT_EQ(Take(league).table, "");
}

TEST(LeagueTableTaking, LinksAndFifosInTheInboundAreRefusedNotFollowed) {
  League league(1);
  const std::string table = HubTable(league, "real.kvt");
  const std::string in = league.members[0].directory + "/in/";
  // The genuine table is moved out of the inbound and the link points to it. Following the link
  // would find a valid signature, so the refusal must come from the kind of file.
  std::filesystem::rename(table, league.scratch.File("elsewhere.kvt"));
  ASSERT_EQ(symlink(league.scratch.File("elsewhere.kvt").c_str(), (in + "link.kvt").c_str()), 0);
  ASSERT_EQ(mkfifo((in + "fifo.kvt").c_str(), 0600), 0);
  const Taking taking = Take(league);
  EXPECT_EQ(taking.table, "");
  EXPECT_EQ(Names(league.members[0].directory + "/spool/refused"),
            (std::vector<std::string>{"fifo.kvt", "link.kvt"}));
  EXPECT_NE(taking.said.find("link.kvt (board 2:250/1): not a regular file"), std::string::npos);
}

TEST(LeagueTableTaking, ForgedForeignOrStaleTablesAreRefused) {
  struct Case {
    const char* what;
    // Alters the table file or the member's settings after the table has arrived and before it is
    // taken.
    void (*change)(League&, const std::string& table);
    const char* cause;
  };
  const Case cases[] = {
      {"signed by another than the hub",
       [](League& l, const std::string& table) {
         // The same bytes, the signature of a member's key.
         std::string bytes = ReadAll(table);
         // The signature covers everything before its own line, so the body is cut at the last
         // "signature ".
         const std::string body = bytes.substr(0, bytes.rfind("signature "));
         SecretKey key;
         ReadSecretKey(l.members[0].directory + "/league.key", key);
         Signing signing;
         signing.Add(body);
         WriteAll(table, body + "signature " + signing.Sign(key) + "\n");
       },
       "not signed by the hub's key"},
      {"one byte changed",
       [](League&, const std::string& table) {
         std::string bytes = ReadAll(table);
         // The line now begins with "qlayer" and is out of form too, yet the cause expected is the
         // signature: it is checked before the lines are believed.
         bytes[bytes.find("player 700")] = 'q';
         WriteAll(table, bytes);
       },
       "not signed by the hub's key"},
      {"of another league",
       [](League& l, const std::string&) { l.members[0].config.name = "Other League"; },
       "a table of another league"},
      {"stale sequence",
       [](League& l, const std::string&) {
         // Sets the last sequence the member has on record far above that of the new table, which
         // then counts as old.
         WriteAll(l.members[0].directory + "/spool/league.sequence", "99999999999\n");
       },
       "stale: sequence"},
      {"older than stale-days",
       [](League& l, const std::string&) { l.members[0].config.staleDays = -1; }, "stale: made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    League league(1);
    // The stale case writes a file into the spool before any run has had a reason to make the
    // directory.
    std::filesystem::create_directories(league.members[0].directory + "/spool");
    const std::string table = HubTable(league, "t.kvt");
    c.change(league, table);
    // Read after the change, as the refused file must hold the altered bytes just as they arrived.
    const std::string bytes = ReadAll(table);
    const Taking taking = Take(league);
    EXPECT_EQ(taking.table, "");
    const std::string refused = league.members[0].directory + "/spool/refused/t.kvt";
    EXPECT_EQ(ReadAll(refused), bytes);
    EXPECT_NE(taking.said.find("refused " + refused + " (board 2:250/1): " + c.cause),
              std::string::npos)
        << taking.said;
    // No refused table may become the member's current one.
    EXPECT_FALSE(std::filesystem::exists(league.members[0].directory + "/spool/league.kvt"));
  }
}

}  // namespace
}  // namespace kv::league
