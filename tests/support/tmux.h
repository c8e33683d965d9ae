// Running the real kol-vane binary on a real terminal: a detached tmux session of exactly
// 80 x 25 on a private server, keys sent to it, and the screen read back as a person sees it,
// characters and colours.
//
//   kv::testing::TmuxSession tmux(dir.Path(), {"-C"});
//   ASSERT_TRUE(tmux.WaitForText("Configuration"));
//   tmux.SendKeys({"Down", "Enter"});
//   kv::testing::TerminalScreen screen = tmux.Screen();
//   EXPECT_EQ(screen.At(4, 7).foreground, 12);   // PC colour numbers
//   tmux.SendKeys({"Escape"});
//   ASSERT_TRUE(tmux.WaitForExit());
//   EXPECT_EQ(tmux.ExitStatus(), 0);
//
// Each session has its own tmux server (a private socket), so tests run in parallel; the
// destructor kills it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

extern char** environ;

namespace kv::testing {

// One cell of the captured screen. Colours are PC colour numbers (0 black, 1 blue, ... 7 light
// grey, 8-15 bright), -1 for the terminal's default; `foreground` already counts a bold base
// colour as its bright form, the way 8-colour terminals are driven.
struct TerminalCell {
  std::string text = " ";  // one character, UTF-8
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct TerminalScreen {
  std::vector<std::vector<TerminalCell>> cells;  // [row - 1][column - 1]

  // Cell (row, column), both 1-based.
  const TerminalCell& At(int row, int column) const { return cells[row - 1][column - 1]; }
  // The characters of a row from `first` to `last` (1-based, inclusive), UTF-8.
  std::string Text(int row, int first = 1, int last = 80) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += At(row, c).text;
    return text;
  }
  // The whole screen, rows joined with "\n".
  std::string AllText() const {
    std::string text;
    for (std::size_t r = 1; r <= cells.size(); ++r) {
      text += Text(static_cast<int>(r), 1, static_cast<int>(cells[r - 1].size()));
      text += "\n";
    }
    return text;
  }
};

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  // TERM inside the session: "tmux-256color" has 256 colours, "screen" only 8.
  std::string term = "tmux-256color";
  // "NAME=value" for the program; LANG, LC_ALL and LC_CTYPE are unset unless given here, as
  // under cron or a bare SSH session.
  std::vector<std::string> environment;
  // Names of variables the program must not have at all (TERM, to run it without one).
  std::vector<std::string> unset;
  // Runs the program under libfaketime with this FAKETIME value (for example "+0 x10", a
  // clock ten times as fast, monotonic clock included).
  std::string fakeTime;
  // "NAME=value" for the program alone, not for the shell that starts it: a preloaded library
  // that should see only the program's own file operations (the fault injector).
  std::vector<std::string> programEnvironment;
  // The program the pane runs with the session's arguments: kol-vane, or another one that
  // puts something on the terminal (cat showing a bulletin).
#ifdef KV_BINARY
  std::string program = KV_BINARY;
#else
  std::string program;
#endif
};

namespace tmux_detail {

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs a command, waits, and returns its standard output.
inline std::string Run(const std::vector<std::string>& arguments, int* status = nullptr) {
  ScratchDir streams;
  const std::string outPath = streams.File("out");
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int result = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    result = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (status != nullptr) *status = result;
  return ReadBytes(outPath);
}

// PC colour number of an ANSI colour number 0-15.
inline int PcColourOfAnsi(int ansi) {
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPc[ansi & 7] + (ansi & 8);
}

inline std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

struct Pen {
  int foreground = -1;  // ANSI numbering here
  int background = -1;
  bool bold = false, blink = false, reverse = false;
};

inline void ApplySgr(const std::string& parameters, Pen& pen) {
  std::vector<int> codes;
  std::stringstream in(parameters);
  std::string part;
  while (std::getline(in, part, ';')) codes.push_back(part.empty() ? 0 : std::stoi(part));
  if (codes.empty()) codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      pen = Pen{};
    } else if (c == 1) {
      pen.bold = true;
    } else if (c == 5) {
      pen.blink = true;
    } else if (c == 7) {
      pen.reverse = true;
    } else if (c == 22) {
      pen.bold = false;
    } else if (c == 25) {
      pen.blink = false;
    } else if (c == 27) {
      pen.reverse = false;
    } else if (c >= 30 && c <= 37) {
      pen.foreground = c - 30;
    } else if (c == 39) {
      pen.foreground = -1;
    } else if (c >= 40 && c <= 47) {
      pen.background = c - 40;
    } else if (c == 49) {
      pen.background = -1;
    } else if (c >= 90 && c <= 97) {
      pen.foreground = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      pen.background = c - 100 + 8;
    } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? pen.foreground : pen.background) = codes[i + 2];
      i += 2;
    }
  }
}

// Parses `capture-pane -e -p` output into cells.
inline TerminalScreen ParseCapture(const std::string& capture, int rows, int columns) {
  TerminalScreen screen;
  Pen pen;
  std::vector<TerminalCell> row;
  auto finishRow = [&]() {
    row.resize(columns);
    screen.cells.push_back(row);
    row.clear();
  };
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      finishRow();
      ++i;
    } else if (c == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      }
      i = end + 1;
    } else if (c == 0x1B) {
      i += 2;  // another escape (a character set switch): nothing on the screen
    } else {
      const std::size_t n = Utf8Length(c);
      TerminalCell cell;
      cell.text = capture.substr(i, n);
      int foreground = pen.foreground;
      if (foreground >= 0 && foreground < 8 && pen.bold) foreground += 8;
      cell.foreground = foreground < 0    ? -1
                        : foreground < 16 ? PcColourOfAnsi(foreground)
                                          : foreground;
      cell.background = pen.background < 0    ? -1
                        : pen.background < 16 ? PcColourOfAnsi(pen.background)
                                              : pen.background;
      cell.bold = pen.bold;
      cell.blink = pen.blink;
      cell.reverse = pen.reverse;
      row.push_back(cell);
      i += n;
    }
  }
  if (!row.empty()) finishRow();
  screen.cells.resize(rows, std::vector<TerminalCell>(columns));
  return screen;
}

}  // namespace tmux_detail

// True when tmux can be run here; tests that need it skip otherwise.
inline bool TmuxAvailable() {
  int status = -1;
  tmux_detail::Run({"tmux", "-V"}, &status);
  return status == 0;
}

// First statement of a test that needs tmux: skips the test where there is none.
#define REQUIRE_TMUX() \
  if (!::kv::testing::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed"

// The unit tests' binary reads terminal captures but starts no program (tests/CMakeLists.txt).
#ifdef KV_BINARY
class TmuxSession {
 public:
  // Starts the program (KV_BINARY unless the options name another) with `arguments` in
  // `directory`, inside a fresh tmux server.
  TmuxSession(const std::string& directory, const std::vector<std::string>& arguments,
              const TmuxOptions& options = {})
      : rows_(options.rows), columns_(options.columns) {
    // A private server on a socket in the control directory: parallel tests never meet, and
    // nothing is left behind.
    socket_ = Control("tmux.sock");
    using tmux_detail::ShellQuoted;
    // Ctrl-C and Ctrl-\ reach the whole foreground group: the shell around the program stays.
    std::string script = "trap : INT QUIT TERM HUP\n";
    script += "unset LANG LC_ALL LC_CTYPE LANGUAGE\n";
    for (const std::string& assignment : options.environment) {
      const std::size_t eq = assignment.find('=');
      script += "export " + assignment.substr(0, eq) + "=" +
                ShellQuoted(assignment.substr(eq + 1)) + "\n";
    }
    if (!options.fakeTime.empty()) {
      script += "export LD_PRELOAD=" + ShellQuoted(FakeTimeLibrary()) + "\n";
      script += "export FAKETIME=" + ShellQuoted(options.fakeTime) + "\n";
      script += "export ASAN_OPTIONS=verify_asan_link_order=0\n";
    }
    for (const std::string& name : options.unset) script += "unset " + name + "\n";
    script += "cd " + ShellQuoted(directory) + " || exit 1\n";
    // The inner shell notes its own process id and becomes the program.
    std::string command = "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + ShellQuoted(Control("pid"));
    if (!options.programEnvironment.empty()) {
      command += " env";  // env execs the program in its place: the process id stays
      for (const std::string& assignment : options.programEnvironment) {
        command += " " + ShellQuoted(assignment);
      }
    }
    command += " " + ShellQuoted(options.program);
    for (const std::string& a : arguments) command += " " + ShellQuoted(a);
    script += command + "\n";
    script += "echo $? > " + ShellQuoted(Control("status.new")) + "\n";
    // From here on a hang-up (the server killed) ends the shell too.
    script += "trap - INT QUIT TERM HUP\n";
    script += "unset LD_PRELOAD\n";
    // How the terminal was left, and whatever typed-ahead input the program left unread.
    script += "stty -a > " + ShellQuoted(Control("stty")) + " 2>&1\n";
    script += "stty -icanon min 0 time 3; head -c 64 > " + ShellQuoted(Control("typeahead")) +
              "; stty icanon\n";
    script +=
        "mv " + ShellQuoted(Control("status.new")) + " " + ShellQuoted(Control("status")) + "\n";
    // The pane stays as the program left it (cursor included) until the session ends; the
    // loop also ends once the test's control directory is gone, should no hang-up come.
    script += "while [ -d " + ShellQuoted(control_.Path()) + " ]; do sleep 1; done\n";
    WriteBytes(Control("run.sh"), script);

    std::string config = "set -g default-terminal " + ShellQuoted(options.term) + "\n";
    config += "set -g status off\nset -g remain-on-exit on\nset -g escape-time 10\n";
    WriteBytes(Control("tmux.conf"), config);

    Tmux({"-f", Control("tmux.conf"), "new-session", "-d", "-s", "kv", "-x",
          std::to_string(columns_), "-y", std::to_string(rows_), "/bin/sh", Control("run.sh")});
  }

  ~TmuxSession() { Tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("Up", "Enter", "Escape", "BTab", "C-c") or single characters.
  void SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys", "-t", "kv"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Tmux(arguments);
  }
  // Text typed as it is (UTF-8), no key names.
  void SendText(const std::string& text) { Tmux({"send-keys", "-t", "kv", "-l", text}); }
  // Bytes as they are, whatever encoding they are in (or none), in one go.
  void SendBytes(const std::string& bytes) {
    std::vector<std::string> arguments = {"send-keys", "-t", "kv", "-H"};
    for (unsigned char byte : bytes) {
      static const char* const kDigits = "0123456789abcdef";
      arguments.push_back({kDigits[byte >> 4], kDigits[byte & 15]});
    }
    Tmux(arguments);
  }

  // The screen as plain text, one line per row (trailing blanks trimmed by tmux).
  std::string CapturePlain() { return Tmux({"capture-pane", "-p", "-t", "kv"}); }
  // The screen with its SGR colour sequences, as `capture-pane -e -p` gives it.
  // Trailing blanks are kept (-N): they carry background colours.
  std::string CaptureEscapes() { return Tmux({"capture-pane", "-e", "-N", "-p", "-t", "kv"}); }
  TerminalScreen Screen() { return tmux_detail::ParseCapture(CaptureEscapes(), rows_, columns_); }

  // Polls the screen until `text` (UTF-8) appears on it; false after the timeout.
  bool WaitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PollUntil([&] { return CapturePlain().find(text) != std::string::npos; }, timeout);
  }
  // Polls until `text` is no longer on the screen.
  bool WaitForTextGone(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PollUntil([&] { return CapturePlain().find(text) == std::string::npos; }, timeout);
  }

  // Waits until the program has ended and the terminal checks after it are done.
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PollUntil([&] { return PathExists(Control("status")); }, timeout);
  }
  // The program's exit status (128 + n when signal n ended it); -1 while it runs.
  int ExitStatus() {
    const std::string text = ReadBytes(Control("status"));
    return text.empty() ? -1 : std::stoi(text);
  }
  // `stty -a` of the terminal right after the program ended.
  std::string TerminalModesAfterExit() { return ReadBytes(Control("stty")); }
  // Input that was still unread in the terminal when the program ended.
  std::string TypeAheadAfterExit() { return ReadBytes(Control("typeahead")); }

  // The program's process id, once it has started; 0 before.
  pid_t ProgramPid() {
    PollUntil([&] { return !ReadBytes(Control("pid")).empty(); }, std::chrono::seconds(5));
    const std::string text = ReadBytes(Control("pid"));
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
  }
  void Signal(int signal) {
    const pid_t pid = ProgramPid();
    if (pid > 0) kill(pid, signal);
  }

  // A tmux format of the pane, for example "#{alternate_on}" or "#{cursor_flag}".
  std::string PaneFormat(const std::string& format) {
    std::string value = Tmux({"display-message", "-p", "-t", "kv", format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Resizes the session's window (the program gets SIGWINCH).
  void Resize(int columns, int rows) {
    Tmux({"resize-window", "-t", "kv", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    columns_ = columns;
    rows_ = rows;
  }

 private:
  std::string Control(const std::string& name) const { return control_.File(name); }

  std::string Tmux(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"tmux", "-u", "-S", socket_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return tmux_detail::Run(command);
  }

  template <typename Predicate>
  static bool PollUntil(Predicate done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  ScratchDir control_;
  std::string socket_;
  int rows_;
  int columns_;
};

#endif  // KV_BINARY

}  // namespace kv::testing
