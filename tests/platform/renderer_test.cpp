// The terminal renderer and the keyboard on a pseudo-terminal: the bytes that go out (only
// changed cells, software blink, cursor shape) and the keys that come in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/primitives.h"
#include "screen/screen.h"

namespace kv::platform {
namespace {

// `body` runs in a child process whose terminal is an 80 x 25 pseudo-terminal of type
// tmux-256color; the test reads what it sends and types keys into it. The child can report
// through Report(), a pipe apart from the terminal.
class PtyProgram {
 public:
  explicit PtyProgram(const std::function<void(screen::Screen& screen, int reportFd)>& body) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(pipeFds[0]);
      setenv("TERM", "tmux-256color", 1);
      unsetenv("LANG");
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      int status = 0;
      Terminal terminal;
      Keyboard keyboard;
      screen::Screen screen(terminal, keyboard);
      try {
        InstallSignalHandlers();
        if (!screen::StartScreen(screen)) status = 3;
        if (status == 0) body(screen, pipeFds[1]);
      } catch (const ProgramEnd& end) {
        status = end.status;
      }
      screen::StopScreen(screen);
      _exit(status);
    }
    close(pipeFds[1]);
    report_ = pipeFds[0];
  }
  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(report_);
  }

  static void Report(int fd, const std::string& text) {
    std::string line = text + "\n";
    (void)!write(fd, line.data(), line.size());
  }

  // Everything the program sends until it has been quiet for `quiet`, or `limit` passed.
  std::string ReadOutput(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return output;
  }
  // Output until `needle` has been seen (or the timeout).
  std::string ReadUntil(const std::string& needle,
                        std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output.find(needle) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return output;
  }
  // The next line the child reported, or "" after the timeout.
  std::string NextReport(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fd{report_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      char c;
      if (read(report_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  void Type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = 0;
  int master_ = -1;
  int report_ = -1;
};

std::string Hex(const std::string& text) {
  std::string hex;
  for (unsigned char c : text) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", c);
    hex += digits;
  }
  return hex;
}

TEST(Renderer, KeysArriveAsDosKeyTexts) {
  PtyProgram program([](screen::Screen& screen, int report) {
    for (int i = 0; i < 13; ++i) PtyProgram::Report(report, Hex(screen::ReadKey(screen).Text()));
  });
  program.ReadOutput();
  struct Case {
    const char* typed;
    const char* keyText;  // hex
  } cases[] = {
      {"\033OA", "0048"},
      {"\033OB", "0050"},
      {"\033OD", "004B"},
      {"\033OC", "004D"},
      {"\033[1~", "0047"},
      {"\033[4~", "004F"},
      {"\033[2~", "0052"},
      {"\033[3~", "0053"},
      {"\033[Z", "000F"},
      {"\r", "0D"},
      {"\177", "08"},
      {"\xE2\x82\xAC\xC3\xA4", "84"},  // the euro sign has no CP437 code and is skipped
      {"\t", "09"},
  };
  for (const Case& c : cases) {
    program.Type(c.typed);
    EXPECT_EQ(program.NextReport(), c.keyText) << Hex(c.typed);
  }
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Renderer, EscapeAloneIsReadPromptly) {
  PtyProgram program([](screen::Screen& screen, int report) {
    PtyProgram::Report(report, Hex(screen::ReadKey(screen).Text()));
  });
  program.ReadOutput();
  const auto start = std::chrono::steady_clock::now();
  program.Type("\033");
  EXPECT_EQ(program.NextReport(std::chrono::seconds(2)), "1B");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Renderer, KeyWaitingLeavesTheKeyForReadKey) {
  PtyProgram program([](screen::Screen& screen, int report) {
    while (!screen::WaitForKey(screen, 100)) {
    }
    PtyProgram::Report(report, screen::KeyWaiting(screen) ? "waiting" : "gone");
    PtyProgram::Report(report, Hex(screen::ReadKey(screen).Text()));
  });
  program.ReadOutput();
  program.Type("z");
  EXPECT_EQ(program.NextReport(), "waiting");
  EXPECT_EQ(program.NextReport(), "7A");
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Renderer, OnlyChangedCellsAreSent) {
  PtyProgram program([](screen::Screen& screen, int) {
    screen::QFILL(screen, 1, 1, 25, 80, 176, 0x1F);
    screen::ReadKey(screen);
    screen::QTEXT(screen, 12, 40, "Q", 0x4E);
    screen::ReadKey(screen);
  });
  const std::string full = program.ReadOutput();
  EXPECT_NE(full.find("\033[?1049h"), std::string::npos);   // the alternate screen
  EXPECT_NE(full.find("\xE2\x96\x91"), std::string::npos);  // CP437 176 as a shade glyph
  EXPECT_GT(full.size(), 2000u);                            // the whole filled screen
  program.Type("k");
  const std::string change = program.ReadOutput();
  EXPECT_NE(change.find("\033[12;40H"), std::string::npos) << Hex(change);
  EXPECT_NE(change.find("Q"), std::string::npos);
  EXPECT_LT(change.size(), 48u) << Hex(change);
  program.Type("k");
  EXPECT_EQ(program.Wait(), 0);
}

// Everything the program sends during `duration`.
std::string ReadFor(PtyProgram& program, std::chrono::milliseconds duration) {
  return program.ReadOutput(duration, duration);
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

TEST(Renderer, BlinkingCellsBlinkInSoftwareWhileWaitingForAKey) {
  PtyProgram program([](screen::Screen& screen, int) {
    screen::QTEXT(screen, 5, 10, "BLINK", 0x8E);  // yellow on black, blinking
    screen::QTEXT(screen, 6, 10, "STILL", 0x0E);
    screen::ReadKey(screen);
  });
  const std::string shown = program.ReadUntil("STILL");
  EXPECT_NE(shown.find("BLINK"), std::string::npos);
  // Where the terminal has a blink attribute it is sent as well.
  EXPECT_TRUE(shown.find("\033[5m") != std::string::npos || shown.find(";5m") != std::string::npos)
      << Hex(shown);

  // Every half second the text and blanks take turns; only those five cells are sent.
  const std::string toggles = ReadFor(program, std::chrono::milliseconds(1700));
  const std::size_t count = Count(toggles, "\033[5;10H");
  EXPECT_GE(count, 2u) << Hex(toggles);
  EXPECT_LE(count, 4u) << Hex(toggles);
  EXPECT_GE(Count(toggles, "     "), 1u);
  EXPECT_GE(Count(toggles, "BLINK"), 1u);
  EXPECT_EQ(Count(toggles, "STILL"), 0u);
  EXPECT_LE(toggles.size(), 50 * count) << Hex(toggles);

  // A key: the text is shown again with the next screen.
  program.Type("x");
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Renderer, CursorShapeAndVisibilityFollowTheConsole) {
  PtyProgram program([](screen::Screen& screen, int) {
    ConsoleGoto(screen.grid, 10, 20);
    ConsoleCursor(screen.grid, true, CursorShape::Block);
    screen::ReadKey(screen);
    ConsoleCursor(screen.grid, true, CursorShape::LowBar);
    screen::ReadKey(screen);
    ConsoleCursor(screen.grid, false, CursorShape::LowBar);
    screen::ReadKey(screen);
  });
  const std::string block = program.ReadOutput();
  EXPECT_NE(block.find("\033[2 q"), std::string::npos) << Hex(block);
  EXPECT_NE(block.find("\033[10;20H"), std::string::npos) << Hex(block);
  program.Type("k");
  const std::string lowBar = program.ReadOutput();
  EXPECT_NE(lowBar.find("\033[4 q"), std::string::npos) << Hex(lowBar);
  program.Type("k");
  const std::string hidden = program.ReadOutput();
  EXPECT_NE(hidden.find("\033[?25l"), std::string::npos) << Hex(hidden);
  program.Type("k");
  const std::string ending = program.ReadOutput();
  EXPECT_NE(ending.find("\033[?1049l"), std::string::npos) << Hex(ending);  // normal screen
  EXPECT_NE(ending.find("\033[?25h"), std::string::npos) << Hex(ending);    // cursor back
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
}  // namespace kv::platform
