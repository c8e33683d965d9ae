// Presents the screen grid on a real terminal (the host's: terminal_host.h), or nowhere when
// headless.
#pragma once

#include <memory>
#include <string>

#include "platform/grid.h"

namespace kv::platform {

// What a Terminal keeps (what was sent to the host), in terminal.cpp only.
struct TerminalState;
class TerminalHost;

// Whether a Terminal may take over the terminal the program runs in.
enum class TerminalUse {
  Interactive,  // when standard input and output are a terminal large enough (Start)
  Headless,     // never: the grid is drawn into and shown nowhere, wherever the program runs
};

// What a run does with a terminal one row short of the grid (80 x 24, the size PuTTY and
// xterm open at).
enum class ShortTerminal {
  Refused,   // runs headless, as on any terminal smaller than the grid
  LastRows,  // shows rows 2 to 25, with the characters of row 1 laid over row 2 (-C)
};

// The fewest rows a terminal must have to show the grid: 25, or 24 with LastRows where this
// host can show it so.
int FewestRows(ShortTerminal shortTerminal);

// The terminal renderer and everything it keeps between two presents: what was sent, the
// terminal's colours and cursor, the blink. One at a time may be shown: a host has one
// terminal. Its end gives the terminal back, as Stop does.
class Terminal {
 public:
  // On the host's own terminal.
  explicit Terminal(TerminalUse use = TerminalUse::Interactive);
  // On `host` (a test's), interactive.
  explicit Terminal(std::unique_ptr<TerminalHost> host);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Starts showing when standard input and output are terminals of at least 80 x 25, or of
  // 80 x FewestRows(shortTerminal) (alternate screen, CP437 glyphs as Unicode, colours).
  // Otherwise the program runs headless: the grid is still drawn into but never shown.
  // Returns true when shown, with `grid` presented. Calling it again does nothing and returns
  // the first answer.
  bool Start(const Grid& grid, ShortTerminal shortTerminal = ShortTerminal::Refused);

  // True while the grid is shown.
  bool Shown() const;

  // Why Start runs headless, in a few words ("the terminal is 79 x 24, smaller than 80 x 25":
  // columns by rows); empty while the grid is shown or before Start.
  const std::string& WhyNoScreen() const;

  // Sends what changed in the grid (and the cursor) to the terminal. Headless: nothing.
  void Present(const Grid& grid);

  // The pause between two frames of a growing window: short on a terminal, none headless.
  void AnimationPause() const;

  // Called while no key comes: repaints after a resize, and blinks the cells with the blink
  // bit in software (every half second the text and blanks in its background colour take
  // turns), sending only those cells.
  void ServiceWhileWaiting(const Grid& grid);

  // A key came: blinking text shows as text again from the next Present on.
  void EndWaiting();

  // Restores the terminal as it was before Start; the grid is not shown again. Safe to call
  // more than once.
  void Stop();

  // The host's calls, for the keyboard that reads this terminal's keys.
  TerminalHost& Host() const { return *host_; }

 private:
  std::unique_ptr<TerminalHost> host_;
  std::unique_ptr<TerminalState> state_;
};

// True when standard input and output are both terminals, whatever their size or type.
bool OnATerminal();

// How long ReadKey waits for a key before it looks after the screen (blinking, resizes).
constexpr int kKeyPollMilliseconds = 100;

// Installs the handlers of every ending signal (EndingSignals: restore the terminal, remove
// pending temporary files, die of the signal) and of SIGWINCH (repaint), and ignores SIGXFSZ.
// Called once at start-up, before ncurses.
void InstallSignalHandlers();

}  // namespace kv::platform
