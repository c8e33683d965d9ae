/*
 * Reads the configuration file into settings and colour values and writes it back. Reads go
 * through ReadConfigLines, which takes lines from the start and then closes the file, so one open
 * file serves either ReadSettings or ReadColourTable, not both. A colour read from the file keeps
 * its original text, so saving it unchanged keeps its spelling. ConfigFileBytes builds the whole
 * file in memory; WriteConfigFile saves those bytes and then hands them to the held copy that
 * later reads use.
 */
#include "shell/config_file.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/program.h"

namespace kv::shell {

// Foreground and background alternate, 25 pairs in all. They are texts because they pass through
// ColourValueOf just as lines of the file do.
const std::array<const char*, 50> DefaultColourValues = {
    "8",  "0", "2", "0", "10", "0",  "11", "0", "9",  "0",  "13", "0",  "15", "0",  "11", "0", "12",
    "0",  "9", "0", "8", "0",  "10", "0",  "2", "0",  "13", "0",  "12", "0",  "15", "0",  "7", "0",
    "11", "0", "3", "0", "9",  "0",  "1",  "0", "14", "0",  "12", "0",  "2",  "0",  "10", "0",
};

colour::ColourValue ColourValueOf(std::string_view line) {
  return colour::ColourValue{LenientNumber(line), colour::Written::kAsRead, std::string(line)};
}

std::string ColourValueText(const colour::ColourValue& value) {
  switch (value.written) {
    case colour::Written::kAsRead:
      return value.asRead;
    case colour::Written::kBare:
      return std::to_string(RoundHalfEven(value.number));
    case colour::Written::kLeadingBlank:
      return NumberText(RoundHalfEven(value.number));
  }
  return value.asRead;
}

std::string ColourValueProblem(std::size_t index, const colour::ColourValue& value) {
  const bool foreground = index % 2 == 0;
  const int highest = foreground ? 31 : 15;
  const std::string text = ColourValueText(value);
  // A number in range is not enough: the text it would be written as must be a whole number too.
  if (IsWholeNumber(text) && value.number >= 0 && value.number <= highest) return {};
  return std::string(foreground ? "the foreground \"" : "the background \"") +
         Printable(platform::Cp437ToUtf8(text)) + "\" is not a colour 0 to " +
         std::to_string(highest);
}

int CodeSetNumber(std::string_view line) {
  const std::int64_t value = RoundHalfEven(LenientNumber(line));
  // Checked while still 64 bits wide, before narrowing to int: 40000 gives 0, not an error.
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int>(value);
}

bool ConfigFileExists(const platform::Drives& drives) {
  return platform::HeldFileExists(drives, ConfigFileName, ConfigFileLines);
}

platform::InputFile OpenConfigFile(const platform::Drives& drives, bool sharedOpen) {
  return platform::OpenHeld(drives, ConfigFileName, sharedOpen, ConfigFileLines);
}

std::vector<std::string> ReadConfigLines(platform::InputFile& file, int count) {
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  for (std::string& line : lines) {
    // A short file throws here, so no caller gets a partly filled list.
    if (!file.ReadLine(line)) {
      throw DataError{file.Name(), "fewer than " + std::to_string(count) + " lines"};
    }
  }
  file.Close();
  return lines;
}

std::vector<std::string> ReadConfigLines(const platform::Drives& drives, bool sharedOpen,
                                         int count) {
  platform::InputFile file = OpenConfigFile(drives, sharedOpen);
  return ReadConfigLines(file, count);
}

Settings ReadSettings(const platform::Drives& drives, bool sharedOpen) {
  platform::InputFile file = OpenConfigFile(drives, sharedOpen);
  return ReadSettings(file);
}

Settings ReadSettings(platform::InputFile& file) {
  std::vector<std::string> lines = ReadConfigLines(file, 12);
  Settings settings;
  for (int entry = 1; entry <= 11; ++entry) settings.entry[entry] = std::move(lines[entry]);
  return settings;
}

colour::ColourTable ReadColourTable(const platform::Drives& drives, bool sharedOpen) {
  // Only a missing file gives the defaults; they never fill in for lines that an existing file
  // lacks.
  if (!ConfigFileExists(drives)) {
    colour::ColourTable table;
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = ColourValueOf(DefaultColourValues[i]);
    return table;
  }
  platform::InputFile file = OpenConfigFile(drives, sharedOpen);
  return ReadColourTable(file);
}

colour::ColourTable ReadColourTable(platform::InputFile& file) {
  // The lines before the colours are read only to get past them. Index 12 fills table[0] and index
  // 61 fills table[49], so the table's size and ConfigFileLines must change together.
  const std::vector<std::string> lines = ReadConfigLines(file, ConfigFileLines);
  colour::ColourTable table;
  // Lines 13 to 62 after the settings' twelve.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = ColourValueOf(lines[12 + i]);
  return table;
}

std::string ConfigFileBytes(const Settings& settings, const colour::ColourTable& colours) {
  std::string bytes = NumberText(ConfigVersion) + "\r\n";
  // Entry 0 is unused and skipped: 1 version line, 11 settings and 50 colours make the 62 lines.
  for (int entry = 1; entry <= 11; ++entry) bytes += settings.entry[entry] + "\r\n";
  for (const colour::ColourValue& value : colours) bytes += ColourValueText(value) + "\r\n";
  return bytes;
}

void WriteConfigFile(const platform::Drives& drives, const Settings& settings,
                     const colour::ColourTable& colours) {
  // A file the sysop made read-only is one not to change; the rename would replace it all the
  // same, as the directory may be written.
  platform::RequireNotReadOnly(drives, ConfigFileName);
  // Written beside the old file and renamed over it: an interrupted save leaves the old file.
  platform::OutputFile file(drives, ConfigFileName);
  std::string bytes = ConfigFileBytes(settings, colours);
  file.Write(bytes);
  file.Commit();
  // This follows Commit so that a save that throws leaves the held copy as it was. The bytes are
  // moved only here, after Write has used them.
  platform::ReplaceHeld(drives, ConfigFileName, std::move(bytes));
}

bool NamesAFile(const std::string& name) {
  // An empty name counts as none as well; any character other than a blank makes it a name.
  return name.find_first_not_of(' ') != std::string::npos;
}

std::string NoBulletinWarning(const platform::Drives& drives, std::string_view bulletin,
                              std::string_view nameLines) {
  return Printable(platform::HostPath(drives, ConfigFileName)) + ": no " + std::string(bulletin) +
         " bulletin written: no flavour is switched on (line 5) with " + "a file name (lines " +
         std::string(nameLines) + ")";
}

}  // namespace kv::shell
