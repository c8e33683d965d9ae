// The installation checks of the two generators and their error screens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "screen/screen.h"
#include "shell/message_screen.h"

namespace kv::shell {

// The two error screens' frames and texts.
MessageScreenLayout GameConfigMissingLayout();
std::vector<MessageLine> GameConfigMissingBody();
MessageScreenLayout ConfigFileMissingLayout();
std::vector<MessageLine> ConfigFileMissingBody();

// The error screens; each returns after its countdown, the key that ended it taken (the
// program ends after it). Headless, `cause` (the line naming the file looked for) when not
// empty and then the screen's text go to standard error. Returns what is still to be said
// once the terminal is given back: `cause` after a screen that was shown, nothing headless.
std::string ShowConfigFileMissing(screen::Screen& screen, const std::string& cause = "");
std::string ShowGameConfigMissing(screen::Screen& screen, const std::string& cause = "");

// When KOL-VANE.CFG is missing: its error screen (headless: a line naming the file and the
// screen's text on standard error), then ProgramEnd with status 78 and, after a screen that was
// shown, that line as its report.
void RequireConfigFile(screen::Screen& screen, const platform::Drives& drives);

// Empty when VRN.CFG is in the game directory; otherwise the line that says why it is missing
// ("kol-vane: PATH: not found (in the game directory of KOL-VANE.CFG line 4)"). A game
// directory on an unmapped drive, or one that may not be searched, throws FileError instead.
std::string GameConfigMissingCause(const platform::Drives& drives, std::string_view gameDirectory);

// When VRN.CFG is missing from the game directory: its error screen, then ProgramEnd 66. A
// game directory on an unmapped drive, or one that may not be searched, is a FileError
// instead: the file may well be there.
void RequireGameConfig(screen::Screen& screen, const platform::Drives& drives,
                       std::string_view gameDirectory);

}  // namespace kv::shell
