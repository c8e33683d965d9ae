// -C on a real terminal that cannot show its screen: no TERM, a TERM terminfo does not know,
// one that cannot move the cursor, a window smaller than 80 x 24. Each says what it found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

// Text without blanks and line ends: a message wrapped at the right edge (where tmux drops
// the blank it broke at) still reads as one.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    if (c != '\n' && c != ' ') squeezed += c;
  }
  return squeezed;
}

TmuxOptions WithoutVariable(const std::string& name) {
  TmuxOptions options;
  options.unset = {name};
  return options;
}

TmuxOptions WithVariable(const std::string& assignment) {
  TmuxOptions options;
  options.environment = {assignment};
  return options;
}

TmuxOptions OfSize(int columns, int rows) {
  TmuxOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

TEST(TerminalType, ConfigurationProgramSaysWhatKeepsItsScreenAway) {
  REQUIRE_TMUX();
  struct Case {
    std::string name;
    TmuxOptions options;
    std::string message;
  } cases[] = {
      {"TERM unset", WithoutVariable("TERM"),
       "kol-vane: -C cannot start: TERM is not set (it names the terminal type, such as xterm)"},
      {"TERM empty", WithVariable("TERM="),
       "kol-vane: -C cannot start: TERM is not set (it names the terminal type, such as xterm)"},
      {"TERM unknown", WithVariable("TERM=vt-nowhere"),
       "kol-vane: -C cannot start: TERM is 'vt-nowhere', a type terminfo does not know"},
      {"TERM without cursor addressing", WithVariable("TERM=dumb"),
       "kol-vane: -C cannot start: the terminal type 'dumb' cannot move the cursor"},
      {"79 x 25", OfSize(79, 25),
       "kol-vane: -C cannot start: the terminal is 79 x 25, smaller than 80 x 24"},
      {"132 x 23", OfSize(132, 23),
       "kol-vane: -C cannot start: the terminal is 132 x 23, smaller than 80 x 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.InstallSample();
    const std::string config = ReadBytes(dir.File("KOL-VANE.CFG"));
    TmuxSession tmux(dir.Path(), {"-C"}, c.options);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
    EXPECT_EQ(tmux.ExitStatus(), 64);
    const std::string shown = Squeezed(tmux.CapturePlain());
    EXPECT_NE(shown.find(Squeezed(c.message)), std::string::npos) << tmux.CapturePlain();
    // Said once, and nothing else was drawn.
    EXPECT_EQ(shown.find("kol-vane:"), shown.rfind("kol-vane:")) << tmux.CapturePlain();
    EXPECT_EQ(shown.find("Configuration"), std::string::npos) << tmux.CapturePlain();
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), config);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"GAME", "KOL-VANE.CFG"}));
  }
}

// The same terminal types do not hold up the jobs: they run headless and write every bulletin.
TEST(TerminalType, JobsRunHeadlessWithoutAUsableTerminal) {
  REQUIRE_TMUX();
  for (const TmuxOptions& options : {WithoutVariable("TERM"), WithVariable("TERM=vt-nowhere")}) {
    ScratchDir dir;
    dir.InstallSample();
    TmuxSession tmux(dir.Path(), {"-R", "-I"}, options);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
    EXPECT_EQ(tmux.ExitStatus(), 0) << tmux.CapturePlain();
    EXPECT_EQ(dir.Entries().size(), 8u);
  }
}

}  // namespace
}  // namespace kv::testing
