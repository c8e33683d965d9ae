// Names that DOS takes for one file are one file within a run: in another case, through another
// path or drive, made by an earlier flavour or not made yet. The flavours that share it behave
// as flavours of the same name always have: the one committed last is the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

using Names = std::vector<std::string>;

const char* const kTime = "2026-06-21 13:45:00";

RunOptions AtFixedTime() {
  RunOptions options;
  options.fakeTime = kTime;
  return options;
}

// The sample with its three ranking and three information file names (lines 7 to 12) set.
void InstallNamed(const ScratchDir& dir, const Names& names) {
  dir.InstallSample();
  for (std::size_t i = 0; i < names.size(); ++i) SetLine(dir.File("KOL-VANE.CFG"), 7 + i, names[i]);
}

// More than the 64 KiB from which the ranking flavours are written side by side.
void MakeWinnersLarge(const ScratchDir& dir) {
  const std::string winners = ReadBytes(dir.File("GAME/WINNERS.VRN"));
  std::string large;
  while (large.size() < (96u << 10)) large += winners;
  WriteBytes(dir.File("GAME/WINNERS.VRN"), large);
}

// What the sample's own run writes for one of its bulletins, with the same winners.
std::string SampleBulletin(bool largeWinners, const std::string& name) {
  ScratchDir dir;
  dir.InstallSample();
  if (largeWinners) MakeWinnersLarge(dir);
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, AtFixedTime());
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadBytes(dir.File(name));
}

TEST(CaseBlindNames, FlavoursNamingOneFileInAnyCaseWriteOneFileAsTheSameNameDoes) {
  struct Case {
    const char* what;
    bool largeWinners;
    Names names;  // lines 7 to 12
    std::vector<std::string> arguments;
    Names present;       // files made before the run, empty
    Names entries;       // what the directory holds afterwards
    std::string file;    // the file they share
    std::string sameAs;  // the sample bulletin it holds: the flavour committed last
  };
  // Ranking: ANSI, CODED, ASCII are committed in that order; information: ASCII, ANSI, CODED.
  const Case cases[] = {
      {"ranking, small winners",
       false,
       {"rank.x", "INFO.TXT", "RANK.X", "INFO.ANS", "Rank.X", "INFO.BBS"},
       {"-R"},
       {},
       {"GAME", "KOL-VANE.CFG", "RANK.X"},
       "RANK.X",
       "RANKING.TXT"},
      {"ranking, winners written side by side",
       true,
       {"rank.x", "INFO.TXT", "RANK.X", "INFO.ANS", "Rank.X", "INFO.BBS"},
       {"-R"},
       {},
       {"GAME", "KOL-VANE.CFG", "RANK.X"},
       "RANK.X",
       "RANKING.TXT"},
      {"active games",
       false,
       {"RANKING.TXT", "info.x", "RANKING.ANS", "INFO.X", "RANKING.BBS", "Info.X"},
       {"-I"},
       {},
       {"GAME", "KOL-VANE.CFG", "info.x"},
       "info.x",
       "INFO.BBS"},
      {"active games, one file there already in a third case",
       false,
       {"RANKING.TXT", "info.x", "RANKING.ANS", "INFO.X", "RANKING.BBS", "Info.X"},
       {"-I"},
       {"iNFO.x"},
       {"GAME", "KOL-VANE.CFG", "iNFO.x"},
       "iNFO.x",
       "INFO.BBS"},
      {"another path, a drive and the command line",
       true,
       {"bull\\r.x", "INFO.TXT", "RANKING.ANS", "INFO.ANS", "RANKING.BBS", "INFO.BBS"},
       {"-R", "-N.\\BULL\\\\R.X", "-KD:\\BULL\\R.X"},
       {"BULL/"},
       {"BULL", "GAME", "KOL-VANE.CFG"},
       "BULL/R.X",
       "RANKING.TXT"},
      {"both jobs: the active games come later",
       false,
       {"both.x", "INFO.TXT", "RANKING.ANS", "INFO.ANS", "RANKING.BBS", "BOTH.X"},
       {"-R", "-I"},
       {},
       {"GAME", "INFO.ANS", "INFO.TXT", "KOL-VANE.CFG", "RANKING.ANS", "RANKING.BBS", "both.x"},
       "both.x",
       "INFO.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    InstallNamed(dir, c.names);
    if (c.largeWinners) MakeWinnersLarge(dir);
    for (const std::string& name : c.present) {
      if (name.back() == '/') {
        std::filesystem::create_directory(dir.File(name));
      } else {
        WriteBytes(dir.File(name), "");
      }
    }
    std::vector<std::string> arguments = {"--drive=D=" + dir.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = RunKolVane(dir.Path(), arguments, AtFixedTime());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Entries(), c.entries);
    if (c.file.rfind("BULL/", 0) == 0) {
      EXPECT_EQ(EntriesOf(dir.File("BULL")), (Names{"R.X"}));
    }
    const std::string shared = ReadBytes(dir.File(c.file));
    EXPECT_FALSE(shared.empty());
    EXPECT_TRUE(shared == SampleBulletin(c.largeWinners, c.sameAs))
        << c.file << " is not " << c.sameAs;
  }
}

// The same three names given exactly alike: the reference the other cases keep to.
TEST(CaseBlindNames, ExactlyTheSameNameForEveryFlavourIsOneFileOfTheLastCommitted) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "side by side" : "one after another");
    ScratchDir dir;
    InstallNamed(dir, {"R.X", "I.X", "R.X", "I.X", "R.X", "I.X"});
    if (large) MakeWinnersLarge(dir);
    const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, AtFixedTime());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Entries(), (Names{"GAME", "I.X", "KOL-VANE.CFG", "R.X"}));
    EXPECT_TRUE(ReadBytes(dir.File("R.X")) == SampleBulletin(large, "RANKING.TXT"));
    EXPECT_TRUE(ReadBytes(dir.File("I.X")) == SampleBulletin(large, "INFO.BBS"));
  }
}

}  // namespace
}  // namespace kv::testing
