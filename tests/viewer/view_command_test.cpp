// kol-vane --view through the real binary: on a terminal (tmux at 80 x 25), through a pipe, as
// plain text, and as a second check of the writers: every flavour and code set of the sample's
// bulletins shows cell for cell what the ANSI bulletin shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/bulletin_runs.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

const char* const kCodeSets[] = {"wildcat", "ra", "maximus", "pcboard", "synchronet", "pipe"};

struct Bulletin {
  const char* name;
  const char* ansi;
  const char* ascii;
  const char* coded;
};
const Bulletin kBulletins[] = {{"ranking", "RANKING.ANS", "RANKING.TXT", "RANKING.BBS"},
                               {"active-games", "INFO.ANS", "INFO.TXT", "INFO.BBS"}};

// What --view writes through a pipe, read back by the tests' terminal reader.
ShownRows Viewed(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  const RunResult run = RunBoard(dir, arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return TerminalRows(run.out);
}

// The row that stands for a pause line.
std::vector<ShownCell> PauseMarker() {
  std::vector<ShownCell> row;
  for (int i = 0; i < 10; ++i) row.push_back({"\xe2\x94\x80", 8, 0, false});
  for (char c : std::string(" pause ")) row.push_back({std::string(1, c), 8, 0, false});
  for (int i = 0; i < 10; ++i) row.push_back({"\xe2\x94\x80", 8, 0, false});
  return row;
}

// The same characters in light grey on black.
ShownRows Uncoloured(ShownRows rows) {
  for (auto& row : rows) {
    for (ShownCell& cell : row) cell = {cell.text, 7, 0, false};
  }
  return rows;
}

// The sample's colours and three random tables; each code set in turn writes the CODED
// bulletins, and the viewer's cells of every bulletin are compared with the ANSI bulletin's.
TEST(ViewCommand, EveryFlavourAndCodeSetShowsWhatTheAnsiBulletinShows) {
  const std::vector<std::vector<std::string>> tables = {
      {}, RandomColourTable(11), RandomColourTable(12), RandomColourTable(13)};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    ScratchDir dir;
    dir.InstallSample();
    SetColourTable(dir, tables[t]);
    for (const char* codeSet : kCodeSets) {
      SCOPED_TRACE("colour table " + std::to_string(t) + ", code set " + codeSet);
      ASSERT_EQ(RunBoard(dir, {"-R", "-I", std::string("--code-set=") + codeSet}).status, 0);
      for (const Bulletin& b : kBulletins) {
        SCOPED_TRACE(b.name);
        // The ANSI bulletin as a terminal shows it, and as the viewer does.
        const ShownRows ansi = BulletinRows(ReadBytes(dir.File(b.ansi)));
        ASSERT_GT(ansi.size(), 10u);
        const ShownRows viewedAnsi = Viewed(dir, {"--view", b.ansi});
        EXPECT_EQ(FirstDifference(viewedAnsi, ansi), "");

        ShownRows coded = Viewed(dir, {"--view", b.coded, std::string("--code-set=") + codeSet});
        ASSERT_EQ(coded.size(), ansi.size() + 1);
        EXPECT_EQ(FirstDifference({coded.back()}, {PauseMarker()}), "") << "the pause line";
        coded.pop_back();
        EXPECT_EQ(FirstDifference(coded, ansi), "");

        // The plain text has the same characters, but for the information bulletin's title, whose
        // blanks the plain flavour places on its own.
        ShownRows ascii = Viewed(dir, {"--view", b.ascii, std::string("--code-set=") + codeSet});
        ShownRows expected = Uncoloured(ansi);
        if (std::string(b.name) == "active-games") {
          ASSERT_EQ(RowTexts(ascii)[1].substr(0, 3 + 12), "\xe2\x95\x91" + std::string(12, ' '));
          ascii[1] = expected[1];
        }
        EXPECT_EQ(FirstDifference(ascii, expected), "");
      }
    }
  }
}

// Tables with blinking foregrounds, coloured backgrounds (the Outlines' too), the colour screen's
// corners and the sample's light magenta: every cell of the ANSI bulletin as a terminal shows it,
// and of every flavour and code set as the viewer shows it, is in the colours the table gives its
// element, with nothing carried over from the switch before.
TEST(ViewCommand, EveryCellInTheColoursTheSysopChose) {
  ScratchDir markers;
  markers.InstallSample();
  SetColourTable(markers, MarkerColourTable());
  ASSERT_EQ(RunBoard(markers, {"-R", "-I"}).status, 0);
  // The sample's own table: lines 13 to 62.
  std::vector<std::string> sampleColours =
      SplitCrLfLines(ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG"));
  ASSERT_GE(sampleColours.size(), 62u);
  sampleColours = {sampleColours.begin() + 12, sampleColours.begin() + 62};

  const std::vector<std::vector<std::string>> tables = {
      sampleColours,
      RandomColourTable(31, {.blinking = true, .colouredOutlines = true}),
      RandomColourTable(32, {.blinking = true}),
      RandomColourTable(33, {.colouredOutlines = true}),
      CornerColourTable(),
  };
  for (std::size_t t = 0; t < tables.size(); ++t) {
    ScratchDir dir;
    dir.InstallSample();
    SetColourTable(dir, tables[t]);
    for (const char* codeSet : kCodeSets) {
      SCOPED_TRACE("colour table " + std::to_string(t) + ", code set " + codeSet);
      ASSERT_EQ(RunBoard(dir, {"-R", "-I", std::string("--code-set=") + codeSet}).status, 0);
      for (const Bulletin& b : kBulletins) {
        SCOPED_TRACE(b.name);
        const ShownRows expected =
            RowsInTable(BulletinRows(ReadBytes(markers.File(b.ansi))), tables[t]);
        ASSERT_GT(expected.size(), 10u);
        if (t == 0 && codeSet == kCodeSets[0]) {
          // A cell of no pair is in a fixed colour on black: the highlights, and the first
          // margin blank in the screen's own light grey.
          for (const auto& row : BulletinRows(ReadBytes(markers.File(b.ansi)))) {
            for (const ShownCell& cell : row) {
              if (cell.blink) continue;
              EXPECT_EQ(cell.background, 0) << cell.text;
              EXPECT_TRUE(cell.foreground == 12 || cell.foreground == 14 || cell.foreground == 10 ||
                          cell.foreground == 2 || cell.foreground == 7)
                  << cell.foreground;
            }
          }
        }
        if (codeSet == kCodeSets[0]) {
          EXPECT_EQ(FirstDifference(BulletinRows(ReadBytes(dir.File(b.ansi))), expected), "")
              << "the ANSI bulletin on a terminal";
          EXPECT_EQ(FirstDifference(Viewed(dir, {"--view", b.ansi}), expected), "")
              << "the ANSI bulletin in the viewer";
          ShownRows ascii = Viewed(dir, {"--view", b.ascii});
          ShownRows plain = Uncoloured(expected);
          if (std::string(b.name) == "active-games") ascii[1] = plain[1];  // its own blanks
          EXPECT_EQ(FirstDifference(ascii, plain), "") << "the ASCII bulletin";
        }
        ShownRows coded = Viewed(dir, {"--view", b.coded, std::string("--code-set=") + codeSet});
        ASSERT_EQ(coded.size(), expected.size() + 1);
        coded.pop_back();  // the pause line
        EXPECT_EQ(FirstDifference(coded, expected), "") << "the CODED bulletin in the viewer";
      }
    }
  }
}

// Without --code-set the viewer reads line 6 of KOL-VANE.CFG; without the file, ANSI only.
TEST(ViewCommand, CodeSetOfTheConfigurationFile) {
  ScratchDir dir;
  dir.InstallSample();  // line 6: 1, Wildcat
  ASSERT_EQ(RunBoard(dir, {"-R"}).status, 0);
  const ShownRows ansi = BulletinRows(ReadBytes(dir.File("RANKING.ANS")));
  ShownRows coded = Viewed(dir, {"--view", "RANKING.BBS"});
  coded.pop_back();
  EXPECT_EQ(FirstDifference(coded, ansi), "");

  // Another code set's codes are characters, never colours.
  const std::vector<std::string> asPipe =
      RowTexts(Viewed(dir, {"--view", "RANKING.BBS", "--code-set=pipe"}));
  EXPECT_EQ(asPipe[0].substr(0, 8), " @08@\xe2\x95\x94") << asPipe[0];
  EXPECT_EQ(asPipe.back(), "@PAUSE@");

  // Line 6 is all the viewer reads: a file that ends after it still names the code set.
  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("KOL-VANE.CFG")));
  WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines({lines.begin(), lines.begin() + 6}));
  ShownRows fromSixLines = Viewed(dir, {"--view", "RANKING.BBS"});
  fromSixLines.pop_back();
  EXPECT_EQ(FirstDifference(fromSixLines, ansi), "");
  WriteBytes(dir.File("KOL-VANE.CFG"), CrLfLines({lines.begin(), lines.begin() + 5}));
  const RunResult cut = RunBoard(dir, {"--view", "RANKING.BBS"});
  EXPECT_EQ(cut.status, 65);
  EXPECT_EQ(cut.err, "kol-vane: " + dir.Path() + "/KOL-VANE.CFG: fewer than 6 lines\n");
  EXPECT_EQ(cut.out, "");

  std::filesystem::remove(dir.File("KOL-VANE.CFG"));
  const std::vector<std::string> none = RowTexts(Viewed(dir, {"--view", "RANKING.BBS"}));
  EXPECT_EQ(none.back(), "@PAUSE@");
  EXPECT_EQ(FirstDifference(Viewed(dir, {"--view", "RANKING.ANS"}), ansi), "");
}

TEST(ViewCommand, PlainTextIsTheAsciiBulletinInUtf8) {
  ScratchDir dir;
  dir.InstallSample();
  ASSERT_EQ(RunBoard(dir, {"-R", "-I"}).status, 0);
  for (const Bulletin& b : kBulletins) {
    std::string ascii = ReadBytes(dir.File(b.ascii));
    for (std::size_t at; (at = ascii.find('\r')) != std::string::npos;) ascii.erase(at, 1);
    ascii = platform::Cp437ToUtf8(ascii, true);
    const RunResult run = RunBoard(dir, {"--plain", "--view", b.ascii});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == ascii) << b.name << ":\n" << run.out;
    const RunResult coded = RunBoard(dir, {"--view=" + std::string(b.coded), "--plain"});
    ASSERT_EQ(coded.status, 0) << coded.err;
    EXPECT_EQ(coded.out.find('\x1b'), std::string::npos);
    EXPECT_NE(coded.out.find("\n\xe2\x94\x80"), std::string::npos) << "the pause marker";
  }
}

TEST(ViewCommand, RefusalsAndFilesThatCannotBeRead) {
  ScratchDir dir;
  dir.InstallSample();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--view", "NOPE.ANS"},
       74,
       "kol-vane: " + dir.Path() + "/NOPE.ANS: No such file or directory (from --view)\n"},
      {{"--view", "GAME"}, 74, "kol-vane: " + dir.Path() + "/GAME: Is a directory (from --view)\n"},
      // A name typed in another case than the disk has it: the status of a missing file, and
      // the name meant.
      {{"--view", "kol-vane.cfg"},
       74,
       "kol-vane: " + dir.Path() +
           "/kol-vane.cfg: No such file or directory (from --view); did you mean KOL-VANE.CFG?\n"},
      {{"--view", "game/vrn.cfg"},
       74,
       "kol-vane: " + dir.Path() +
           "/game/vrn.cfg: No such file or directory (from --view); did you mean GAME/VRN.CFG?\n"},
      {{"--view", "KOL-VANE.CFG", "-R"},
       64,
       "kol-vane: --view shows a bulletin and runs no switch; give the switches a run of their "
       "own\n"},
      {{"--plain", "-R"}, 64, "kol-vane: option '--plain' goes with --view, not with -R\n"},
      // What only the bulletin jobs read is a slip beside --view, as their switches are.
      {{"--view", "KOL-VANE.CFG", "--top=3"},
       64,
       "kol-vane: option '--top=3' goes with -R, not with --view\n"},
      {{"--view", "KOL-VANE.CFG", "--json-ranking=X"},
       64,
       "kol-vane: option '--json-ranking=X' goes with -R, not with --view\n"},
      {{"--view", "KOL-VANE.CFG", "--ascii-ranking=X"},
       64,
       "kol-vane: option '--ascii-ranking=X' goes with -R, not with --view\n"},
      {{"--view", "KOL-VANE.CFG", "--check"},
       64,
       "kol-vane: option '--check' goes with -R and -I, not with --view\n"},
      {{"--view", "KOL-VANE.CFG", "--code-set=mystic"},
       64,
       "kol-vane: unknown code set 'mystic'; the code sets are wildcat, ra, maximus, pcboard, "
       "synchronet and pipe\n"},
      {{"--view"}, 64, "kol-vane: option '--view' needs a value: --view=FILE\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunBoard(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
    EXPECT_EQ(run.out, "");
  }
}

TEST(ViewCommand, PagesOnATerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.InstallSample();
  ASSERT_EQ(RunBoard(dir, {"-I"}).status, 0);
  const ShownRows ansi = BulletinRows(ReadBytes(dir.File("INFO.ANS")));
  ASSERT_GT(ansi.size(), 24u + 10u);

  TmuxSession tmux(dir.Path(), {"--view", "INFO.BBS"});
  ASSERT_TRUE(tmux.WaitForText("INFO.BBS  rows 1-24"));
  // The screen's rows against the bulletin's, `first` at the top.
  auto expectPage = [&](std::size_t first) {
    const TerminalScreen screen = tmux.Screen();
    for (std::size_t r = 0; r < 24 && first + r < ansi.size(); ++r) {
      std::vector<ShownCell> row;
      for (std::size_t c = 0; c < ansi[first + r].size(); ++c) {
        const TerminalCell& cell = screen.At(static_cast<int>(r + 1), static_cast<int>(c + 1));
        row.push_back({cell.text, cell.foreground < 0 ? 7 : cell.foreground,
                       cell.background < 0 ? 0 : cell.background, cell.blink});
      }
      EXPECT_EQ(FirstDifference({row}, {ansi[first + r]}), "") << "screen row " << r + 1;
    }
    const TerminalCell& status = screen.At(25, 2);
    EXPECT_EQ(status.foreground, 0);
    EXPECT_EQ(status.background, 7);
  };
  expectPage(0);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");

  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("rows 25-"));
  expectPage(24);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("rows 26-"));
  expectPage(25);
  // Paged to the end, the pause line shows as its marker, dim.
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("(end)"));
  const TerminalScreen screen = tmux.Screen();
  int markerRow = 0;
  for (int r = 1; r <= 24; ++r) {
    if (screen.Text(r, 11, 17) == " pause ") markerRow = r;
  }
  ASSERT_GT(markerRow, 0) << tmux.CapturePlain();
  EXPECT_EQ(screen.At(markerRow, 1).foreground, 8);
  EXPECT_EQ(screen.At(markerRow, 1).text, "\xe2\x94\x80");

  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
}

TEST(ViewCommand, EnterAndSpaceEndAtTheLastPage) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.InstallSample();
  WriteBytes(dir.File("short.ans"), "\x1b[1;33mone\r\ntwo\r\n");
  for (const char* key : {"Enter", "Space"}) {
    TmuxSession tmux(dir.Path(), {"--view", "short.ans"});
    ASSERT_TRUE(tmux.WaitForText("(end)"));
    const TerminalScreen screen = tmux.Screen();
    EXPECT_EQ(screen.Text(1, 1, 3), "one");
    EXPECT_EQ(screen.At(2, 1).foreground, 14);
    tmux.SendKeys({key});
    ASSERT_TRUE(tmux.WaitForExit()) << key;
    EXPECT_EQ(tmux.ExitStatus(), 0);
  }
}

// A FIFO may keep the viewer waiting for its data; the keys that end the viewer still end it,
// whether a writer holds the FIFO open or none has come yet.
TEST(ViewCommand, QuitsWhileAFifoHasNoData) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "a writer that writes nothing" : "no writer");
    ScratchDir dir;
    dir.InstallSample();
    const std::string fifo = dir.File("LIVE.ANS");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Open for reading and writing, the test holds a writer's end without waiting for a reader.
    const int held = writer ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    TmuxSession tmux(dir.Path(), {"--view", "LIVE.ANS"});
    // The pager has the screen (the alternate screen is on) while the file gives nothing.
    for (int tries = 0; tries < 100 && tmux.PaneFormat("#{alternate_on}") != "1"; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
    tmux.SendKeys({"q"});
    EXPECT_TRUE(tmux.WaitForExit(std::chrono::seconds(5)));
    EXPECT_EQ(tmux.ExitStatus(), 0);
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    if (held >= 0) close(held);
  }
}

}  // namespace
}  // namespace kv::testing
