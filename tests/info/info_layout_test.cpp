// The lines of the information bulletin, built in memory.
#include "info/info_layout.h"
#include "support/info_parts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "colour/colour_loading.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "shell/program.h"
#include "support/config_file.h"

namespace kv::testing {
namespace {

using info::ActiveGame;
using info::Flavour;
using info::GamePlayer;

// The literals here are UTF-8, the bulletins are code page 437, where a box character takes one
// byte. Positions and sizes in these tests are therefore columns and bytes at once, as long as no
// colour switch is in the line.
std::string Cp(const std::string& utf8) {
  return platform::Utf8ToCp437(utf8);
}

// Splits at CR LF and drops it; no bytes give no lines. A rest without CR LF is kept with a
// marker, so a missing line end fails the comparison instead of passing unseen.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no CR LF>");
  return lines;
}

class InfoLayoutTest : public ::testing::Test {
 protected:
  // The day the footers show.
  static constexpr platform::DateTime kToday{1992, 6, 11, 21, 5, 0};

  // Every element colour becomes a readable marker: <a3> in ANSI, <c3> in CODED.
  void MarkerColours(int codeSet) {
    // The set also decides fixed parts of the coded flavour: the title's colours and which
    // characters of a name need a literal form.
    colours_.codeSet = codeSet;
    for (int i = 0; i < 15; ++i) {
      colours_.infoAnsi[i] = "<a" + std::to_string(i) + ">";
      colours_.infoCodes[i] = "<c" + std::to_string(i) + ">";
    }
  }

  std::vector<std::string> BlockLines(Flavour flavour, const ActiveGame& game) const {
    std::string out;
    testing::WriteGameBlock(out, flavour, colours_, game, 24);
    return Lines(out);
  }

  colour::EncodedColours colours_;  // none until a test gives them
};

// Zero armies make a player dead; a negative number, as in PlayerCells, does not. An empty rank
// stands for a player not in the ranking, shown as "none".
GamePlayer Player(int slot, const std::string& name, std::int64_t armies, int countries,
                  int continents, double commendations, std::optional<std::int64_t> rank) {
  GamePlayer p;
  p.slot = slot;
  p.name = name;
  p.armies = armies;
  p.countries = countries;
  p.continentsHeld = continents;
  p.commendations = commendations;
  p.rank = rank;
  p.dead = armies == 0;
  return p;
}

// numberText has at least two digits: 7 gives "07", 100 stays "100". The flags not set here keep
// their defaults, which the tests rely on for a normal, open, non-sequential game.
ActiveGame Game(int number, std::vector<GamePlayer> players) {
  ActiveGame game;
  game.number = number;
  game.numberText = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
  game.inProgress = true;
  game.fortificationText = "3";
  game.fortifications = 3;
  game.setsTurnedIn = 0;
  game.nextSetValue = 4;
  game.players = std::move(players);
  return game;
}

TEST_F(InfoLayoutTest, AsciiHeader) {
  std::string out;
  testing::WriteInfoHeader(out, Flavour::Ascii, colours_, "Kestrel Ridge BBS");
  EXPECT_EQ(
      Lines(out),
      (std::vector<std::string>{
          Cp("╔═════════════════════════════════════════════════════════════════════════════╗"),
          Cp("║            Vek Kol-Vane Active Games Info Utility V2.20  (Freeware)         ║"),
          Cp("║                             Kestrel Ridge BBS                               ║"),
          Cp("╠══════╦════════════════════╦════════╦═══════════╦════════════╦═══════════════╣"),
          Cp("║ Rank ║ Players' Names     ║ Armies ║ Countries ║ Continents ║ Commendations ║"),
          Cp("╠══════╩════════════════════╩════════╩═══════════╩════════════╩═══════════════╣"),
      }));
}

// The box is 77 columns wide inside. An even name gets (76 - length) / 2 blanks before it, so the
// spare column lands on the right: ten letters give 33 + 10 + 34 = 77.
TEST_F(InfoLayoutTest, SysopNameCentred) {
  struct Case {
    std::string name;
    std::size_t before;
    std::string shown;
    std::size_t after;
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", 33, "ABCDEFGHIJ", 34},
      {"ABCDEFGHI", 33, "ABCDEFGHI ", 34},  // odd: a blank appended, then as for ten
      {"", 38, "", 39},
      {std::string(76, 'x'), 0, std::string(76, 'x'), 1},
      {std::string(80, 'y'), 0, std::string(77, 'y'), 0},  // cut to the box
  };
  for (const Case& c : cases) {
    std::string out;
    testing::WriteInfoHeader(out, Flavour::Ascii, colours_, c.name);
    EXPECT_EQ(Lines(out)[2],
              Cp("║") + std::string(c.before, ' ') + c.shown + std::string(c.after, ' ') + Cp("║"))
        << c.name;
  }
}

TEST_F(InfoLayoutTest, ColouredHeader) {
  MarkerColours(1);
  std::string ansi;
  testing::WriteInfoHeader(ansi, Flavour::Ansi, colours_, "Jane Q. Sysop");
  const std::vector<std::string> a = Lines(ansi);
  EXPECT_EQ(a[0], "<a0>" + Cp("╔") + std::string(77, '\xCD') + Cp("╗"));
  // The title's colours are fixed escape sequences, not elements of the table, so the markers show
  // up again just at the right border.
  EXPECT_EQ(a[1], Cp("║") + std::string(10, ' ') +
                      "\x1b[1;31mVek K\x1b[1;33mol-\x1b[1;31mV\x1b[1;33mane \x1b[1;32mActive "
                      "Games Info Utility V2.20\x1b[1;33m  (Freeware)" +
                      std::string(11, ' ') + "<a0>" + Cp("║"));
  EXPECT_EQ(a[2], Cp("║") + "<a1>" + std::string(31, ' ') + "<a2>Jane Q. Sysop " +
                      std::string(32, ' ') + "<a0>" + Cp("║"));
  // No switch at all: the line before ended by going back to element 0, the frame colour, and that
  // still holds.
  EXPECT_EQ(a[3],
            Cp("╠══════╦════════════════════╦════════╦═══════════╦════════════╦═══════════════╣"));
  EXPECT_EQ(a[4], Cp("║<a3> Rank <a0>║<a3> Players' Names     <a0>║<a3> Armies <a0>║<a3> Countries "
                     "<a0>║<a3> Continents <a0>║<a3> Commendations <a0>║"));

  std::string coded;
  testing::WriteInfoHeader(coded, Flavour::Coded, colours_, "Jane Q. Sysop");
  const std::vector<std::string> c = Lines(coded);
  EXPECT_EQ(c[1], Cp("║") + std::string(10, ' ') +
                      "@0C@Vek K@0E@ol-@0C@V@0E@ane @0A@Active Games Info Utility V2.20@0E@  "
                      "(Freeware)" +
                      std::string(11, ' ') + "<c0>" + Cp("║"));
  EXPECT_EQ(c[2].substr(0, 5), Cp("║") + "<c1>");
}

// Just the first two words of a name get a capital, so the third word of MARY ANN LEE comes out as
// "lee". Her half commendation is shown as 0.
TEST_F(InfoLayoutTest, NormalGameBlock) {
  ActiveGame game = Game(1, {Player(1, "KARLA VOSS", 14, 5, 1, 1, 1),
                             Player(2, "MARY ANN LEE", 34, 16, 1, 0.5, std::nullopt),
                             Player(3, "OTTO", 17, 13, 2, 10, 7)});
  game.fortificationText = "12";
  game.fortifications = 12;
  game.nextSetValue = 12;
  EXPECT_EQ(
      BlockLines(Flavour::Ascii, game),
      (std::vector<std::string>{
          Cp("║                               Normal Game 01                                ║"),
          Cp("╟──────┬────────────────────┬────────┬───────────┬────────────┬───────────────╢"),
          Cp("║   1  │ Karla Voss         │    14  │      5    │      1     │       1       ║"),
          Cp("║ none │ Mary Ann lee       │    34  │     16    │      1     │       0       ║"),
          // Ten commendations make the row two characters wider.
          Cp("║   7  │ Otto               │    17  │     13    │      2     │       %10       ║"),
          Cp("╟──────┴────────────────────┴────────┴───────────┴────────────┴───────────────╢"),
          Cp("║ Non-Sequential 12 Fortifications  Next set of commendations worth 12 armies ║"),
          Cp("╠═════════════════════════════════════════════════════════════════════════════╣"),
      }));
}

TEST_F(InfoLayoutTest, TeamRulesAfterPlayersTwoAndFour) {
  const std::string teamRule =
      Cp("║──────│────────────────────│────────│───────────│────────────│───────────────╢");
  struct Case {
    bool team;
    int players;
    std::vector<int> rulesAfterRow;  // rows counted from 1
  };
  // The rule follows the second and fourth row even when no player comes after it, as with two or
  // four players, but not the sixth, where the block's own rule follows.
  for (const Case& c : {Case{true, 6, {2, 4}}, Case{true, 3, {2}}, Case{true, 4, {2, 4}},
                        Case{true, 2, {2}}, Case{true, 1, {}}, Case{false, 6, {}}}) {
    std::vector<GamePlayer> players;
    for (int s = 1; s <= c.players; ++s) players.push_back(Player(s, "P", 5, 7, 0, 0, s));
    ActiveGame game = Game(2, players);
    game.teamGame = c.team;
    const std::vector<std::string> lines = BlockLines(Flavour::Ascii, game);
    EXPECT_EQ(
        lines[0],
        Cp(c.team
               ? "║                                 Team Game 02                                ║"
               : "║                               Normal Game 02                                "
                 "║"));
    std::vector<int> rules;
    int row = 0;
    // Starts behind the title and its rule and stops before the last three lines. It is i + 3 <
    // size because size - 3 would wrap round for a shorter list. A line other than the team rule
    // counts as a row.
    for (std::size_t i = 2; i + 3 < lines.size(); ++i) {
      if (lines[i] == teamRule) {
        rules.push_back(row);
      } else {
        ++row;
      }
    }
    EXPECT_EQ(row, c.players);
    EXPECT_EQ(rules, c.rulesAfterRow) << c.players << (c.team ? " team" : " normal");
  }
}

// The cells are checked without borders, so the padding is part of the expected text. A number too
// wide for its field gets a "%" in front and widens the cell: 12345 armies in a field of four give
// ten characters instead of eight.
TEST_F(InfoLayoutTest, PlayerCells) {
  struct Case {
    GamePlayer player;
    bool anonymous;
    const char* rank;
    const char* name;
    const char* armies;
    const char* countries;
    const char* continents;
    const char* commendations;
  };
  // Halves go to the even number: 2.5 is shown as 2, 3.5 as 4, and 9.5 becomes 10, which no longer
  // fits the one digit. A name is cut to 19 characters. A dead player reads "dead" in the four
  // number cells even while still listed with countries.
  const Case cases[] = {
      {Player(1, "pat morgan", 12, 7, 3, 2.5, 7), false, "   7  ", "Pat Morgan         ",
       "    12  ", "      7    ", "      3     ", "       2       "},
      {Player(1, "pat morgan", 1234, 42, 6, 9.5, 9999), false, "9999  ", "Pat Morgan         ",
       "  1234  ", "     42    ", "      6     ", "       %10       "},
      {Player(2, "X", -5, 1, 0, 3.5, std::nullopt), false, " none ", "X                  ",
       "    -5  ", "      1    ", "      0     ", "       4       "},
      {Player(3, "Alice", 12345, 100, 6, 0, 12345), false, "%12345  ", "Alice              ",
       "  %12345  ", "    100    ", "      6     ", "       0       "},
      {Player(4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, 1, 0, 0, 1), false, "   1  ",
       "Abcdefghijklmnopqrs", "     3  ", "      1    ", "      0     ", "       0       "},
      // Anonymous: the living are numbered players without a rank, the dead show themselves.
      {Player(5, "KARLA VOSS", 21, 21, 0, 0, 1), true, "   ?  ", "Player 5           ", "    21  ",
       "     21    ", "      0     ", "       0       "},
      {Player(2, "THE IRON DUKE", 0, 3, 0, 1, 6), true, "   6  ", "The Iron duke      ", "  dead  ",
       "   dead    ", "    dead    ", "     dead      "},
      {Player(2, "THE IRON DUKE", 0, 0, 0, 1, std::nullopt), true, " none ", "The Iron duke      ",
       "  dead  ", "   dead    ", "    dead    ", "     dead      "},
  };
  for (const Case& c : cases) {
    ActiveGame game = Game(1, {c.player});
    game.anonymous = c.anonymous;
    const info::PlayerCells cells = info::PlayerRowCells(game, c.player);
    EXPECT_EQ(cells.rank, c.rank) << c.player.name;
    EXPECT_EQ(cells.name, c.name) << c.player.name;
    EXPECT_EQ(cells.armies, c.armies) << c.player.name;
    EXPECT_EQ(cells.countries, c.countries) << c.player.name;
    EXPECT_EQ(cells.continents, c.continents) << c.player.name;
    EXPECT_EQ(cells.commendations, c.commendations) << c.player.name;
  }
}

// The text is padded to 32 characters, the length of "Non-Sequential 12 Fortifications"; a count
// of 100 makes it 33. In version 24 the unlimited flag changes nothing, while version 23 shows no
// count.
TEST_F(InfoLayoutTest, RulesTextForBothGameVersions) {
  struct Case {
    int version;
    bool sequential, unlimited;
    const char* fortifications;
    double number;
    const char* text;
  };
  for (const Case& c : {
           Case{24, true, false, "3", 3, "Sequential 3 Fortifications     "},
           Case{24, false, false, "12", 12, "Non-Sequential 12 Fortifications"},
           Case{24, false, true, "3", 3, "Non-Sequential 3 Fortifications "},
           Case{24, true, true, "10", 10, "Sequential 10 Fortifications    "},
           Case{24, false, false, "100", 100, "Non-Sequential 100 Fortifications"},
           Case{23, false, true, "", 0, "Unlimited Fortifications        "},
           Case{23, true, false, "", 0, "One Fortification               "},
       }) {
    ActiveGame game = Game(1, {});
    game.sequentialFortification = c.sequential;
    game.unlimitedFortification = c.unlimited;
    game.fortificationText = c.fortifications;
    game.fortifications = c.number;
    EXPECT_EQ(info::RulesText(game, c.version), c.text);
  }
}

// The value takes its columns from the blanks before "Next": three are left for one digit, none
// for four. With the rules text that is 1 + 32 + 44 = 77 columns. Six digits find no blanks left
// to take and push the border two columns out; a minus sign takes the blank after "worth".
TEST_F(InfoLayoutTest, NextSetValueKeepsTheLineWidth) {
  struct Case {
    std::int64_t value;
    const char* tail;  // what follows the rules text
  };
  for (const Case& c : {Case{4, "   Next set of commendations worth 4 armies "},
                        Case{15, "  Next set of commendations worth 15 armies "},
                        Case{100, " Next set of commendations worth 100 armies "},
                        Case{1000, "Next set of commendations worth 1000 armies "},
                        Case{-5, "   Next set of commendations worth-5 armies "},
                        Case{123456, "Next set of commendations worth 123456 armies "}}) {
    ActiveGame game = Game(1, {});
    game.nextSetValue = c.value;
    const std::string line = BlockLines(Flavour::Ascii, game)[3];
    EXPECT_EQ(line, Cp("║ ") + "Non-Sequential 3 Fortifications " + c.tail + Cp("║")) << c.value;
  }
}

// The blanks do not make up for the third digit: 31 + 15 + 32 = 78 inside the borders, one more
// than usual, hence 80 bytes.
TEST_F(InfoLayoutTest, SlotOneHundredWidensItsTitle) {
  const std::vector<std::string> lines = BlockLines(Flavour::Ascii, Game(100, {}));
  EXPECT_EQ(lines[0],
            Cp("║") + std::string(31, ' ') + "Normal Game 100" + std::string(32, ' ') + Cp("║"));
  EXPECT_EQ(lines[0].size(), 80u);
}

// A living player's row uses elements 5, 7 and 9 for rank, name and numbers, a dead one's 6, 8 and
// 10. After a cell the writer goes back to element 0 for the border.
TEST_F(InfoLayoutTest, RowColoursOfTheLivingAndTheDead) {
  MarkerColours(1);
  ActiveGame game = Game(1, {Player(1, "AL", 3, 1, 0, 0, 2), Player(2, "BO", 0, 1, 0, 0, 3)});
  const std::vector<std::string> a = BlockLines(Flavour::Ansi, game);
  EXPECT_EQ(a[0], Cp("║<a3>") + std::string(31, ' ') + "Normal Game 01" + std::string(32, ' ') +
                      Cp("<a0>║"));
  EXPECT_EQ(a[2], Cp("║<a5>   2  <a0>│<a7> Al                 <a0>│<a9>     3  <a0>│<a9>      1    "
                     "<a0>│<a9>      0     <a0>│<a9>       0       <a0>║"));
  EXPECT_EQ(a[3],
            Cp("║<a6>   3  <a0>│<a8> Bo                 <a0>│<a10>  dead  <a0>│<a10>   dead    "
               "<a0>│<a10>    dead    <a0>│<a10>     dead      <a0>║"));
  EXPECT_EQ(a[5], Cp("║<a11> Non-Sequential 3 Fortifications <a0>   <a12>Next set of commendations "
                     "worth 4 armies <a0>║"));
  // CODED takes the code table, and nothing else changes.
  const std::vector<std::string> c = BlockLines(Flavour::Coded, game);
  EXPECT_EQ(c[2].substr(0, 9), Cp("║<c5>   2"));
  EXPECT_EQ(c.size(), a.size());
}

// The escape character and "@" come out as "?" in all three flavours, whatever the flavour's own
// codes look like.
TEST_F(InfoLayoutTest, NamesCannotInjectCodes) {
  MarkerColours(3);
  ActiveGame game = Game(1, {Player(1, "\x1b[2J@X07[RED]", 3, 1, 0, 0, 1)});
  const std::string ascii = BlockLines(Flavour::Ascii, game)[2];
  const std::string ansi = BlockLines(Flavour::Ansi, game)[2];
  // The coded cell keeps the same six blanks as the others: the name is padded to 19 first and its
  // brackets are doubled afterwards, so the width on the screen stays right.
  const std::string coded = BlockLines(Flavour::Coded, game)[2];
  EXPECT_NE(ascii.find(Cp("│ ?[2j?x07[red]      │")), std::string::npos) << ascii;
  EXPECT_NE(ansi.find(Cp("<a7> ?[2j?x07[red]      <a0>")), std::string::npos) << ansi;
  // Maximus reads "[" as the start of a code: it is written as its literal, "[[".
  EXPECT_NE(coded.find(Cp("<c7> ?[[2j?x07[[red]      <c0>")), std::string::npos) << coded;
  // The marker colours contain no escape character, so one found here could only come from the
  // name.
  EXPECT_EQ(ansi.find('\x1b'), std::string::npos);
}

// The time comes in as finished text, eight characters wide with a trailing blank for a one-digit
// hour, so the right border stays in place. Just the date is taken from kToday: "12:07 AM" below
// is shown although kToday says 21:05.
TEST_F(InfoLayoutTest, FooterWithTheDateAndThePauseLine) {
  std::string ascii;
  testing::WriteInfoFooter(ascii, Flavour::Ascii, colours_, kToday, "9:05 PM ", 1);
  EXPECT_EQ(
      Lines(ascii),
      (std::vector<std::string>{
          Cp("║           Vek Development Group   BBS: (555) 555-0142 HST V.32bis           ║"),
          Cp("║              Bulletin last updated on 06-11-1992 at 9:05 PM                 ║"),
          Cp("╚═════════════════════════════════════════════════════════════════════════════╝"),
      }));

  MarkerColours(1);
  std::string ansi;
  testing::WriteInfoFooter(ansi, Flavour::Ansi, colours_, kToday, "12:07 AM", 1);
  const std::vector<std::string> a = Lines(ansi);
  ASSERT_EQ(a.size(), 3u);  // no pause line outside CODED
  EXPECT_EQ(a[0], Cp("║") + std::string(11, ' ') +
                      "\x1b[1;31mVek D\x1b[1;33mevelopment \x1b[1;31mG\x1b[1;33mroup   "
                      "\x1b[1;31mBBS\x1b[1;33m: \x1b[1;31m(\x1b[1;33m555\x1b[1;31m) "
                      "\x1b[1;33m555\x1b[1;31m-\x1b[1;33m0142 \x1b[1;31mHST "
                      "V\x1b[1;33m.\x1b[1;31m32\x1b[1;33mbis" +
                      std::string(11, ' ') + "<a0>" + Cp("║"));
  // Without its markers the text is 47 characters long, and 14 + 47 + 16 = 77 fills the box.
  EXPECT_EQ(a[1], Cp("║") + std::string(14, ' ') +
                      "<a13>Bulletin last updated on <a14>06-11-1992<a13> at <a14>12:07 AM<a0>" +
                      std::string(16, ' ') + Cp("║"));

  struct Case {
    int codeSet;
    std::string pause;
  };
  // Sets 0 and 9 have no pause code and so no fourth line. The other pause lines end in CR LF like
  // the rest, or Lines would add its marker.
  for (const Case& c : {Case{1, "@PAUSE@"}, Case{2, "\x01"}, Case{3, "[MORE]"}, Case{4, "@PAUSE@"},
                        Case{0, ""}, Case{9, ""}}) {
    std::string coded;
    testing::WriteInfoFooter(coded, Flavour::Coded, colours_, kToday, "9:05 PM ", c.codeSet);
    const std::vector<std::string> lines = Lines(coded);
    ASSERT_EQ(lines.size(), c.pause.empty() ? 3u : 4u) << c.codeSet;
    if (!c.pause.empty()) {
      EXPECT_EQ(lines[3], c.pause);
    }
  }
}

// The colour switches are all the ANSI flavour adds: without them it is the ASCII text, apart
// from the title line, whose coloured form sits two columns further left.
TEST_F(InfoLayoutTest, AnsiWithoutItsSwitchesIsTheAsciiText) {
  // Real switches are needed here, since the pattern below removes escape sequences and would
  // leave markers in the text.
  colours_ = colour::EncodeColours(DefaultColourTable(), 0, colour::Bulletin::kInfo);
  // Two games cover the irregular rows: team rules, hidden and dead players, twelve commendations
  // that overflow their cell, and below a three-digit title.
  ActiveGame team = Game(2, {Player(1, "A", 3, 1, 0, 0, 2), Player(2, "B", 0, 1, 0, 0, 3),
                             Player(3, "C", 9, 40, 6, 12, std::nullopt)});
  team.teamGame = true;
  team.anonymous = true;
  std::string ascii, ansi;
  for (auto [flavour, out] : {std::pair{Flavour::Ascii, &ascii}, std::pair{Flavour::Ansi, &ansi}}) {
    testing::WriteInfoHeader(*out, flavour, colours_, "Sysop");
    testing::WriteGameBlock(*out, flavour, colours_, team, 24);
    testing::WriteGameBlock(*out, flavour, colours_, Game(100, {Player(1, "Z", 1, 1, 0, 0, 1)}),
                            24);
    testing::WriteInfoFooter(*out, flavour, colours_, kToday, "1:45 PM ", 0);
  }
  // Removes colour sequences alone, those ending in "m". Another kind of escape sequence would
  // stay and make the comparison fail.
  const std::string plain = std::regex_replace(ansi, std::regex("\x1b\\[[0-9;]*m"), "");
  std::vector<std::string> expected = Lines(ascii);
  std::vector<std::string> got = Lines(plain);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(got[1], Cp("║") + std::string(10, ' ') +
                        "Vek Kol-Vane Active Games Info Utility V2.20  (Freeware)" +
                        std::string(11, ' ') + Cp("║"));
  // The title line was checked by itself above; with the ASCII form put in its place the rest can
  // be compared in one go.
  got[1] = expected[1];
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace kv::testing
