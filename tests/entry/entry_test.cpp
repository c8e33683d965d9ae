// The program's start-up through the real binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

// Runs the program in scratch directories with chosen configuration files and checks exit status,
// output and files left behind, which pins the order of start-up. A help request is answered ahead
// of the configuration, the version is judged before the job is chosen, and VRN.CFG and the
// winners file are dealt with before the colour table. The version and help tests take their lines
// from this function, which swaps the version in an otherwise complete configuration. The last two
// tests build their own, because they need bulletin names to see what gets written.
std::vector<std::string> ConfigLines(const std::string& version) {
  ConfigFile config = ConfigWith({"Sysop", "", "game", "111", "1", "", "", "", "", "", ""},
                                 ColourValues([](int) { return "7"; }));
  config.version = version;
  return config.Lines();
}

TEST(Entry, HelpRequestIsAnsweredBeforeAnythingIsRead) {
  ScratchDir dir;
  // Had the program read this file, its output would hold the "Incorrect" message that the loop
  // below rules out.
  WriteBytes(dir.File("KOL-VANE.CFG"), "garbage that is no configuration");  // wrong version
  // The last argument shows that a question mark inside a file name given to -A also asks for
  // help, even with a job switch before it.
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
    // The empty argument names no job, yet it gets the same refusal, so the version check cannot
    // depend on a job being chosen.
    for (const char* job : {"-C", "-R", ""}) {
      RunResult run = RunKolVane(dir.Path(), {job});
      EXPECT_EQ(run.status, 78) << version << " " << job;
      // The two lines are 37 and 55 characters long with their line ends, 92 together. The count
      // of 3 below allows for one more line after them.
      EXPECT_EQ(run.out.substr(0, 92),
                "Incorrect KOL-VANE.CFG file version.\n"
                "Please run UPDATE.EXE or contact Vek Development Group\n");
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    }
  }
}

TEST(Entry, ShortConfigurationIsAReadError) {
  ScratchDir dir;
  // The version is one the program accepts, so what stops the run is the length: two lines where
  // four are needed.
  WriteBytes(dir.File("KOL-VANE.CFG"), " 22\r\nSysop\r\n");
  RunResult run = RunKolVane(dir.Path(), {});
  EXPECT_EQ(run.status, 65);
  EXPECT_EQ(run.err,
            MessageOnHost("kol-vane: " + dir.Path() + "/KOL-VANE.CFG: fewer than 4 lines\n"));
}

TEST(Entry, NoJobSwitchShowsTheHelp) {
  ScratchDir dir;
  // Both spellings must pass the version check, with or without the leading space.
  for (const char* version : {" 22", "22"}) {
    WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines(ConfigLines(version)));
    // A word no switch takes makes the help a failed run: the dashes were forgotten.
    const struct {
      std::vector<std::string> args;
      int status;
      std::string err;
    } cases[] = {
        {{}, 0, ""},
        {{"-Arank.txt"}, 0, ""},
        {{"hello"},
         64,
         "kol-vane: 'hello' is no switch, so no job ran; the switches are -C, -R and -I "
         "(kol-vane -? lists them all)\n"},
    };
    // The help text appears on standard output in all three cases; only the stray word turns the
    // status to 64 and adds a line on standard error.
    for (const auto& c : cases) {
      RunResult run = RunKolVane(dir.Path(), c.args);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.err, c.err);
      EXPECT_NE(run.out.find("PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!"),
                std::string::npos);
    }
  }
}

// VRN.CFG is read once for the run, as far as its jobs use it: the information job needs line 3,
// the ranking line 35 (line 30 with -23); a file too short for the ranking stops the run before
// either job writes.
TEST(Entry, GameConfigIsReadAsFarAsTheRunsJobsUseIt) {
  struct Case {
    int lines;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The lengths sit on the limits: 34 is one short of the ranking's 35, and 29 one short of the 30
  // it needs with -23, while 30 is just enough.
  const std::vector<Case> cases = {
      {16, {"-I"}, 0, ""},
      {34, {"-I"}, 0, ""},
      {34,
       {"-R"},
       65,
       "kol-vane: @/game/VRN.CFG: fewer than 35 lines (from KOL-VANE.CFG line 4)\n"},
      {34,
       {"-R", "-I"},
       65,
       "kol-vane: @/game/VRN.CFG: fewer than 35 lines (from KOL-VANE.CFG line 4)\n"},
      {29,
       {"-I", "-R", "-23"},
       65,
       "kol-vane: @/game/VRN.CFG: fewer than 30 lines (from KOL-VANE.CFG line 4)\n"},
      // This game has no winners file yet.
      {30,
       {"-I", "-R", "-23"},
       0,
       "kol-vane: warning: @/game/WINNERS.VRN: not found (in the "
       "game directory of KOL-VANE.CFG line 4): no ranking bulletin "
       "written, the old ones are left as they are\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const ConfigFile config = ConfigWith(
        {"Sysop", "", "game", "111", "1", "R.TXT", "I.TXT", "R.ANS", "I.ANS", "R.BBS", "I.BBS"},
        ColourValues([](int) { return " 7"; }));
    WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());
    // A case needs at least 16 lines, because index 15 is set below without a check; the shortest
    // here has exactly 16.
    std::vector<std::string> game(c.lines, "0");
    game[2] = "1";
    game[15] = "N";
    std::filesystem::create_directory(dir.File("game"));
    WriteBytes(dir.File("game/VRN.CFG"), CrLfLines(game));
    const RunResult run = RunKolVane(dir.Path(), c.args);
    const std::string label = std::to_string(c.lines) + " lines, " + c.args[0];
    EXPECT_EQ(run.status, c.status) << label;
    std::string err = c.err;
    // Only the first "@" becomes the scratch directory, so an expected message may hold just one.
    if (err.find('@') != std::string::npos) err.replace(err.find('@'), 1, dir.Path());
    EXPECT_EQ(MessageOnHost(run.err), MessageOnHost(err)) << label;
    // The information job writes its bulletin exactly when the run gets to them.
    if (c.args[0] == "-I") {
      // With 29 lines the run fails although -I comes first, so I.TXT must be absent; with 30 the
      // missing winners file is only a warning, and I.TXT must exist.
      EXPECT_EQ(c.status == 0, PathExists(dir.File("I.TXT"))) << label;
    }
  }
}

// The colour table (lines 13 to 62) is read by each job as it starts to encode, after every
// check the run makes before: a file that ends inside the table is reported only once those
// have passed, after the ranking job's warning, after the information job's winners file.
TEST(Entry, ColourTableIsReadWhenEachJobStartsItsBulletins) {
  const std::string shortTable = "kol-vane: @/KOL-VANE.CFG: fewer than 62 lines\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string flavours;  // line 5
    bool gameConfig;       // VRN.CFG there
    std::string winners;   // WINNERS.VRN
    int status;
    // Not compared when the status is 66; that case looks for one sentence instead.
    std::string err;
  };
  // Two cases fix the order by what precedes the table error: without flavours the ranking's
  // warning comes first and the table error still follows, while an empty winners file ends the
  // run before the table is reached.
  const std::vector<Case> cases = {
      {"ranking", {"-R"}, "111", true, "10,A\r\n", 65, shortTable},
      {"both", {"-R", "-I"}, "111", true, "10,A\r\n", 65, shortTable},
      {"active games", {"-I", "-23"}, "111", true, "10,A\r\n", 65, shortTable},
      {"no VRN.CFG", {"-R", "-I"}, "111", false, "10,A\r\n", 66, ""},
      {"ranking without flavours",
       {"-R"},
       "000",
       true,
       "10,A\r\n",
       65,
       "kol-vane: warning: KOL-VANE.CFG: no ranking bulletin written: no flavour is switched on "
       "(line 5) with a file name (lines 7, 9, 11)\n" +
           shortTable},
      {"active games, empty winners file",
       {"-I"},
       "111",
       true,
       "",
       65,
       "kol-vane: @/game/WINNERS.VRN: holds no record (from KOL-VANE.CFG line 4)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ConfigFile config = ConfigWith({"Sysop", "", "game", c.flavours, "1", "R.TXT", "I.TXT", "R.ANS",
                                    "I.ANS", "R.BBS", "I.BBS"},
                                   ColourValues([](int) { return " 7"; }));
    config.colours.resize(30);
    WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());
    std::filesystem::create_directory(dir.File("game"));
    // 35 lines meet the ranking's longest need, so a VRN.CFG that is present is never what stops
    // these runs.
    std::vector<std::string> game(35, "0");
    game[2] = "1";
    game[15] = "N";
    if (c.gameConfig) WriteBytes(dir.File("game/VRN.CFG"), CrLfLines(game));
    WriteBytes(dir.File("game/WINNERS.VRN"), c.winners);
    const RunResult run = RunKolVane(dir.Path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.what;
    if (c.status == 66) {
      EXPECT_NE(run.err.find("Your VRN.CFG File could not be found."), std::string::npos) << c.what;
    } else {
      std::string err = c.err;
      if (err.find('@') != std::string::npos) err.replace(err.find('@'), 1, dir.Path());
      EXPECT_EQ(MessageOnHost(run.err), MessageOnHost(err)) << c.what;
    }
    // No bulletin may appear beside the two entries the test made, even when both jobs were asked
    // for.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "game"})) << c.what;
  }
}

}  // namespace
}  // namespace kv::testing
