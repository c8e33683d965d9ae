#include "shell/message_screen.h"

#include <chrono>

#include "platform/cp437.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "screen/windows.h"
#include "shell/conventions.h"
#include "shell/help.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

using screen::TextAttr;
using screen::WindowPrint;

long long MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void DrawMessageScreen(const MessageScreenLayout& layout, const std::vector<MessageLine>& body) {
  screen::OpenWindow(1, 1, 25, 80, TextAttr(15, 7), 0, 0, 0);
  screen::OpenWindow(layout.topRow, 5, layout.height, layout.width, TextAttr(15, 1), 2, 2, 1);

  const int lightRed = TextAttr(12, 1);
  const int yellow = TextAttr(14, 1);
  WindowPrint(1, 2, "Vek K", lightRed);
  WindowPrint(1, 7, "ol-", yellow);
  WindowPrint(1, 10, "V", lightRed);
  WindowPrint(1, 11, "ane", yellow);
  std::string title = "  Terra Vorn Ranking/Info Utility ";
  if (layout.showVersion) title += ProgramVersion;
  WindowPrint(1, layout.titleColumn, title, TextAttr(15, 1));
  WindowPrint(1, layout.noticeColumn, MakerNotice, yellow);

  for (const MessageLine& line : body) {
    if (line.column == 0) {
      screen::WindowPrintCentred(line.row, line.text, line.attribute);
    } else {
      WindowPrint(line.row, line.column, line.text, line.attribute);
    }
  }
}

std::vector<std::string> WindowTextLines() {
  std::vector<std::string> lines;
  if (screen::WindowStack.count == 0) return lines;
  const screen::WindowRecord& w = screen::WindowStack.records[screen::WindowStack.count];
  for (int row = w.topRow + 1; row < w.topRow + w.height - 1; ++row) {
    std::string line;
    // The inner column next to the border is always blank; the text starts after it.
    for (int column = w.leftColumn + 2; column < w.leftColumn + w.width - 1; ++column) {
      line += static_cast<char>(platform::CellAt(row, column).ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) line = platform::Cp437ToUtf8(line);
  return lines;
}

void PrintWindowText(platform::Stream stream) {
  if (screen::WindowStack.count == 0) return;
  for (const std::string& line : WindowTextLines()) platform::WriteLine(stream, line);
  platform::FlushStream(stream);
}

void MessageScreen(const MessageScreenLayout& layout, const std::vector<MessageLine>& body) {
  DrawMessageScreen(layout, body);
  CountdownWait(60);
  screen::RemoveWindow();
  screen::RemoveWindow();
}

void CountdownWait(int seconds) {
  // A monotonic clock: the time of day may jump (midnight, a clock adjustment).
  const long long start = MonotonicMilliseconds();
  for (;;) {
    if (platform::KeyWaiting()) return;
    const long long elapsedMs = MonotonicMilliseconds() - start;
    const long long elapsed = elapsedMs / 1000;
    const std::string prompt =
        "[Press a Key or Wait " + RightAligned(seconds - elapsed, 2) + " Seconds]";
    screen::WindowTitle(5, prompt);
    if (elapsed > seconds) return;
    // Nobody is there to see a countdown without a terminal.
    if (!platform::ScreenIsShown()) return;
    platform::PresentScreen();  // only what changed goes out
    platform::WaitForKey(static_cast<int>(1000 - elapsedMs % 1000));
  }
}

MessageScreenLayout HelpScreenLayout() {
  return {3, 21, 71, 14, 56, true};
}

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

void ShowHelpScreen(platform::StandardOutput& output) {
  if (!platform::StartScreen()) {
    for (const std::string& line : ConsoleHelpLines()) {
      platform::WriteLine(platform::Stream::Output, platform::Cp437ToUtf8(line));
    }
    platform::FlushStandardOutput(output);
    return;
  }
  MessageScreen(HelpScreenLayout(), HelpScreenBody());
}

}  // namespace kv::shell
