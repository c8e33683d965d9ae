// The message screen shared by the help window and the two error screens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_output.h"
#include "screen/screen.h"

namespace kv::shell {

struct MessageLine {
  int row;        // window row
  int column;     // window column; 0 means centred (WindowPrintCentred)
  int attribute;  // TextAttr value
  std::string text;
};

struct MessageScreenLayout {
  int topRow;
  int height;
  int width;
  int titleColumn;
  int noticeColumn;
  bool showVersion;
};

// Steps 1 to 4 of the message screen: the backdrop and the framed window with its title line
// and body, both left open.
void DrawMessageScreen(screen::Screen& screen, const MessageScreenLayout& layout,
                       const std::vector<MessageLine>& body);

// The inner rows of the top window as plain text lines (right-trimmed, UTF-8), for a run
// without a terminal; none without a window.
std::vector<std::string> WindowTextLines(const screen::Screen& screen);
// Those lines on standard error, as an error.
void PrintWindowText(const screen::Screen& screen);

// Backdrop, framed window with the title line and the body, a 60-second countdown, then both
// windows removed again.
void MessageScreen(screen::Screen& screen, const MessageScreenLayout& layout,
                   const std::vector<MessageLine>& body);

// Returns when a key is waiting (it stays unread) or when more than `seconds` whole seconds
// have passed; writes the countdown on the bottom border of the top window.
void CountdownWait(screen::Screen& screen, int seconds);

// The help window, for a command line without -C, -R or -I; the key that ends it is taken, as
// the program ends after it. `reason`, when not empty, is the line that says why the run fails
// all the same. Headless it prints `reason` and then the console help instead, noting a
// failure to write in `output`. Returns what is still to be said once the terminal is given
// back: `reason` after the window, nothing headless.
std::string ShowHelpScreen(screen::Screen& screen, platform::StandardOutput& output,
                           const std::string& reason = "");
MessageScreenLayout HelpScreenLayout();
std::vector<MessageLine> HelpScreenBody();

}  // namespace kv::shell
