#include "shell/installation.h"

#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "shell/game_config.h"
#include "shell/message_screen.h"

namespace kv::shell {
namespace {

using screen::TextAttr;

// `cause`, when not empty, is the line that names the file looked for. Returns it when it is
// still to be said, once the terminal is given back.
std::string ShowErrorScreen(screen::Screen& screen, const MessageScreenLayout& layout,
                            const std::vector<MessageLine>& body, const std::string& cause) {
  const bool shown = screen::StartScreen(screen);
  DrawMessageScreen(screen, layout, body);
  // Under cron the screen is seen by nobody; the job's mail must still say what is wrong, and
  // where the file was looked for: that line first, as the mail's first line is what is read.
  if (!shown) {
    if (!cause.empty()) platform::WriteDiagnostic(platform::Severity::Error, cause);
    PrintWindowText(screen);
  }
  CountdownWait(screen, 60);
  screen::RemoveWindow(screen);
  screen::RemoveWindow(screen);
  // The program ends after the screen: the key that dismissed it is not for the shell.
  screen::TakeWaitingKey(screen);
  return shown ? cause : "";
}

// The file was not found. A directory on the way that may not be searched is no missing
// file: that ends the run as the file error it is, without the screen. Otherwise why the file
// is not there, for the screen's line.
platform::LookupFailure WhyMissing(const platform::Drives& drives, std::string_view dosName) {
  platform::LookupFailure failure = platform::WhyNotFound(drives, dosName);
  if (failure.permission) {
    throw FileError{failure.path, failure.reason + " (looking for " +
                                      platform::ShownPath(platform::HostPath(drives, dosName)) +
                                      ")"};
  }
  return failure;
}

}  // namespace

MessageScreenLayout GameConfigMissingLayout() {
  return {3, 20, 69, 16, 53, false};
}

std::vector<MessageLine> GameConfigMissingBody() {
  const int white = TextAttr(15, 1);
  const int cyan = TextAttr(11, 1);
  const int yellow = TextAttr(14, 1);
  return {
      {3, 2, white, "Your VRN.CFG File could not be found.  This file is essential"},
      {4, 2, white, "for this program to work.  There could be a number of reasons"},
      {5, 2, white, "why VRN.CFG could not be found:"},
      {6, 6, cyan, "1 - You did not specify your Terra Vorn Directory in the"},
      {7, 6, cyan, "    Kol-Vane Configuration Program (/C from Command Line)."},
      {8, 6, cyan, "2 - The path that you DID specify in the Configuration"},
      {9, 6, cyan, "    Program does not exist.  Go back and Re-Check it."},
      {10, 6, cyan, "3 - VRN.CFG does not exist in the directory which you"},
      {11, 6, cyan, "    specified during the Configuration.  Check your"},
      {12, 6, cyan, "    Terra Vorn Directory to make sure all the files"},
      {13, 6, cyan, "    are in their place.  Also check and make sure"},
      {14, 6, cyan, "    that you've configured Kol-Vane Properly."},
      {16, 0, yellow, "IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS"},
      {17, 0, yellow, "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE or TERRA VORN"},
  };
}

MessageScreenLayout ConfigFileMissingLayout() {
  return {4, 19, 69, 16, 53, false};
}

std::vector<MessageLine> ConfigFileMissingBody() {
  const int white = TextAttr(15, 1);
  const int cyan = TextAttr(11, 1);
  const int yellow = TextAttr(14, 1);
  return {
      {3, 2, white, "Your KOL-VANE.CFG file could not be found.  This file is essential"},
      {4, 2, white, "for this program to work.  There could be a number of reasons"},
      {5, 2, white, "why KOL-VANE.CFG could not be found:"},
      {6, 6, cyan, "1 - You did not create a KOL-VANE.CFG file yet.  Do this"},
      {7, 6, cyan, "    by running the Configuration Program (/C Option)."},
      {8, 6, cyan, "2 - The directory you are running Kol-Vane.EXE from does"},
      {9, 6, cyan, "    not have the KOL-VANE.CFG file in it.  It MUST be run"},
      {10, 6, cyan, "    from the directory conatining KOL-VANE.CFG."},
      {11, 6, cyan, "3 - Your KOL-VANE.CFG file has become HIDDEN, or otherwise"},
      {12, 6, cyan, "    unaccessable.  Please check and make sure that it is in"},
      {13, 6, cyan, "    its proper place."},
      {15, 0, yellow, "IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS"},
      {16, 0, yellow, "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE"},
  };
}

std::string ShowConfigFileMissing(screen::Screen& screen, const std::string& cause) {
  return ShowErrorScreen(screen, ConfigFileMissingLayout(), ConfigFileMissingBody(), cause);
}

std::string ShowGameConfigMissing(screen::Screen& screen, const std::string& cause) {
  return ShowErrorScreen(screen, GameConfigMissingLayout(), GameConfigMissingBody(), cause);
}

void RequireConfigFile(screen::Screen& screen, const platform::Drives& drives) {
  if (ConfigFileExists(drives)) return;
  const platform::LookupFailure failure = WhyMissing(drives, ConfigFileName);
  std::string cause = "kol-vane: " + Printable(failure.path) + ": " + failure.reason;
  // Most often the run started elsewhere than the board: where it looked, and how to say where.
  if (std::string_view(cause).ends_with(": not found")) {
    cause += " in " + Printable(platform::ShownPath(".")) +
             " (run in the board's directory, or give it with --directory=DIR)";
  }
  throw ProgramEnd{kExitConfig, ShowConfigFileMissing(screen, cause)};
}

std::string GameConfigMissingCause(const platform::Drives& drives, std::string_view gameDirectory) {
  if (GameConfigExists(drives, gameDirectory)) return {};
  const std::string path = GamePath(gameDirectory, GameConfigFileName);
  const platform::LookupFailure failure = NamedBy(GameDirectorySource, [&] {
    // A drive the emulator has but this host does not know is no missing file either.
    platform::RequireMappedDrive(drives, path);
    return WhyMissing(drives, path);
  });
  // The game directory is the sysop's line 4: a typo there is the usual cause.
  return "kol-vane: " + Printable(platform::ShownPath(failure.path)) + ": " + failure.reason +
         " (in the game directory of " + GameDirectorySource + ")";
}

void RequireGameConfig(screen::Screen& screen, const platform::Drives& drives,
                       std::string_view gameDirectory) {
  const std::string cause = GameConfigMissingCause(drives, gameDirectory);
  if (cause.empty()) return;
  throw ProgramEnd{kExitNoInput, ShowGameConfigMissing(screen, cause)};
}

}  // namespace kv::shell
