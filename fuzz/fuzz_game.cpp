// A whole game file (VRNnn.DAT) through the game reader and the game block of the information
// bulletin. Any file must give a sound game record and a complete game block in every flavour
// and code set, or a DataError naming the file, which the generator turns into its warning
// line and a bulletin without that game. Never a crash.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/values.h"
#include "check.h"
#include "colour/colour_loading.h"
#include "info/game_files.h"
#include "info/info_layout.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/program.h"
#include "support/info_parts.h"

namespace {

using kv::info::Flavour;

constexpr int kCodeSets = 6;  // none, the four packages, and one number beyond them
constexpr std::size_t kBoxWidth = 79;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The winners file the installation holds: names of the sample games and the fixtures, one of
// them twice, and names that look like colour codes.
const std::vector<std::string> kWinners = {"KARLA VOSS",
                                           "Brennan, Thomas",
                                           "DIETER HALVORSEN",
                                           "MARY ANN LEE",
                                           "\x8FSA \x99"
                                           "BERG",
                                           "The Iron Duke",
                                           "OTTO BRANDT",
                                           "KARLA VOSS",
                                           "NEWBIE",
                                           "[RED]ZED",
                                           "@X4F JOE",
                                           "Player 1",
                                           "GUEST"};

std::string WinnersFile() {
  std::string text;
  long long points = 5000;
  for (const std::string& name : kWinners) {
    text += std::to_string(points) + ",\"" + name + "\"\r\n";
    points -= 100;
  }
  return text;
}

// The slot of the game: numbers of two and three digits, and the file's name as the reader is
// given it.
struct Slot {
  int number;
  const char* fileName;
};
constexpr Slot kSlots[] = {
    {1, "GAME/VRN01.DAT"}, {1, "GAME/vrn01.dat"}, {7, "GAME/Vrn07.Dat"}, {100, "GAME/VRN100.DAT"}};

// The counts a sound file must allow, taken with the readers the game's formats are defined
// by: lines (up to 2) and values (up to 123).
struct Shape {
  int lines = 0;
  int values = 0;
};

Shape ShapeOf(const kv::platform::FileOpener& open) {
  Shape shape;
  {
    kv::platform::InputFile file = open();
    std::string line;
    while (shape.lines < 2 && file.ReadLine(line)) ++shape.lines;
  }
  kv::platform::InputFile file = open();
  std::string value;
  while (shape.values < kv::info::kGameValuesRead && kv::bulletin::ReadValue(file, value)) {
    ++shape.values;
  }
  return shape;
}

// The record must hold together whatever the file said.
void CheckRecord(const kv::info::ActiveGame& game, int slot, bool version24, bool withWinners) {
  using kv::fuzz::Check;
  Check(game.number == slot, "the record names another slot");
  Check(version24 != game.fortificationText.empty(), "fortifications read for the wrong version");
  if (!game.inProgress) {
    Check(game.players.empty(), "players in a game not in progress");
    Check(!game.teamGame, "a team game not in progress");
    return;
  }
  Check(game.players.size() <= kv::info::kPlayerSlots, "more players than slots");
  int countries = 0;
  int continents = 0;
  for (std::size_t i = 0; i < game.players.size(); ++i) {
    const kv::info::GamePlayer& player = game.players[i];
    Check(player.slot == static_cast<int>(i) + 1, "players out of slot order");
    Check(player.name != "NONE", "an empty slot listed as a player");
    Check(player.countries >= 0 && player.continentsHeld >= 0, "a negative count");
    Check(player.dead == (player.armies == 0), "dead and armies disagree");
    Check(player.countries > 0 || player.armies == 0, "armies without a country");
    countries += player.countries;
    continents += player.continentsHeld;
    // The first equal name of the winners file, byte for byte; none when it is not there.
    std::optional<std::int64_t> rank;
    for (std::size_t w = 0; withWinners && w < kWinners.size() && !rank; ++w) {
      if (kWinners[w] == player.name) rank = static_cast<std::int64_t>(w) + 1;
    }
    Check(player.rank == rank, "the wrong rank");
  }
  Check(countries <= kv::info::kCountries, "more countries owned than the map has");
  Check(continents <= kv::info::kContinents, "more continents held than the map has");
}

// Each line of the ASCII flavour: plain bytes, ended by CR LF, at least as wide as the box and
// exactly as wide where no number or slot can widen it. Returns the number of lines.
std::size_t CheckAsciiLines(const std::string& text) {
  using kv::fuzz::Check;
  Check(!text.empty() && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0,
        "the ASCII text's last line is open");
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    Check(end != std::string::npos, "an ASCII line without CR LF");
    for (std::size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      Check(c >= 32 && c != 127, "a control byte in the ASCII bulletin");
    }
    const std::size_t width = end - start;
    Check(width >= kBoxWidth, "an ASCII line narrower than the box");
    // Player rows and the rules line hold numbers from the file; all others are fixed.
    const bool widens = text.compare(start + 7, 1, "\xB3") == 0 ||
                        text.find("commendations worth", start) < end ||
                        text.find("Game ", start) < end;
    Check(widens || width == kBoxWidth, "a fixed ASCII line of the wrong width");
    ++lines;
    start = end + 2;
  }
  return lines;
}

// A colour flavour's text taken apart: the characters without the colour switches, and for
// each character the switch written right before it (empty when there is none).
struct Switched {
  std::string plain;
  std::vector<std::string> before;
};

// Switches are ESC [ ... m for ANSI and the code set's codes for CODED. Names cannot hold
// ESC, Ctrl-F or "@", and a name's "[" is doubled in Maximus codes, so every switch is found
// and nothing else is taken for one.
Switched TakeApart(const std::string& text, Flavour flavour, int codeSet) {
  using kv::fuzz::Check;
  Switched out;
  std::string pending;
  auto character = [&](char c) {
    out.plain += c;
    out.before.push_back(pending);
    pending.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    std::size_t length = 0;  // of the switch that starts here
    if (flavour == Flavour::Ansi && c == '\x1b') {
      const std::size_t end = text.find('m', i);
      Check(end != std::string::npos, "an ANSI sequence without its end");
      length = end + 1 - i;
    } else if (flavour == Flavour::Coded && codeSet == 1 && c == '@') {
      Check(text.find('@', i + 1) == i + 3, "a Wildcat code of the wrong length");
      length = 4;
    } else if (flavour == Flavour::Coded && codeSet == 2 && c == '\x06') {
      Check(text.compare(i, 2, "\x06[") == 0, "a Remote Access code without [");
      length = 4;
    } else if (flavour == Flavour::Coded && codeSet == 3 && c == '[') {
      if (text.compare(i, 2, "[[") == 0) {
        character('[');
        i += 2;
        continue;
      }
      const std::size_t end = text.find(']', i);
      Check(end != std::string::npos, "a Maximus code without ]");
      length = end + 1 - i;
    } else if (flavour == Flavour::Coded && codeSet == 4 && c == '@') {
      Check(text.compare(i, 2, "@X") == 0, "a PC-BOARD code without X");
      length = 4;
    }
    if (length == 0) {
      character(c);
      ++i;
    } else {
      pending = text.substr(i, length);
      i += length;
    }
  }
  Check(pending.empty(), "a colour switch after the last character");
  return out;
}

// A colour flavour of a game block is the ASCII block with switches in it, and in every line
// that switches colour each border and separator is drawn in the outline colour: the switch
// to it stands right before the character. A name may hold those characters itself.
void CheckColourFlavour(const std::string& text, const std::string& ascii, Flavour flavour,
                        const kv::colour::EncodedColours& colours) {
  using kv::fuzz::Check;
  const Switched parts = TakeApart(text, flavour, colours.codeSet);
  Check(parts.plain == ascii, "a colour flavour is not the ASCII text");
  const std::string& outline = flavour == Flavour::Ansi ? colours.infoAnsi[kv::info::kOutline]
                                                        : colours.infoCodes[kv::info::kOutline];
  std::size_t start = 0;
  while (start < ascii.size()) {
    const std::size_t end = ascii.find("\r\n", start);
    bool coloured = false;
    for (std::size_t i = start; i < end; ++i) coloured = coloured || !parts.before[i].empty();
    const bool playerRow = ascii.compare(start + 7, 1, "\xB3") == 0;
    for (std::size_t i = start + 1; coloured && i < end; ++i) {
      const bool inName = playerRow && i >= start + 8 && i < start + 28;
      if ((ascii[i] == '\xB3' || ascii[i] == '\xBA') && !inName) {
        Check(parts.before[i] == outline, "a border or separator not in the outline colour");
      }
    }
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using fuzz::Check;

  // The rest of the installation varies with the input's size, so every input replays alike.
  const bool version24 = size % 2 == 0;
  const Slot& slot = kSlots[(size / 2) % 4];
  const bool withWinners = (size / 48) % 3 != 0;

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The reader opens the file once for each pass over it.
  const platform::FileOpener open = [&] { return platform::ReadingBytes(bytes, slot.fileName); };
  // The colours come from a KOL-VANE.CFG of the default table.
  std::vector<std::string> config = {" 22",      "Fuzz BBS", "",         "GAME",
                                     "111",      "1",        "RANK.TXT", "INFO.TXT",
                                     "RANK.ANS", "INFO.ANS", "RANK.BBS", "INFO.BBS"};
  for (const char* value : shell::DefaultColourValues) config.push_back(value);
  const std::string configBytes = Lines(config);
  const std::string winnersBytes = WinnersFile();

  const int gameVersion = version24 ? 24 : 23;
  info::WinnerNames winners;
  if (withWinners) {
    platform::InputFile file = platform::ReadingBytes(winnersBytes, "GAME/WINNERS.VRN");
    winners = info::LoadWinnerNames(file);
  }

  // The reader on its own.
  std::optional<info::ActiveGame> game;
  std::optional<DataError> damage;
  try {
    game = info::ReadGame(open, {slot.number, gameVersion}, winners);
  } catch (const DataError& error) {
    damage = error;
  }
  const Shape shape = ShapeOf(open);
  if (damage) {
    Check(damage->file == slot.fileName, "the damage names another file");
    Check(shape.lines < 2 || shape.values < info::kGameValuesRead, "a sound game file refused");
    return 0;
  }
  Check(shape.lines == 2, "a game file of one line accepted");
  Check(!game->inProgress || shape.values == info::kGameValuesRead,
        "a game in progress accepted without all its values");
  CheckRecord(*game, slot.number, version24, withWinners);
  if (!game->inProgress) return 0;

  // The generator keeps of the winners file only the names of the players in its games: the
  // ranks must come out as with the whole file.
  if (withWinners) {
    info::WinnerNames players;
    for (const info::GamePlayer& player :
         info::ReadGame(open, {slot.number, gameVersion}, {}).players) {
      info::AddWinnerName(players, player.nameKey);
    }
    platform::InputFile file = platform::ReadingBytes(winnersBytes, "GAME/WINNERS.VRN");
    const info::WinnerNames kept = info::LoadWinnerNames(file, &players);
    const info::ActiveGame ranked = info::ReadGame(open, {slot.number, gameVersion}, kept);
    Check(ranked.players.size() == game->players.size(), "players lost with the wanted names");
    for (std::size_t i = 0; i < ranked.players.size(); ++i) {
      Check(ranked.players[i].rank == game->players[i].rank,
            "another rank from the wanted names alone");
    }
  }

  // The block of a game in progress in every flavour and every code set.
  std::string asciiBlock;
  const colour::EncodedColours none;  // ASCII has no colours
  testing::WriteGameBlock(asciiBlock, Flavour::Ascii, none, *game, gameVersion);
  std::size_t teamRules = 0;
  for (const info::GamePlayer& player : game->players) {
    if (game->teamGame && (player.slot == 2 || player.slot == 4)) ++teamRules;
  }
  Check(CheckAsciiLines(asciiBlock) == 5 + game->players.size() + teamRules,
        "wrong number of game block lines");
  platform::InputFile configFile = platform::ReadingBytes(configBytes, shell::ConfigFileName);
  const colour::ColourTable table = shell::ReadColourTable(configFile);
  for (int codeSet = 0; codeSet < kCodeSets; ++codeSet) {
    const colour::EncodedColours colours =
        colour::EncodeColours(table, codeSet, colour::Bulletin::kInfo);
    if (codeSet == 0) {
      std::string ansi;
      testing::WriteGameBlock(ansi, Flavour::Ansi, colours, *game, gameVersion);
      CheckColourFlavour(ansi, asciiBlock, Flavour::Ansi, colours);
    }
    std::string coded;
    testing::WriteGameBlock(coded, Flavour::Coded, colours, *game, gameVersion);
    CheckColourFlavour(coded, asciiBlock, Flavour::Coded, colours);
  }
  return 0;
}
