/*
 * Takes a run from the command tail to its job. Values are reset first, then a help request is
 * answered, then the configuration file is tested, and only after that are the switches read. The
 * jobs rely on the values set on the way, such as the game directory, the bulletin file names and
 * the game version.
 */
#include "shell/entry.h"

#include <cstdio>
#include <string>

#include "config/config_screen.h"
#include "info/info_bulletin.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "ranking/ranking_bulletin.h"
#include "shell/commandline.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/help.h"
#include "shell/message_screen.h"
#include "shell/program.h"
#include "shell/run_files.h"

namespace kv::shell {
namespace {

// Lines 1 and 4 of KOL-VANE.CFG with a plain open: SharedOpen is not known yet.
void TestConfigFile() {
  // A missing file is no error yet, so "-C" can still be reached to create one.
  if (!platform::FileExists(ConfigFileName)) return;
  platform::InputFile file = platform::OpenForReading(ConfigFileName, false);
  std::string lines[4];
  for (std::string& line : lines) {
    if (!file.ReadLine(line)) {
      throw DataError{file.Name(), "fewer than 4 lines"};
    }
  }
  file.Close();
  GameDirectory = lines[3];
  // Compared as a number because the line is saved with a leading blank, which a text comparison
  // would trip over.
  if (LenientNumber(lines[0]) != ConfigVersion) {
    std::printf("Incorrect KOL-VANE.CFG file version.\n");
    std::printf("Please run UPDATE.EXE or contact Vek Development Group\n");
    std::printf("%s\n", std::string(MakerSupportLine).c_str());
    platform::FlushStandardOutput();
    throw ProgramEnd{kExitConfig};
  }
  // Needs GameDirectory, set above, to find VRN.CFG.
  SharedOpen = ReadSharedOpenFlag(GameDirectory);
}

}  // namespace

int RunProgram(std::string_view commandTail) {
  ResetProgramValues();
  // Does not return. Standing before TestConfigFile, it lets help work even when the configuration
  // file is faulty.
  if (IsHelpRequest(commandTail)) ShowConsoleHelp();
  TestConfigFile();

  const std::string switches = SwitchLine(commandTail);
  for (std::size_t i = 0; i < CommandLineFileSwitches.size(); ++i) {
    // The switch letter and its file name share the index i.
    CommandLineFiles[i] = SwitchFileName(switches, CommandLineFileSwitches[i]);
  }
  if (HasSwitch(switches, "-23")) GameVersion = 23;

  // Wins over the other jobs: "/R /C" runs the configuration and writes no bulletins.
  if (HasSwitch(switches, "-C")) {
    config::RunConfiguration();
    return kExitOk;
  }
  const bool ranking = HasSwitch(switches, "-R");
  const bool info = HasSwitch(switches, "-I");
  // Before either job writes: no bulletin of the run may replace a file the run reads.
  if (ranking || info) CheckRunFiles(GatherRunFiles(ranking, info));
  if (ranking) ranking::WriteRankingBulletins();
  if (info) info::WriteInfoBulletins();
  if (!ranking && !info) ShowHelpScreen();
  return kExitOk;
}

}  // namespace kv::shell
