/*
 * Shows a framed message over a full-screen backdrop until a key is pressed or a countdown runs
 * out. MessageScreen draws both windows, waits and removes them; the key that ended the wait is
 * left for the caller, and ShowHelpScreen takes it. When no screen can be started, ShowHelpScreen
 * writes console help instead. WindowTextLines goes the other way and reads a drawn window's text
 * back from the grid, so it has to run while that window is open.
 */
#include "shell/message_screen.h"

#include <chrono>

#include "platform/cp437.h"
#include "platform/grid.h"
#include "platform/standard_output.h"
#include "screen/window.h"
#include "shell/conventions.h"
#include "shell/help.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

using screen::TextAttr;
using screen::WindowPrint;

// The clock's starting point is arbitrary, so only the difference between two results means
// anything.
long long MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Leaves two windows open, the backdrop and the message on top of it; the caller has to remove
// both.
void DrawMessageScreen(screen::Screen& screen, const MessageScreenLayout& layout,
                       const std::vector<MessageLine>& body) {
  screen::OpenWindow(screen, 1, 1, 25, 80, TextAttr(15, 7), screen::Border::None,
                     screen::Shadow::None, screen::Grow::No);
  screen::OpenWindow(screen, layout.topRow, 5, layout.height, layout.width, TextAttr(15, 1),
                     screen::Border::Double, screen::Shadow::Right, screen::Grow::Yes);

  const int lightRed = TextAttr(12, 1);
  const int yellow = TextAttr(14, 1);
  // The four pieces join without a gap in columns 2 to 13, so changing the length of one means
  // moving those after it.
  WindowPrint(screen, 1, 2, "Vek K", lightRed);
  WindowPrint(screen, 1, 7, "ol-", yellow);
  WindowPrint(screen, 1, 10, "V", lightRed);
  WindowPrint(screen, 1, 11, "ane", yellow);
  std::string title = "  Terra Vorn Ranking/Info Utility ";
  if (layout.showVersion) title += ProgramVersion;
  WindowPrint(screen, 1, layout.titleColumn, title, TextAttr(15, 1));
  WindowPrint(screen, 1, layout.noticeColumn, MakerNotice, yellow);

  for (const MessageLine& line : body) {
    // Column 0 is no position but the mark for a centred line.
    if (line.column == 0) {
      screen::WindowPrintCentred(screen, line.row, line.text, line.attribute);
    } else {
      WindowPrint(screen, line.row, line.column, line.text, line.attribute);
    }
  }
}

std::vector<std::string> WindowTextLines(const screen::Screen& screen) {
  std::vector<std::string> lines;
  if (screen.windows.count == 0) return lines;
  // The count itself is the index of the topmost window, so the records are numbered from 1.
  const screen::WindowRecord& w = screen.windows.records[screen.windows.count];
  // The bounds leave out the frame: a window at row 3 with height 21 is read from row 4 to row 22.
  for (int row = w.topRow + 1; row < w.topRow + w.height - 1; ++row) {
    std::string line;
    // The inner column next to the border is always blank; the text starts after it.
    for (int column = w.leftColumn + 2; column < w.leftColumn + w.width - 1; ++column) {
      line += static_cast<char>(platform::CellAt(screen.grid, row, column).ch);
    }
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The cells hold one code page 437 byte each; the conversion comes last, when the rows are
  // complete and trimmed.
  for (std::string& line : lines) line = platform::Cp437ToUtf8(line);
  return lines;
}

void PrintWindowText(const screen::Screen& screen) {
  if (screen.windows.count == 0) return;
  for (const std::string& line : WindowTextLines(screen)) {
    platform::WriteDiagnostic(platform::Severity::Error, line);
  }
  platform::FlushStream(platform::Stream::Error);
}

void MessageScreen(screen::Screen& screen, const MessageScreenLayout& layout,
                   const std::vector<MessageLine>& body) {
  DrawMessageScreen(screen, layout, body);
  CountdownWait(screen, 60);
  // One removal for each window that DrawMessageScreen opened.
  screen::RemoveWindow(screen);
  screen::RemoveWindow(screen);
}

void CountdownWait(screen::Screen& screen, int seconds) {
  // A monotonic clock: the time of day may jump (midnight, a clock adjustment).
  const long long start = MonotonicMilliseconds();
  for (;;) {
    // Tested before anything is drawn, so a key that is already waiting ends the countdown at
    // once. It is not taken here.
    if (screen::KeyWaiting(screen)) return;
    const long long elapsedMs = MonotonicMilliseconds() - start;
    const long long elapsed = elapsedMs / 1000;
    // With 60 seconds the prompt counts from 60 down to 0, and the wait ends when 61 whole seconds
    // have passed.
    const std::string prompt =
        "[Press a Key or Wait " + RightAligned(seconds - elapsed, 2) + " Seconds]";
    screen::WindowTitle(screen, screen::TitlePosition::BottomCentre, prompt);
    if (elapsed > seconds) return;
    // Nobody is there to see a countdown without a terminal.
    if (!screen::ScreenIsShown(screen)) return;
    screen::PresentScreen(screen);  // only what changed goes out
    // Sleeps only to the next full second, so delays do not add up: at 2300 ms it waits 700 ms. A
    // key ends the loop at its next pass.
    screen::WaitForKey(screen, static_cast<int>(1000 - elapsedMs % 1000));
  }
}

MessageScreenLayout HelpScreenLayout() {
  return {3, 21, 71, 14, 56, true};
}

// Rows 6 and 18 have no entry and stay blank as separators between the groups.
std::vector<MessageLine> HelpScreenBody() {
  const int white = TextAttr(15, 1);
  return {
      {3, 2, white, " Kol-Vane must be run with Command Line Parameters.  Here is a"},
      {4, 2, white, " short summary of the main Parameters and switches available."},
      {5, 2, white, " NOTE - Options may use a slash (/) or a dash (-)"},
      {7, 2, white, " /C - Runs the internal Configuration program. MUST RUN ALONE!"},
      {8, 2, white, " /R - Runs the Terra Vorn Ranking Utility"},
      {9, 2, white, " /I - Runs the Terra Vorn Active Game Info. Screens Utility"},
      {10, 2, white, " /Afilename.ext - Writes the ASCII Ranking Bulletin to filename.ext"},
      {11, 2, white, " /Sfilename.ext - Writes the ASCII Info Bulletin to filename.ext"},
      {12, 2, white, " /Nfilename.ext - Writes the ANSI Ranking Bulletin to filename.ext"},
      {13, 2, white, " /Zfilename.ext - Writes the ANSI Info Bulletin to filename.ext"},
      {14, 2, white, " /Kfilename.ext - Writes the CODED Ranking Bulletin to filename.ext"},
      {15, 2, white, " /Lfilename.ext - Writes the CODED Info Bulletin to filename.ext"},
      {16, 2, white, " /23 - Indicates Terra Vorn V2.3x instead of the default V2.4x"},
      {17, 2, white, " /? - Help text"},
      {19, 2, TextAttr(14, 1), "    PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!"},
  };
}

// Returns `reason` only when the window was shown, because it has not been written by then; the
// caller must report it. Without a screen it is written here and the result is empty.
std::string ShowHelpScreen(screen::Screen& screen, platform::StandardOutput& output,
                           const std::string& reason) {
  if (!screen::StartScreen(screen)) {
    // A log read later starts with what went wrong, then the help that stands for the window.
    if (!reason.empty()) platform::WriteDiagnostic(platform::Severity::Error, reason);
    for (const std::string& line : ConsoleHelpLines()) {
      platform::WriteLine(platform::Stream::Output, platform::Cp437ToUtf8(line));
    }
    // The help goes through the Output stream, unlike the reason, and is flushed before returning.
    platform::FlushStandardOutput(output);
    return "";
  }
  MessageScreen(screen, HelpScreenLayout(), HelpScreenBody());
  // Takes the key that ended the countdown, so that it is not left waiting for whatever reads keys
  // next.
  screen::TakeWaitingKey(screen);
  return reason;
}

}  // namespace kv::shell
