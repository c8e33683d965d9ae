// The ranking bulletins through the real binary: whole files compared byte for byte.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

const char* const kFakeTime = "2026-06-21 13:45:00";

std::string DataFile(const std::string& name) {
  return ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/ranking/data/" + name);
}

// Box-drawing test texts are written in UTF-8 here and compared as the CP437 the files hold.
std::string Cp(const std::string& utf8) {
  return platform::Utf8ToCp437(utf8);
}

// One installation: KOL-VANE.CFG in the directory, the game's files in GAME.
struct GameSetup {
  std::string sysop = "Jane Q. Sysop";
  std::string gameDirectory = "GAME";
  std::string flavours = "111";
  std::string codeSet = "1";
  std::string asciiName = "RANK.TXT";
  std::string ansiName = "RANK.ANS";
  std::string codedName = "RANK.BBS";
  std::vector<std::string> colours = kDefaultColourLines;
  std::string rankStep = "100";
  std::string threshold = "100";
  std::string reset = "5000";
  int gameConfigLines = 35;
  bool winnersPresent = true;
  std::string winners = "500,A\r\n50,B\r\n300,C\r\n100,D\r\n";
};

void Install(const ScratchDir& dir, const GameSetup& s) {
  const ConfigFile config =
      ConfigWith({s.sysop, "", s.gameDirectory, s.flavours, s.codeSet, s.asciiName, "INFO.TXT",
                  s.ansiName, "INFO.ANS", s.codedName, "INFO.BBS"},
                 s.colours);
  WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());

  std::filesystem::create_directory(dir.File("game"));
  std::vector<std::string> game;
  for (int line = 1; line <= s.gameConfigLines; ++line) {
    switch (line) {
      case 3:
        game.push_back("6");
        break;
      case 16:
        game.push_back("N");
        break;
      case 29:
        game.push_back(s.rankStep);
        break;
      case 30:
        game.push_back(s.threshold);
        break;
      case 35:
        game.push_back(s.reset);
        break;
      default:
        game.push_back(std::to_string(line * 7 % 13));
        break;
    }
  }
  WriteBytes(dir.File("game/VRN.CFG"), CrLfLines(game));
  if (s.winnersPresent) WriteBytes(dir.File("game/WINNERS.VRN"), s.winners);
}

RunResult RunRanking(const ScratchDir& dir, std::vector<std::string> extra = {},
                     const std::string& time = kFakeTime) {
  std::vector<std::string> arguments = {"-R"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  RunOptions options;
  options.fakeTime = time;
  return RunKolVane(dir.Path(), arguments, options);
}

// The ASCII bulletin of the default GameSetup, written out by hand.
std::vector<std::string> ThresholdBulletinLines(const std::string& timeText) {
  return {
      Cp(" ╔═════════════════════════════════════════════════════════════════════════╗"),
      Cp(" ║        Vek Kol-Vane Terra Vorn Ranking Utility V2.20  (Freeware)        ║"),
      Cp(" ║                             Jane Q. Sysop                               ║"),
      Cp(" ╠═════╤═════════════════════════╤════════╤════════════════════════════════╣"),
      Cp(" ║     │ Player's Name           │ Points │  Official Military Rank        ║"),
      Cp(" ╠═════╪═════════════════════════╪════════╪════════════════════════════════╣"),
      Cp(" ║  1  │ A                       │   500  │  Sergeant                      ║"),
      Cp(" ║  3  │ C                       │   300  │  Lance Corporal                ║"),
      Cp(" ║  4  │ D                       │   100  │  Private                       ║"),
      Cp(" ╠═════╧═════════════════════════╧════════╧════════════════════════════════╣"),
      Cp(" ║             Bulletin Last Updated on 06-21-2026 at ") + timeText +
          Cp("             ║"),
      Cp(" ║        Vek Development Group  Vek BBS: (555) 555-0142 HST V.32bis       ║"),
      Cp(" ╚═════════════════════════════════════════════════════════════════════════╝"),
      Cp("                 ■ The Rankings Will Be Reset At 5000 points ■"),
  };
}

TEST(RankingBulletin, HandWrittenAsciiBulletinWithThresholdAndTimeTexts) {
  // B is below the threshold but still uses up number 2; D equals it and is listed. The faked
  // clock runs on from the time given, so the seconds that must not round up to the next minute
  // leave room for a slow start (under an emulator, seconds).
  struct Case {
    const char* time;
    const char* text;
  };
  for (const Case& c :
       {Case{"2026-06-21 13:45:00", "1:45 PM "}, Case{"2026-06-21 00:07:00", "12:07 AM"},
        Case{"2026-06-21 12:00:45", "12:00 PM"}, Case{"2026-06-21 09:05:00", "9:05 AM "},
        Case{"2026-06-21 23:59:00", "11:59 PM"}}) {
    ScratchDir dir;
    GameSetup setup;
    setup.flavours = "100";
    Install(dir, setup);
    RunResult run = RunRanking(dir, {}, c.time);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("RANK.TXT"))), ThresholdBulletinLines(c.text))
        << c.time;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "RANK.TXT", "game"}));
  }
}

TEST(RankingBulletin, SampleGameInAllThreeFlavours) {
  ScratchDir dir;
  dir.InstallSample();
  RunResult run = RunRanking(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(dir.File("RANKING.ANS")), DataFile("sample.ans"));
  EXPECT_EQ(ReadBytes(dir.File("RANKING.BBS")), DataFile("sample.bbs"));
  EXPECT_EQ(ReadBytes(dir.File("RANKING.TXT")), DataFile("sample.txt"));
}

// Names that try to inject codes, in a colour table whose every pair differs in foreground
// and background, so a mixed-up element shows.
GameSetup InjectionSetup() {
  GameSetup s;
  s.sysop = "[Vek] @Sysop@";  // the sysop's own text is written as configured
  s.colours = kDefaultColourLines;
  const int backgrounds[10] = {1, 3, 0, 0, 0, 4, 2, 5, 6, 7};
  for (int pair = 0; pair < 10; ++pair) s.colours[2 * pair + 1] = std::to_string(backgrounds[pair]);
  s.threshold = "0";
  s.winners = std::string("900,\"EVIL\x1b[2J\x1b[5mBOB\"\r\n") +
              "800,@HANGUP@\r\n"
              "700,\"[hangup] [dos]\"\r\n"
              "600,\"X\x01\x06[1F\x0b\x18Y\x7fZ\"\r\n"
              "500,ABCDEFGHIJKLMNOPQRSTUVW@\r\n"         // 24th character meets the next code
              "400,ABCDEFGHIJKLMNOPQRSTUVW[hangup]\r\n"  // cut inside a Maximus token
              "300,@X4F @PAUSE@\r\n"
              "200,\"\x8fSA [\x99"
              "BERG]\"\r\n";
  return s;
}

TEST(RankingBulletin, EveryCodeSetAndInjectedNames) {
  struct Case {
    const char* codeSet;
    const char* golden;
  };
  for (const Case& c :
       {Case{"1", "codes_wildcat.bbs"}, Case{"2", "codes_remote_access.bbs"},
        Case{"3", "codes_maximus.bbs"}, Case{"4", "codes_pcboard.bbs"}, Case{"0", "codes_none.bbs"},
        Case{"7", "codes_none.bbs"}, Case{"2.6", "codes_maximus.bbs"}}) {
    ScratchDir dir;
    GameSetup setup = InjectionSetup();
    setup.codeSet = c.codeSet;
    Install(dir, setup);
    RunResult run = RunRanking(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("RANK.BBS")), DataFile(c.golden)) << c.codeSet;
    // The other flavours do not depend on the code set.
    EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), DataFile("codes.ans")) << c.codeSet;
    EXPECT_EQ(ReadBytes(dir.File("RANK.TXT")), DataFile("codes.txt")) << c.codeSet;
  }
}

// A blinking element, the players' names in blinking light red on blue: each code set writes it
// as the attribute byte holds it (@CC@, @XCC), and in ANSI every switch resets first, so nothing
// after the names blinks. A blinking information element leaves this bulletin as it was.
TEST(RankingBulletin, BlinkingElement) {
  GameSetup setup;
  setup.colours[2 * 7] = "28";
  setup.colours[2 * 7 + 1] = "1";
  for (auto [codeSet, golden] :
       {std::pair{"1", "blinking_wildcat.bbs"}, std::pair{"4", "blinking_pcboard.bbs"}}) {
    ScratchDir dir;
    setup.codeSet = codeSet;
    Install(dir, setup);
    ASSERT_EQ(RunRanking(dir).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("RANK.BBS")), DataFile(golden)) << codeSet;
    EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), DataFile("blinking.ans")) << codeSet;
  }

  GameSetup plain;
  ScratchDir before;
  Install(before, plain);
  ASSERT_EQ(RunRanking(before).status, 0);
  plain.colours[2 * 16] = "20";
  ScratchDir after;
  Install(after, plain);
  ASSERT_EQ(RunRanking(after).status, 0);
  for (const char* file : {"RANK.ANS", "RANK.BBS", "RANK.TXT"}) {
    EXPECT_EQ(ReadBytes(after.File(file)), ReadBytes(before.File(file))) << file;
  }
}

// --code-set chooses the CODED flavour's code set for the run, whatever line 6 holds, and
// leaves KOL-VANE.CFG as it is; the sets only the option names have their own expected files,
// with a name that tries their codes.
TEST(RankingBulletin, CodeSetOption) {
  struct Case {
    const char* name;
    const char* golden;
    bool pipeName;
  };
  for (const Case& c :
       {Case{"wildcat", "codes_wildcat.bbs", false}, Case{"ra", "codes_remote_access.bbs", false},
        Case{"maximus", "codes_maximus.bbs", false}, Case{"pcboard", "codes_pcboard.bbs", false},
        Case{"synchronet", "codes_synchronet.bbs", true}, Case{"pipe", "codes_pipe.bbs", true}}) {
    ScratchDir dir;
    GameSetup setup = InjectionSetup();
    setup.codeSet = "3";  // Maximus: the option wins over it
    if (c.pipeName) setup.winners += "150,\"|04PIPE|16 \x01RSYNC|PA\"\r\n";
    Install(dir, setup);
    const std::string config = ReadBytes(dir.File("KOL-VANE.CFG"));
    RunResult run = RunRanking(dir, {std::string("--code-set=") + c.name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("RANK.BBS")), DataFile(c.golden)) << c.name;
    if (!c.pipeName) {
      EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), DataFile("codes.ans")) << c.name;
      EXPECT_EQ(ReadBytes(dir.File("RANK.TXT")), DataFile("codes.txt")) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), config);
  }
}

// The name cells of a bulletin, found between the Player's Name switch and the Outline switch.
std::vector<std::string> NameCells(const std::string& bulletin, const std::string& nameSwitch,
                                   const std::string& outlineSwitch) {
  std::vector<std::string> cells;
  const std::string open = "\xB3" + nameSwitch + " ";
  const std::string close = outlineSwitch + "\xB3";
  for (const std::string& line : SplitCrLfLines(bulletin)) {
    const std::size_t start = line.find(open);
    if (start == std::string::npos || line.find(Cp(" Player's Name")) != std::string::npos) {
      continue;
    }
    const std::size_t end = line.find(close, start + open.size());
    if (end != std::string::npos)
      cells.push_back(line.substr(start + open.size(), end - start - open.size()));
  }
  return cells;
}

// Independently of the golden files: nothing of a name can start a code in any flavour.
TEST(RankingBulletin, NoNameCellHoldsAnythingThatStartsACode) {
  struct Case {
    const char* codeSet;
    const char* file;
    std::string nameSwitch;
    std::string outlineSwitch;
  };
  const std::vector<Case> cases = {
      {"1", "RANK.TXT", "", ""},
      {"1", "RANK.ANS", "\x1b[0;45;1;36m", "\x1b[0;44;1;30m"},
      {"1", "RANK.BBS", "@5B@", "@18@"},
      {"2", "RANK.BBS", "\x06[5B", "\x06[18"},
      {"3", "RANK.BBS", "[LIGHTCYAN on MAGENTA]", "[DARKGRAY on BLUE]"},
      {"4", "RANK.BBS", "@X5B", "@X18"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    GameSetup setup = InjectionSetup();
    setup.codeSet = c.codeSet;
    Install(dir, setup);
    ASSERT_EQ(RunRanking(dir).status, 0);
    const std::vector<std::string> cells =
        NameCells(ReadBytes(dir.File(c.file)), c.nameSwitch, c.outlineSwitch);
    ASSERT_EQ(cells.size(), 8u) << c.file << " " << c.codeSet;
    const bool maximus = std::string(c.codeSet) == "3" && std::string(c.file) == "RANK.BBS";
    for (const std::string& cell : cells) {
      std::size_t shown = 0;
      for (std::size_t i = 0; i < cell.size(); ++i, ++shown) {
        const auto code = static_cast<unsigned char>(cell[i]);
        EXPECT_FALSE(code < 32 || code == 127) << cell;
        EXPECT_NE(cell[i], '@') << cell;
        if (maximus && cell[i] == '[') {
          ASSERT_LT(i + 1, cell.size()) << "lone [ at the end of " << cell;
          EXPECT_EQ(cell[i + 1], '[') << cell;
          ++i;
        }
      }
      EXPECT_EQ(shown, 24u) << "the cell keeps its width: " << cell;
    }
  }
}

TEST(RankingBulletin, RankingNumbersAndPointsWiderThanTheirFields) {
  ScratchDir dir;
  GameSetup setup;
  setup.flavours = "100";
  setup.threshold = "-1000";
  setup.winners.clear();
  for (int i = 1; i <= 998; ++i) setup.winners += "-5000,LEFT OUT\r\n";
  setup.winners += "10000,TOP\r\n-1000,BOTTOM\r\n9999,NINES\r\n-999,MINUS\r\n";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir).status, 0);
  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("RANK.TXT")));
  ASSERT_EQ(lines.size(), 6u + 4u + 5u);
  EXPECT_EQ(lines[6],
            Cp(" ║999  │ Top                     │  %10000  │  85 Star General               ║"));
  EXPECT_EQ(lines[7],
            Cp(" ║%1000  │ Bottom                  │  %-1000  │  Civilian                      ║"));
  EXPECT_EQ(lines[8],
            Cp(" ║%1001  │ Nines                   │  9999  │  84 Star General               ║"));
  EXPECT_EQ(lines[9],
            Cp(" ║%1002  │ Minus                   │  -999  │  Civilian                      ║"));
}

TEST(RankingBulletin, PointsValuesAndNamesAsTheGameWritesThem) {
  ScratchDir dir;
  GameSetup setup;
  setup.flavours = "100";
  setup.threshold = "0";
  setup.winners =
      "  250,\"Smith, John\"  \r\n"  // blanks around a quoted value are passed over
      "240,Smith, John\r\n"          // without quotes the comma splits the name, and the
      "ORPHAN\r\n"                   // rest shifts by one value: (" John", "ORPHAN")
      "199.5,NED\r\n"                // shown rounded, titled as it is
      "abc,NOT A NUMBER\r\n"
      "12.5,\"TWO\r\nLINES\"\r\n"  // a line end inside quotes belongs to the name
      "0,ZERO\x1a";
  Install(dir, setup);
  RunResult run = RunRanking(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("RANK.TXT")));
  ASSERT_GT(lines.size(), 11u);
  const std::vector<std::string> players(lines.begin() + 6, lines.end() - 5);
  EXPECT_EQ(players,
            (std::vector<std::string>{
                Cp(" ║  1  │ Smith, John             │   250  │  Private First Class           ║"),
                Cp(" ║  2  │ Smith                   │   240  │  Private First Class           ║"),
                Cp(" ║  3  │ Orphan                  │     0  │  Civilian                      ║"),
                Cp(" ║  4  │ Ned                     │   200  │  Private                       ║"),
                Cp(" ║  5  │ Not A number            │     0  │  Civilian                      ║"),
                Cp(" ║  6  │ Two??lines              │    12  │  Civilian                      ║"),
                Cp(" ║  7  │ Zero                    │     0  │  Civilian                      ║"),
            }));
}

TEST(RankingBulletin, WinnersFileEndingsGiveTheSameBulletin) {
  for (const char* ending : {"\r\n", "", "\r\n\x1a", "\x1a",
                             "\r\n\x1a"
                             "garbage after the end"}) {
    ScratchDir dir;
    GameSetup setup;
    setup.flavours = "100";
    setup.winners = std::string("500,A\r\n50,B\r\n300,C\r\n100,D") + ending;
    Install(dir, setup);
    RunResult run = RunRanking(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("RANK.TXT"))), ThresholdBulletinLines("1:45 PM "));
  }
}

TEST(RankingBulletin, GameVersion23EndsWithTheBoxAndNeedsOnly30Lines) {
  ScratchDir dir;
  GameSetup setup = InjectionSetup();
  setup.codeSet = "3";
  setup.gameConfigLines = 30;
  Install(dir, setup);
  RunResult run = RunRanking(dir, {"-23"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The same bulletins without the reset line.
  for (auto [file, golden] : {std::pair{"RANK.TXT", "codes.txt"},
                              {"RANK.ANS", "codes.ans"},
                              {"RANK.BBS", "codes_maximus.bbs"}}) {
    std::vector<std::string> expected = SplitCrLfLines(DataFile(golden));
    const bool coded = std::string(file) == "RANK.BBS";
    expected.erase(expected.end() - (coded ? 2 : 1));
    EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File(file))), expected) << file;
  }
}

TEST(RankingBulletin, SysopLineCentring) {
  struct Case {
    std::string sysop;
    std::string line;
  };
  const std::string name72(72, 'N');
  const std::vector<Case> cases = {
      {"Jane Q. Sysop",
       Cp(" ║") + std::string(29, ' ') + "Jane Q. Sysop" + std::string(31, ' ') + Cp("║")},
      {"Even", Cp(" ║") + std::string(34, ' ') + "Even" + std::string(35, ' ') + Cp("║")},
      {"", Cp(" ║") + std::string(73, ' ') + Cp("║")},
      {name72, Cp(" ║") + name72 + " " + Cp("║")},
      {name72 + "N", Cp(" ║") + name72 + "N" + Cp("║")},
      {name72 + "NNNNN", Cp(" ║") + name72 + "N" + Cp("║")},  // cut to the box
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    GameSetup setup;
    setup.sysop = c.sysop;
    setup.flavours = "110";
    Install(dir, setup);
    ASSERT_EQ(RunRanking(dir).status, 0);
    EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("RANK.TXT")))[2], c.line) << c.sysop;
  }
  // The blanks before the name are in Header & Footer, the name and the rest in Sysop's Name.
  ScratchDir dir;
  GameSetup setup;
  setup.sysop = "";
  setup.flavours = "010";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir).status, 0);
  EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("RANK.ANS")))[2],
            Cp(" ║") + "\x1b[40;1;32m" + std::string(36, ' ') + "\x1b[40;0;32m" +
                std::string(37, ' ') + "\x1b[40;1;30m" + Cp("║"));
}

TEST(RankingBulletin, NoListedPlayerLeavesTheTableEmpty) {
  ScratchDir dir;
  GameSetup setup;
  setup.flavours = "100";
  setup.threshold = "1000";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir).status, 0);
  std::vector<std::string> expected = ThresholdBulletinLines("1:45 PM ");
  expected.erase(expected.begin() + 6, expected.begin() + 9);
  EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("RANK.TXT"))), expected);
}

TEST(RankingBulletin, FlavourSelectionAndFileNames) {
  struct Case {
    std::string flavours;
    std::vector<std::string> arguments;
    std::vector<std::string> written;  // besides KOL-VANE.CFG and game
  };
  const std::vector<Case> cases = {
      {"111", {}, {"RANK.ANS", "RANK.BBS", "RANK.TXT"}},
      {"01", {}, {"RANK.ANS"}},
      {"1", {}, {"RANK.TXT"}},
      {"", {}, {}},
      {"0x1", {}, {"RANK.BBS"}},
      {"000", {"-Aa.txt", "-Nsub\\b.ans", "/kc.bbs"}, {"A.TXT", "C.BBS", "sub"}},
      {"111", {"-Nother.ans"}, {"OTHER.ANS", "RANK.BBS", "RANK.TXT"}},
      {"111", {"-A", "-N"}, {"RANK.ANS", "RANK.BBS", "RANK.TXT"}},  // empty names are not given
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    GameSetup setup;
    setup.flavours = c.flavours;
    Install(dir, setup);
    RunResult run = RunRanking(dir, c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = c.written;
    expected.insert(expected.end(), {"KOL-VANE.CFG", "game"});
    if (std::find(expected.begin(), expected.end(), "sub") == expected.end())
      expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected) << c.flavours;
    for (const std::string& name : c.written) {
      if (name == "sub") continue;
      const std::string flavour = name.substr(name.size() - 3);
      EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File(name))).size(), flavour == "BBS" ? 15u : 14u)
          << name;
    }
  }
  // The ANSI file given on the command line went into the subdirectory.
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  GameSetup setup;
  setup.flavours = "000";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir, {"-Nsub\\b.ans"}).status, 0);
  EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("sub/B.ANS"))).size(), 14u);
}

// An empty name and a name of blanks (what the defaults hold) both mean: no such bulletin.
TEST(RankingBulletin, FlavourOnWithAnEmptyOrBlankNameIsSkipped) {
  ScratchDir dir;
  GameSetup setup;
  setup.ansiName = "";
  setup.codedName = "   ";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir).status, 0);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "RANK.TXT", "game"}));
}

TEST(RankingBulletin, ThreeEqualNamesLeaveTheAsciiBulletin) {
  ScratchDir dir;
  GameSetup setup;
  setup.asciiName = setup.ansiName = setup.codedName = "SAME.TXT";
  Install(dir, setup);
  ASSERT_EQ(RunRanking(dir).status, 0);
  EXPECT_EQ(SplitCrLfLines(ReadBytes(dir.File("SAME.TXT"))), ThresholdBulletinLines("1:45 PM "));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "SAME.TXT", "game"}));
}

// The job skips its passes and keeps its status; the warning says nothing was written.
TEST(RankingBulletin, MissingWinnersFileWritesNothing) {
  ScratchDir dir;
  GameSetup setup;
  setup.winnersPresent = false;
  Install(dir, setup);
  WriteBytes(dir.File("RANK.TXT"), "old bulletin\r\n");
  RunResult run = RunRanking(dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "kol-vane: warning: " + HostSeparators(dir.File("game/WINNERS.VRN")) +
                         ": not found (in the game directory of KOL-VANE.CFG line 4): no ranking "
                         "bulletin written, the old ones are left as they are\n");
  EXPECT_EQ(ReadBytes(dir.File("RANK.TXT")), "old bulletin\r\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "RANK.TXT", "game"}));
}

TEST(RankingBulletin, MissingInstallationFilesEndBeforeAnyBulletin) {
  {
    ScratchDir dir;
    RunResult run = RunRanking(dir);
    EXPECT_EQ(run.status, 78);
    EXPECT_TRUE(dir.Entries().empty());
  }
  {
    ScratchDir dir;
    Install(dir, GameSetup{});
    std::filesystem::remove(dir.File("game/VRN.CFG"));
    RunResult run = RunRanking(dir, {"-Nx.ans", "-I"});
    EXPECT_EQ(run.status, 66);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "game"}));
  }
}

// A file shorter than its format ends the run with status 65, and the old bulletins stay.
TEST(RankingBulletin, ShortFilesAreReadErrors) {
  struct Case {
    const char* what;
    GameSetup setup;
    std::vector<std::string> arguments;
    std::string message;  // part of the one-line report
  };
  auto with = [](auto change) {
    GameSetup s;
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"VRN.CFG of 34 lines", with([](GameSetup& s) { s.gameConfigLines = 34; }), {}, "VRN.CFG"},
      {"VRN.CFG of 29 lines with -23",
       with([](GameSetup& s) { s.gameConfigLines = 29; }),
       {"-23"},
       "VRN.CFG"},
      {"empty winners file", with([](GameSetup& s) { s.winners = ""; }), {}, "WINNERS.VRN"},
      {"winners file of blanks", with([](GameSetup& s) { s.winners = "   "; }), {}, "WINNERS.VRN"},
      {"record without a name",
       with([](GameSetup& s) { s.winners = "500,A\r\n50"; }),
       {},
       "WINNERS.VRN"},
      {"empty line after the last record",
       with([](GameSetup& s) { s.winners = "500,A\r\n\r\n"; }),
       {},
       "WINNERS.VRN"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Install(dir, c.setup);
    WriteBytes(dir.File("RANK.ANS"), "old bulletin\r\n");
    RunResult run = RunRanking(dir, c.arguments);
    EXPECT_EQ(run.status, 65) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), "old bulletin\r\n") << c.what;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "RANK.ANS", "game"}))
        << c.what;
  }
  ScratchDir dir;
  Install(dir, GameSetup{});
  WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines({" 22", "Sysop", "", "GAME", "111", "1", "A"}));
  RunResult run = RunRanking(dir);
  EXPECT_EQ(run.status, 65);
  EXPECT_NE(run.err.find("KOL-VANE.CFG"), std::string::npos) << run.err;
}

// A write that fails half-way (here: the file size limit, the same error path as a full disk,
// and one that holds for root too) leaves the old bulletin and no temporary file.
TEST(RankingBulletin, FailedWriteKeepsTheOldBulletin) {
  ScratchDir dir;
  GameSetup setup;
  setup.winners.clear();
  for (int i = 0; i < 200; ++i) setup.winners += "500,A PLAYER\r\n";
  Install(dir, setup);
  const std::string old = "the old bulletin\r\n";
  WriteBytes(dir.File("RANK.ANS"), old);

#ifdef _WIN32
  // No file size limit here; a reader holding the bulletin open, sharing nothing, makes the
  // replacing fail instead (the full disk is the Windows back end's own test, disk_faults_test).
  const HANDLE reader =
      CreateFileW(std::filesystem::path(dir.File("RANK.ANS")).wstring().c_str(), GENERIC_READ, 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  RunResult run = RunRanking(dir);
  CloseHandle(reader);
#else
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limited = saved;
  limited.rlim_cur = 8192;
  signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails with EFBIG instead of killing
  setrlimit(RLIMIT_FSIZE, &limited);
  RunResult run = RunRanking(dir);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
#endif

  EXPECT_EQ(run.status, 74) << run.err;
  EXPECT_EQ(run.err.rfind("kol-vane: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("RANK.ANS"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), old);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "RANK.ANS", "game"}));
}

TEST(RankingBulletin, UncreatableBulletinEndsWithAFileError) {
  ScratchDir dir;
  Install(dir, GameSetup{});
  RunResult run = RunRanking(dir, {"-Nnowhere\\rank.ans"});
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"KOL-VANE.CFG", "game"}));
}

TEST(RankingBulletin, UnwritableDirectoryKeepsTheOldBulletin) {
#ifdef _WIN32
  GTEST_SKIP() << "a directory's permission bits are POSIX's";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
#endif
  ScratchDir dir;
  Install(dir, GameSetup{});
  std::filesystem::create_directory(dir.File("locked"));
  WriteBytes(dir.File("locked/RANK.ANS"), "old\r\n");
  std::filesystem::permissions(
      dir.File("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  RunResult run = RunRanking(dir, {"-Nlocked\\rank.ans"});
  std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(ReadBytes(dir.File("locked/RANK.ANS")), "old\r\n");
  std::vector<std::string> inside;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("locked"))) {
    inside.push_back(e.path().filename().string());
  }
  EXPECT_EQ(inside, std::vector<std::string>{"RANK.ANS"});
}

}  // namespace
}  // namespace kv::testing
