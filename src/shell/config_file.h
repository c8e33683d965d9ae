// KOL-VANE.CFG: the settings, the colour table, reading and writing the file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "colour/colour_table.h"
#include "platform/files.h"

namespace kv::shell {

inline constexpr const char* ConfigFileName = "KOL-VANE.CFG";
inline constexpr int ConfigFileLines = 62;

// Settings entries 1 to 11 are file lines 2 to 12 (entry 0 is unused).
enum SettingsEntry : int {
  kSysopName = 1,
  kUnusedLine = 2,
  kGameDirectory = 3,
  kFlavours = 4,
  kCodeSet = 5,
  kRankAsciiName = 6,
  kInfoAsciiName = 7,
  kRankAnsiName = 8,
  kInfoAnsiName = 9,
  kRankCodedName = 10,
  kInfoCodedName = 11,
};

// What a file of the game directory owes its place to, in messages.
inline constexpr const char* GameDirectorySource = "KOL-VANE.CFG line 4";

struct Settings {
  std::array<std::string, 12> entry;  // [1..11]
};

// The texts of a fresh installation's colour table, lines 13 to 62 (colour/colour_table.h).
extern const std::array<const char*, 50> DefaultColourValues;

// A colour value as a line of the file holds it, and the line a value is written as: the text
// it was read from, or the colour screen's form of the value it set.
colour::ColourValue ColourValueOf(std::string_view line);
std::string ColourValueText(const colour::ColourValue& value);
// What is wrong with colour value `index` (0-49, KOL-VANE.CFG line 13 + index) for the file's
// reader: empty for a whole foreground 0-31 or background 0-15, otherwise the words --check and
// the jobs say it in ("the background \" blue\" is not a colour 0 to 15").
std::string ColourValueProblem(std::size_t index, const colour::ColourValue& value);

// The code set of settings line 6: the line's number rounded. A number outside the 16-bit
// range the settings were made for is 0 (no codes), as is any number outside 1 to 4 anyway.
int CodeSetNumber(std::string_view line);

// KOL-VANE.CFG is read once per run: its first use takes it into memory and every later one
// reads that copy (platform::HeldFileExists), locked as OpenForReading locks with SharedOpen.
bool ConfigFileExists(const platform::Drives& drives);
platform::InputFile OpenConfigFile(const platform::Drives& drives, bool sharedOpen);

// The one reader of KOL-VANE.CFG's lines: the first `count` of the file open as `file`, read
// from its start, exactly as they are; the file is closed after them. Throws DataError
// ("fewer than 12 lines") when the file ends before.
std::vector<std::string> ReadConfigLines(platform::InputFile& file, int count);
// The same through OpenConfigFile.
std::vector<std::string> ReadConfigLines(const platform::Drives& drives, bool sharedOpen,
                                         int count);

// Reads lines 1 to 12 of KOL-VANE.CFG through OpenConfigFile and returns lines 2 to 12 as
// settings 1 to 11, exactly as read. Throws DataError when the file has fewer than 12 lines.
Settings ReadSettings(const platform::Drives& drives, bool sharedOpen);
// The same from a KOL-VANE.CFG already open, read from its start.
Settings ReadSettings(platform::InputFile& file);

// The colour table: lines 13 to 62 of KOL-VANE.CFG when it exists, the defaults otherwise.
// Throws DataError when the file has fewer than 62 lines.
colour::ColourTable ReadColourTable(const platform::Drives& drives, bool sharedOpen);
// The same from a KOL-VANE.CFG already open, read from its start.
colour::ColourTable ReadColourTable(platform::InputFile& file);

// Whether a bulletin file name from the settings names a file at all: a name of blanks only
// does not (the default settings hold a single blank), and that bulletin is not written.
bool NamesAFile(const std::string& name);

// The warning (for platform::Warning) of a job that has no flavour switched on with a file
// name, so writes nothing:
// `bulletin` is "ranking" or "active-games", `nameLines` its file-name lines ("7, 9, 11").
std::string NoBulletinWarning(const platform::Drives& drives, std::string_view bulletin,
                              std::string_view nameLines);

// Writes all 62 lines from the settings and the colour table, through the safe writer: a
// failed save leaves the previous file as it was. The run reads what it saved from then on.
void WriteConfigFile(const platform::Drives& drives, const Settings& settings,
                     const colour::ColourTable& colours);
// The bytes WriteConfigFile writes: the version line, the settings and the colour table, each
// line ended by CR LF.
std::string ConfigFileBytes(const Settings& settings, const colour::ColourTable& colours);

}  // namespace kv::shell
