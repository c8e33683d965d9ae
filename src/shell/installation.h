// The installation checks of the two generators and their error screens.
#pragma once

#include <string_view>
#include <vector>

#include "shell/message_screen.h"

namespace kv::shell {

// The two error screens' frames and texts.
MessageScreenLayout GameConfigMissingLayout();
std::vector<MessageLine> GameConfigMissingBody();
MessageScreenLayout ConfigFileMissingLayout();
std::vector<MessageLine> ConfigFileMissingBody();

// The error screens; each returns after its countdown.
void ShowConfigFileMissing();
void ShowGameConfigMissing();

// When KOL-VANE.CFG is missing: its error screen (headless: its text on standard error), then
// ProgramEnd with status 78.
void RequireConfigFile();

// When VRN.CFG is missing from the game directory: its error screen, then ProgramEnd 66.
void RequireGameConfig(std::string_view gameDirectory);

}  // namespace kv::shell
