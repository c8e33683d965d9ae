#include "entry/check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
#include "shell/config_text.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/installation.h"

namespace kv::entry {
namespace {

// The problems found, each one line; what only means a job has nothing to do; the files read;
// and the first fault that would end the run, met in the order the run meets them: its status
// and its line, the run's own, which the check ends with.
struct Findings {
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  int filesRead = 0;
  int ending = kExitOk;
  std::string endingLine;

  // A fault after the first that ends the run is one more problem: the run does not come so far.
  void End(int status, const std::string& line) {
    if (ending != kExitOk) {
      problems.push_back(line.substr(line.find(' ') + 1));  // without "kol-vane: "
      return;
    }
    ending = status;
    endingLine = line;
  }

  void Note(const std::string& where, const std::string& what) {
    notes.push_back(Printable(where) + ": " + what);
  }

  // Only `where` goes through Printable here; `what` is stored as given, so text taken from a file
  // is passed through Quoted or Printable by the caller.
  void Add(const std::string& where, const std::string& what) {
    problems.push_back(Printable(where) + ": " + what);
  }
};

// For text in the DOS code page: it is converted to UTF-8 first, and Printable then works on the
// converted text.
std::string Quoted(std::string_view text) {
  return "\"" + Printable(platform::Cp437ToUtf8(text)) + "\"";
}

// A number as the game writes points: blanks around it, a sign, digits, a decimal point.
bool IsPointsNumber(std::string_view text) {
  // Accepts " -12.5 ", "12." and ".5"; refuses "1.2.3", "1E5" and blanks inside the number.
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
  // Without this a lone sign, a lone point or "-." would pass, as the loop finds nothing wrong in
  // them.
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
  if (!shell::IsWholeNumber(codeSet) || number < 0 || number > 4) {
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
  // A file that would be written, and the words that tell the sysop where its name was given.
  struct Written {
    std::string fileName;
    std::string source;
  };
  std::vector<Written> writing;
  std::vector<const bulletin::Job*> jobs;
  // The pointers lead into `run`, which outlives them; a job that is not part of the run adds
  // nothing.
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
    // The JSON file is looked at only for a clash of names; it gets no complaint about a missing
    // one.
    if (job->json.Writes()) writing.push_back({job->json.fileName, job->json.source});
  }
  // Compares each file with those before it. lexically_normal works on the text alone, so the
  // bulletins need not exist yet, and "/bbs/./A.TXT" equals "/bbs/A.TXT".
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
      // One verbatim name in the pair is enough to make the case of the letters count.
      if (dosNames ? !platform::EqualIgnoringCase(earlier, path) : earlier != path) continue;
      found.Add(path, Printable(writing[j].source) + " and " + Printable(writing[i].source) +
                          " name this one file: only one bulletin ends up in it");
      // One problem per file is enough: three bulletins with the same name give two lines, the
      // second and the third each against the first.
      break;
    }
  }
}

// A step of the run whose failure ends it: the failure becomes the check's ending (or one more
// problem after it), in the run's words. False when the step failed.
template <typename Step>
bool RunStep(Findings& found, Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const DataError& error) {
    found.End(kExitData, platform::FileReport(error));
  } catch (const FileError& error) {
    found.End(kExitIo, platform::FileReport(error));
  }
  return false;
}

// What stands at WINNERS.VRN, as the jobs look at it: true for a file. What the jobs take for no
// file is no file here either, said as a note; a FIFO there throws as it does in the jobs.
bool WinnersFileThere(Findings& found, const bulletin::WinnersLook& winners, bool ranking,
                      bool info) {
  if (NamedBy(shell::GameDirectorySource, [&] { return winners.Present(); })) return true;
  std::string absent;
  winners.Absent(absent);
  const std::string where = platform::ShownPath(winners.HostPath());
  const std::string what = (absent.empty() ? std::string("not found") : absent) +
                           " (in the game directory of " + shell::GameDirectorySource + ")";
  // A board whose game has no winner yet; the job skips its work without an error.
  if (ranking) found.Note(where, what + ": -R writes no ranking bulletin");
  if (info && !absent.empty()) found.Note(where, what + ": -I lists the games without ranks");
  return false;
}

// WINNERS.VRN read as the ranking reads it, a break told in its words; points that are no
// number are a problem, though the job counts them as 0.
void CheckRankingWinners(Findings& found, const bulletin::WinnersLook& winners) {
  ++found.filesRead;
  NamedBy(shell::GameDirectorySource, [&] {
    platform::InputFile file = winners.Open();
    const std::string shown = platform::ShownPath(file.Name());
    bulletin::ReadWinnerRecords(
        file, ranking::RankingWinnersReading(), [&](const bulletin::WinnerRecord& record) {
          if (!IsPointsNumber(record.pointsText)) {
            found.Add(shown + " record " + std::to_string(record.rankingNumber),
                      "the points " + Quoted(record.pointsText) + " of " + Quoted(record.name) +
                          " are not a number: they count as 0");
          }
          return true;
        });
  });
}

void CheckGameFiles(Findings& found, const shell::Installation& installation) {
  // Without line 3 the run has ended at VRN.CFG already.
  if (installation.gameConfig.size() < static_cast<std::size_t>(shell::kGameSlotsLine)) return;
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
void TryOutputs(const platform::Drives& drives, const std::vector<BulletinFile>& bulletins) {
  const std::string block(4096, ' ');
  for (const BulletinFile& bulletin : bulletins) {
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

// The bulletins of one of the run's jobs, as the run's checks gather them.
std::vector<BulletinFile> BulletinsOf(const std::optional<bulletin::Job>& job, bool rankingJob,
                                      const shell::Installation& installation) {
  RunJobs one;
  (rankingJob ? one.ranking : one.info) = job;
  return GatherRunFiles(one, installation).bulletins;
}

// The VRN.CFG check of a job: false, and the run's ending, when the file is missing.
bool GameConfigThere(Findings& found, const shell::Installation& installation) {
  std::string cause;
  const bool looked = RunStep(found, [&] {
    cause = shell::GameConfigMissingCause(installation.drives,
                                          installation.settings.entry[shell::kGameDirectory]);
  });
  if (!looked) return false;
  if (cause.empty()) return true;
  found.End(kExitNoInput, cause);
  return false;
}

bool ReadGameConfigLines(Findings& found, shell::Installation& installation, int lines) {
  ++found.filesRead;
  return RunStep(found, [&] {
    installation.gameConfig = shell::ReadGameConfig(
        installation.drives, installation.settings.entry[shell::kGameDirectory], lines,
        installation.sharedOpen);
  });
}

// The ranking's steps after the run's checks: VRN.CFG looked for and read, the colours, then the
// passes: WINNERS.VRN looked at, the bulletins made, WINNERS.VRN read. False when the run would
// end at VRN.CFG's absence, where nothing later is looked at.
bool CheckRankingSteps(Findings& found, shell::Installation& installation, const RunJobs& jobs,
                       const std::optional<DataError>& colours) {
  const bool info = jobs.info.has_value();
  if (!GameConfigThere(found, installation)) return false;
  const int lines =
      installation.gameVersion == 24 ? shell::kPointsResetLine : shell::kPointsThresholdLine;
  ReadGameConfigLines(found, installation, lines);
  if (colours) found.End(kExitData, platform::FileReport(*colours));
  bool winners = false;
  RunStep(found, [&] { winners = WinnersFileThere(found, *jobs.ranking->winners, true, info); });
  if (!winners) return true;
  RunStep(found,
          [&] { TryOutputs(installation.drives, BulletinsOf(jobs.ranking, true, installation)); });
  RunStep(found, [&] { CheckRankingWinners(found, *jobs.ranking->winners); });
  return true;
}

// The information job's steps: WINNERS.VRN read through, VRN.CFG looked for and read, the colours
// (each once for the run: the ranking met them first), the bulletins made, the game files.
void CheckInfoSteps(Findings& found, shell::Installation& installation, const RunJobs& jobs,
                    const std::optional<DataError>& colours, bool ranking) {
  const platform::Drives& drives = installation.drives;
  if (!ranking) {
    // In -R -I the ranking, whose reading is the stricter, has read it already.
    RunStep(found, [&] {
      const bulletin::WinnersLook& winners = *jobs.info->winners;
      if (!WinnersFileThere(found, winners, false, true)) return;
      ++found.filesRead;
      NamedBy(shell::GameDirectorySource, [&] { info::ReadWinnersThrough(winners); });
    });
    if (!GameConfigThere(found, installation)) return;
    ReadGameConfigLines(found, installation, shell::kGameSlotsLine);
    if (colours) found.End(kExitData, platform::FileReport(*colours));
  }
  RunStep(found, [&] { TryOutputs(drives, BulletinsOf(jobs.info, false, installation)); });
  RunStep(found, [&] { CheckGameFiles(found, installation); });
}

// The files in the order the run comes to them, each fault that ends the run at its step.
void CheckFiles(Findings& found, shell::Installation& installation, bool ranking, bool info) {
  const platform::Drives& drives = installation.drives;
  const std::string config = platform::ShownPath(platform::HostPath(drives, shell::ConfigFileName));
  ++found.filesRead;
  if (!RunStep(found, [&] {
        installation.settings = shell::ReadSettings(drives, installation.sharedOpen);
      })) {
    return;
  }
  CheckSettings(found, config, installation.settings);
  for (const shell::Utf8Line& line : shell::Utf8TextLines(installation.settings)) {
    found.Add(config + " line " + std::to_string(line.number),
              shell::Utf8LineProblem(config, line));
  }
  // The colour table is the jobs' to read at their colours' step; its values are looked at now.
  std::optional<DataError> colours;
  try {
    CheckColours(found, config, shell::ReadColourTable(drives, installation.sharedOpen));
  } catch (const DataError& error) {
    colours = error;
  }
  const RunJobs jobs = JobsOfRun(installation, ranking, info);
  CheckBulletins(found, installation, jobs);
  // The run's own refusals, before it reads the game's files: whatever they refuse, so does this.
  RunStep(found, [&] { CheckRunFiles(drives, GatherRunFiles(jobs, installation)); });
  if (ranking && !CheckRankingSteps(found, installation, jobs, colours)) return;
  if (info) CheckInfoSteps(found, installation, jobs, colours, ranking);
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
  CheckFiles(found, installation, ranking, info);
  Report(found);
  // The run's own ending last, as the run would end with it.
  if (found.ending != kExitOk) platform::WriteLine(platform::Stream::Error, found.endingLine);
  const std::string files =
      std::to_string(found.filesRead) + (found.filesRead == 1 ? " file" : " files");
  const std::size_t count = found.problems.size() + (found.ending != kExitOk ? 1 : 0);
  if (count == 0) {
    platform::WriteLine(platform::Stream::Output,
                        "kol-vane: check: " + files + " read, no problem found");
    return kExitOk;
  }
  platform::WriteLine(platform::Stream::Output,
                      "kol-vane: check: " + files + " read, " + std::to_string(count) +
                          (count == 1 ? " problem" : " problems") + " (on standard error)");
  return found.ending != kExitOk ? found.ending : kExitData;
}

}  // namespace kv::entry
