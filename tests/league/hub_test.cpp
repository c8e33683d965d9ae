/*
 * Exercises the hub's intake of score packets and its making of the league table on real files
 * under a scratch directory. A test has a member write a packet, or builds one by hand, moves it
 * into the hub's inbound and runs the intake, which files it under spool/boards or spool/refused.
 * The table tests build on what the intake has taken, so a packet must be delivered and taken
 * before its players can appear. Results are judged by the files left behind, the count of packets
 * taken and the text captured from stderr.
 */
#include "league/hub.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "league/packet.h"
#include "league/spool.h"
#include "league_test_support.h"

namespace kv::league {
namespace {

using testing::League;
using testing::Names;
using testing::ReadAll;
using testing::WriteAll;
using testing::WritePacket;

constexpr const char* kWinners = "900,ALPHA\r\n500,BRAVO\r\n100,CHARLIE\r\n";

// A packet of member 0's moved into the hub's inbound under `name`.
std::string Deliver(const League& league, const std::string& packet, const std::string& name) {
  // A rename leaves nothing at the old path, so a test that needs the packet again must copy it or
  // read its bytes first.
  const std::string to = league.HubInbound(name);
  std::filesystem::rename(packet, to);
  return to;
}

// The hub's intake of its inbound: how many were taken, and what it said.
struct Intake {
  int accepted;
  std::string said;
};
Intake TakeIn(const League& league) {
  ::testing::internal::CaptureStderr();
  // The capture has to be running before the intake starts, since the refusals are written to
  // stderr during this call.
  const int accepted = TakePackets(league.hub.config);
  return {accepted, ::testing::internal::GetCapturedStderr()};
}

// A packet signed by `key` with these lines after the header.
std::string Handmade(const League& league, const std::string& keyFile, const std::string& board,
                     const std::string& winnerLines, std::uint64_t sequence = 5) {
  // Goes round the member's own writer so that a test can choose address, key and winner lines
  // freely. The signature is genuine for the key given, so a refusal comes from what the packet
  // claims and not from damaged bytes.
  SecretKey key;
  ReadSecretKey(keyFile, key);
  const std::string path = league.scratch.File("handmade.kvp");
  SignedWriter packet(path, "test");
  packet.Line(kPacketFirstLine);
  packet.Line("league Test League");
  packet.Line("board " + board);
  packet.Line("name Handmade");
  packet.Line("game 2.4");
  packet.Line("made 2027-01-04T10:00:00Z");
  packet.Line("sequence " + std::to_string(sequence));
  std::size_t at = 0;
  std::string lines = winnerLines;
  // Each winner line is signed and written on its own. With "w 5 X\nw 6 Y" the first pass finds
  // the break at 5, writes "w 5 X" and erases 6 characters; the second finds no break, writes "w 6
  // Y" and empties the string. Empty input adds no winner line.
  while (!lines.empty()) {
    at = lines.find('\n');
    packet.Line(lines.substr(0, at));
    lines.erase(0, at == std::string::npos ? lines.size() : at + 1);
  }
  packet.Line("end");
  packet.Commit(key);
  return path;
}

TEST(HubIntake, AGoodPacketReplacesTheBoardsCurrentOne) {
  League league(1);
  Deliver(league, WritePacket(league.members[0], kWinners), "a.kvp");
  Intake first = TakeIn(league);
  EXPECT_EQ(first.accepted, 1) << first.said;
  EXPECT_EQ(first.said, "");
  // The file is named after the member's address, 2:250/10, with point 0 written out. One name for
  // each board is what makes a later packet replace the earlier one.
  const std::string current = league.hub.directory + "/spool/boards/2-250-10-0.kvp";
  const std::string before = ReadAll(current);
  Deliver(league, WritePacket(league.members[0], "50,ZULU\r\n"), "b.kvp");
  EXPECT_EQ(TakeIn(league).accepted, 1);
  EXPECT_NE(ReadAll(current), before);
  EXPECT_NE(ReadAll(current).find("w 50 ZULU\n"), std::string::npos);
  EXPECT_TRUE(Names(league.hub.directory + "/in").empty());
  // The packet that was replaced is not a refusal, so nothing of it may turn up here.
  EXPECT_TRUE(Names(league.HubRefused()).empty());
}

// Every refusal: the file is moved to spool/refused (never deleted), one line names the file,
// the board and the cause, and a good packet beside it is still taken.
TEST(HubIntake, EveryRefusalMovesThePacketAsideAndTheRunGoesOn) {
  struct Case {
    const char* what;
    // The League is passed by reference and not const because a case may change the hub's
    // settings, as the one on max-packet does. The path returned is the packet still to be
    // delivered.
    std::string (*make)(League&);
    // The board expected in the report is the one the packet claims, even when the signature
    // fails; for a packet that is cut short or too large it is "unknown".
    const char* board;
    const char* cause;
  };
  const Case cases[] = {
      {"one byte changed",
       [](League& l) {
         std::string bytes = ReadAll(WritePacket(l.members[0], kWinners));
         // ALPHA becomes BLPHA, which is still a well-formed name, so only the signature can give
         // the change away.
         bytes[bytes.find("ALPHA")] = 'B';
         WriteAll(l.scratch.File("x.kvp"), bytes);
         return l.scratch.File("x.kvp");
       },
       "2:250/10", "the signature is not that of the member's key"},
      {"signed by a non-member",
       [](League& l) {
         testing::MakeKey(l.scratch.File("stranger.key"));
         return Handmade(l, l.scratch.File("stranger.key"), "2:250/99", "w 5 X");
       },
       "2:250/99", "no member of the league has that address"},
      {"another member's address",
       [](League& l) {
         // Member 0's key signs for member 1's address. The key is a member's, but the check is
         // against the key listed for the address claimed.
         return Handmade(l, l.members[0].directory + "/league.key", "2:250/20", "w 5 X");
       },
       "2:250/20", "the signature is not that of the member's key"},
      {"truncated",
       [](League& l) {
         // The signature line comes last, so the 30 bytes cut off are taken from its end.
         const std::string bytes = ReadAll(WritePacket(l.members[0], kWinners));
         WriteAll(l.scratch.File("x.kvp"), bytes.substr(0, bytes.size() - 30));
         return l.scratch.File("x.kvp");
       },
       "unknown", "cut short"},
      {"over max-packet",
       [](League& l) {
         l.hub.config.maxPacket = 2000;
         std::string winners;
         // The winner lines alone pass the limit: 101 lines of 13 bytes, 90 of 12 and 9 of 11 make
         // 2492, against 2000. Counting down keeps the order of points right, so size is the sole
         // fault.
         for (int i = 200; i > 0; --i) winners += std::to_string(i) + ",PLAYER\r\n";
         return WritePacket(l.members[0], winners);
       },
       "unknown", "larger than max-packet"},
      {"names out of order",
       [](League& l) {
         // The points rise from 5 to 6 where they may not. Address and key belong together here,
         // so the signature holds and the fault is found in the lines themselves.
         return Handmade(l, l.members[0].directory + "/league.key", "2:250/10", "w 5 X\nw 6 Y");
       },
       "2:250/10", "names out of the order of points"},
      {"a line out of form",
       [](League& l) {
         // A % in a name begins an escape of two hex digits, as in %25, and here just one digit
         // follows.
         return Handmade(l, l.members[0].directory + "/league.key", "2:250/10", "w 5 X%4");
       },
       "2:250/10", "a winner's name holds a byte written wrongly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    League league(2);
    const std::string bad = c.make(league);
    // Read before delivery, because the rename takes the file away from this path.
    const std::string badBytes = ReadAll(bad);
    Deliver(league, bad, "bad.kvp");
    // Comes from the other member, so its being taken depends in no way on the bad packet's board.
    Deliver(league, WritePacket(league.members[1], kWinners), "good.kvp");
    const Intake intake = TakeIn(league);
    EXPECT_EQ(intake.accepted, 1) << intake.said;
    EXPECT_EQ(Names(league.HubRefused()), std::vector<std::string>{"bad.kvp"});
    EXPECT_EQ(ReadAll(league.HubRefused() + "/bad.kvp"), badBytes);  // as received
    EXPECT_NE(intake.said.find("kol-vane: refused " + league.HubRefused() + "/bad.kvp (board " +
                               c.board + "): " + c.cause),
              std::string::npos)
        << intake.said;
    // One line for the refusal and none for the good packet.
    EXPECT_EQ(std::count(intake.said.begin(), intake.said.end(), '\n'), 1) << intake.said;
  }
}

TEST(HubIntake, AReplayOfAnOlderSequenceIsRefused) {
  League league(1);
  const std::string older = WritePacket(league.members[0], kWinners);
  const std::string copy = league.scratch.File("older.kvp");
  // A copy is kept back and the hub does not see it until the newer packet is in. The refusal must
  // therefore rest on the sequence, not on having met the packet before.
  std::filesystem::copy_file(older, copy);
  Deliver(league, WritePacket(league.members[0], kWinners), "newer.kvp");
  EXPECT_EQ(TakeIn(league).accepted, 1);
  Deliver(league, copy, "older.kvp");
  const Intake intake = TakeIn(league);
  EXPECT_EQ(intake.accepted, 0);
  EXPECT_NE(intake.said.find("(board 2:250/10): replay: sequence"), std::string::npos)
      << intake.said;
  // The same packet again is a replay too.
  EXPECT_EQ(Names(league.HubRefused()), std::vector<std::string>{"older.kvp"});
}

TEST(HubIntake, LinksAndFifosInTheInboundAreRefusedNotFollowed) {
  League league(1);
  const std::string target = WritePacket(league.members[0], kWinners);
  // The target is a good packet of a member, so an intake that followed the link would count it as
  // taken.
  ASSERT_EQ(symlink(target.c_str(), league.HubInbound("link.kvp").c_str()), 0);
  // Opening a fifo for reading normally waits for a writer. None ever comes here, so an intake
  // that simply opened it would hang the test.
  ASSERT_EQ(mkfifo(league.HubInbound("fifo.kvp").c_str(), 0600), 0);
  const Intake intake = TakeIn(league);
  EXPECT_EQ(intake.accepted, 0);
  EXPECT_EQ(Names(league.HubRefused()), (std::vector<std::string>{"fifo.kvp", "link.kvp"}));
  EXPECT_NE(intake.said.find("fifo.kvp (board unknown): not a regular file"), std::string::npos);
  EXPECT_NE(intake.said.find("link.kvp (board unknown): not a regular file"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(target));  // the link's target untouched
}

// A run that ended between moving a packet aside and taking it: the next run takes it.
TEST(HubIntake, WhatAnEndedRunLeftInIncomingIsTakenNext) {
  League league(1);
  std::filesystem::create_directories(league.hub.directory + "/spool/incoming");
  std::filesystem::rename(WritePacket(league.members[0], kWinners),
                          league.hub.directory + "/spool/incoming/left.kvp");
  // The inbound is empty, so the one packet counted can only be the one left in incoming.
  EXPECT_EQ(TakeIn(league).accepted, 1);
  EXPECT_TRUE(Names(league.hub.directory + "/spool/incoming").empty());
  EXPECT_TRUE(std::filesystem::exists(league.hub.directory + "/spool/boards/2-250-10-0.kvp"));
}

TEST(HubIntake, ARefusedNameAlreadyInRefusedKeepsBoth) {
  League league(1);
  for (int i = 0; i < 2; ++i) {
    // The same name is refused twice; the second must get a suffix, or it would overwrite the
    // first.
    WriteAll(league.HubInbound("x.kvp"), "junk\n");
    TakeIn(league);
  }
  EXPECT_EQ(Names(league.HubRefused()), (std::vector<std::string>{"x.kvp", "x.kvp.1"}));
}

// The table's players of every member, merged in order of points, each with its tag.
TEST(LeagueTable, MergesEveryMembersPlayersInOrderOfPoints) {
  League league(2);
  Deliver(league, WritePacket(league.members[0], "900,A1\r\n300,A2\r\n10,A3\r\n"), "a.kvp");
  Deliver(league, WritePacket(league.members[1], "500,B1\r\n300,B2\r\n200,B3\r\n"), "b.kvp");
  ASSERT_EQ(TakeIn(league).accepted, 2);
  // The 100 is a floor of points and not a number of players: A3 with 10 points is missing from
  // the list expected below, though only six players were sent in.
  const std::string table = MakeLeagueTable(league.hub.config, 100);
  const std::string bytes = ReadAll(table);
  SignedReader reader(SourceOf(bytes), 1 << 20);
  // The signature is checked before the header and the lines are read.
  EXPECT_TRUE(reader.Verify(league.hub.key));
  const TableHeader header = ReadTableHeader(reader);
  EXPECT_EQ(header.league, "Test League");
  std::vector<std::string> lines;
  TableLine line;
  // Carries the points of the last player from call to call so that order can be checked. Starting
  // at infinity lets the first player have any score.
  float last = std::numeric_limits<float>::infinity();
  for (NextTableLine(reader, line, last); line.kind != TableLine::kEnd;
       NextTableLine(reader, line, last)) {
    lines.push_back(line.kind == TableLine::kBoard
                        ? "board " + line.board.tag + " " + std::to_string(line.board.players)
                        : line.player.tag + " " + line.player.name);
  }
  // Board lines come before the players. Board ONE still counts 3 although A3 is below the floor,
  // and at 300 points each A2 of the first member stands before B2.
  EXPECT_EQ(lines, (std::vector<std::string>{"board ONE 3", "board TWO 3", "ONE A1", "TWO B1",
                                             "ONE A2", "TWO B2", "TWO B3"}));
}

TEST(LeagueTable, ABoardOlderThanStaleDaysIsMarkedStale) {
  League league(2);
  std::filesystem::rename(WritePacket(league.members[0], kWinners), league.HubInbound("a.kvp"));
  ASSERT_EQ(TakeIn(league).accepted, 1);
  const std::string fresh = ReadAll(MakeLeagueTable(league.hub.config, 0));
  EXPECT_NE(fresh.find(" fresh Board 2:250/10\n"), std::string::npos) << fresh;
  // Set on the field directly because LEAGUE.CFG does not accept even 0 here. With a limit of -1
  // days, an age of 0 days is already over it.
  league.hub.config.staleDays = -1;  // every packet made before now is older
  const std::string stale = ReadAll(MakeLeagueTable(league.hub.config, 0));
  EXPECT_NE(stale.find(" stale Board 2:250/10\n"), std::string::npos) << stale;
  EXPECT_EQ(stale.find("2:250/20"), std::string::npos);  // no packet, no line
}

TEST(LeagueTable, IsQueuedForEveryMemberAsALinkOfItsOwn) {
  League league(2);
  const std::string table = MakeLeagueTable(league.hub.config, 0);
  QueueLeagueTable(league.hub.config, table);
  const std::string base = table.substr(table.rfind('/') + 1);
  // The flow file is named by net and node in hex: 250 is 00fa and 10 is 000a, and for the next
  // member 20 is 0014. The ^ tells the mailer to delete the file once sent, which is why each
  // member needs a link of its own.
  EXPECT_EQ(ReadAll(league.hub.directory + "/out/00fa000a.flo"),
            "^" + league.hub.directory + "/spool/out/2-250-10-0/" + base + "\n");
  EXPECT_EQ(ReadAll(league.hub.directory + "/out/00fa0014.flo"),
            "^" + league.hub.directory + "/spool/out/2-250-20-0/" + base + "\n");
  EXPECT_EQ(ReadAll(league.hub.directory + "/spool/out/2-250-20-0/" + base), ReadAll(table));
}

}  // namespace
}  // namespace kv::league
