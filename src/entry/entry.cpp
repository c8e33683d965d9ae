#include "entry/entry.h"

#include <array>
#include <memory>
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
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "ranking/ranking_bulletin.h"
#include "screen/screen.h"
#include "shell/config_file.h"
#include "shell/config_text.h"
#include "shell/conventions.h"
#include "shell/dos_command_line.h"
#include "shell/game_config.h"
#include "shell/help.h"
#include "shell/installation.h"
#include "shell/long_options.h"
#include "shell/message_screen.h"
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
  const std::string name = file.Name();
  const std::vector<std::string> lines = shell::ReadConfigLines(file, 4);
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

// The file a lookup that ignores case finds for a Linux path that names nothing: the name the
// sysop most likely meant, as typed but in the case of the disk; empty when there is none.
std::string NameInAnotherCase(const platform::Drives& drives, const std::string& path) {
  if (platform::IdentityOf(drives, platform::VerbatimName(path))) return "";
  const std::string dosName = shell::OptionFileName(path);
  if (dosName.find('\0') != std::string::npos) return "";
  const std::string found = platform::HostPath(drives, dosName);
  // Another case, and nothing else: a drive letter or a backslash in the name leads elsewhere.
  if (found == path || !platform::EqualIgnoringCase(shell::OptionFileName(found), dosName)) {
    return "";
  }
  return platform::FileExists(drives, platform::VerbatimName(found)) ? found : "";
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
  // The file as given; the status row shows its name in code page 437, the only characters the
  // screen's cells hold.
  request.file = platform::VerbatimName(options.view);
  request.title = shell::OptionFileName(options.view);
  request.codeSet = codeSet;
  request.plain = options.plain;
  request.drives = installation.drives;
  try {
    viewer::RunViewer(screen, request, output);
  } catch (FileError& error) {
    if (error.source != "--view") throw;
    const std::string meant = NameInAnotherCase(installation.drives, options.view);
    if (meant.empty()) throw;
    error.message += " (from --view); did you mean " + Printable(meant) + "?";
    error.source.clear();
    throw;
  }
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

// What the run is, for the options it reads: the viewer, the configuration program, the jobs
// (a check is the jobs it checks, both when it names none), a league run, or the help window.
unsigned RunKindOf(const shell::Options& options, std::string_view switches) {
  if (!options.view.empty()) return shell::kViewerRun;
  if (!options.leagueKeys.empty() || !options.leagueHub.empty() ||
      !options.leagueBulletins.empty()) {
    return shell::kLeagueRun;
  }
  if (shell::HasSwitch(switches, "-C")) return shell::kConfigurationRun;
  unsigned run = 0;
  if (shell::HasSwitch(switches, "-R")) run |= shell::kRankingRun;
  if (shell::HasSwitch(switches, "-I")) run |= shell::kInfoRun;
  if (run == 0) run = options.check ? shell::kRankingRun | shell::kInfoRun : shell::kHelpWindowRun;
  return run;
}

// A DOS file switch given a Linux path can only write the wrong file, or none: refused before
// anything is read.
void RefuseLinuxPathSwitches(std::string_view commandTail) {
  const std::vector<std::string> words = shell::CommandWords(commandTail);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string refusal =
        shell::LinuxPathRefusal({words[i], i + 1 < words.size() ? words[i + 1] : ""});
    if (!refusal.empty()) throw shell::UsageError{refusal};
  }
}

// Words the DOS line reads as switches the sysop did not mean, and words no switch takes.
// The words no switch takes are returned: without a job they make the run a failed one. Those
// a warning has explained already are not said again to be passed over.
struct UnusedWords {
  std::vector<std::string> all;
  std::vector<std::string> unexplained;
};
UnusedWords LookAtWords(std::string_view commandTail) {
  UnusedWords unused;
  const std::vector<std::string> words = shell::CommandWords(commandTail);
  bool explained = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::string slash = shell::SlashWordWarning(word);
    if (!slash.empty()) platform::Warning(slash);
    if (!explained) {
      const std::string passed = shell::PassedOverWarning(word);
      if (!passed.empty()) platform::Warning(passed);
    }
    if (!shell::WordHoldsSwitch(word)) {
      unused.all.push_back(Printable(platform::Cp437ToUtf8(word)));
      if (!explained) unused.unexplained.push_back(unused.all.back());
    }
    const std::string blank =
        shell::BlankAfterSwitchWarning({word, i + 1 < words.size() ? words[i + 1] : ""});
    if (!blank.empty()) platform::Warning(blank);
    explained = !blank.empty();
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
// a file the run reads; then, for the ranking job, the VRN.CFG check and its lines up to the
// last the run's jobs use (game version 2.3x has no reset line, and its VRN.CFG may end at line
// 30). The information job alone reads WINNERS.VRN before it looks for VRN.CFG, and VRN.CFG's
// lines once its progress display is up: it makes both steps itself.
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
  if (!ranking) return jobs;
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  shell::RequireGameConfig(screen, drives, gameDirectory);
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

// The command line's first steps, before any file is looked up: the help and version texts,
// the refusals, the warnings of long options the run does not read, --code-set and --top.
// Returns the switches; `codeSet` is --code-set's.
std::string LookAtCommandLine(shell::Installation& installation, std::string_view commandTail,
                              platform::StandardOutput& output, const colour::CodeSet*& codeSet) {
  const shell::Options& options = installation.options;
  if (options.help) shell::ShowUsage(output);
  if (options.version) shell::ShowVersion(output);
  if (shell::IsHelpRequest(commandTail)) shell::ShowConsoleHelp(output);
  RefuseLinuxPathSwitches(commandTail);
  std::string switches = shell::SwitchLine(commandTail);
  for (const std::string& warning :
       shell::UnreadOptionWarnings(options, RunKindOf(options, switches))) {
    platform::Warning(warning);
  }
  codeSet = ChosenCodeSet(options);
  installation.top = shell::TopCount(options);  // refused before anything runs
#ifndef KV_LEAGUE
  if (LeagueAsked(options)) {
    throw shell::UsageError{
        "this build has no league (only a Linux build with libsodium has): --league, "
        "--league-keys, --league-hub and --league-bulletins are not available"};
  }
#endif
  return switches;
}

// The switches' bulletin file names, the long options' and -23.
void ReadSwitchSettings(shell::Installation& installation, const std::string& switches) {
  for (std::size_t i = 0; i < shell::CommandLineFileSwitches.size(); ++i) {
    installation.commandLineFiles[i] =
        shell::SwitchFileName(switches, shell::CommandLineFileSwitches[i]);
  }
  ApplyBulletinFileOptions(installation);
  if (shell::HasSwitch(switches, "-23")) installation.gameVersion = 23;
}

// -R and -I: the installation's files read once for both, then each job in turn.
void RunGenerators(screen::Screen& screen, shell::Installation& installation, bool ranking,
                   bool info) {
  RunJobs jobs = ReadInstallationFiles(screen, installation, ranking, info);
  WarnCodeSetLine(installation, jobs);
  const std::string utf8 = shell::Utf8LinesWarning(
      platform::ShownPath(platform::HostPath(installation.drives, shell::ConfigFileName)),
      shell::Utf8TextLines(installation.settings));
  if (!utf8.empty()) platform::Warning(utf8);
  ranking::RankingExtra packet;
#ifdef KV_LEAGUE
  const shell::Options& options = installation.options;
  if (ranking && !options.league.empty()) packet = league::LeaguePacketOutput(options.league);
#endif
  if (jobs.ranking)
    ranking::WriteRankingBulletins(screen, installation, std::move(*jobs.ranking), packet);
  if (jobs.info) info::WriteInfoBulletins(screen, installation, std::move(*jobs.info));
}

// A run that names no job: the help screen, or with words the program did not take, the help
// screen with why no job ran.
int RunWithoutJob(screen::Screen& screen, platform::StandardOutput& output,
                  const UnusedWords& unused) {
  if (unused.all.empty()) {
    shell::ShowHelpScreen(screen, output);
    return kExitOk;
  }
  // Nothing asked for a job: most likely the dashes were forgotten, and a cron line or a
  // unit would look successful.
  const std::string reason = "kol-vane: " + UnusedWordsText(unused.all) +
                             ", so no job ran; the switches are -C, -R and -I (kol-vane -? "
                             "lists them all)";
  throw ProgramEnd{kExitUsage, shell::ShowHelpScreen(screen, output, reason)};
}

// The run on its screen; the writers' notes go to `run`.
int RunOnScreen(const shell::Options& options, std::string_view commandTail,
                platform::StandardOutput& output,
                const std::shared_ptr<platform::RunLookups>& run) {
  // The one screen of the run: the job, the configuration program, the message screens and
  // the viewer draw on it. Whichever way the run ends, the terminal is given back here, before
  // main reports the ending.
  platform::Terminal terminal;
  platform::Keyboard keyboard;
  screen::Screen screen(terminal, keyboard);
  shell::Installation installation;
  installation.options = options;
  const colour::CodeSet* codeSet = nullptr;
  const std::string switches = LookAtCommandLine(installation, commandTail, output, codeSet);
  installation.drives = ApplyPlaceOptions(options);
  installation.drives.run = run;
  if (!options.view.empty()) {
    // The viewer reads only the bulletin and, for its code set, line 6 of KOL-VANE.CFG.
    ShowBulletin(screen, installation, commandTail, codeSet, output);
    return kExitOk;
  }
  RequireLeagueRunAlone(options, switches);
#ifdef KV_LEAGUE
  if (!options.leagueKeys.empty()) {
    league::RunLeagueKeys(options.leagueKeys);
    return kExitOk;
  }
#endif
  installation.sharedOpen = TestConfigFile(installation.drives, output);
  ReadSwitchSettings(installation, switches);
  const UnusedWords unused = LookAtWords(commandTail);

  const bool configuration = shell::HasSwitch(switches, "-C");
  const bool ranking = !configuration && shell::HasSwitch(switches, "-R");
  const bool info = !configuration && shell::HasSwitch(switches, "-I");
  const bool job = configuration || ranking || info;
  if (job && !unused.unexplained.empty()) {
    platform::Warning(UnusedWordsText(unused.unexplained) + ": passed over");
  }
  if (options.check) {
    // Without a job named, both jobs' files.
    const bool both = !ranking && !info;
    return CheckInstallation(installation, ranking || both, info || both);
  }
#ifdef KV_LEAGUE
  if (!options.leagueHub.empty() || !options.leagueBulletins.empty()) {
    return RunLeague(screen, installation);
  }
#endif
  if (configuration) {
    config::RunConfiguration(screen, installation);
    return kExitOk;
  }
  if (ranking || info) RunGenerators(screen, installation, ranking, info);
  if (!job) return RunWithoutJob(screen, output, unused);
  return kExitOk;
}

// What the writers noted (a replaced file's other names), told once the screen is given back.
void TellWriterNotes(const std::shared_ptr<platform::RunLookups>& run) {
  platform::Drives drives;
  drives.run = run;
  for (const std::string& note : platform::TakeWriterNotes(drives)) {
    platform::WriteDiagnostic(platform::Severity::Warning, "kol-vane: " + note);
  }
}

}  // namespace

int RunProgram(const shell::Options& options, std::string_view commandTail,
               platform::StandardOutput& output) {
  // Whichever way the run ends: a file replaced before a failure has lost its other names too.
  const std::shared_ptr<platform::RunLookups> run = platform::NewRunLookups();
  int status = kExitOk;
  try {
    status = RunOnScreen(options, commandTail, output, run);
  } catch (...) {
    TellWriterNotes(run);
    throw;
  }
  TellWriterNotes(run);
  return status;
}

}  // namespace kv::entry
