#include "entry/entry.h"

#include <string>
#include <vector>

#include "colour/bbs_codes.h"
#include "config/config_screen.h"
#include "entry/run_files.h"
#include "info/info_bulletin.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "ranking/ranking_bulletin.h"
#include "screen/screen.h"
#include "shell/commandline.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/help.h"
#include "shell/installation.h"
#include "shell/message_screen.h"
#include "shell/options.h"
#include "shell/program.h"
#include "viewer/viewer.h"

namespace kv::entry {
namespace {

// Lines 1 and 4 of KOL-VANE.CFG with a plain open, as SharedOpen is not known yet; then
// SharedOpen from VRN.CFG in the game directory that line 4 names.
bool TestConfigFile(const platform::Drives& drives, platform::StandardOutput& output) {
  if (!shell::ConfigFileExists(drives)) return false;
  platform::InputFile file = shell::OpenConfigFile(drives, false);
  std::string lines[4];
  for (std::string& line : lines) {
    if (!file.ReadLine(line)) {
      throw DataError{file.Name(), "fewer than 4 lines"};
    }
  }
  const std::string name = file.Name();
  file.Close();
  if (shell::LenientNumber(lines[0]) != shell::ConfigVersion) {
    platform::WriteLine(platform::Stream::Output, "Incorrect KOL-VANE.CFG file version.");
    platform::WriteLine(platform::Stream::Output,
                        "Please run UPDATE.EXE or contact Vek Development Group");
    platform::WriteLine(platform::Stream::Output, shell::MakerSupportLine);
    platform::FlushStandardOutput(output);
    // The console lines say what to do; this one, for a log, which file and what it holds.
    platform::WriteDiagnostic(platform::Severity::Error,
                              "kol-vane: " + Printable(name) + ": line 1 gives version \"" +
                                  Printable(platform::Cp437ToUtf8(lines[0])) +
                                  "\"; this program reads version " +
                                  std::to_string(shell::ConfigVersion));
    throw ProgramEnd{kExitConfig};
  }
  const std::string& gameDirectory = lines[3];
  return shell::ReadSharedOpenFlag(drives, gameDirectory);
}

// --drive and --directory, before any file is looked up: the run's drives, and the current
// directory. A drive's directory given relative is taken from where the program was started,
// not from --directory.
platform::Drives ApplyPlaceOptions(const shell::Options& options) {
  std::vector<shell::DriveMapping> mappings;
  for (const std::string& value : options.drives) {
    mappings.push_back(shell::ParseDriveMapping(value));
  }
  platform::Drives drives;
  // A board that runs the game under the emulator keeps its drive C there.
  const std::string emulatorDrive = platform::EmulatorDriveC();
  if (!emulatorDrive.empty()) platform::MapDrive(drives, 'C', emulatorDrive);
  for (std::size_t i = 0; i < mappings.size(); ++i) {
    try {
      platform::MapDrive(drives, mappings[i].letter,
                         platform::AbsoluteDirectory(mappings[i].directory));
    } catch (FileError& error) {
      error.message += " (given with --drive=" + Printable(options.drives[i]) + ")";
      throw;
    }
  }
  if (options.directory.empty()) return drives;
  try {
    platform::ChangeDirectory(options.directory);
  } catch (FileError& error) {
    error.message += " (given with --directory)";
    throw;
  }
  return drives;
}

// The code set --code-set names; none without the option.
const colour::CodeSet* ChosenCodeSet(const shell::Options& options) {
  if (options.codeSet.empty()) return nullptr;
  const colour::CodeSet* set = colour::CodeSetOfKey(options.codeSet);
  if (set == nullptr) {
    throw shell::UsageError{
        "unknown code set '" + Printable(options.codeSet) +
        "'; the code sets are wildcat, ra, maximus, pcboard, synchronet and pipe"};
  }
  return set;
}

// --view shows a file and nothing else: a switch beside it would silently not run.
void ShowBulletin(screen::Screen& screen, const shell::Installation& installation,
                  std::string_view commandTail, const colour::CodeSet* codeSet,
                  platform::StandardOutput& output) {
  const shell::Options& options = installation.options;
  if (commandTail.find_first_not_of(' ') != std::string_view::npos) {
    throw shell::UsageError{
        "--view shows a bulletin and runs no switch; give the switches a run of "
        "their own"};
  }
  viewer::ViewRequest request;
  request.file = shell::OptionFileName(options.view);
  request.codeSet = codeSet;
  request.plain = options.plain;
  request.drives = installation.drives;
  viewer::RunViewer(screen, request, output);
}

// The generators' start, once for the run: the KOL-VANE.CFG check and its settings; before
// either job writes, the check that no bulletin of the run replaces a file the run reads; then
// the VRN.CFG check and its lines up to the last the run's jobs use (game version 2.3x has no
// reset line, and its VRN.CFG may end at line 30).
void ReadInstallationFiles(screen::Screen& screen, shell::Installation& installation, bool ranking,
                           bool info) {
  const platform::Drives& drives = installation.drives;
  shell::RequireConfigFile(screen, drives);
  installation.settings = shell::ReadSettings(drives, installation.sharedOpen);
  CheckRunFiles(drives, GatherRunFiles(ranking, info, installation));
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  shell::RequireGameConfig(screen, drives, gameDirectory);
  int lines = shell::kGameSlotsLine;
  if (ranking) {
    lines = installation.gameVersion == 24 ? shell::kPointsResetLine : shell::kPointsThresholdLine;
  }
  installation.gameConfig =
      shell::ReadGameConfig(drives, gameDirectory, lines, installation.sharedOpen);
}

}  // namespace

int RunProgram(const shell::Options& options, std::string_view commandTail,
               platform::StandardOutput& output) {
  // The one screen of the run: the job, the configuration program, the message screens and
  // the viewer draw on it. Whichever way the run ends, the terminal is given back here, before
  // main reports the ending.
  platform::Terminal terminal;
  platform::Keyboard keyboard;
  screen::Screen screen(terminal, keyboard);
  shell::Installation installation;
  installation.options = options;
  if (options.help) shell::ShowUsage(output);
  if (options.version) shell::ShowVersion(output);
  if (shell::IsHelpRequest(commandTail)) shell::ShowConsoleHelp(output);
  const colour::CodeSet* codeSet = ChosenCodeSet(options);
  shell::TopCount(options);  // refused before anything runs
  if (options.plain && options.view.empty()) {
    throw shell::UsageError{"option '--plain' goes with --view FILE"};
  }
  installation.drives = ApplyPlaceOptions(options);
  if (!options.view.empty()) {
    // The viewer reads only the bulletin and, for its code set, line 6 of KOL-VANE.CFG.
    ShowBulletin(screen, installation, commandTail, codeSet, output);
    return kExitOk;
  }
  installation.sharedOpen = TestConfigFile(installation.drives, output);

  const std::string switches = shell::SwitchLine(commandTail);
  for (std::size_t i = 0; i < shell::CommandLineFileSwitches.size(); ++i) {
    installation.commandLineFiles[i] =
        shell::SwitchFileName(switches, shell::CommandLineFileSwitches[i]);
  }
  if (shell::HasSwitch(switches, "-23")) installation.gameVersion = 23;

  if (shell::HasSwitch(switches, "-C")) {
    config::RunConfiguration(screen, installation);
    return kExitOk;
  }
  const bool ranking = shell::HasSwitch(switches, "-R");
  const bool info = shell::HasSwitch(switches, "-I");
  if (ranking || info) ReadInstallationFiles(screen, installation, ranking, info);
  if (ranking) ranking::WriteRankingBulletins(screen, installation);
  if (info) info::WriteInfoBulletins(screen, installation);
  if (!ranking && !info) shell::ShowHelpScreen(screen, output);
  return kExitOk;
}

}  // namespace kv::entry
