#include "entry/entry.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/job.h"
#include "colour/bbs_codes.h"
#include "config/config_screen.h"
#include "entry/check.h"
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
#ifdef KV_LEAGUE
#include "league/league_runs.h"
#endif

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
  for (std::size_t i = 0; i < options.drives.size(); ++i) {
    mappings.push_back(shell::ParseDriveMapping(options.drives[i]));
    // Which of two mappings of one letter the sysop meant cannot be told.
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if (mappings[earlier].letter != mappings[i].letter) continue;
      throw shell::UsageError{"--drive=" + Printable(options.drives[i]) + ": drive " +
                              std::string{mappings[i].letter} + ": is mapped already (--drive=" +
                              Printable(options.drives[earlier]) + "); map each drive once"};
    }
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
  // The file as given; the status row shows its name in the code page, as it always did.
  request.file = platform::VerbatimName(options.view);
  request.title = shell::OptionFileName(options.view);
  request.codeSet = codeSet;
  request.plain = options.plain;
  request.drives = installation.drives;
  viewer::RunViewer(screen, request, output);
}

// The long options that name bulletin files: Linux paths, taken as given. The DOS switch and
// the long option of one file both given is a slip: which one meant it cannot be told.
void ApplyBulletinFileOptions(shell::Installation& installation) {
  const shell::Options& options = installation.options;
  for (std::size_t i = 0; i < options.bulletinFiles.size(); ++i) {
    const std::string& path = options.bulletinFiles[i];
    if (path.empty()) continue;
    if (!installation.commandLineFiles[i].empty()) {
      throw shell::UsageError{std::string("-") + shell::CommandLineFileSwitches[i] + " and " +
                              std::string(shell::CommandLineFileOptions[i]) +
                              " both name one bulletin file; give one of them"};
    }
    installation.commandLineFiles[i] = platform::VerbatimName(path);
  }
}

// A long option that only a job uses, and that job.
struct JobOption {
  std::string_view name;
  bool ranking;  // the ranking job (-R); otherwise the active-games job (-I)
  const std::string& (*value)(const shell::Options&);
};
constexpr std::array kJobOptions = {
    JobOption{"--html-ranking", true,
              [](const shell::Options& o) -> const std::string& { return o.htmlRanking; }},
    JobOption{"--html-info", false,
              [](const shell::Options& o) -> const std::string& { return o.htmlInfo; }},
    JobOption{"--json-ranking", true,
              [](const shell::Options& o) -> const std::string& { return o.jsonRanking; }},
    JobOption{"--json-info", false,
              [](const shell::Options& o) -> const std::string& { return o.jsonInfo; }},
    JobOption{"--league", true,
              [](const shell::Options& o) -> const std::string& { return o.league; }},
    JobOption{"--ascii-ranking", true,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kRankAsciiFile];
              }},
    JobOption{"--ansi-ranking", true,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kRankAnsiFile];
              }},
    JobOption{"--coded-ranking", true,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kRankCodedFile];
              }},
    JobOption{"--ascii-info", false,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kInfoAsciiFile];
              }},
    JobOption{"--ansi-info", false,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kInfoAnsiFile];
              }},
    JobOption{"--coded-info", false,
              [](const shell::Options& o) -> const std::string& {
                return o.bulletinFiles[shell::kInfoCodedFile];
              }},
};

// The options given for a job this run does not run: their files are not written.
void WarnOptionsOfJobsNotRun(const shell::Options& options, bool ranking, bool info) {
  for (const JobOption& option : kJobOptions) {
    const std::string& value = option.value(options);
    if (value.empty() || (option.ranking ? ranking : info)) continue;
    platform::Warning(std::string(option.name) + "=" + Printable(value) +
                      " is not written: it goes with " + (option.ranking ? "-R" : "-I") +
                      ", which this run does not run");
  }
}

// Words the DOS line reads as switches the sysop did not mean, and words no switch takes.
// The words no switch takes are returned: without a job they make the run a failed one.
std::vector<std::string> LookAtWords(std::string_view commandTail) {
  std::vector<std::string> unused;
  for (const std::string& word : shell::CommandWords(commandTail)) {
    const std::string slash = shell::SlashWordWarning(word);
    if (!slash.empty()) platform::Warning(slash);
    if (!shell::WordHoldsSwitch(word)) unused.push_back(Printable(platform::Cp437ToUtf8(word)));
  }
  return unused;
}

std::string UnusedWordsText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "'" : ", '") + word + "'";
  return text + (words.size() == 1 ? " is no switch" : " are no switches");
}

// Line 6 names no code set the CODED flavour knows, so a CODED bulletin the run writes has no
// colour codes: most likely a slip in the file.
void WarnCodeSetLine(const shell::Installation& installation, const RunJobs& jobs) {
  if (!installation.options.codeSet.empty()) return;
  const shell::Settings& settings = installation.settings;
  const int codeSet = shell::CodeSetNumber(settings.entry[shell::kCodeSet]);
  if (codeSet >= 0 && codeSet <= 4) return;
  const bool codedRanking = jobs.ranking && jobs.ranking->coded.Writes();
  const bool codedInfo = jobs.info && jobs.info->coded.Writes();
  if (!codedRanking && !codedInfo) return;
  platform::Warning(
      Printable(
          platform::ShownPath(platform::HostPath(installation.drives, shell::ConfigFileName))) +
      " line 6: \"" + Printable(platform::Cp437ToUtf8(settings.entry[shell::kCodeSet])) +
      "\" is none of the code sets 1 to 4: the CODED bulletins are written without colour codes");
}

// The generators' start, once for the run: the KOL-VANE.CFG check and its settings, and from
// them the run's jobs; before either job writes, the check that no bulletin of the run replaces
// a file the run reads; then
// the VRN.CFG check and, for the ranking job, its lines up to the last the run's jobs use (game
// version 2.3x has no reset line, and its VRN.CFG may end at line 30). The active-games job
// alone reads its lines once its progress display is up.
// With `league`, the run writes those bulletins in the place of the ranking's.
RunJobs ReadInstallationFiles(screen::Screen& screen, shell::Installation& installation,
                              bool ranking, bool info,
                              const std::vector<BulletinFile>* league = nullptr) {
  const platform::Drives& drives = installation.drives;
  shell::RequireConfigFile(screen, drives);
  installation.settings = shell::ReadSettings(drives, installation.sharedOpen);
  RunJobs jobs = JobsOfRun(installation, ranking, info);
  RunFiles files = GatherRunFiles(jobs, installation);
  if (league != nullptr) files.bulletins = *league;
  CheckRunFiles(drives, files);
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  shell::RequireGameConfig(screen, drives, gameDirectory);
  if (!ranking) return jobs;
  const int lines =
      installation.gameVersion == 24 ? shell::kPointsResetLine : shell::kPointsThresholdLine;
  installation.gameConfig =
      shell::ReadGameConfig(drives, gameDirectory, lines, installation.sharedOpen);
  return jobs;
}

[[maybe_unused]] bool LeagueAsked(const shell::Options& options) {
  return !options.leagueKeys.empty() || !options.league.empty() || !options.leagueHub.empty() ||
         !options.leagueBulletins.empty();
}

// --league-keys, --league-hub and --league-bulletins are runs of their own: a switch or
// another of them beside one would silently not run as meant.
void RequireLeagueRunAlone(const shell::Options& options, std::string_view switches) {
  const int runs =
      !options.leagueKeys.empty() + !options.leagueHub.empty() + !options.leagueBulletins.empty();
  if (runs == 0) return;
  if (runs > 1 || !options.league.empty() || shell::HasSwitch(switches, "-R") ||
      shell::HasSwitch(switches, "-I") || shell::HasSwitch(switches, "-C") || options.check) {
    throw shell::UsageError{
        "--league-keys, --league-hub and --league-bulletins each run alone; give them runs of "
        "their own"};
  }
}

#ifdef KV_LEAGUE
// The hub's run or a member's league bulletins: KOL-VANE.CFG and VRN.CFG read as for -R (the
// colours, the code set, the points threshold and the rank step), no ranking bulletin written.
int RunLeague(screen::Screen& screen, shell::Installation& installation) {
  const shell::Options& options = installation.options;
  const bool hub = !options.leagueHub.empty();
  const league::LeagueConfig config =
      league::ReadLeagueRun(hub ? options.leagueHub : options.leagueBulletins, hub);
  // No league bulletin may replace a file the run reads, as no bulletin may.
  std::vector<BulletinFile> bulletins;
  for (const auto& [path, setting] : league::LeagueBulletinFiles(config)) {
    bulletins.push_back({platform::VerbatimName(path), "LEAGUE.CFG " + setting});
  }
  RunJobs jobs = ReadInstallationFiles(screen, installation, true, false, &bulletins);
  if (hub) {
    league::RunLeagueHub(installation, std::move(*jobs.ranking), config);
  } else {
    league::RunLeagueBulletins(installation, std::move(*jobs.ranking), config);
  }
  return kExitOk;
}
#endif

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
#ifndef KV_LEAGUE
  if (LeagueAsked(options)) {
    throw shell::UsageError{
        "this build has no league (only a Linux build with libsodium has): --league, "
        "--league-keys, --league-hub and --league-bulletins are not available"};
  }
#endif
  installation.drives = ApplyPlaceOptions(options);
  if (!options.view.empty()) {
    // The viewer reads only the bulletin and, for its code set, line 6 of KOL-VANE.CFG.
    ShowBulletin(screen, installation, commandTail, codeSet, output);
    return kExitOk;
  }
  RequireLeagueRunAlone(options, shell::SwitchLine(commandTail));
#ifdef KV_LEAGUE
  if (!options.leagueKeys.empty()) {
    league::RunLeagueKeys(options.leagueKeys);
    return kExitOk;
  }
#endif
  installation.sharedOpen = TestConfigFile(installation.drives, output);

  const std::string switches = shell::SwitchLine(commandTail);
  for (std::size_t i = 0; i < shell::CommandLineFileSwitches.size(); ++i) {
    installation.commandLineFiles[i] =
        shell::SwitchFileName(switches, shell::CommandLineFileSwitches[i]);
  }
  ApplyBulletinFileOptions(installation);
  if (shell::HasSwitch(switches, "-23")) installation.gameVersion = 23;
  const std::vector<std::string> unused = LookAtWords(commandTail);

  const bool configuration = shell::HasSwitch(switches, "-C");
  const bool ranking = !configuration && shell::HasSwitch(switches, "-R");
  const bool info = !configuration && shell::HasSwitch(switches, "-I");
  const bool job = configuration || ranking || info;
  if (job && !unused.empty()) platform::Warning(UnusedWordsText(unused) + ": passed over");
  if (options.check) {
    if (configuration) {
      throw shell::UsageError{"--check reads what -R and -I would read; -C is not checked"};
    }
    // Without a job named, both jobs' files.
    const bool both = !ranking && !info;
    return CheckInstallation(installation, ranking || both, info || both);
  }
  WarnOptionsOfJobsNotRun(options, ranking, info);
#ifdef KV_LEAGUE
  if (!options.leagueHub.empty() || !options.leagueBulletins.empty()) {
    return RunLeague(screen, installation);
  }
#endif
  if (configuration) {
    config::RunConfiguration(screen, installation);
    return kExitOk;
  }
  if (ranking || info) {
    RunJobs jobs = ReadInstallationFiles(screen, installation, ranking, info);
    WarnCodeSetLine(installation, jobs);
    ranking::RankingExtra packet;
#ifdef KV_LEAGUE
    if (ranking && !options.league.empty()) packet = league::LeaguePacketOutput(options.league);
#endif
    if (jobs.ranking)
      ranking::WriteRankingBulletins(screen, installation, std::move(*jobs.ranking), packet);
    if (jobs.info) info::WriteInfoBulletins(screen, installation, std::move(*jobs.info));
  }
  if (!job) {
    shell::ShowHelpScreen(screen, output);
    if (!unused.empty()) {
      // Nothing asked for a job: most likely the dashes were forgotten, and a cron line or a
      // unit would look successful.
      platform::WriteLine(platform::Stream::Error,
                          "kol-vane: " + UnusedWordsText(unused) +
                              ", so no job ran; the switches are -C, -R and -I (kol-vane -? "
                              "lists them all)");
      return kExitUsage;
    }
  }
  return kExitOk;
}

}  // namespace kv::entry
