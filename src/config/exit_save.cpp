#include "config/exit_save.h"

#include <string>

#include "platform/cp437.h"
#include "screen/keys.h"
#include "screen/windows.h"

namespace kv::config {

bool ExitDialog(screen::Screen& screen, const platform::Drives& drives,
                const shell::Settings& settings, const shell::ColourTable& colours) {
  using screen::TextAttr;
  screen::OpenWindow(screen, 8, 22, 5, 30, TextAttr(14, 3), 1, 2, 1);
  screen::WindowTitle(screen, 2, "[Exit Configuration]");
  screen::WindowPrintCentred(screen, 2, "Save Your Changes (Y/n)?", TextAttr(14, 3));
  screen::WindowPrintCentred(screen, 3, "[ESC] to Continue", TextAttr(15, 3));

  const std::string key = screen::GetKey(screen, "YyNn\x1b\r");
  const unsigned char answer = platform::UpperCase(static_cast<unsigned char>(key[0]));

  bool end = true;
  if (answer == 'Y' || answer == '\r') {
    shell::WriteConfigFile(drives, settings, colours);
  } else if (answer == 27) {
    end = false;
  }
  screen::RemoveWindow(screen);
  return end;
}

}  // namespace kv::config
