#include "config/exit_save.h"

#include <array>

#include "platform/cp437.h"
#include "screen/key.h"
#include "screen/keys.h"
#include "screen/windows.h"

namespace kv::config {

bool ExitDialog(screen::Screen& screen, const platform::Drives& drives,
                const shell::Settings& settings, const shell::ColourTable& colours) {
  using screen::TextAttr;
  screen::OpenWindow(screen, 8, 22, 5, 30, TextAttr(14, 3), screen::Border::Single,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "[Exit Configuration]");
  screen::WindowPrintCentred(screen, 2, "Save Your Changes (Y/n)?", TextAttr(14, 3));
  screen::WindowPrintCentred(screen, 3, "[ESC] to Continue", TextAttr(15, 3));

  using screen::Key;
  constexpr std::array<Key, 6> kAnswers = {Key::Character('Y'), Key::Character('y'),
                                           Key::Character('N'), Key::Character('n'),
                                           screen::keys::kEsc,  screen::keys::kEnter};
  const Key key = screen::GetKey(screen, kAnswers);
  const unsigned char answer = platform::UpperCase(key.code);

  bool end = true;
  if (answer == 'Y' || key == screen::keys::kEnter) {
    shell::WriteConfigFile(drives, settings, colours);
  } else if (key == screen::keys::kEsc) {
    end = false;
  }
  screen::RemoveWindow(screen);
  return end;
}

}  // namespace kv::config
