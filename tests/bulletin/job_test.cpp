/*
 * Checks how MakeJob turns settings and an installation into the ranking and the information job.
 * Each test writes a settings file into a scratch directory, reads it back through
 * shell::ReadSettings and builds jobs from the result, so the reader and MakeJob are tested
 * together. The file is found through the process's current directory, so a test has to call
 * Settings before Read.
 */
#include "bulletin/job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/program.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::bulletin {
namespace {

class MakeJobTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, chdir(dir_.Path().c_str())); }
  // Runs before dir_ is destroyed, so the process is no longer inside the scratch directory by
  // then.
  void TearDown() override { ASSERT_EQ(0, chdir(KV_SOURCE_DIR)); }
  void Settings(const std::string& flavours, const std::string& codeSet) {
    const testing::ConfigFile config =
        testing::ConfigWith({"Jane Q. Sysop", "", "GAME", flavours, codeSet, "R.TXT", "I.TXT",
                             "R.ANS", "I.ANS", "R.BBS", " "},
                            testing::ColourValues([](int) { return " 7"; }));
    testing::WriteBytes("KOL-VANE.CFG", config.Bytes());
  }
  // An installation with the file's settings, as the entry reads them.
  static shell::Installation Read() {
    shell::Installation installation;
    installation.settings = shell::ReadSettings(platform::Drives{}, false);
    return installation;
  }
  testing::ScratchDir dir_;
};

// Puts switch, name, source and Writes() into one string, so a single comparison covers all four.
// A name of one blank leaves three spaces after "on": the one in "on ", the name itself and the
// one before the bracket.
std::string Described(const FlavourFile& file) {
  return std::string(file.on ? "on " : "off ") + file.fileName + " (" + file.source + ")" +
         (file.Writes() ? " writes" : "");
}

TEST_F(MakeJobTest, EachJobItsOwnLinesAndSwitches) {
  // The digits switch ASCII, ANSI and CODED in that order, so 101 leaves ANSI off; of 3.4 the job
  // keeps 3.
  Settings("101", "3.4");
  const shell::Installation read = Read();
  const Job ranking = MakeJob(read.settings, kRankingFiles, read);
  EXPECT_EQ(ranking.sysopName, "Jane Q. Sysop");
  EXPECT_EQ(ranking.gameDirectory, "GAME");
  EXPECT_EQ(ranking.codeSet, 3);
  EXPECT_EQ(ranking.ascii.flavour, Flavour::Ascii);
  EXPECT_EQ(ranking.ansi.flavour, Flavour::Ansi);
  EXPECT_EQ(ranking.coded.flavour, Flavour::Coded);
  EXPECT_EQ(Described(ranking.ascii), "on R.TXT (KOL-VANE.CFG line 7) writes");
  EXPECT_EQ(Described(ranking.ansi), "off R.ANS (KOL-VANE.CFG line 9)");
  EXPECT_EQ(Described(ranking.coded), "on R.BBS (KOL-VANE.CFG line 11) writes");

  // The information bulletin's CODED name is a blank: on, but no file.
  const Job info = MakeJob(read.settings, kInfoFiles, read);
  EXPECT_EQ(Described(info.ascii), "on I.TXT (KOL-VANE.CFG line 8) writes");
  EXPECT_EQ(Described(info.ansi), "off I.ANS (KOL-VANE.CFG line 10)");
  EXPECT_EQ(Described(info.coded), "on   (KOL-VANE.CFG line 12)");
}

TEST_F(MakeJobTest, ACommandLineNameSwitchesItsFlavourOn) {
  // With every flavour off in the file, an "on" below can only come from a command-line name.
  Settings("000", "1");
  shell::Installation given = Read();
  given.commandLineFiles[shell::kRankAnsiFile] = "NEW.ANS";
  given.commandLineFiles[shell::kInfoCodedFile] = "NEW.BBS";
  const Job ranking = MakeJob(given.settings, kRankingFiles, given);
  EXPECT_EQ(Described(ranking.ascii), "off R.TXT (KOL-VANE.CFG line 7)");
  EXPECT_EQ(Described(ranking.ansi), "on NEW.ANS (-N) writes");
  EXPECT_EQ(Described(ranking.coded), "off R.BBS (KOL-VANE.CFG line 11)");
  const Job info = MakeJob(given.settings, kInfoFiles, given);
  EXPECT_EQ(Described(info.ansi), "off I.ANS (KOL-VANE.CFG line 10)");
  EXPECT_EQ(Described(info.coded), "on NEW.BBS (-L) writes");
}

TEST_F(MakeJobTest, AShortFlavourLineLeavesTheRestOff) {
  Settings("1", "1");
  const shell::Installation read = Read();
  const Job ranking = MakeJob(read.settings, kRankingFiles, read);
  EXPECT_TRUE(ranking.ascii.on);
  EXPECT_FALSE(ranking.ansi.on);
  EXPECT_FALSE(ranking.coded.on);
}

}  // namespace
}  // namespace kv::bulletin
