// The ranking job on a winners file of a megabyte and more, whose flavours are written side by
// side in one pass: the same bytes as on a small file, and on every failure the same files left
// behind: the flavours before the failing one complete, the failing one and those after it as
// they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

using Names = std::vector<std::string>;

const char* const kFakeTime = "2026-06-21 13:45:00";

// The sample's ranking bulletins in the order they are committed, with the switch that names
// each on the command line.
struct Bulletin {
  std::string name;
  std::string flavourSwitch;
};
const Bulletin kBulletins[] = {{"RANKING.ANS", "-N"}, {"RANKING.BBS", "-K"}, {"RANKING.TXT", "-A"}};

std::string OldBulletin(const std::string& name) {
  return "yesterday's " + name + "\r\n";
}

// `count` records of long quoted names (a comma and CP437 letters inside), `points` each: 6000
// of them make more than a megabyte.
std::string LongRecords(int count, int points) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(points) + ",\"HALVORSEN, \x8ERIK " + std::to_string(i) + " " +
            std::string(160, 'Q') + "\"\r\n";
  }
  return text;
}
constexpr int kManyRecords = 6000;

// The winners and yesterday's bulletins, in an installation of the sample.
void SetUpNight(const ScratchDir& dir, const std::string& winners) {
  WriteBytes(dir.File("GAME/WINNERS.VRN"), winners);
  for (const Bulletin& bulletin : kBulletins) {
    WriteBytes(dir.File(bulletin.name), OldBulletin(bulletin.name));
  }
}

void Install(const ScratchDir& dir, const std::string& winners) {
  dir.InstallSample();
  SetUpNight(dir, winners);
}

RunResult RunRanking(const ScratchDir& dir, const std::vector<std::string>& extra = {},
                     FaultPlan plan = {}) {
  std::vector<std::string> arguments = {"-R"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  plan.fakeTime = kFakeTime;
  return RunWithFaults(KV_BINARY, dir.Path(), arguments, plan);
}

std::vector<std::string> Bytes(const ScratchDir& dir) {
  std::vector<std::string> bytes;
  for (const Bulletin& bulletin : kBulletins) bytes.push_back(ReadBytes(dir.File(bulletin.name)));
  return bytes;
}

// The web page with its seconds left out: two runs may be a second apart.
std::string PageWithoutSeconds(const ScratchDir& dir) {
  static const std::regex seconds(R"((datetime="[^"]*T[0-9]{2}:[0-9]{2}):[0-9]{2})");
  return std::regex_replace(ReadBytes(dir.File("RANKING.HTM")), seconds, "$1:--");
}

// Players below the sample's threshold of 50 points are read and left out: with a megabyte of
// them after the sample's winners, the bulletins are the sample's, and so is the web page, whose
// table reads what the lines say.
TEST(RankingSideBySide, SameBytesAsOneAfterAnother) {
  const std::vector<std::string> withPage = {"--html-ranking=RANKING.HTM"};
  ScratchDir small;
  Install(small, ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/GAME/WINNERS.VRN"));
  RunResult run = RunRanking(small, withPage);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> oneAfterAnother = Bytes(small);

  ScratchDir large;
  Install(large, ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/GAME/WINNERS.VRN") +
                     LongRecords(kManyRecords, 1));
  ASSERT_GT(std::filesystem::file_size(large.File("GAME/WINNERS.VRN")), 1u << 20);
  run = RunRanking(large, withPage);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> sideBySide = Bytes(large);
  for (std::size_t i = 0; i < sideBySide.size(); ++i) {
    EXPECT_TRUE(sideBySide[i] == oneAfterAnother[i]) << kBulletins[i].name;
  }
  const std::string page = PageWithoutSeconds(large);
  EXPECT_NE(page.find("<td>Karla Voss</td>"), std::string::npos);
  EXPECT_TRUE(page == PageWithoutSeconds(small));
  EXPECT_EQ(TemporaryFilesBelow(large.Path()), Names{});
}

// Thousands of players side by side: every flavour has every line, and the coloured ones are
// the plain text with their switches.
TEST(RankingSideBySide, EveryPlayerInEveryFlavour) {
  ScratchDir dir;
  Install(dir, LongRecords(kManyRecords, 100));
  RunResult run = RunRanking(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> bytes = Bytes(dir);
  const std::vector<std::string> ascii = SplitCrLfLines(bytes[2]);
  // Header 6, players, footer 4, the reset line.
  ASSERT_EQ(ascii.size(), 6u + kManyRecords + 5);
  EXPECT_EQ(ascii[6].rfind(" \xBA  1  \xB3 Halvorsen, \x8Erik 0 qqqqqq\xB3", 0), 0u) << ascii[6];
  const std::string& last = ascii[5 + kManyRecords];
  EXPECT_EQ(last.rfind(" \xBA%6000  \xB3 Halvorsen, \x8Erik 5999 qqq\xB3", 0), 0u) << last;

  const std::regex ansiSwitch("\x1b\\[[0-9;]*m");
  std::vector<std::string> ansi = SplitCrLfLines(std::regex_replace(bytes[0], ansiSwitch, ""));
  EXPECT_TRUE(ansi == ascii);
  // The sample's code set is Wildcat! 3.x: "@" and two hexadecimal digits and "@"; its pause line
  // ends the bulletin.
  const std::regex wildcatCode("@[0-9A-F]{2}@");
  std::vector<std::string> coded = SplitCrLfLines(std::regex_replace(bytes[1], wildcatCode, ""));
  ASSERT_FALSE(coded.empty());
  EXPECT_EQ(coded.back(), "@PAUSE@");
  coded.pop_back();
  EXPECT_TRUE(coded == ascii);
}

TEST(RankingSideBySide, DamagedWinnersFileLeavesEveryBulletinAsItWas) {
  ScratchDir dir;
  Install(dir, LongRecords(kManyRecords, 100) + "7\r\n");
  RunResult run = RunRanking(dir);
  EXPECT_EQ(run.status, 65);
  EXPECT_EQ(run.err, "kol-vane: " + dir.Path() + "/GAME/WINNERS.VRN: the file ends inside record " +
                         std::to_string(kManyRecords + 1) +
                         " (no name) (from KOL-VANE.CFG line 4)\n");
  for (const Bulletin& bulletin : kBulletins) {
    EXPECT_EQ(ReadBytes(dir.File(bulletin.name)), OldBulletin(bulletin.name)) << bulletin.name;
  }
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), Names{});
}

// Checks what a run that failed at bulletin `failing` left.
void ExpectLeftAsOneAfterAnother(const ScratchDir& dir, const RunResult& run, std::size_t failing,
                                 const std::vector<std::string>& complete,
                                 const std::string& errorLine) {
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, errorLine);
  for (std::size_t i = 0; i < std::size(kBulletins); ++i) {
    const std::string bytes = ReadBytes(dir.File(kBulletins[i].name));
    if (i < failing) {
      EXPECT_TRUE(bytes == complete[i]) << kBulletins[i].name << " is not complete";
    } else {
      EXPECT_EQ(bytes, OldBulletin(kBulletins[i].name)) << kBulletins[i].name;
    }
  }
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), Names{});
}

TEST(RankingSideBySide, MissingDirectoryOfOneFlavour) {
  ScratchDir dir;
  Install(dir, LongRecords(kManyRecords, 100));
  ASSERT_EQ(RunRanking(dir).status, 0);
  const std::vector<std::string> complete = Bytes(dir);
  for (std::size_t failing = 0; failing < std::size(kBulletins); ++failing) {
    SCOPED_TRACE(kBulletins[failing].name + " in a missing directory");
    SetUpNight(dir, LongRecords(kManyRecords, 100));
    const std::string missing = "NOWHERE\\" + kBulletins[failing].name;
    RunResult run = RunRanking(dir, {kBulletins[failing].flavourSwitch + missing});
    ExpectLeftAsOneAfterAnother(dir, run, failing, complete,
                                "kol-vane: " + dir.Path() + "/NOWHERE/" + kBulletins[failing].name +
                                    ": No such file or directory (from " +
                                    kBulletins[failing].flavourSwitch + ")\n");
    EXPECT_FALSE(PathExists(dir.File("NOWHERE")));
  }
}

// A full or failing disk at each step of one flavour's file: making it, its first and last
// write, flushing, closing and renaming it into place.
TEST(RankingSideBySide, FailingDiskAtEveryStepOfOneFlavour) {
  ScratchDir logs;
  ScratchDir dir;
  Install(dir, LongRecords(kManyRecords, 100));
  ASSERT_EQ(RunRanking(dir).status, 0);
  const std::vector<std::string> complete = Bytes(dir);

  for (std::size_t failing = 0; failing < std::size(kBulletins); ++failing) {
    const std::string& name = kBulletins[failing].name;
    SetUpNight(dir, LongRecords(kManyRecords, 100));
    FaultPlan probe = Probe(logs.File(name + ".ops"));
    probe.file = name;
    ASSERT_EQ(RunRanking(dir, {}, probe).status, 0);
    const std::vector<FileOperation> operations = ReadOperationLog(logs.File(name + ".ops"));
    std::vector<std::size_t> writes, picked;
    for (std::size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].kind == "write") {
        writes.push_back(i);
      } else {
        picked.push_back(i);
      }
    }
    // The file is written in parts while the others are.
    ASSERT_GE(writes.size(), 2u) << name;
    picked.push_back(writes.front());
    picked.push_back(writes.back());
    for (std::size_t i : picked) {
      const FileOperation& op = operations[i];
      const std::string error = op.kind == "write" ? "ENOSPC" : "EIO";
      SCOPED_TRACE(op.kind + " " + std::to_string(op.n) + " of " + name + " fails with " + error);
      SetUpNight(dir, LongRecords(kManyRecords, 100));
      FaultPlan plan = FailAt(op.n, error);
      plan.file = name;
      RunResult run = RunRanking(dir, {}, plan);
      ExpectLeftAsOneAfterAnother(dir, run, failing, complete,
                                  FileErrorLine(dir.Path(), name, error, SampleSource(name)));
    }
  }
}

}  // namespace
}  // namespace kv::testing
