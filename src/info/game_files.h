// The game's per-slot data files (VRN<n>.DAT) and the winners' names the information bulletin
// ranks its players by.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/winners_file.h"
#include "info/name_keys.h"
#include "platform/files.h"

namespace kv::info {

inline constexpr int kCountries = 42;
inline constexpr int kPlayerSlots = 6;
inline constexpr int kContinents = 6;
// Values 1 to 123 of a game file are the ones the bulletin needs.
inline constexpr int kGameValuesRead = 123;

struct GamePlayer {
  int slot = 0;      // 1-6; countries name their owner by it
  std::string name;  // as read, unchanged; of a longer name its first kKeptNameLength bytes
  NameKey nameKey;   // the whole name, for matching it against the winners file
  std::int64_t armies = 0;
  int countries = 0;
  int continentsHeld = 0;
  double commendations = 0;
  std::optional<std::int64_t> rank;  // place in the winners file; none when not listed
  bool dead = false;                 // armies is 0
};

struct ActiveGame {
  int number = 0;
  std::string numberText;  // "01", "12", "100"
  bool inProgress = false;
  bool teamGame = false;
  bool anonymous = false;
  bool sequentialFortification = false;
  bool unlimitedFortification = false;
  std::string fortificationText;  // game version 2.4x only: the last line's number ("3", "10")
  double fortifications = 0;      // the number behind fortificationText
  std::int64_t setsTurnedIn = 0;
  std::int64_t nextSetValue = 0;
  std::vector<GamePlayer> players;  // filled only when inProgress
};

// The winners' names in file order, indexed so that the rank of a name costs the same however
// far down the file it stands. Only the first occurrence of a name is kept: that is its rank.
// Names are held as their keys, so a name of a megabyte costs no more than a short one.
struct WinnerNames {
  std::int64_t count = 0;          // names read, duplicates included
  std::vector<NameKey> keys;       // the distinct names
  std::vector<std::int64_t> rank;  // the rank of distinct name i
  // Open addressing: 0 is free, else the high half of the key's hash above distinct index + 1,
  // so that a probe rarely has to look at the key itself.
  std::vector<std::uint64_t> buckets;
};

// Adds the name in place count + 1 (a name already held keeps its first place).
void AddWinnerName(WinnerNames& names, const NameKey& name);
void AddWinnerName(WinnerNames& names, std::string_view name);

// The 1-based place of the first name equal to `name` (byte for byte, as NameKey compares), or
// none.
std::optional<std::int64_t> RankOf(const WinnerNames& names, const NameKey& name);
std::optional<std::int64_t> RankOf(const WinnerNames& names, std::string_view name);

// "VRN01.DAT" ... "VRN99.DAT", "VRN100.DAT": two digits at least.
std::string GameFileName(int slot);

// The slot number as the file name shows it ("01", "12", "100").
std::string SlotNumberText(int slot);

// The slot whose game file a directory entry of that name is, in any case ("vrn05.dat" is 5),
// or 0 when the name is no game file's: the game's own spelling, two digits at least.
long long GameSlotOfName(std::string_view name);

// The names of the WINNERS.VRN the run's look found, read as (points, name) pairs to the end of
// the file; empty when there is none. Anything else at that name that is no regular file throws
// FileError naming it (WinnersLook::Present). A file without any value, or one that
// ends between the points and the name of a record, throws DataError, as it does for the ranking.
// With `wanted`, only the names it holds are kept (every record still counts for the places),
// so that memory follows the players of the games, not the length of the winners file.
WinnerNames LoadWinnerNames(const bulletin::WinnersLook& winners,
                            const WinnerNames* wanted = nullptr);
// The same from a winners file already open, read from its start.
WinnerNames LoadWinnerNames(platform::InputFile& file, const WinnerNames* wanted = nullptr);

// The WINNERS.VRN the run's look found, read through as LoadWinnerNames reads it, keeping
// nothing: the information job reads it before it looks for VRN.CFG, and a broken file is told
// there. True when a file was read; false when there is none (WinnersLook::Absent says what
// stands there instead). A FIFO or device there throws FileError, a break DataError.
bool ReadWinnersThrough(const bulletin::WinnersLook& winners);

// The slots 1 to `lastSlot` that have a game file in the game directory, in ascending order,
// found with one look at the directory instead of one lookup per slot. A file found here may
// still be refused by ReadGame (FileExists decides). A directory that cannot be listed throws
// FileError naming it.
std::vector<int> GameSlotsPresent(const platform::Drives& drives, std::string_view gameDirectory,
                                  int lastSlot);

// A game's slot and the version of the game that wrote its file (24 or 23).
struct GameSlot {
  int number;
  int gameVersion;
};

// The game of a slot, or nothing when its file does not exist. A directory or a link to a missing
// file at its name counts as no file, and `absent` (when given) says which ("is a directory");
// a FIFO, device or socket there throws FileError naming it. A game file that ends before the
// values the bulletin needs throws DataError naming it.
std::optional<ActiveGame> ReadGame(const platform::Drives& drives, std::string_view gameDirectory,
                                   GameSlot slot, const WinnerNames& winners, bool sharedOpen,
                                   std::string* absent = nullptr);

// The warning for a game file that is no file: "PATH: is a directory; game 01 left out".
std::string GameLeftOutWarning(const platform::Drives& drives, std::string_view gameDirectory,
                               int slot, std::string_view absent);
// The same from the game file of the slot that `open` opens: once to read it by lines, and
// again to read it by values when the game is in progress.
ActiveGame ReadGame(const platform::FileOpener& open, GameSlot slot, const WinnerNames& winners);

// Armies the next commendation set is worth after `setsTurnedIn` sets: 4, 6, 8, 10, 12, 15, 20,
// and 5 more for every further set.
std::int64_t NextSetValue(std::int64_t setsTurnedIn);

// The number of continents all of whose countries `slot` owns. owners[c] is country c + 1's.
int ContinentsHeld(const std::array<double, kCountries>& owners, int slot);

// What the options number (line 1, rounded) says about a game.
struct GameOptions {
  bool sequentialFortification = false;
  bool unlimitedFortification = false;
  bool anonymous = false;
  std::int64_t state = 0;  // 1 normal game in progress, 4 team game in progress
};
GameOptions DecodeOptions(std::int64_t options);

}  // namespace kv::info
