#include "info/game_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "bulletin/values.h"
#include "bulletin/winners_file.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::info {
namespace {

// Countries by continent, as the game's map groups them.
constexpr std::array<std::array<int, 12>, kContinents> kContinentCountries = {{
    {4, 5, 29, 38},
    {13, 15, 26, 31, 35, 36, 40},
    {2, 3, 6, 11, 14, 27, 28, 30, 41},
    {8, 9, 12, 21, 25, 34},
    {10, 17, 24, 39},
    {1, 7, 16, 18, 19, 20, 22, 23, 32, 33, 37, 42},
}};

// A game file of this much or less is read once and held; a real one is well under a kilobyte.
constexpr std::size_t kHeldGameFileLength = 64 * 1024;

// Far beyond any real game, and small enough that NextSetValue cannot overflow.
constexpr double kLargestSetCount = 1e15;

// A bucket entry: the hash's high half as a tag, the distinct index + 1 below it.
std::uint64_t Entry(std::uint64_t hash, std::size_t index) {
  return (hash & 0xFFFFFFFF00000000u) | (index + 1);
}
std::size_t IndexOf(std::uint64_t entry) {
  return static_cast<std::size_t>(entry & 0xFFFFFFFFu) - 1;
}

void Rehash(WinnerNames& names, std::size_t bucketCount) {
  names.buckets.assign(bucketCount, 0);
  const std::size_t mask = bucketCount - 1;
  for (std::size_t i = 0; i < names.keys.size(); ++i) {
    const std::uint64_t hash = HashOfKey(names.keys[i]);
    std::size_t b = hash & mask;
    while (names.buckets[b] != 0) b = (b + 1) & mask;
    names.buckets[b] = Entry(hash, i);
  }
}

// The bucket holding `name`, or the free bucket where it would go.
std::size_t FindBucket(const WinnerNames& names, const NameKey& name, std::uint64_t hash) {
  const std::size_t mask = names.buckets.size() - 1;
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
  for (std::size_t b = hash & mask;; b = (b + 1) & mask) {
    const std::uint64_t entry = names.buckets[b];
    if (entry == 0) return b;
    if ((entry & 0xFFFFFFFF00000000u) == tag && names.keys[IndexOf(entry)] == name) return b;
  }
}

// The distinct index of the name as read, or none: hashed once, probed once, no key made.
std::optional<std::size_t> IndexOfName(const WinnerNames& names, NameProbe& probe) {
  if (names.buckets.empty()) return std::nullopt;
  const std::size_t mask = names.buckets.size() - 1;
  const std::uint64_t tag = probe.hash & 0xFFFFFFFF00000000u;
  for (std::size_t b = probe.hash & mask;; b = (b + 1) & mask) {
    const std::uint64_t entry = names.buckets[b];
    if (entry == 0) return std::nullopt;
    if ((entry & 0xFFFFFFFF00000000u) == tag && IsKeyOf(names.keys[IndexOf(entry)], probe)) {
      return IndexOf(entry);
    }
  }
}

std::optional<std::size_t> IndexOfName(const WinnerNames& names, std::string_view name) {
  NameProbe probe = ProbeOf(name);
  return IndexOfName(names, probe);
}

// One bit per slice of the hashes, set for those of the wanted names: small enough to stay in
// the nearest cache, so that the names of a long winners file that no game holds (nearly all of
// them) are passed over without a look at the table.
struct HashFilter {
  static constexpr unsigned kBits = 16;
  std::vector<std::uint64_t> words = std::vector<std::uint64_t>((1u << kBits) / 64, 0);
  static std::size_t BitOf(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> 20) & ((1u << kBits) - 1);
  }
  void Add(std::uint64_t hash) {
    words[BitOf(hash) / 64] |= std::uint64_t{1} << (BitOf(hash) % 64);
  }
  bool MayHold(std::uint64_t hash) const {
    return (words[BitOf(hash) / 64] >> (BitOf(hash) % 64)) & 1;
  }
};

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// The number in its shortest decimal form, without a leading blank ("3", "10", "2.5").
std::string ShortestDecimal(double value) {
  if (value == 0 || !std::isfinite(value)) value = 0;  // no "-0"
  char buffer[400];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc{}) return "0";
  return std::string(buffer, end);
}

}  // namespace

void AddWinnerName(WinnerNames& names, const NameKey& name) {
  ++names.count;
  // At most every other bucket taken, so that probes stay short.
  if ((names.rank.size() + 1) * 2 > names.buckets.size()) {
    Rehash(names, names.buckets.empty() ? 64 : names.buckets.size() * 2);
  }
  const std::uint64_t hash = HashOfKey(name);
  const std::size_t b = FindBucket(names, name, hash);
  if (names.buckets[b] != 0) return;  // the first place counts
  names.keys.push_back(name);
  names.rank.push_back(names.count);
  names.buckets[b] = Entry(hash, names.rank.size() - 1);
}

void AddWinnerName(WinnerNames& names, std::string_view name) {
  AddWinnerName(names, KeyOfName(name));
}

std::optional<std::int64_t> RankOf(const WinnerNames& names, const NameKey& name) {
  if (names.buckets.empty()) return std::nullopt;
  const std::uint64_t entry = names.buckets[FindBucket(names, name, HashOfKey(name))];
  if (entry == 0) return std::nullopt;
  return names.rank[IndexOf(entry)];
}

std::optional<std::int64_t> RankOf(const WinnerNames& names, std::string_view name) {
  const std::optional<std::size_t> index = IndexOfName(names, name);
  if (!index) return std::nullopt;
  return names.rank[*index];
}

std::string SlotNumberText(int slot) {
  std::string digits = std::to_string(slot);
  return slot >= 0 && slot < 10 ? "0" + digits : digits;
}

std::string GameFileName(int slot) {
  return "VRN" + SlotNumberText(slot) + ".DAT";
}

long long GameSlotOfName(std::string_view name) {
  // "VRN", the digits of the slot, ".DAT", in any case.
  if (name.size() < 9 || name.size() > 17) return 0;
  const std::string_view digits = name.substr(3, name.size() - 7);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  long long slot = 0;
  for (char d : digits) slot = slot * 10 + (d - '0');
  if (slot < 1 || slot > std::numeric_limits<int>::max()) return 0;
  if (!platform::EqualIgnoringCase(name, GameFileName(static_cast<int>(slot)))) return 0;
  return slot;
}

WinnerNames LoadWinnerNames(const bulletin::WinnersLook& winners, const WinnerNames* wanted) {
  if (!winners.Present()) return {};
  platform::InputFile file = winners.Open();
  return LoadWinnerNames(file, wanted);
}

namespace {

// The information job's words for a broken winners file; blanks after its last record end it.
std::string InfoBreakMessage(bulletin::WinnersBreak kind, long long /*record*/) {
  return kind == bulletin::WinnersBreak::kNoName
             ? "ends after the points of a record, before its name"
             : "holds no record";
}

}  // namespace

bool ReadWinnersThrough(const bulletin::WinnersLook& winners) {
  if (!winners.Present()) return false;
  platform::InputFile file = winners.Open();
  bulletin::ReadWinnerRecords<false>(file, {InfoBreakMessage, true},
                                     [](const bulletin::WinnerRecord&) { return true; });
  return true;
}

WinnerNames LoadWinnerNames(platform::InputFile& file, const WinnerNames* wanted) {
  WinnerNames names;
  // The place each wanted name was first found at, 0 while it has not been.
  std::vector<std::int64_t> firstPlace(wanted != nullptr ? wanted->keys.size() : 0, 0);
  HashFilter filter;
  if (wanted != nullptr) {
    for (const NameKey& key : wanted->keys) filter.Add(HashOfKey(key));
  }
  // The names alone: the points of a record count for nothing here.
  bulletin::ReadWinnerRecords<false>(
      file, {InfoBreakMessage, true}, [&](const bulletin::WinnerRecord& record) {
        if (wanted == nullptr) {
          AddWinnerName(names, record.name);
          return true;
        }
        ++names.count;  // every record takes its place, wanted or not
        NameProbe probe = ProbeOf(record.name);
        if (!filter.MayHold(probe.hash)) return true;
        if (const std::optional<std::size_t> index = IndexOfName(*wanted, probe)) {
          if (firstPlace[*index] == 0) firstPlace[*index] = names.count;
        }
        return true;
      });
  if (wanted == nullptr) return names;

  // The names found, in the order of their places, as AddWinnerName would have kept them.
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < firstPlace.size(); ++i) {
    if (firstPlace[i] != 0) found.push_back(i);
  }
  std::sort(found.begin(), found.end(),
            [&firstPlace](std::size_t a, std::size_t b) { return firstPlace[a] < firstPlace[b]; });
  for (std::size_t i : found) {
    names.keys.push_back(wanted->keys[i]);
    names.rank.push_back(firstPlace[i]);
  }
  std::size_t buckets = 64;
  while ((names.keys.size() + 1) * 2 > buckets) buckets *= 2;
  Rehash(names, buckets);
  return names;
}

std::int64_t NextSetValue(std::int64_t setsTurnedIn) {
  return setsTurnedIn < 5 ? (setsTurnedIn + 2) * 2 : (setsTurnedIn - 2) * 5;
}

int ContinentsHeld(const std::array<double, kCountries>& owners, int slot) {
  int held = 0;
  for (const auto& continent : kContinentCountries) {
    bool all = true;
    for (int country : continent) {
      if (country != 0 && owners[country - 1] != slot) all = false;
    }
    if (all) ++held;
  }
  return held;
}

GameOptions DecodeOptions(std::int64_t options) {
  GameOptions decoded;
  if (options > 9999) {
    decoded.sequentialFortification = true;
    options -= 10000;
  }
  if (options > 999) {
    decoded.unlimitedFortification = true;
    options -= 1000;
  }
  if (options > 99) {
    decoded.anonymous = true;
    options -= 100;
  }
  decoded.state = options;
  return decoded;
}

std::vector<int> GameSlotsPresent(const platform::Drives& drives, std::string_view gameDirectory,
                                  int lastSlot) {
  std::vector<int> slots;
  // The directory as the file layer resolves it: the parent of a file name in it.
  const std::filesystem::path directory =
      std::filesystem::path(
          platform::HostPath(drives, shell::GamePath(gameDirectory, GameFileName(1))))
          .parent_path();
  // Without a listing every slot would have to be looked up on its own, and VRN.CFG may well
  // promise a billion of them; nor could a name in another case be found. Say so instead.
  for (const std::string& name : platform::DirectoryEntryNames(drives, directory.string())) {
    const long long slot = GameSlotOfName(name);
    if (slot < 1 || slot > lastSlot) continue;
    slots.push_back(static_cast<int>(slot));
  }
  std::sort(slots.begin(), slots.end());
  // Two names differing only in case stand for one slot.
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

namespace {

ActiveGame NewGame(GameSlot slot) {
  ActiveGame game;
  game.number = slot.number;
  game.numberText = SlotNumberText(slot.number);
  return game;
}

// The first look, by lines that `next` (bool(std::string&)) hands out: the options line, and the
// fortifications from the last line. False when the file ends before its second line.
template <typename Next>
bool TakeFirstLines(ActiveGame& game, std::string& optionsLine, int gameVersion, Next&& next) {
  std::string line;
  if (!next(optionsLine) || !next(line)) return false;
  if (gameVersion == 24) {
    std::string last = line;
    while (next(line)) last = line;
    // A number too large to hold counts as 0 for the number and its text alike, so that
    // the rules line keeps its width.
    const double fortifications = shell::LenientNumber(last);
    game.fortifications = std::isfinite(fortifications) ? fortifications : 0;
    game.fortificationText = ShortestDecimal(game.fortifications);
  }
  return true;
}

// The lines of a file's data held in memory, cut as InputFile::ReadLine cuts them: at a CR, an
// LF, or a CR LF; a last line without an end is a line.
class HeldLines {
 public:
  explicit HeldLines(std::string_view bytes) : bytes_(bytes) {}
  bool Next(std::string& line) {
    if (at_ >= bytes_.size()) return false;
    const std::size_t end = bytes_.find_first_of("\r\n", at_);
    if (end == std::string_view::npos) {
      line.assign(bytes_.substr(at_));
      at_ = bytes_.size();
      return true;
    }
    line.assign(bytes_.substr(at_, end - at_));
    at_ = end + 1;
    if (bytes_[end] == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The second look, by values, for a game in progress.
ActiveGame TakeValues(ActiveGame game, const std::string& optionsLine,
                      const platform::FileOpener& open, const WinnerNames& winners);

}  // namespace

std::string GameLeftOutWarning(const platform::Drives& drives, std::string_view gameDirectory,
                               int slot, std::string_view absent) {
  const std::string path =
      platform::HostPath(drives, shell::GamePath(gameDirectory, GameFileName(slot)));
  return Printable(platform::ShownPath(path)) + ": " + std::string(absent) + "; game " +
         SlotNumberText(slot) + " left out";
}

std::optional<ActiveGame> ReadGame(const platform::Drives& drives, std::string_view gameDirectory,
                                   GameSlot slot, const WinnerNames& winners, bool sharedOpen,
                                   std::string* absent) {
  const std::string path = shell::GamePath(gameDirectory, GameFileName(slot.number));
  if (platform::UnmappedDrive(drives, path) != 0 || path.find('\0') != std::string::npos) {
    return std::nullopt;  // no file is there for the file layer
  }
  // Looked up once, then named exactly: each lookup of a DOS name costs system calls, and a
  // board may have a thousand games.
  const std::string exact = platform::VerbatimName(platform::HostPath(drives, path));
  const auto reopen = [&] { return platform::OpenForReading(drives, exact, sharedOpen); };
  std::optional<platform::InputFile> opened = platform::OpenRegularFile(drives, exact, sharedOpen);
  if (!opened) {
    // A directory is no file, as the existence test has it; a FIFO would hang the read.
    std::string what;
    if (!platform::RegularFileOrNothing(drives, exact, &what)) {
      if (absent != nullptr) *absent = what;
      return std::nullopt;
    }
    opened = reopen();
  }
  // A game file is read once into memory and gone over there; only a file far larger than
  // any game writes is opened again for the second look instead of being held whole.
  platform::InputFile& file = *opened;
  std::string bytes;
  for (std::string_view ahead = file.Buffered(); !ahead.empty(); ahead = file.Buffered()) {
    if (bytes.size() + ahead.size() > kHeldGameFileLength) {
      file.Close();
      return ReadGame(reopen, slot, winners);
    }
    bytes.append(ahead);
    file.Skip(ahead.size());
  }
  const std::string name = file.Name();
  file.Close();
  // Its lines cut here, its values by the value reader.
  ActiveGame game = NewGame(slot);
  std::string optionsLine;
  HeldLines lines(bytes);
  const auto next = [&lines](std::string& line) { return lines.Next(line); };
  if (!TakeFirstLines(game, optionsLine, slot.gameVersion, next)) {
    throw DataError{name, "ends before its second line"};
  }
  const platform::FileOpener values = [&] { return platform::ReadingBytes(bytes, name); };
  return TakeValues(std::move(game), optionsLine, values, winners);
}

ActiveGame ReadGame(const platform::FileOpener& open, GameSlot slot, const WinnerNames& winners) {
  ActiveGame game = NewGame(slot);
  std::string optionsLine;
  {
    platform::InputFile file = open();
    const auto next = [&file](std::string& line) { return file.ReadLine(line); };
    if (!TakeFirstLines(game, optionsLine, slot.gameVersion, next)) {
      throw DataError{file.Name(), "ends before its second line"};
    }
  }
  return TakeValues(std::move(game), optionsLine, open, winners);
}

namespace {

ActiveGame TakeValues(ActiveGame game, const std::string& optionsLine,
                      const platform::FileOpener& open, const WinnerNames& winners) {
  const GameOptions options =
      DecodeOptions(shell::RoundHalfEven(shell::LenientNumber(optionsLine)));
  game.sequentialFortification = options.sequentialFortification;
  game.unlimitedFortification = options.unlimitedFortification;
  game.anonymous = options.anonymous;
  game.teamGame = options.state == 4;
  game.inProgress = options.state == 1 || options.state == 4;
  if (!game.inProgress) return game;

  // Second pass, by values: 1 and 2 are the first two lines, then the player slots (3-38), the
  // sets turned in (39) and the map (40-123).
  std::array<std::string, kGameValuesRead + 1> value;  // value[1] to value[123]
  {
    platform::InputFile file = open();
    for (int v = 1; v <= kGameValuesRead; ++v) {
      if (!bulletin::ReadValue(file, value[v])) {
        throw DataError{file.Name(), "holds only " + std::to_string(v - 1) + " of the " +
                                         std::to_string(kGameValuesRead) +
                                         " values a game in progress needs"};
      }
    }
  }

  const double sets = std::floor(shell::LenientNumber(value[39]));
  game.setsTurnedIn = static_cast<std::int64_t>(
      std::isnan(sets) ? 0 : std::fmax(-kLargestSetCount, std::fmin(kLargestSetCount, sets)));
  game.nextSetValue = NextSetValue(game.setsTurnedIn);

  std::array<double, kCountries> armies{};
  std::array<double, kCountries> owners{};
  for (int c = 0; c < kCountries; ++c) {
    armies[c] = shell::LenientNumber(value[40 + 2 * c]);
    owners[c] = shell::LenientNumber(value[41 + 2 * c]);
  }

  for (int s = 1; s <= kPlayerSlots; ++s) {
    const int first = 3 + 6 * (s - 1);
    if (value[first] == "NONE") break;
    GamePlayer player;
    player.slot = s;
    player.nameKey = KeyOfName(value[first]);
    player.name = value[first].substr(0, kKeptNameLength);
    for (int c = 0; c < kCountries; ++c) {
      if (owners[c] != s) continue;
      player.armies = SaturatingAdd(player.armies, shell::RoundHalfEven(armies[c]));
      ++player.countries;
    }
    player.continentsHeld = ContinentsHeld(owners, s);
    player.commendations = shell::LenientNumber(value[first + 3]) +
                           shell::LenientNumber(value[first + 4]) +
                           shell::LenientNumber(value[first + 5]);
    player.rank = RankOf(winners, player.nameKey);
    player.dead = player.armies == 0;
    game.players.push_back(std::move(player));
  }
  return game;
}

}  // namespace

}  // namespace kv::info
