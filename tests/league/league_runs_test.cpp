// The league's runs through the real binary: their endings and their one-line reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"

namespace kv::testing {
namespace {

// The sample board with a member's LEAGUE.CFG of these extra lines and a key of its own.
std::string MemberConfig(const ScratchDir& dir, const std::string& extra) {
  dir.InstallSample();
  // The key pair comes from the program itself and has to exist before LEAGUE.CFG is written,
  // since the public key it prints goes into the hub-key line.
  const RunResult keys = RunKolVane(dir.Path(), {"--league-keys=league.key"});
  EXPECT_EQ(keys.status, 0) << keys.err;
  const std::string config = "league Test League\naddress 2:250/10\nhub 2:250/1\nhub-key " +
                             keys.out.substr(0, keys.out.find('\n')) +
                             "\nsecret-key league.key\noutbound out\ninbound in\nspool spool\n" +
                             extra;
  WriteBytes(dir.File("LEAGUE.CFG"), config);
  std::filesystem::create_directories(dir.File("in"));
  return config;
}

TEST(LeagueRuns, KeysAreMadeOnceTheSecondRunEndsWith73) {
  ScratchDir dir;
  const RunResult made = RunKolVane(dir.Path(), {"--league-keys=league.key"});
  EXPECT_EQ(made.status, 0) << made.err;
  // What is printed and what is in the file agree to the byte, line end included.
  EXPECT_EQ(made.out, ReadBytes(dir.File("league.key.pub")));
  EXPECT_EQ(made.out.rfind("ed25519:", 0), 0u);
  const std::string secret = ReadBytes(dir.File("league.key"));
  const RunResult again = RunKolVane(dir.Path(), {"--league-keys=league.key"});
  EXPECT_EQ(again.status, 73);
  EXPECT_NE(again.err.find("league.key: exists already"), std::string::npos) << again.err;
  EXPECT_EQ(ReadBytes(dir.File("league.key")), secret);
  // A refused run prints no key, so its output cannot be mistaken for a new one.
  EXPECT_EQ(again.out, "");
}

TEST(LeagueRuns, RefusalsOfTheRunItself) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string extra;
    // The cases expect 78 for a fault in LEAGUE.CFG, 64 for switches that do not go together and
    // 74 for an output that would fall on the winners file.
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"a bad line",
       {"--league-bulletins=LEAGUE.CFG"},
       "colour red\n",
       78,
       "LEAGUE.CFG line 9: 'colour' is no setting"},
      {"a league run beside a switch", {"-R", "--league-hub=LEAGUE.CFG"}, "", 64, "each run alone"},
      {"a bulletin over the winners file",
       {"--league-bulletins=LEAGUE.CFG"},
       "ascii GAME/WINNERS.VRN\n",
       74,
       "WINNERS.VRN"},
      {"a hub without members",
       {"--league-hub=LEAGUE.CFG"},
       "",
       78,
       "no 'member' line; the hub needs one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // Writes a member's configuration even for the hub's case: without a member line it is exactly
    // what the hub must refuse.
    MemberConfig(dir, c.extra);
    // Kept from before the run, so that the comparison at the end shows the winners file untouched
    // in every case, not only where a bulletin is aimed at it.
    const std::string winners = ReadBytes(dir.File("GAME/WINNERS.VRN"));
    const RunResult run = RunKolVane(dir.Path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // Exactly one line break: the report is a single line with nothing before or after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("GAME/WINNERS.VRN")), winners);
  }
}

TEST(LeagueRuns, ASecretKeyOthersMayReadIsRefusedAndNeverShown) {
  ScratchDir dir;
  MemberConfig(dir, "");
  // Adds read permission for others to the owner's own, which makes the mode 0604.
  std::filesystem::permissions(dir.File("league.key"), std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  const std::string secret = ReadBytes(dir.File("league.key"));
  const RunResult run = RunKolVane(dir.Path(), {"-R", "--league=LEAGUE.CFG"});
  EXPECT_EQ(run.status, 74);
  EXPECT_NE(run.err.find("may be read by others than its owner"), std::string::npos) << run.err;
  // Forty characters from the key file are looked for in both streams, since a message that quoted
  // the file would give the key away.
  EXPECT_EQ(run.err.find(secret.substr(15, 40)), std::string::npos);
  EXPECT_EQ(run.out.find(secret.substr(15, 40)), std::string::npos);
  // The ranking bulletins were written before the packet was refused.
  EXPECT_TRUE(std::filesystem::exists(dir.File("RANKING.TXT")));
}

// The packet is one more output of -R: the ranking's own files are the same bytes with it.
TEST(LeagueRuns, ThePacketChangesNoByteOfTheRankingsOutputs) {
  ScratchDir plain, league;
  plain.InstallSample();
  MemberConfig(league, "");
  RunOptions at;
  // Both runs get the same fixed clock; otherwise a time written into an output could differ
  // between them and hide or fake a change.
  at.fakeTime = "2026-06-21 13:45:00";
  const std::vector<std::string> outputs = {"--json-ranking=r.json", "--html-ranking=r.html"};
  std::vector<std::string> withLeague = {"-R", "--league=LEAGUE.CFG"};
  std::vector<std::string> without = {"-R"};
  // The same outputs are asked of both runs, so the --league switch is the only difference in the
  // arguments.
  withLeague.insert(withLeague.end(), outputs.begin(), outputs.end());
  without.insert(without.end(), outputs.begin(), outputs.end());
  const RunResult a = RunKolVane(plain.Path(), without, at);
  const RunResult b = RunKolVane(league.Path(), withLeague, at);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  // The packet is made silently: neither stream may gain a line from it.
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, b.err);
  for (const char* file : {"RANKING.TXT", "RANKING.ANS", "RANKING.BBS", "r.json", "r.html"}) {
    EXPECT_EQ(ReadBytes(plain.File(file)), ReadBytes(league.File(file))) << file;
  }
  // Shows that a packet was really made, as the comparisons above would also hold if the switch
  // did nothing.
  EXPECT_FALSE(std::filesystem::is_empty(league.File("spool/out")));
  // The hub is 2:250/1, and 250 and 1 in hex give the name 00fa0001.
  EXPECT_NE(ReadBytes(league.File("out/00fa0001.flo")).find(".kvp\n"), std::string::npos);
}

TEST(LeagueRuns, WithoutANewTableTheLeagueBulletinsStayAsTheyAre) {
  ScratchDir dir;
  MemberConfig(dir, "ascii LEAGUE.TXT\n");
  WriteBytes(dir.File("LEAGUE.TXT"), "yesterday's\r\n");
  // The first line is that of a table but the signature is no real one. The file names no board,
  // so the address in the report is the hub's from LEAGUE.CFG.
  WriteBytes(dir.File("in/forged.kvt"), "KOL-VANE LEAGUE TABLE 1\nsignature ed25519ph:AAAA\n");
  const RunResult run = RunKolVane(dir.Path(), {"--league-bulletins=LEAGUE.CFG"});
  // A refused table is not a failure of the run: it ends with 0, says so on stderr and leaves the
  // old bulletin alone.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("refused " + dir.File("spool/refused/forged.kvt") +
                         " (board 2:250/1): not signed by the hub's key"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("no new league table"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("LEAGUE.TXT")), "yesterday's\r\n");
}

}  // namespace
}  // namespace kv::testing
