#include "config/exit_save.h"

#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "screen/key.h"
#include "screen/keys.h"
#include "screen/window.h"

namespace kv::config {
namespace {

using screen::TextAttr;

constexpr int kFailureWidth = 70;
constexpr int kFailureText = kFailureWidth - 4;  // the text between the borders and a blank

// `text` cut to the window, its end kept: of a long path the file's own name matters most.
std::string Fitted(const std::string& text) {
  const std::string shown = platform::Utf8ToCp437(Printable(text));
  if (shown.size() <= static_cast<std::size_t>(kFailureText)) return shown;
  return "..." + shown.substr(shown.size() - (kFailureText - 3));
}

// The save failed: what and why, until a key. The edits are all still held; the sysop can put
// the cause right from another terminal and answer again.
void ShowSaveFailure(screen::Screen& screen, const FileError& error) {
  screen::OpenWindow(screen, 13, 6, 10, kFailureWidth, TextAttr(15, 4), screen::Border::Double,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "[Not Saved]");
  screen::WindowPrint(screen, 1, 2,
                      "KOL-VANE.CFG could not be written; your changes are kept:", TextAttr(14, 4));
  screen::WindowPrint(screen, 2, 2, Fitted(platform::ShownPath(error.file)), TextAttr(15, 4));
  // The cause over up to three rows, broken at blanks.
  std::string cause = platform::Utf8ToCp437(Printable(error.message));
  for (int row = 3; row <= 5 && !cause.empty(); ++row) {
    std::size_t cut = cause.size();
    if (cut > static_cast<std::size_t>(kFailureText)) {
      cut = cause.rfind(' ', kFailureText);
      if (cut == std::string::npos || cut == 0) cut = kFailureText;
    }
    screen::WindowPrint(screen, row, 2, cause.substr(0, cut), TextAttr(15, 4));
    cause.erase(0, cut);
    while (!cause.empty() && cause.front() == ' ') cause.erase(0, 1);
  }
  screen::WindowPrint(screen, 7, 2, "Put it right and save again, or answer N to leave.",
                      TextAttr(15, 4));
  screen::WindowPrintCentred(screen, 8, "Press any key", TextAttr(14, 4));
  screen::GetKey(screen);
  screen::RemoveWindow(screen);
}

}  // namespace

bool ExitDialog(screen::Screen& screen, const platform::Drives& drives,
                const shell::Settings& settings, const colour::ColourTable& colours) {
  screen::OpenWindow(screen, 8, 22, 5, 30, TextAttr(14, 3), screen::Border::Single,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "[Exit Configuration]");
  screen::WindowPrintCentred(screen, 2, "Save Your Changes (Y/n)?", TextAttr(14, 3));
  screen::WindowPrintCentred(screen, 3, "[ESC] to Continue", TextAttr(15, 3));

  using screen::Key;
  constexpr std::array<Key, 6> kAnswers = {Key::Character('Y'), Key::Character('y'),
                                           Key::Character('N'), Key::Character('n'),
                                           screen::keys::kEsc,  screen::keys::kEnter};
  bool end = true;
  for (;;) {
    const Key key = screen::GetKey(screen, kAnswers);
    const unsigned char answer = platform::UpperCase(key.code);
    if (answer == 'Y' || key == screen::keys::kEnter) {
      try {
        shell::WriteConfigFile(drives, settings, colours);
      } catch (const FileError& error) {
        ShowSaveFailure(screen, error);
        continue;
      }
    } else if (key == screen::keys::kEsc) {
      end = false;
    }
    break;
  }
  screen::RemoveWindow(screen);
  return end;
}

}  // namespace kv::config
