// Presents the screen grid on a real terminal (ncursesw), or nowhere when headless.
#pragma once

#include <string>

#include "platform/grid.h"

namespace kv::platform {

// Starts the terminal renderer when standard input and output are terminals of at least
// 80 x 25 (alternate screen, CP437 glyphs as Unicode, colours). Otherwise the program runs
// headless: the grid is still drawn into but never shown. Returns true when shown, with `grid`
// presented. Calling it again does nothing and returns the first answer.
bool StartScreen(const Grid& grid);

// True when standard input and output are both terminals, whatever their size or type.
bool OnATerminal();

// Why the last StartScreen runs headless, in a few words ("the terminal is 79 x 24, smaller
// than 80 x 25": columns by rows); empty while the grid is shown or before StartScreen.
std::string WhyNoScreen();

// Unit tests: with `headless` set, StartScreen never takes over the terminal the tests run in.
// Either way the next StartScreen decides afresh. Not for use while the grid is shown.
void SetHeadlessForTests(bool headless);

// True while the terminal renderer shows the grid.
bool ScreenIsShown();

// Sends what changed in the grid (and the cursor) to the terminal. Headless: nothing.
void PresentScreen(const Grid& grid);

// The pause between two frames of a growing window: short on a terminal, none headless.
void AnimationPause();

// How long ReadKey waits for a key before it looks after the screen (blinking, resizes).
constexpr int kKeyPollMilliseconds = 100;

// Called by ReadKey while no key comes: repaints after a resize, and blinks the cells with
// the blink bit in software (every half second the text and blanks in its background colour
// take turns), sending only those cells.
void ServiceScreenWhileWaiting(const Grid& grid);

// A key came: blinking text shows as text again from the next PresentScreen on.
void EndWaiting();

// Restores the terminal as it was before StartScreen. Safe to call more than once.
void StopScreen();

// Installs the handlers of every ending signal (EndingSignals: restore the terminal, remove
// pending temporary files, die of the signal) and of SIGWINCH (repaint), and ignores SIGXFSZ.
// Called once at start-up, before ncurses.
void InstallSignalHandlers();

}  // namespace kv::platform
