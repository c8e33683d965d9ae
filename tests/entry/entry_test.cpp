// The program's start-up through the real binary.
#include <gtest/gtest.h>

#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

std::vector<std::string> ConfigLines(const std::string& version) {
  ConfigFile config = ConfigWith({"Sysop", "", "game", "111", "1", "", "", "", "", "", ""},
                                 ColourValues([](int) { return "7"; }));
  config.version = version;
  return config.Lines();
}

TEST(Entry, HelpRequestIsAnsweredBeforeAnythingIsRead) {
  ScratchDir dir;
  WriteBytes(dir.File("KOL-VANE.CFG"), "garbage that is no configuration");  // wrong version
  for (const char* argument : {"/?", "-?", "-Arank-?.txt"}) {
    RunResult run = RunKolVane(dir.Path(), {"-R", argument});
    EXPECT_EQ(run.status, 0) << argument;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 19) << argument;
    EXPECT_NE(run.out.find("   /? - Help text\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Incorrect"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Entry, WrongConfigurationVersionStopsEveryJob) {
  ScratchDir dir;
  for (const char* version : {"21", "", "abc"}) {
    WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines(ConfigLines(version)));
    for (const char* job : {"-C", "-R", ""}) {
      RunResult run = RunKolVane(dir.Path(), {job});
      EXPECT_EQ(run.status, 78) << version << " " << job;
      EXPECT_EQ(run.out.substr(0, 92),
                "Incorrect KOL-VANE.CFG file version.\n"
                "Please run UPDATE.EXE or contact Vek Development Group\n");
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    }
  }
}

TEST(Entry, ShortConfigurationIsAReadError) {
  ScratchDir dir;
  WriteBytes(dir.File("KOL-VANE.CFG"), " 22\r\nSysop\r\n");
  RunResult run = RunKolVane(dir.Path(), {});
  EXPECT_EQ(run.status, 65);
  EXPECT_EQ(run.err, "kol-vane: KOL-VANE.CFG: fewer than 4 lines\n");
}

TEST(Entry, NoJobSwitchShowsTheHelp) {
  ScratchDir dir;
  for (const char* version : {" 22", "22"}) {
    WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines(ConfigLines(version)));
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"-Arank.txt"}, {"hello"}}) {
      RunResult run = RunKolVane(dir.Path(), args);
      EXPECT_EQ(run.status, 0);
      EXPECT_NE(run.out.find("PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kv::testing
