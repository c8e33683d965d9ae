#include "bulletin/job.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/html_page.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/program.h"

namespace kv::bulletin {
namespace {

// A line too short to reach the index counts as off: "10" turns on index 0, and leaves 1 and 2
// off.
bool FlavourOn(const std::string& line, std::size_t index) {
  return line.size() > index && line[index] == '1';
}

void Configure(FlavourFile& file, const shell::Settings& settings, std::size_t character,
               shell::SettingsEntry name, const std::string& named, shell::CommandLineFile given) {
  file.on = FlavourOn(settings.entry[shell::kFlavours], character);
  file.fileName = settings.entry[name];
  // Settings entry n is file line n + 1.
  file.source = std::string(shell::ConfigFileName) + " line " + std::to_string(name + 1);
  // The settings' values stand unless the command line named a file; that name then replaces both
  // file and source.
  if (named.empty()) return;
  file.fileName = named;
  // A Linux path came from its long option, a DOS name from its switch.
  file.source = platform::IsVerbatim(named)
                    ? std::string(shell::CommandLineFileOptions[given])
                    : std::string("-") + shell::CommandLineFileSwitches[given];
  // Naming a file is enough to turn the flavour on, even where its character in the settings is
  // '0'.
  file.on = true;
}

}  // namespace

// Both are needed: a flavour switched on whose entry names no file writes nothing.
bool FlavourFile::Writes() const {
  return on && shell::NamesAFile(fileName);
}

const FlavourFile& Job::File(Flavour flavour) const {
  switch (flavour) {
    case Flavour::Ascii:
      return ascii;
    case Flavour::Ansi:
      return ansi;
    case Flavour::Coded:
      return coded;
    case Flavour::Html:
      break;
  }
  return html;
}

bool AnyWrites(std::initializer_list<const FlavourFile*> files) {
  for (const FlavourFile* file : files) {
    if (file->Writes()) return true;
  }
  return false;
}

Job MakeJob(const shell::Settings& settings, const JobFiles& files,
            const shell::Installation& installation) {
  Job job;
  job.sysopName = settings.entry[shell::kSysopName];
  job.gameDirectory = settings.entry[shell::kGameDirectory];
  const auto& given = installation.commandLineFiles;
  // The numbers are positions in the flavours entry, so "101" turns on ASCII and CODED but not
  // ANSI.
  Configure(job.ascii, settings, 0, files.ascii, given[files.asciiSwitch], files.asciiSwitch);
  Configure(job.ansi, settings, 1, files.ansi, given[files.ansiSwitch], files.ansiSwitch);
  Configure(job.coded, settings, 2, files.coded, given[files.codedSwitch], files.codedSwitch);
  job.codeSet = shell::CodeSetNumber(settings.entry[shell::kCodeSet]);

  const shell::Options& options = installation.options;
  const std::string& page = options.*files.page;
  // The page has no character in the flavours entry; only its option turns it on.
  job.html.on = !page.empty();
  job.html.fileName = platform::VerbatimName(page);
  job.html.source = std::string(files.pageOption);
  job.html.pageTitle = PageTitle(job.sysopName, files.pageSubject);
  const std::string& document = options.*files.document;
  // A Linux path, as every long option's file; an empty one is refused as the option is read.
  if (!document.empty())
    job.json = {platform::VerbatimName(document), std::string(files.documentOption)};
  // The entry has refused a name that is no code set.
  job.codedSet = options.codeSet.empty() ? colour::CodeSetOfNumber(job.codeSet)
                                         : colour::CodeSetOfKey(options.codeSet);
  job.order = files.order;
  job.commit = files.commit;
  job.bulletin = files.bulletin;
  return job;
}

std::vector<std::string> ReadJobColours(Job& job, const platform::Drives& drives, bool sharedOpen) {
  const colour::ColourTable table = shell::ReadColourTable(drives, sharedOpen);
  job.colours = colour::EncodeColours(table, job.codeSet, job.bulletin);
  // The job's own pairs: the ranking's 0-9, the information job's 10-24.
  const std::size_t first = job.bulletin == colour::Bulletin::kRanking ? 0 : 20;
  const std::size_t last = job.bulletin == colour::Bulletin::kRanking ? 20 : table.size();
  std::vector<std::string> warnings;
  const std::string config =
      Printable(platform::ShownPath(platform::HostPath(drives, shell::ConfigFileName)));
  for (std::size_t i = first; i < last; ++i) {
    // A fraction or a value off the scale is a number the sysop wrote; a word is a slip.
    if (shell::HoldsNumber(shell::ColourValueText(table[i]))) continue;
    warnings.push_back(config + " line " + std::to_string(13 + i) + ": " +
                       shell::ColourValueProblem(i, table[i]));
  }
  return warnings;
}

}  // namespace kv::bulletin
