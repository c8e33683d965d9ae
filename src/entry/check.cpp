#include "entry/check.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/job.h"
#include "bulletin/values.h"
#include "bulletin/winners_file.h"
#include "entry/run_files.h"
#include "info/game_files.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "ranking/winners.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"

namespace kv::entry {
namespace {

// The problems found, each one line; what only means a job has nothing to do; the files read.
struct Findings {
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  int filesRead = 0;

  void Note(const std::string& where, const std::string& what) {
    notes.push_back(Printable(where) + ": " + what);
  }

  void Add(const std::string& where, const std::string& what) {
    problems.push_back(Printable(where) + ": " + what);
  }
};

std::string Quoted(std::string_view text) {
  return "\"" + Printable(platform::Cp437ToUtf8(text)) + "\"";
}

// A whole decimal number, blanks before it allowed: what the configuration program writes.
bool IsWholeNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i == text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A number as the game writes points: blanks around it, a sign, digits, a decimal point.
bool IsPointsNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(' ');
  std::string_view number = text.substr(first, last - first + 1);
  if (number.front() == '-' || number.front() == '+') number.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

void CheckSettings(Findings& found, const std::string& config, const shell::Settings& settings) {
  const std::string& flavours = settings.entry[shell::kFlavours];
  const bool flavoursWell =
      flavours.size() == 3 &&
      std::all_of(flavours.begin(), flavours.end(), [](char c) { return c == '0' || c == '1'; });
  if (!flavoursWell) {
    found.Add(config + " line 5", "the flavours " + Quoted(flavours) +
                                      " are not three characters 0 or 1 (ASCII, ANSI, CODED)");
  }
  const std::string& codeSet = settings.entry[shell::kCodeSet];
  const double number = shell::LenientNumber(codeSet);
  if (!IsWholeNumber(codeSet) || number < 0 || number > 4) {
    found.Add(config + " line 6", "the code set " + Quoted(codeSet) +
                                      " is none of 0 to 4: CODED bulletins get no colour codes");
  }
}

void CheckColours(Findings& found, const std::string& config, const colour::ColourTable& colours) {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::string problem = shell::ColourValueProblem(i, colours[i]);
    if (!problem.empty()) found.Add(config + " line " + std::to_string(13 + i), problem);
  }
}

// The bulletins the jobs would write: a flavour on without a file name, and two naming one file.
void CheckBulletins(Findings& found, const shell::Installation& installation, const RunJobs& run) {
  struct Written {
    std::string fileName;
    std::string source;
  };
  std::vector<Written> writing;
  std::vector<const bulletin::Job*> jobs;
  if (run.ranking) jobs.push_back(&*run.ranking);
  if (run.info) jobs.push_back(&*run.info);
  const std::string config =
      platform::ShownPath(platform::HostPath(installation.drives, shell::ConfigFileName));
  for (const bulletin::Job* job : jobs) {
    for (const bulletin::FlavourFile* file : {&job->ascii, &job->ansi, &job->coded, &job->html}) {
      if (file->on && !file->Writes()) {
        found.Add(config, Printable(file->source) +
                              " names no file, though its flavour is on (line 5): that "
                              "bulletin is not written");
      }
      if (file->Writes()) writing.push_back({file->fileName, file->source});
    }
    if (job->json.Writes()) writing.push_back({job->json.fileName, job->json.source});
  }
  for (std::size_t i = 0; i < writing.size(); ++i) {
    const std::string path = std::filesystem::path(platform::ShownPath(platform::HostPath(
                                                       installation.drives, writing[i].fileName)))
                                 .lexically_normal()
                                 .string();
    for (std::size_t j = 0; j < i; ++j) {
      const std::string earlier =
          std::filesystem::path(
              platform::ShownPath(platform::HostPath(installation.drives, writing[j].fileName)))
              .lexically_normal()
              .string();
      // DOS takes names that differ in case for one file; a Linux path is its own.
      const bool dosNames =
          !platform::IsVerbatim(writing[i].fileName) && !platform::IsVerbatim(writing[j].fileName);
      if (dosNames ? !platform::EqualIgnoringCase(earlier, path) : earlier != path) continue;
      found.Add(path, Printable(writing[j].source) + " and " + Printable(writing[i].source) +
                          " name this one file: only one bulletin ends up in it");
      break;
    }
  }
}

void CheckWinners(Findings& found, const shell::Installation& installation, bool ranking,
                  bool info) {
  const platform::Drives& drives = installation.drives;
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  const std::string name = bulletin::WinnersPath(gameDirectory);
  // What the jobs take for no file is no file here either; a FIFO there ends the check as it
  // ends the jobs.
  std::string absent;
  if (!NamedBy(shell::GameDirectorySource,
               [&] { return platform::RegularFileOrNothing(drives, name, &absent); })) {
    const std::string where = platform::ShownPath(platform::HostPath(drives, name));
    const std::string what = (absent.empty() ? std::string("not found") : absent) +
                             " (in the game directory of " + shell::GameDirectorySource + ")";
    // A board whose game has no winner yet; the job skips its work without an error.
    if (ranking) found.Note(where, what + ": -R writes no ranking bulletin");
    if (info && !absent.empty()) found.Note(where, what + ": -I lists the games without ranks");
    return;
  }
  ++found.filesRead;
  platform::InputFile file = NamedBy(shell::GameDirectorySource, [&] {
    return bulletin::OpenWinnersFile(drives, gameDirectory, installation.sharedOpen);
  });
  const std::string shown = platform::ShownPath(file.Name());
  // Read as the ranking reads it, and a break told in its words.
  try {
    bulletin::ReadWinnerRecords(
        file, ranking::RankingWinnersReading(), [&](const bulletin::WinnerRecord& record) {
          if (!IsPointsNumber(record.pointsText)) {
            found.Add(shown + " record " + std::to_string(record.rankingNumber),
                      "the points " + Quoted(record.pointsText) + " of " + Quoted(record.name) +
                          " are not a number: they count as 0");
          }
          return true;
        });
  } catch (const DataError& error) {
    found.Add(platform::ShownPath(error.file), error.message);
  }
}

void CheckGameFiles(Findings& found, const shell::Installation& installation) {
  const platform::Drives& drives = installation.drives;
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  const std::int64_t count = shell::RoundHalfEven(
      shell::LenientNumber(shell::GameConfigValue(installation.gameConfig, shell::kGameSlotsLine)));
  const int slots = static_cast<int>(std::clamp<std::int64_t>(count, 0, 1 << 30));
  const info::WinnerNames none;
  const std::vector<int> present = NamedBy(shell::GameDirectorySource, [&] {
    return info::GameSlotsPresent(drives, gameDirectory, slots);
  });
  for (int slot : present) {
    ++found.filesRead;
    std::string absent;
    try {
      NamedBy(shell::GameDirectorySource, [&] {
        info::ReadGame(drives, gameDirectory, {slot, installation.gameVersion}, none,
                       installation.sharedOpen, &absent);
      });
    } catch (const DataError& error) {
      found.Add(platform::ShownPath(error.file),
                error.message + ": -I leaves game " + info::SlotNumberText(slot) + " out");
    }
    // Said in the words of the job, which leaves the game out the same way.
    if (!absent.empty()) {
      --found.filesRead;
      found.notes.push_back(info::GameLeftOutWarning(drives, gameDirectory, slot, absent));
    }
  }
}

// Every bulletin as the run's writer makes it: a temporary in its directory, a block written and
// flushed to the disk, then removed, so that a directory that is missing or that this user may
// not write, or a disk without room, ends the check with the run's own words. Nothing is
// replaced.
void TryOutputs(const platform::Drives& drives, const RunFiles& files) {
  const std::string block(4096, ' ');
  for (const BulletinFile& bulletin : files.bulletins) {
    platform::OutputFile trial(drives, bulletin.name, bulletin.source);
    trial.Write(block);
    trial.Finish();
    trial.Abandon();
  }
}

void Report(const Findings& found) {
  for (const std::string& note : found.notes) platform::Warning(note);
  for (const std::string& problem : found.problems) {
    platform::WriteLine(platform::Stream::Error, "kol-vane: " + problem);
  }
}

}  // namespace

namespace {

// The files in the order the run comes to them; the status the run would end with for a missing
// VRN.CFG. A file that cannot be read, and a bulletin the run's own checks refuse, end the check
// as they end the run (FileError).
int CheckFiles(Findings& found, shell::Installation& installation, bool ranking, bool info) {
  const platform::Drives& drives = installation.drives;
  const std::string config = platform::ShownPath(platform::HostPath(drives, shell::ConfigFileName));
  ++found.filesRead;
  installation.settings = shell::ReadSettings(drives, installation.sharedOpen);
  CheckSettings(found, config, installation.settings);
  try {
    CheckColours(found, config, shell::ReadColourTable(drives, installation.sharedOpen));
  } catch (const DataError& error) {
    found.Add(platform::ShownPath(error.file), error.message);
  }
  const RunJobs jobs = JobsOfRun(installation, ranking, info);
  CheckBulletins(found, installation, jobs);
  // The run's own refusals, before it reads the game's files: whatever they refuse, so does this.
  const RunFiles files = GatherRunFiles(jobs, installation);
  CheckRunFiles(drives, files);
  const std::string& gameDirectory = installation.settings.entry[shell::kGameDirectory];
  const std::string gameConfig = shell::GamePath(gameDirectory, shell::GameConfigFileName);
  platform::RequireMappedDrive(drives, gameConfig);
  if (!platform::FileExists(drives, gameConfig)) {
    const platform::LookupFailure failure = platform::WhyNotFound(drives, gameConfig);
    found.Add(platform::ShownPath(failure.path),
              failure.reason + " (the game directory of KOL-VANE.CFG line 4)");
    return kExitNoInput;
  }
  ++found.filesRead;
  int lines = shell::kGameSlotsLine;
  if (ranking) {
    lines = installation.gameVersion == 24 ? shell::kPointsResetLine : shell::kPointsThresholdLine;
  }
  try {
    installation.gameConfig =
        shell::ReadGameConfig(drives, gameDirectory, lines, installation.sharedOpen);
    CheckWinners(found, installation, ranking, info);
    if (info) CheckGameFiles(found, installation);
  } catch (const DataError& error) {
    found.Add(platform::ShownPath(error.file), error.message);
  }
  // Last, as the run makes its bulletins after reading: each one's directory tried.
  TryOutputs(drives, files);
  return kExitOk;
}

}  // namespace

int CheckInstallation(shell::Installation& installation, bool ranking, bool info) {
  const platform::Drives& drives = installation.drives;
  Findings found;
  const std::string config = platform::ShownPath(platform::HostPath(drives, shell::ConfigFileName));
  if (!platform::FileExists(drives, shell::ConfigFileName)) {
    platform::WriteLine(platform::Stream::Error,
                        "kol-vane: " + Printable(config) +
                            ": not found; run in the board's directory, or name it with "
                            "--directory=DIR");
    return kExitConfig;
  }
  int status = kExitOk;
  try {
    status = CheckFiles(found, installation, ranking, info);
  } catch (const DataError& error) {
    found.Add(platform::ShownPath(error.file), error.message);
  } catch (const FileError&) {
    // What was found before is still worth reading; the ending's own line comes last.
    Report(found);
    throw;
  }
  Report(found);
  const std::string files =
      std::to_string(found.filesRead) + (found.filesRead == 1 ? " file" : " files");
  if (found.problems.empty()) {
    platform::WriteLine(platform::Stream::Output,
                        "kol-vane: check: " + files + " read, no problem found");
    return kExitOk;
  }
  const std::size_t count = found.problems.size();
  platform::WriteLine(platform::Stream::Output,
                      "kol-vane: check: " + files + " read, " + std::to_string(count) +
                          (count == 1 ? " problem" : " problems") + " (on standard error)");
  return status != kExitOk ? status : kExitData;
}

}  // namespace kv::entry
