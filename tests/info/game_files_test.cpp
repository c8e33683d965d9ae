// Reading the game's per-slot files and the winners' names for the information bulletin.
#include "info/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "info/game_fixture.h"
#include "platform/errors.h"
#include "shell/program.h"
#include "support/process.h"

namespace kv::testing {
namespace {

using info::ActiveGame;
using info::GamePlayer;
using info::ReadGame;
using info::WinnerNames;

class GameFilesTest : public ::testing::Test {
 protected:
  void WriteGame(const std::string& fileName, const std::string& text) const {
    WriteBytes(dir_.File(fileName), text);
  }
  // The game of slot n, its file looked up in the directory.
  std::optional<ActiveGame> Read(int slot, int version = 24) const {
    return ReadGame(platform::Drives{}, dir_.Path(), {slot, version}, winners_, false);
  }
  // The game of these bytes, read as its file would be.
  ActiveGame ReadText(const std::string& text, int slot = 1, int version = 24) const {
    return ReadGame([&] { return platform::ReadingBytes(text, "GAME/VRN.DAT"); }, {slot, version},
                    winners_);
  }

  ScratchDir dir_;
  WinnerNames winners_;
};

WinnerNames NamesOf(const std::vector<std::string>& names) {
  WinnerNames index;
  for (const std::string& name : names) info::AddWinnerName(index, name);
  return index;
}

TEST(GameFileNames, TwoDigitsAtLeast) {
  struct Case {
    int slot;
    const char* name;
    const char* number;
  };
  for (const Case& c : {Case{1, "VRN01.DAT", "01"}, Case{9, "VRN09.DAT", "09"},
                        Case{10, "VRN10.DAT", "10"}, Case{99, "VRN99.DAT", "99"},
                        Case{100, "VRN100.DAT", "100"}, Case{12345, "VRN12345.DAT", "12345"}}) {
    EXPECT_EQ(info::GameFileName(c.slot), c.name);
    EXPECT_EQ(info::SlotNumberText(c.slot), c.number);
  }
}

TEST(GameOptions, DecodedInOrder) {
  struct Case {
    std::int64_t options;
    bool sequential, unlimited, anonymous;
    std::int64_t state;
  };
  for (const Case& c : {Case{11104, true, true, true, 4}, Case{1, false, false, false, 1},
                        Case{10001, true, false, false, 1}, Case{1104, false, true, true, 4},
                        Case{101, false, false, true, 1}, Case{2, false, false, false, 2},
                        Case{5, false, false, false, 5}, Case{41, false, false, false, 41},
                        Case{10000, true, false, false, 0}, Case{0, false, false, false, 0},
                        Case{-3, false, false, false, -3}}) {
    const info::GameOptions o = info::DecodeOptions(c.options);
    EXPECT_EQ(o.sequentialFortification, c.sequential) << c.options;
    EXPECT_EQ(o.unlimitedFortification, c.unlimited) << c.options;
    EXPECT_EQ(o.anonymous, c.anonymous) << c.options;
    EXPECT_EQ(o.state, c.state) << c.options;
  }
}

TEST(NextSetValue, FirstSetsThenFiveMoreEach) {
  const std::pair<int, int> cases[] = {{0, 4},  {1, 6},  {2, 8},  {3, 10},    {4, 12}, {5, 15},
                                       {6, 20}, {7, 25}, {9, 35}, {100, 490}, {-1, 2}, {-3, -2}};
  for (auto [sets, value] : cases) EXPECT_EQ(info::NextSetValue(sets), value) << sets;
}

TEST(ContinentsHeld, EveryCountryOfAContinentCounts) {
  std::array<double, 42> owners{};
  EXPECT_EQ(info::ContinentsHeld(owners, 1), 0);
  owners.fill(3);
  EXPECT_EQ(info::ContinentsHeld(owners, 3), 6);
  EXPECT_EQ(info::ContinentsHeld(owners, 2), 0);

  // The owners of countries 1 to 42, ten to a group; "h" is an owner of 1.5, no whole number.
  // Player 1 holds one continent, or all of it but one country; player 2 the rest.
  struct Case {
    const char* owners;
    int heldByOne, heldByTwo;
  };
  const Case cases[] = {
      {"2221122222 2222222222 2222222212 2222222122 22", 1, 5},  // continent 1 (4, 5, 29, 38)
      {"2222222222 2212122222 2222212222 1222112221 22", 1,
       5},  // continent 2 (13, 15, 26, 31, 35, 36, 40)
      {"2112212222 1221222222 2222221121 2222222222 12", 1,
       5},  // continent 3 (2, 3, 6, 11, 14, 27, 28, 30, 41)
      {"2222222112 2122222222 1222122222 2221222222 22", 1,
       5},  // continent 4 (8, 9, 12, 21, 25, 34)
      {"2222222221 2222221222 2221222222 2222222212 22", 1, 5},  // continent 5 (10, 17, 24, 39)
      {"1222221222 2222212111 2112222222 2112221222 21", 1,
       5},  // continent 6 (1, 7, 16, 18, 19, 20, 22, 23, 32, 33, 37, 42)
      {"2221122222 2222222222 2222222212 2222222222 22", 0, 5},  // continent 1 but 38
      {"2222222222 2212122222 2222212222 1222112222 22", 0, 5},  // continent 2 but 40
      {"2112212222 1221222222 2222221121 2222222222 22", 0, 5},  // continent 3 but 41
      {"2222222112 2122222222 1222122222 2222222222 22", 0, 5},  // continent 4 but 34
      {"2222222221 2222221222 2221222222 2222222222 22", 0, 5},  // continent 5 but 39
      {"1222221222 2222212111 2112222222 2112221222 22", 0, 5},  // continent 6 but 42
      {"2221122222 2222222222 2222222212 2222222h22 22", 0, 5},  // continent 1 but 38 to owner 1.5
      {"1222221222 2222212111 2112222222 2112221222 2h", 0, 5},  // continent 6 but 42 to owner 1.5
  };
  for (const Case& c : cases) {
    std::size_t country = 0;
    for (const char* p = c.owners; *p != '\0'; ++p) {
      if (*p == ' ') continue;
      owners.at(country++) = *p == 'h' ? 1.5 : *p - '0';
    }
    ASSERT_EQ(country, owners.size()) << c.owners;
    EXPECT_EQ(info::ContinentsHeld(owners, 1), c.heldByOne) << c.owners;
    EXPECT_EQ(info::ContinentsHeld(owners, 2), c.heldByTwo) << c.owners;
  }
}

TEST_F(GameFilesTest, MissingFileOrDirectoryHoldsNoGame) {
  std::filesystem::create_directory(dir_.File("VRN02.DAT"));
  EXPECT_FALSE(Read(1));
  EXPECT_FALSE(Read(2));
}

TEST_F(GameFilesTest, PlayerFiguresFromTheMap) {
  GameFile file;
  file.slots = {Slot("KARLA VOSS", "1", "0.5", "0.25"), Slot("Otto", "3"), Slot("Dead One"),
                Slot("Landless")};
  file.sets = "4.9";  // rounded down
  // Player 1: continent 1 (4, 5, 29, 38) with 2.5 and 3.5 armies (rounded to 2 and 4).
  file.countries[3] = "2.5,1";
  file.countries[4] = "3.5,1";
  file.countries[28] = "1,1";
  file.countries[37] = "1,1";
  file.Own(2, 1, 3, "10");      // countries 1-3 to player 2
  file.Own(3, 6, 9, "0");       // player 3 owns countries, all empty: dead
  file.countries[9] = "7,4.5";  // an owner no player has
  file.lastLine = "12";
  winners_ = NamesOf({"Otto", "KARLA VOSS", "otto"});

  const ActiveGame game = ReadText(file.Text(), 7);
  EXPECT_EQ(game.number, 7);
  EXPECT_EQ(game.numberText, "07");
  EXPECT_TRUE(game.inProgress);
  EXPECT_FALSE(game.teamGame);
  EXPECT_FALSE(game.anonymous);
  EXPECT_EQ(game.fortificationText, "12");
  EXPECT_EQ(game.setsTurnedIn, 4);
  EXPECT_EQ(game.nextSetValue, 12);
  ASSERT_EQ(game.players.size(), 4u);

  struct Expected {
    const char* name;
    std::int64_t armies;
    int countries, continents;
    double commendations;
    std::optional<std::int64_t> rank;
    bool dead;
  };
  const Expected expected[] = {{"KARLA VOSS", 8, 4, 1, 1.75, 2, false},
                               {"Otto", 30, 3, 0, 3, 1, false},
                               {"Dead One", 0, 4, 0, 0, std::nullopt, true},
                               {"Landless", 0, 0, 0, 0, std::nullopt, true}};
  for (int i = 0; i < 4; ++i) {
    const GamePlayer& p = game.players[i];
    const Expected& e = expected[i];
    EXPECT_EQ(p.slot, i + 1);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.armies, e.armies) << e.name;
    EXPECT_EQ(p.countries, e.countries) << e.name;
    EXPECT_EQ(p.continentsHeld, e.continents) << e.name;
    EXPECT_DOUBLE_EQ(p.commendations, e.commendations) << e.name;
    EXPECT_EQ(p.rank, e.rank) << e.name;
    EXPECT_EQ(p.dead, e.dead) << e.name;
  }
}

TEST_F(GameFilesTest, PlayerListEndsAtTheFirstNoneSlot) {
  GameFile file;
  file.options = "4";
  file.slots = {Slot("A"), Slot("\"Smith, J\""), Slot("NONE"), Slot("D"), Slot("E"), Slot("F")};
  file.Own(1, 1, 42, "1");
  ActiveGame game = ReadText(file.Text());
  EXPECT_TRUE(game.teamGame);
  ASSERT_EQ(game.players.size(), 2u);
  EXPECT_EQ(game.players[1].name, "Smith, J");  // quoted: one value
  EXPECT_EQ(game.players[0].continentsHeld, 6);

  // Only the upper-case word marks an empty slot.
  file.slots[2] = Slot("None");
  game = ReadText(file.Text());
  ASSERT_EQ(game.players.size(), 6u);
  EXPECT_EQ(game.players[2].name, "None");

  file.slots[0] = Slot("NONE");
  game = ReadText(file.Text());
  EXPECT_TRUE(game.inProgress);
  EXPECT_TRUE(game.players.empty());
}

TEST_F(GameFilesTest, RankIsTheFirstByteForByteEqualName) {
  GameFile file;
  file.slots = {Slot("ALICE"), Slot("Bob"), Slot("Carl "), Slot(" Dora"), Slot("Eve")};
  file.Own(1, 1, 42, "1");
  std::vector<std::string> names = {"Alice", "Bob", "Carl", "Dora", "Bob", "Eve", "ALICE "};
  // Far beyond 1000 names, and a name found only there.
  for (int i = 0; i < 1500; ++i) names.push_back("FILLER " + std::to_string(i));
  names.push_back("ALICE");
  winners_ = NamesOf(names);

  const ActiveGame game = ReadText(file.Text());
  ASSERT_EQ(game.players.size(), 5u);
  EXPECT_EQ(game.players[0].rank, 1508);
  EXPECT_EQ(game.players[1].rank, 2);             // the first of two
  EXPECT_EQ(game.players[2].rank, std::nullopt);  // blanks count
  EXPECT_EQ(game.players[3].rank, 4);             // leading blanks are no part of a value
  EXPECT_EQ(game.players[4].rank, 6);
}

TEST_F(GameFilesTest, FortificationsFromTheLastLineForGameVersion24Only) {
  struct Case {
    std::string lastLine;
    int version;
    const char* text;
    double number;
  };
  // Numbers too large to hold (beyond 1.8e308) count as 0, their text too.
  const std::string huge(400, '9');
  for (const Case& c :
       {Case{"3", 24, "3", 3}, Case{" 10", 24, "10", 10}, Case{"2.50", 24, "2.5", 2.5},
        Case{"abc", 24, "0", 0}, Case{"-0", 24, "0", 0}, Case{huge, 24, "0", 0},
        Case{"-" + huge, 24, "0", 0}, Case{"7", 23, "", 0}}) {
    GameFile file;
    file.options = "10001";
    file.slots = {Slot("A")};
    file.lastLine = c.lastLine;
    const ActiveGame game = ReadText(file.Text(), 1, c.version);
    EXPECT_TRUE(game.sequentialFortification);
    EXPECT_EQ(game.fortificationText, c.text) << c.lastLine << " " << c.version;
    EXPECT_EQ(game.fortifications, c.number) << c.lastLine << " " << c.version;
  }
  // A file that ends with its line end has the same last line as one that does not.
  GameFile file;
  file.lastLine = "5";
  std::string text = file.Text();
  EXPECT_EQ(ReadText(text.substr(0, text.size() - 2)).fortificationText, "5");
}

TEST_F(GameFilesTest, GameNotInProgressCarriesFlagsOnly) {
  for (const char* options : {"2", "5", "41", "1105", "0", "abc"}) {
    GameFile file;
    file.options = options;
    file.slots = {Slot("A"), Slot("B")};
    file.Own(1, 1, 42, "3");
    const ActiveGame game = ReadText(file.Text(), 4);
    EXPECT_FALSE(game.inProgress) << options;
    EXPECT_TRUE(game.players.empty()) << options;
  }
  // Its values are not read: two lines are all it needs.
  const ActiveGame game = ReadText("1102\r\n0\r\n", 4);
  EXPECT_FALSE(game.inProgress);
  EXPECT_TRUE(game.anonymous);
  EXPECT_TRUE(game.unlimitedFortification);
}

TEST_F(GameFilesTest, ShortGameFileIsADataErrorNamingTheFile) {
  GameFile file;
  file.slots = {Slot("A"), Slot("B")};
  const std::vector<std::string> lines = file.Lines();
  auto firstLines = [&](std::size_t count) {
    return CrLfLines(std::vector<std::string>(lines.begin(), lines.begin() + count));
  };
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"", "ends before its second line"},
      {"1\r\n", "ends before its second line"},
      {firstLines(2), "holds only 2 of the 123 values a game in progress needs"},
      // Inside the player slots: the third slot line is cut after its name.
      {firstLines(4) + "NONE", "holds only 15 of the 123 values a game in progress needs"},
      // Inside the map: country 42 has its armies and not its owner.
      {firstLines(50) + "0", "holds only 122 of the 123 values a game in progress needs"},
      {firstLines(50) + "\x1a"
                        "0,0\r\n",
       "holds only 121 of the 123 values a game in progress needs"},
  };
  for (const Case& c : cases) {
    try {
      ReadText(c.text, 9);
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const DataError& error) {
      EXPECT_EQ(error.message, c.message);
      EXPECT_EQ(error.file, "GAME/VRN.DAT");
    }
  }
  // Exactly 123 values are enough.
  EXPECT_NO_THROW(ReadText(firstLines(51), 9));
  // Found in the directory, the file is named as it was found.
  WriteGame("vrn09.dat", firstLines(50));
  try {
    Read(9);
    ADD_FAILURE() << "no error for a file in the directory";
  } catch (const DataError& error) {
    EXPECT_EQ(error.file, dir_.File("vrn09.dat"));
  }
}

// The file in the directory is read once and held, or, far longer than a game writes, opened
// again for its values: either way the game is the one its bytes hold, the data ending at a
// Ctrl-Z, the last line (for the fortifications) the last before it.
TEST_F(GameFilesTest, AGameFileOnDiskReadsAsItsBytes) {
  GameFile file;
  file.Own(1, 1, 20, "3").Own(2, 21, 42, "2");
  file.lastLine = "7";
  const std::string longName = "KARLA " + std::string(70 * 1024, 'K');
  winners_ = NamesOf({"Otto", "Ida", longName});
  const std::string ctrlZ =
      "\x1a"
      "0,0\r\n99\r\n";
  const struct Case {
    std::vector<std::string> names;
    std::string tail;
  } cases[] = {{{"Ida", "Otto"}, ""},
               {{"Ida", "Otto"}, ctrlZ},
               {{longName, "Otto"}, ""},
               {{longName, "Otto"}, ctrlZ}};
  for (const Case& c : cases) {
    file.slots = {Slot(c.names[0], "1"), Slot(c.names[1], "0", "2")};
    const std::string text = file.Text() + c.tail;
    WriteGame("vrn05.dat", text);
    const std::optional<ActiveGame> read = Read(5);
    const ActiveGame held = ReadText(text, 5);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fortificationText, "7");
    ASSERT_EQ(read->players.size(), 2u);
    ASSERT_EQ(held.players.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
      const GamePlayer& a = read->players[p];
      const GamePlayer& b = held.players[p];
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.nameKey, b.nameKey);
      EXPECT_EQ(a.rank, b.rank);
      EXPECT_EQ(a.armies, b.armies);
      EXPECT_EQ(a.countries, b.countries);
      EXPECT_EQ(a.commendations, b.commendations);
    }
    EXPECT_EQ(read->players[0].rank, c.names[0] == longName ? 3 : 2);
    EXPECT_EQ(read->players[1].rank, 1);
    EXPECT_EQ(read->players[0].armies, 60);
    EXPECT_EQ(read->players[1].countries, 22);
    EXPECT_EQ(read->players[1].commendations, 2);
  }
}

// Lines held in memory end where a file's lines do: at a CR, an LF or both, a last line
// without an end counting; a file too short fails with the same message, naming the file.
TEST_F(GameFilesTest, HeldGameFileLinesEndAsTheFilesDo) {
  GameFile file;
  file.slots = {Slot("Ida", "1"), Slot("Otto")};
  file.Own(1, 1, 42, "2");
  file.lastLine = "12";
  const std::string crLf = file.Text();
  const auto replaced = [&](const std::string& end) {
    std::string text;
    for (const std::string& line : file.Lines()) text += line + end;
    return text;
  };
  const std::string texts[] = {crLf,
                               replaced("\n"),
                               replaced("\r"),
                               replaced("\n\r"),
                               crLf.substr(0, crLf.size() - 2),
                               crLf + "\r\n",
                               crLf + "7",
                               "1",
                               "1\r",
                               "1\r\n",
                               "1\r\n\n",
                               "1\n\r",
                               "2\r\n0\r\n\r\n9",
                               ""};
  for (int version : {24, 23}) {
    for (const std::string& text : texts) {
      WriteGame("VRN04.DAT", text);
      std::string fromDisk, fromBytes;
      const auto shown = [](const ActiveGame& game) {
        std::string players;
        for (const GamePlayer& p : game.players) {
          players += p.name + "/" + std::to_string(p.armies) + "/" + std::to_string(p.countries);
        }
        return std::to_string(game.inProgress) + game.fortificationText + ":" + players;
      };
      try {
        fromDisk = shown(*Read(4, version));
      } catch (const DataError& error) {
        EXPECT_EQ(error.file, dir_.File("VRN04.DAT"));
        fromDisk = error.message;
      }
      try {
        fromBytes = shown(ReadText(text, 4, version));
      } catch (const DataError& error) {
        fromBytes = error.message;
      }
      EXPECT_EQ(fromDisk, fromBytes) << version << " " << text.size();
    }
  }
  // The cases mean something: whole games, fortifications from the last line, and breaks.
  WriteGame("VRN04.DAT", replaced("\r"));
  EXPECT_EQ(Read(4)->fortificationText, "12");
  EXPECT_EQ(Read(4)->players.size(), 2u);
  WriteGame("VRN04.DAT", crLf + "7");
  EXPECT_EQ(Read(4)->fortificationText, "7");  // a line of its own after the "3"
  WriteGame("VRN04.DAT", "1\r");
  EXPECT_THROW(Read(4), DataError);
  WriteGame("VRN04.DAT", "2\r\n0\r\n\r\n9");
  EXPECT_FALSE(Read(4)->inProgress);
  EXPECT_EQ(Read(4)->fortificationText, "9");
}

TEST_F(GameFilesTest, FileNamesInAnyCase) {
  GameFile file;
  file.slots = {Slot("A")};
  WriteGame("vrn01.dat", file.Text());
  WriteGame("Vrn12.Dat", file.Text());
  EXPECT_TRUE(Read(1));
  EXPECT_TRUE(Read(12));
}

TEST_F(GameFilesTest, SlotsPresentFromOneLookAtTheDirectory) {
  for (const char* name :
       {"VRN01.DAT", "vrn03.dat", "Vrn12.Dat", "VRN1.DAT", "VRN001.DAT", "VRN13.DAT", "VRNAB.DAT",
        "VRN05.DAT.BAK", "XVRN06.DAT", "VRN.CFG", "VRN100.DAT"}) {
    WriteGame(name, "1\r\n");
  }
  EXPECT_EQ(info::GameSlotsPresent(platform::Drives{}, dir_.Path(), 12),
            (std::vector<int>{1, 3, 12}));
  EXPECT_EQ(info::GameSlotsPresent(platform::Drives{}, dir_.Path(), 100),
            (std::vector<int>{1, 3, 12, 13, 100}));
  EXPECT_EQ(info::GameSlotsPresent(platform::Drives{}, dir_.Path(), 0), std::vector<int>{});
  // Through a DOS name of the directory, with a trailing backslash.
  EXPECT_EQ(info::GameSlotsPresent(platform::Drives{}, dir_.Path() + "\\", 3),
            (std::vector<int>{1, 3}));
}

TEST_F(GameFilesTest, WinnersFileReadAsPairs) {
  // Missing: no names, and no error.
  EXPECT_EQ(info::LoadWinnerNames(bulletin::WinnersLook({}, dir_.Path(), false)).count, 0);

  const std::string text =
      "500,KARLA VOSS\r\n300,\"Brennan, Thomas\"\r\n250,Otto\r\n100,KARLA VOSS\x1a junk";
  WriteBytes(dir_.File("winners.vrn"), text);
  const WinnerNames names = info::LoadWinnerNames(bulletin::WinnersLook({}, dir_.Path(), false));
  EXPECT_EQ(names.count, 4);
  EXPECT_EQ(info::RankOf(names, "KARLA VOSS"), 1);
  EXPECT_EQ(info::RankOf(names, "Brennan, Thomas"), 2);
  EXPECT_EQ(info::RankOf(names, "Otto"), 3);
  EXPECT_EQ(info::RankOf(names, "300"), std::nullopt);  // points are no names

  // Keeping only the wanted names: the others still take their places.
  WinnerNames wanted;
  for (const char* name : {"Otto", "KARLA VOSS", "Nobody"}) info::AddWinnerName(wanted, name);
  platform::InputFile file = platform::ReadingBytes(text, "WINNERS.VRN");
  const WinnerNames kept = info::LoadWinnerNames(file, &wanted);
  EXPECT_EQ(kept.count, 4);
  EXPECT_EQ(kept.rank.size(), 2u);
  EXPECT_EQ(info::RankOf(kept, "KARLA VOSS"), 1);
  EXPECT_EQ(info::RankOf(kept, "Otto"), 3);
  EXPECT_EQ(info::RankOf(kept, "Brennan, Thomas"), std::nullopt);
  EXPECT_EQ(info::RankOf(kept, "Nobody"), std::nullopt);

  struct Broken {
    const char* text;
    const char* message;
  };
  for (const Broken& b :
       {Broken{"", "holds no record"}, Broken{"\x1a", "holds no record"},
        Broken{"500\r\n", "ends after the points of a record, before its name"},
        Broken{"500,A\r\n300", "ends after the points of a record, before its name"},
        Broken{"500,A\r\n\r\n", "ends after the points of a record, before its name"}}) {
    platform::InputFile broken = platform::ReadingBytes(b.text, "WINNERS.VRN");
    try {
      info::LoadWinnerNames(broken);
      ADD_FAILURE() << "no error for: " << b.text;
    } catch (const DataError& error) {
      EXPECT_EQ(error.file, "WINNERS.VRN") << b.text;
      EXPECT_EQ(error.message, b.message) << b.text;
    }
  }
  // Read from the directory, a broken file is named as it was found.
  WriteBytes(dir_.File("winners.vrn"), "500");
  EXPECT_THROW(info::LoadWinnerNames(bulletin::WinnersLook({}, dir_.Path(), false)), DataError);
}

TEST(WinnerIndex, EveryNameFoundWithItsFirstPlace) {
  WinnerNames names;
  EXPECT_EQ(info::RankOf(names, "anyone"), std::nullopt);
  constexpr int kNames = 200000;
  // Every tenth name repeats an earlier one, which keeps its first place.
  auto nameAt = [](int i) { return "Player " + std::to_string(i % 10 == 0 ? i / 10 : i); };
  auto firstPlaceOf = [](int i) {
    const int k = i / 10;
    return i % 10 != 0 ? i : k % 10 != 0 ? k : i;
  };
  for (int i = 1; i <= kNames; ++i) info::AddWinnerName(names, nameAt(i));
  EXPECT_EQ(names.count, kNames);
  for (int i = 1; i <= kNames; ++i) {
    ASSERT_EQ(info::RankOf(names, nameAt(i)), firstPlaceOf(i)) << i;
  }
  EXPECT_EQ(info::RankOf(names, "Player 0"), std::nullopt);
  EXPECT_EQ(info::RankOf(names, "player 1"), std::nullopt);
  EXPECT_EQ(info::RankOf(names, "Player 1 "), std::nullopt);

  // Empty names, bytes of every value and names that are prefixes of one another.
  WinnerNames odd = NamesOf({"", std::string("A\0B", 3), "\xff\x80", "AB", "A", "ABC"});
  EXPECT_EQ(info::RankOf(odd, ""), 1);
  EXPECT_EQ(info::RankOf(odd, std::string("A\0B", 3)), 2);
  EXPECT_EQ(info::RankOf(odd, "\xff\x80"), 3);
  EXPECT_EQ(info::RankOf(odd, "A"), 5);
  EXPECT_EQ(info::RankOf(odd, "ABC"), 6);
  EXPECT_EQ(info::RankOf(odd, "AB"), 4);
}

}  // namespace
}  // namespace kv::testing
