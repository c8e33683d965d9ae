// The information bulletins through the real binary: whole files compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "info/game_files.h"
#include "info/game_fixture.h"
#include "platform/cp437.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

const char* const kFakeTime = "2026-12-20 15:04:05";

std::string DataPath(const std::string& name) {
  return std::string(KV_SOURCE_DIR) + "/tests/info/data/" + name;
}
std::string Expected(const std::string& name) {
  return ReadBytes(DataPath("expected/" + name));
}

// One installation: KOL-VANE.CFG in the directory, a copy of a game fixture in GAME.
struct InfoSetup {
  std::string fixture = "games";
  std::string sysop = "Kestrel Ridge BBS";
  // One switch per flavour in the order ASCII, ANSI, coded: "010" writes INFO.ANS and nothing
  // else.
  std::string flavours = "111";
  std::string codeSet = "1";
  std::string asciiName = "INFO.TXT";
  std::string ansiName = "INFO.ANS";
  std::string codedName = "INFO.BBS";
  // Two entries per colour pair: pair p has its foreground at 2 * p and its background at 2 * p +
  // 1. The information bulletin's own pairs are 10 to 24.
  std::vector<std::string> colours = kDefaultColourLines;
};

// To be called once per ScratchDir, since the copy throws on a file that already exists. It takes
// the files directly in the fixture directory and no subdirectories. Tests then change or remove
// single files before RunInfo.
void Install(const ScratchDir& dir, const InfoSetup& s) {
  // The game directory is configured as "GAME" while the copy below is called "game", so on a host
  // that tells case apart the binary has to find names regardless of it.
  const ConfigFile config =
      ConfigWith({s.sysop, "", "GAME", s.flavours, s.codeSet, "RANK.TXT", s.asciiName, "RANK.ANS",
                  s.ansiName, "RANK.BBS", s.codedName},
                 s.colours);
  WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());
  std::filesystem::copy(DataPath(s.fixture), dir.File("game"));
}

// Replaces line `line` (from 1) of the game's VRN.CFG.
void SetGameConfigLine(const ScratchDir& dir, std::size_t line, const std::string& text) {
  SetLine(dir.File("game/VRN.CFG"), line, text);
}

// The binary runs inside the scratch directory, so bare names in the settings and options, such as
// INFO.TXT, end up there. The clock is fixed because the footers show the date and time and whole
// files are compared.
RunResult RunInfo(const ScratchDir& dir, const std::vector<std::string>& arguments = {"-I"}) {
  RunOptions options;
  options.fakeTime = kFakeTime;
  return RunKolVane(dir.Path(), arguments, options);
}

using Names = std::vector<std::string>;

TEST(InfoBulletin, GamesInAllThreeFlavours) {
  ScratchDir dir;
  Install(dir, InfoSetup{});
  const RunResult run = RunInfo(dir);
  // An assertion, not an expectation: after a failed run the comparisons below would just report
  // missing files, so the test stops here and prints what the binary said.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("games.txt"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.ANS")), Expected("games.ans"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.BBS")), Expected("games.bbs"));
  EXPECT_EQ(dir.Entries(), (Names{"INFO.ANS", "INFO.BBS", "INFO.TXT", "KOL-VANE.CFG", "game"}));
}

TEST(InfoBulletin, GameVersion23RulesTexts) {
  ScratchDir dir;
  InfoSetup setup;
  setup.flavours = "100";
  Install(dir, setup);
  const RunResult run = RunInfo(dir, {"-I", "-23"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("games_v23.txt"));
}

// A code set outside 1 to 4, here 0 and 7, gives codes_none.bbs, and a fraction is rounded: "2.6"
// becomes 3 and so Maximus.
TEST(InfoBulletin, EveryCodeSet) {
  struct Case {
    const char* codeSet;
    const char* golden;
  };
  InfoSetup setup;
  setup.fixture = "codes";
  setup.sysop = "[Vek] @Sysop@";  // the sysop's own text is written as configured
  // Every information pair with its own background, so that a mixed-up element shows.
  for (int pair = 10; pair < 25; ++pair) {
    setup.colours[2 * pair + 1] = std::to_string(pair % 8);
  }
  for (const Case& c :
       {Case{"1", "codes_wildcat.bbs"}, Case{"2", "codes_remote_access.bbs"},
        Case{"3", "codes_maximus.bbs"}, Case{"4", "codes_pcboard.bbs"}, Case{"0", "codes_none.bbs"},
        Case{"7", "codes_none.bbs"}, Case{"2.6", "codes_maximus.bbs"}}) {
    ScratchDir dir;
    setup.codeSet = c.codeSet;
    Install(dir, setup);
    const RunResult run = RunInfo(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("INFO.BBS")), Expected(c.golden)) << c.codeSet;
    // The other flavours do not depend on the code set.
    EXPECT_EQ(ReadBytes(dir.File("INFO.ANS")), Expected("codes.ans")) << c.codeSet;
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("codes.txt")) << c.codeSet;
  }
}

// A blinking element, the players' numbers in blinking red on blue: @X94 in PC-BOARD, and in
// ANSI a reset in every switch, so the fixed colours after it do not blink.
TEST(InfoBulletin, BlinkingElement) {
  InfoSetup setup;
  setup.codeSet = "4";
  // Pair 19 is element 9 of the information bulletin, counted from pair 10. The 20 is red, 4, plus
  // 16 for blinking; the background 1 is blue. In @X94 the 9 is the blink bit 8 plus that 1.
  setup.colours[2 * 19] = "20";
  setup.colours[2 * 19 + 1] = "1";
  ScratchDir dir;
  Install(dir, setup);
  ASSERT_EQ(RunInfo(dir).status, 0);
  EXPECT_EQ(ReadBytes(dir.File("INFO.BBS")), Expected("blinking_pcboard.bbs"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.ANS")), Expected("blinking.ans"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("games.txt"));
}

// The footer in blinking dark grey on a hand-edited background of 3.5: every code set writes the
// whole code of the rounded pair (24 on 4) in front of the footer's text, never half a code that
// takes the text's first letter for its digit; ANSI keeps the blink and, as ever, drops the
// fraction's background.
TEST(InfoBulletin, BlinkingForegroundBesideAFraction) {
  struct Case {
    std::vector<std::string> switches;
    std::string code;
  } cases[] = {
      {{"-I"}, "@XC8"},  // line 6: PC-BOARD
      {{"-I", "--code-set=wildcat"}, "@C8@"},
      {{"-I", "--code-set=ra"}, "\x06[C8"},
      {{"-I", "--code-set=maximus"}, "[DARKGRAY on RED BLINK]"},
      {{"-I", "--code-set=synchronet"},
       "\x01N\x01"
       "1\x01I\x01H\x01K"},
      {{"-I", "--code-set=pipe"}, "|28|08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.back());
    InfoSetup setup;
    setup.codeSet = "4";
    setup.colours[2 * 23] = "24";
    setup.colours[2 * 23 + 1] = "3.5";
    ScratchDir dir;
    Install(dir, setup);
    const RunResult run = RunInfo(dir, c.switches);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string coded = ReadBytes(dir.File("INFO.BBS"));
    EXPECT_NE(coded.find(c.code + "Bulletin last updated"), std::string::npos) << coded;
    EXPECT_NE(ReadBytes(dir.File("INFO.ANS")).find("\x1b[0;1;5;30mBulletin last updated"),
              std::string::npos);
  }
}

// --code-set for the run; the sets only the option names have their own expected files, with a
// player whose name tries their codes.
TEST(InfoBulletin, CodeSetOption) {
  struct Case {
    const char* name;
    const char* golden;
    bool pipeName;
  };
  InfoSetup setup;
  setup.fixture = "codes";
  setup.sysop = "[Vek] @Sysop@";
  setup.codeSet = "3";  // Maximus: the option wins over it
  for (int pair = 10; pair < 25; ++pair) {
    setup.colours[2 * pair + 1] = std::to_string(pair % 8);
  }
  for (const Case& c :
       {Case{"wildcat", "codes_wildcat.bbs", false}, Case{"ra", "codes_remote_access.bbs", false},
        Case{"maximus", "codes_maximus.bbs", false}, Case{"pcboard", "codes_pcboard.bbs", false},
        Case{"synchronet", "codes_synchronet.bbs", true}, Case{"pipe", "codes_pipe.bbs", true}}) {
    ScratchDir dir;
    Install(dir, setup);
    // The fourth player slot, empty in the fixture.
    if (c.pipeName) SetLine(dir.File("game/VRN01.DAT"), 6, "\"|04PIPE|16 \x01RSYNC|PA\",0,0,0,0,0");
    const RunResult run = RunInfo(dir, {"-I", std::string("--code-set=") + c.name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("INFO.BBS")), Expected(c.golden)) << c.name;
    // The extra player also shows in the other two flavours, so codes.ans and codes.txt fit just
    // the cases without it.
    if (!c.pipeName) {
      EXPECT_EQ(ReadBytes(dir.File("INFO.ANS")), Expected("codes.ans")) << c.name;
      EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("codes.txt")) << c.name;
    }
  }
}

// "6.4" still leaves slots to look through, which is why the game files are removed as well. All
// four values must give the same bulletin without a game block.
TEST(InfoBulletin, NoGameInProgressGivesHeaderAndFooter) {
  // No slots (line 3 not a number, 0, negative), or slots holding no game in progress.
  for (const char* slots : {"abc", "0", "-4", "6.4"}) {
    ScratchDir dir;
    InfoSetup setup;
    setup.flavours = "100";
    Install(dir, setup);
    SetGameConfigLine(dir, 3, slots);
    std::filesystem::remove(dir.File("game/VRN01.DAT"));
    std::filesystem::remove(dir.File("game/vrn02.dat"));
    std::filesystem::remove(dir.File("game/Vrn03.Dat"));
    const RunResult run = RunInfo(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("no_games.txt")) << slots;
  }
}

// The character 1 switches a flavour on; "x", "y" and missing characters count as off. A file name
// on the command line switches its flavour on even when the setting is off, as -Sinfo.txt does
// with "000". -Ninfo.ans adds no information file, and names come out in capitals.
TEST(InfoBulletin, FlavoursFromTheSettingsAndTheCommandLine) {
  struct Case {
    const char* flavours;
    std::vector<std::string> arguments;
    Names files;  // besides KOL-VANE.CFG and game
  };
  const Case cases[] = {
      {"010", {"-I"}, {"INFO.ANS"}},
      {"000", {"-I", "-Sinfo.txt"}, {"INFO.TXT"}},
      {"000", {"-I"}, {}},
      {"1", {"-I"}, {"INFO.TXT"}},
      {"001", {"-I", "-Zother.ans", "-Ninfo.ans"}, {"INFO.BBS", "OTHER.ANS"}},
      {"x1y", {"/i", "/lcoded.bbs"}, {"CODED.BBS", "INFO.ANS"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    InfoSetup setup;
    setup.flavours = c.flavours;
    Install(dir, setup);
    const RunResult run = RunInfo(dir, c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    Names expected = c.files;
    expected.push_back("KOL-VANE.CFG");
    expected.push_back("game");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected) << c.flavours;
    for (const std::string& file : c.files) {
      // The extension alone picks the expected file: OTHER.ANS must hold the same bytes as
      // INFO.ANS would, since the name has no effect on the contents.
      const std::string extension = file.substr(file.size() - 3);
      EXPECT_EQ(ReadBytes(dir.File(file)), Expected(extension == "TXT"   ? "games.txt"
                                                    : extension == "ANS" ? "games.ans"
                                                                         : "games.bbs"))
          << file;
    }
  }
}

// All three flavours stay switched on here, so a blank name alone, empty or one space, is enough
// to leave its file out.
TEST(InfoBulletin, BlankFileNamesWriteNothing) {
  ScratchDir dir;
  InfoSetup setup;
  setup.asciiName = "";
  setup.ansiName = " ";  // as the default settings hold them
  Install(dir, setup);
  const RunResult run = RunInfo(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Entries(), (Names{"INFO.BBS", "KOL-VANE.CFG", "game"}));
}

// Sharing a name is no error, and the coded bulletin is the one that remains. Comparing the whole
// file shows that nothing of the other two is mixed in.
TEST(InfoBulletin, OneNameForAllFlavoursHoldsTheCodedBulletin) {
  ScratchDir dir;
  InfoSetup setup;
  setup.asciiName = setup.ansiName = setup.codedName = "INFO.TXT";
  Install(dir, setup);
  const RunResult run = RunInfo(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Entries(), (Names{"INFO.TXT", "KOL-VANE.CFG", "game"}));
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("games.bbs"));
}

TEST(InfoBulletin, NightlyRunWritesRankingThenInformation) {
  ScratchDir dir;
  InfoSetup setup;
  setup.flavours = "100";
  Install(dir, setup);
  // The code set switch of the ranking bulletin leaves the information bulletin alone.
  const RunResult run = RunInfo(dir, {"-R", "-Kcoded.txt", "-I"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Entries(), (Names{"CODED.TXT", "INFO.TXT", "KOL-VANE.CFG", "RANK.TXT", "game"}));
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("games.txt"));
  EXPECT_NE(ReadBytes(dir.File("RANK.TXT")).find("Ranking Utility"), std::string::npos);
}

TEST(InfoBulletin, ManySlotsAndFewFiles) {
  // The slot count is an upper limit: numbers without a file are passed over, and the two large
  // counts give the same bulletin as the fixture's own count.
  for (const char* slots : {"100000", "2000000000", "1e9"}) {
    ScratchDir dir;
    InfoSetup setup;
    setup.flavours = "100";
    Install(dir, setup);
    SetGameConfigLine(dir, 3, slots);
    const RunResult run = RunInfo(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    // "1e9" is the number 1 to the lenient reader.
    const std::string expected = std::string(slots) == "1e9" ? "games_slot1.txt" : "games.txt";
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected(expected)) << slots;
  }
}

// The bulletin of the fixture without the block of one game.
std::string WithoutGame(const std::string& bulletin, const std::string& title) {
  // Searches backwards from the title for the CR LF that ends the line before it; two bytes
  // further the title's own line starts. The title must occur in the bulletin and must not be on
  // its first line.
  const std::size_t titleLine = bulletin.rfind("\r\n", bulletin.find(title)) + 2;
  // The unbroken double rule that closes a game block. It carries no colour switch, so the same
  // bytes are found in all three flavours, and searching from the title line on finds the block's
  // own rule.
  const std::string closing =
      platform::Utf8ToCp437("╠") + std::string(77, '\xCD') + platform::Utf8ToCp437("╣") + "\r\n";
  const std::size_t end = bulletin.find(closing, titleLine) + closing.size();
  return bulletin.substr(0, titleLine) + bulletin.substr(end);
}

TEST(InfoBulletin, DamagedGameFileIsLeftOutWithAWarning) {
  ScratchDir dir;
  Install(dir, InfoSetup{});
  // Cut the team game inside its map.
  std::string game = ReadBytes(dir.File("game/vrn02.dat"));
  // Thirty lines stay: two with one value each, six slots of six, the sets, and 21 countries of
  // two, which makes 2 + 36 + 1 + 42 = 81 values. A full map needs 2 + 36 + 1 + 84 = 123, so the
  // lines after the countries do not count.
  std::size_t cut = 0;
  for (int line = 0; line < 30; ++line) cut = game.find("\r\n", cut) + 2;
  WriteBytes(dir.File("game/vrn02.dat"), game.substr(0, cut));

  const RunResult run = RunInfo(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, HostSeparators("kol-vane: warning: game/vrn02.dat: holds only 81 of the 123 "
                                    "values a game in progress needs; game 02 left out\n"));
  for (const char* file : {"INFO.TXT", "INFO.ANS", "INFO.BBS"}) {
    const std::string extension = std::string(file).substr(5);
    EXPECT_EQ(ReadBytes(dir.File(file)),
              WithoutGame(Expected("games." + (extension == "TXT"   ? std::string("txt")
                                               : extension == "ANS" ? std::string("ans")
                                                                    : std::string("bbs"))),
                          "Team Game 02"))
        << file;
  }
}

// A game file that is no file: a directory (or a link to a missing file) at its name counts as no
// file, as the existence test has it, and the sysop is told; a FIFO would hang the read, so it ends
// the run with a file error naming it, the old bulletins kept (and --check says the same).
TEST(InfoBulletin, GameFileThatIsNoFile) {
  for (const std::string what : {"is a directory", "is a link to a missing file"}) {
    SCOPED_TRACE(what);
#ifdef _WIN32
    if (what != "is a directory") continue;  // MinGW makes no symbolic link
#endif
    ScratchDir dir;
    Install(dir, InfoSetup{});
    std::filesystem::remove(dir.File("game/vrn02.dat"));
    if (what == "is a directory") {
      std::filesystem::create_directory(dir.File("game/vrn02.dat"));
    } else {
      std::filesystem::create_symlink("gone.dat", dir.File("game/vrn02.dat"));
    }
    const RunResult run = RunInfo(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string warning =
        "kol-vane: warning: " + dir.File("game/vrn02.dat") + ": " + what + "; game 02 left out\n";
    EXPECT_EQ(run.err, HostSeparators(warning));
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), WithoutGame(Expected("games.txt"), "Team Game 02"));
    const RunResult check = RunInfo(dir, {"--check", "-I"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, HostSeparators(warning));
  }
#ifndef _WIN32  // no FIFOs
  ScratchDir dir;
  Install(dir, InfoSetup{});
  std::filesystem::remove(dir.File("game/vrn02.dat"));
  ASSERT_EQ(mkfifo(dir.File("game/vrn02.dat").c_str(), 0644), 0);
  WriteBytes(dir.File("INFO.TXT"), "old bulletin");
  const std::string error = "kol-vane: " + dir.File("game/vrn02.dat") +
                            ": is a FIFO, not a regular file (from " + "KOL-VANE.CFG line 4)\n";
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{"-I"}, std::vector<std::string>{"--check", "-I"}}) {
    const RunResult run = RunInfo(dir, switches);
    EXPECT_EQ(run.status, 74) << switches.front();
    EXPECT_EQ(run.err, error) << switches.front();
  }
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), "old bulletin");
#endif
}

// The damage is a second line without a name, an empty file or an empty second line. Unlike a
// damaged game file, it ends the run. Status 65 is distinct from 66 for a missing VRN.CFG, 74 for
// an unwritable bulletin and 78 for a missing KOL-VANE.CFG.
TEST(InfoBulletin, DamagedWinnersFileEndsTheRunAndKeepsTheOldBulletins) {
  for (const char* winners : {"500,A\r\n300", "", "500,A\r\n\r\n"}) {
    ScratchDir dir;
    Install(dir, InfoSetup{});
    WriteBytes(dir.File("game/WINNERS.VRN"), winners);
    WriteBytes(dir.File("INFO.TXT"), "old bulletin");
    const RunResult run = RunInfo(dir);
    EXPECT_EQ(run.status, 65);
    const std::string named = "kol-vane: " + HostSeparators(dir.Path() + "/game/WINNERS.VRN: ");
    EXPECT_EQ(run.err.substr(0, named.size()), named) << run.err;
    EXPECT_TRUE(run.err.ends_with(" (from KOL-VANE.CFG line 4)\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), "old bulletin");
    EXPECT_EQ(dir.Entries(), (Names{"INFO.TXT", "KOL-VANE.CFG", "game"}));
  }
}

TEST(InfoBulletin, MissingWinnersFileLeavesEveryoneUnranked) {
  ScratchDir dir;
  InfoSetup setup;
  setup.flavours = "100";
  Install(dir, setup);
  std::filesystem::remove(dir.File("game/WINNERS.VRN"));
  const RunResult run = RunInfo(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bulletin = ReadBytes(dir.File("INFO.TXT"));
  // Every rank cell of a named player says none; the anonymous living keep their "?".
  std::size_t ranked = 0;
  // Moving on by one byte after a match keeps the search from finding it again. The borders in the
  // pattern tie it to the rank cell.
  for (std::size_t at = 0;
       (at = bulletin.find(platform::Utf8ToCp437("║ none │"), at)) != std::string::npos; ++at) {
    ++ranked;
  }
  EXPECT_EQ(ranked, 13u);
  // " none " is six characters, as wide as the rank it replaces, so the size stays that of the
  // ranked bulletin.
  EXPECT_EQ(bulletin.size(), Expected("games.txt").size());
}

TEST(InfoBulletin, MissingConfigurationFilesWriteNothing) {
  {
    ScratchDir dir;
    const RunResult run = RunInfo(dir);
    EXPECT_EQ(run.status, 78);
    EXPECT_TRUE(dir.Entries().empty());
  }
  {
    ScratchDir dir;
    Install(dir, InfoSetup{});
    std::filesystem::remove(dir.File("game/VRN.CFG"));
    WriteBytes(dir.File("INFO.TXT"), "old bulletin");
    // Both bulletins are asked for, and the missing VRN.CFG must stop them both: no RANK file
    // appears and the old INFO.TXT survives.
    const RunResult run = RunInfo(dir, {"-R", "-I"});
    EXPECT_EQ(run.status, 66);
    EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), "old bulletin");
    EXPECT_EQ(dir.Entries(), (Names{"INFO.TXT", "KOL-VANE.CFG", "game"}));
  }
}

TEST(InfoBulletin, UnwritableBulletinWritesNoneOfThem) {
  ScratchDir dir;
  InfoSetup setup;
  // No directory NOWHERE exists, so the ANSI file cannot be created. INFO.TXT could be written,
  // yet must keep its old content: the flavours are replaced together or not at all.
  setup.ansiName = "NOWHERE\\INFO.ANS";
  Install(dir, setup);
  WriteBytes(dir.File("INFO.TXT"), "old bulletin");
  const RunResult run = RunInfo(dir);
  EXPECT_EQ(run.status, 74);
  EXPECT_NE(run.err.find("NOWHERE"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), "old bulletin");
  EXPECT_EQ(dir.Entries(), (Names{"INFO.TXT", "KOL-VANE.CFG", "game"}));
}

TEST(InfoBulletin, SampleGameNightlyRun) {
  ScratchDir dir;
  dir.InstallSample();
  const RunResult run = RunInfo(dir, {"-R", "-I"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(dir.File("INFO.TXT")), Expected("sample.txt"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.ANS")), Expected("sample.ans"));
  EXPECT_EQ(ReadBytes(dir.File("INFO.BBS")), Expected("sample.bbs"));
  EXPECT_EQ(dir.Entries(), (Names{"GAME", "INFO.ANS", "INFO.BBS", "INFO.TXT", "KOL-VANE.CFG",
                                  "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"}));
}

#ifndef _WIN32
constexpr const char* kStrace = "/usr/bin/strace";

// The stat-family system calls of one -I run on a board of `games` game files (copies of the
// fixture's first), as strace counts them.
long StatCallsOfRun(int games) {
  ScratchDir dir;
  Install(dir, {});
  const std::string first = ReadBytes(dir.File("game/VRN01.DAT"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("game"))) {
    if (info::GameSlotOfName(entry.path().filename().string()) > 0) {
      std::filesystem::remove(entry.path());
    }
  }
  for (int slot = 1; slot <= games; ++slot) {
    WriteBytes(dir.File("game/" + info::GameFileName(slot)), first);
  }
  SetGameConfigLine(dir, 3, std::to_string(games));
  const std::string counts = dir.File("stat-calls");
  std::vector<std::string> command = {kStrace, "-f",  "-c", "-e", "trace=%stat,%lstat,%fstat",
                                      "-o",    counts};
  for (const std::string& part : KolVaneCommand()) command.push_back(part);
  command.emplace_back("-I");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.emplace_back("ASAN_OPTIONS=detect_leaks=0");  // the leak check cannot run under ptrace
  const RunResult run = SpawnAndWait(command, env, dir.Path(), "/dev/null");
  EXPECT_EQ(run.status, 0) << run.err;
  // The summary's last line: "100.00 seconds usecs/call calls [errors] total".
  std::istringstream summary(ReadBytes(counts));
  long calls = 0;
  for (std::string line; std::getline(summary, line);) {
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    if (word.size() >= 5 && word.back() == "total") calls = std::stol(word[3]);
  }
  return calls;
}

// A board of many games costs at most three look-ups a game file, not a dozen: the run's check
// of its files, the link rule's look at the file (the game directory's is taken once a run),
// and the open file's own; the name is found in the run's listing of the directory.
TEST(InfoBulletin, FewLookupsForEachGameFile) {
  if (!Emulator().empty() || !PathExists(kStrace)) GTEST_SKIP() << "needs strace on the host";
  const long few = StatCallsOfRun(10);
  const long many = StatCallsOfRun(70);
  ASSERT_GT(few, 0);
  EXPECT_LE(many - few, 3 * 60) << few << " stat calls for 10 game files, " << many << " for 70";
}
#endif

}  // namespace
}  // namespace kv::testing
