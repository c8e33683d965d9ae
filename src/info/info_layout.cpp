/*
 * Lays out the bulletin line by line, independent of the output flavour. The three builders are
 * meant to run in order: the header once, a block per game, then the footer, whose bottom border
 * closes the box. Each builder fills one Line, hands it to the sink and reuses it. Many lines
 * carry their content twice, as bordered text through Put and as bare values through Says. The
 * widths of the cells, titles and rules depend on each other, so a change to one column has to be
 * made in all of them.
 */
#include "info/info_layout.h"

#include <array>

#include "bulletin/common_lines.h"
#include "bulletin/json.h"
#include "bulletin/names.h"
#include "platform/clock.h"
#include "shell/conventions.h"
#include "shell/program.h"

namespace kv::info {
namespace {

using bulletin::Line;
namespace box = bulletin::box;

// With the row's leading blank this fills the 20 characters of the name column.
constexpr std::size_t kNameWidth = 19;
// Fits the longest text with a two-digit number: "Non-Sequential " is 15, "10" is 2 and "
// Fortifications" is 15, together 32.
constexpr std::size_t kRulesWidth = 32;

constexpr bulletin::Colour kOutlineColour = InfoColour(kOutline);
constexpr bulletin::Box kBox = {"", kOutlineColour, kInfoInner};

// A rule across the six columns: `left`, the columns of `fill` joined by `join`, `right`.
void Rule(Line& line, char left, char fill, char join, char right) {
  // The column widths add up to 72, and the five joins between them bring the rule to the 77
  // characters of kInfoInner.
  bulletin::ColumnRule(line, kBox, {6, 20, 8, 11, 12, 15}, {left, fill, join, right});
}

void ColumnTitles(Line& line) {
  // Each title is padded to the width its column has in Rule, so the borders stand under the
  // junctions.
  for (const char* title : {" Rank ", " Players' Names     ", " Armies ", " Countries ",
                            " Continents ", " Commendations "}) {
    line.Put(box::kVertical).In(InfoColour(kTitles)).Put(title).In(kOutlineColour);
  }
  line.Put(box::kVertical);
  line.Says(bulletin::Data::kHeader,
            {"Rank", "Players' Names", "Armies", "Countries", "Continents", "Commendations"});
}

void GameTitle(Line& line, const ActiveGame& game) {
  // With a two-digit game number the line fills the box: 31 blanks, 11 for the title, 1 blank, 2
  // digits and 32 blanks make 77. "Team Game" has two blanks in front to be as long as "Normal
  // Game".
  line.Put(box::kVertical).In(InfoColour(kTitles)).Repeat(31, ' ');
  line.Put(game.teamGame ? "  Team Game" : "Normal Game").Put(' ').Put(game.numberText);
  line.Repeat(32, ' ').In(kOutlineColour).Put(box::kVertical);
  line.Says(bulletin::Data::kTable,
            {std::string(game.teamGame ? "Team Game " : "Normal Game ") + game.numberText});
}

void PlayerRow(Line& line, const ActiveGame& game, const GamePlayer& player) {
  const PlayerCells cells = PlayerRowCells(game, player);
  const bulletin::Colour numbers = InfoColour(player.dead ? kDeadNumbers : kNumbers);
  line.Put(box::kVertical).In(InfoColour(player.dead ? kDeadRanking : kRanking)).Put(cells.rank);
  line.In(kOutlineColour).Put(box::kThinVertical);
  // The name goes through Name and not Put because PlayerRowCells leaves it not yet made safe for
  // a flavour.
  line.In(InfoColour(player.dead ? kDeadPlayerName : kPlayerName)).Put(' ').Name(cells.name);
  line.In(kOutlineColour);
  for (const std::string* cell :
       {&cells.armies, &cells.countries, &cells.continents, &cells.commendations}) {
    // The colour goes back to the outline after each cell, so that the next separator, or the
    // closing border, is not drawn in the numbers' colour.
    line.Put(box::kThinVertical).In(numbers).Put(*cell).In(kOutlineColour);
  }
  line.Put(box::kVertical);
  line.Says(bulletin::Data::kRow, {cells.rank, cells.name, cells.armies, cells.countries,
                                   cells.continents, cells.commendations});
}

void RulesLine(Line& line, const ActiveGame& game, int gameVersion) {
  const std::string value = SetValueText(game.nextSetValue);
  // Value and gap together take 6 characters, which keeps the right border in place: 1 + 32 + 6 +
  // 31 + 7 = 77. For 15 the value is " 15 ", so the gap is 2. The comparison comes first because
  // the sizes are unsigned, and 6 less a longer size would wrap to a huge count.
  const std::size_t gap = value.size() < 6 ? 6 - value.size() : 0;
  line.Put(box::kVertical).In(InfoColour(kFortifications)).Put(' ');
  line.Put(RulesText(game, gameVersion)).In(kOutlineColour).Repeat(gap, ' ');
  line.In(InfoColour(kNextCommendations)).Put("Next set of commendations worth").Put(value);
  line.Put("armies ").In(kOutlineColour).Put(box::kVertical);
  line.Says(bulletin::Data::kNote,
            {RulesText(game, gameVersion), "Next set of commendations worth" + value + "armies"});
}

// Hands the line on and starts the next one.
void Hand(const LineSink& put, Line& line) {
  put(line);
  // The builders use one Line for all their lines; left uncleared, it would carry this text into
  // the next.
  line.Clear();
}

}  // namespace

std::string RulesText(const ActiveGame& game, int gameVersion) {
  std::string text;
  if (gameVersion == 24) {
    text = game.sequentialFortification ? "Sequential " : "Non-Sequential ";
    text += game.fortificationText;
    text += game.sequentialFortification ? " Fortifications    " : " Fortifications";
    // Makes up for the missing second digit, so "3" and "10" give texts of equal length. The test
    // is on the number, while the text shows fortificationText.
    if (game.fortifications < 10) text += ' ';
  } else {
    text = game.unlimitedFortification ? "Unlimited Fortifications" : "One Fortification";
    // The texts are 24 and 17 characters long; resize fills both with blanks to the 32 of the
    // other version.
    text.resize(kRulesWidth, ' ');
  }
  return text;
}

std::string SetValueText(std::int64_t value) {
  return shell::NumberText(value) + " ";
}

PlayerCells PlayerRowCells(const ActiveGame& game, const GamePlayer& player) {
  PlayerCells cells;
  // Anonymity ends with a player's death: the dead are shown by name and rank even in an anonymous
  // game.
  const bool hidden = game.anonymous && !player.dead;
  if (hidden) {
    cells.rank = "   ?  ";
  } else if (player.rank) {
    // Every form of this cell is 6 wide; rank 12 becomes "  12  ".
    cells.rank = shell::RightAligned(*player.rank, 4) + "  ";
  } else {
    cells.rank = " none ";
  }
  // NumberText puts a blank before a positive number, so slot 3 reads "Player 3".
  const std::string name = hidden ? "Player" + shell::NumberText(player.slot) : player.name;
  cells.name = bulletin::CapitaliseName(shell::FitText(name, kNameWidth));
  // The words fill the same widths as the numbers below, 8, 11, 12 and 15, so a dead player's row
  // keeps its borders in line. Rank and name stay as set above.
  if (player.dead) {
    cells.armies = "  dead  ";
    cells.countries = "   dead    ";
    cells.continents = "    dead    ";
    cells.commendations = "     dead      ";
  } else {
    cells.armies = "  " + shell::RightAligned(player.armies, 4) + "  ";
    cells.countries = "    " + shell::RightAligned(player.countries, 3) + "    ";
    cells.continents = "      " + shell::RightAligned(player.continentsHeld, 1) + "     ";
    cells.commendations =
        "       " + shell::RightAligned(shell::RoundHalfEven(player.commendations), 1) + "       ";
  }
  return cells;
}

void InfoHeaderLines(const LineSink& put, std::string_view sysopName) {
  Line line;
  line.In(kOutlineColour);
  bulletin::FullRule(line, kBox, box::kTopLeft, box::kDouble, box::kTopRight);
  Hand(put, line);
  // The plain flavour has the title two columns further right.
  bulletin::TitleLine(line, kBox, {"Active Games Info Utility ", 10, 11, true, 12, 9});
  Hand(put, line);
  bulletin::SysopLine(line, kBox, std::string(sysopName),
                      {InfoColour(kHeader), InfoColour(kSysopName)});
  Hand(put, line);
  Rule(line, box::kLeftJunction, box::kDouble, box::kDoubleDown, box::kRightJunction);
  Hand(put, line);
  ColumnTitles(line);
  Hand(put, line);
  Rule(line, box::kLeftJunction, box::kDouble, box::kDoubleUp, box::kRightJunction);
  Hand(put, line);
}

void GameBlockLines(const LineSink& put, const ActiveGame& game, int gameVersion) {
  Line line;
  GameTitle(line, game);
  Hand(put, line);
  // The title line has no columns, so this rule opens them downwards; the matching rule after the
  // players closes them upwards.
  Rule(line, box::kThinLeftJunction, box::kSingle, box::kThinDown, box::kThinRightJunction);
  Hand(put, line);
  for (const GamePlayer& player : game.players) {
    PlayerRow(line, game, player);
    Hand(put, line);
    // Teams of two: a rule after the second and the fourth player.
    if (game.teamGame && (player.slot == 2 || player.slot == 4)) {
      Rule(line, box::kVertical, box::kSingle, box::kThinVertical, box::kThinRightJunction);
      line.data = bulletin::Data::kGroup;
      Hand(put, line);
    }
  }
  Rule(line, box::kThinLeftJunction, box::kSingle, box::kThinUp, box::kThinRightJunction);
  Hand(put, line);
  RulesLine(line, game, gameVersion);
  Hand(put, line);
  // Ends with side junctions and not corners, so that another game or the footer can follow
  // directly.
  bulletin::FullRule(line, kBox, box::kLeftJunction, box::kDouble, box::kRightJunction);
  Hand(put, line);
}

// `timeText` is printed as given, while the date and the ISO value come from `now`, so the caller
// has to make both from the same moment.
void InfoFooterLines(const LineSink& put, const platform::DateTime& now,
                     std::string_view timeText) {
  Line line;
  bulletin::MakerLine(line, kBox, {11, 11, "   ", "BBS", ": ", "(", ") ", ""});
  Hand(put, line);
  bulletin::UpdateLine(line, kBox,
                       {"Bulletin last updated on ", InfoColour(kFooter), InfoColour(kTimeDate), 14,
                        false, 16, false},
                       {bulletin::UpdateDateText(now), timeText});
  line.Says(
      bulletin::Data::kUpdated,
      {bulletin::IsoDateTime(now), bulletin::UpdateDateText(now) + " at " + std::string(timeText)});
  Hand(put, line);
  bulletin::FullRule(line, kBox, box::kBottomLeft, box::kDouble, box::kBottomRight);
  Hand(put, line);
}

}  // namespace kv::info
