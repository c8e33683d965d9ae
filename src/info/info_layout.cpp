#include "info/info_layout.h"

#include <array>
#include <cmath>

#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"
#include "platform/clock.h"
#include "ranking/ranking_bulletin.h"
#include "shell/conventions.h"
#include "shell/program.h"

namespace kv::info {
namespace {

// Code page 437 box characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kVertical = '\xBA';
constexpr char kLeftJunction = '\xCC', kRightJunction = '\xB9';
constexpr char kDownJoin = '\xCB', kUpJoin = '\xCA';
constexpr char kThinLeftJunction = '\xC7', kThinRightJunction = '\xB6';
constexpr char kSingle = '\xC4', kThinVertical = '\xB3';
constexpr char kThinDownJoin = '\xC2', kThinUpJoin = '\xC1';

constexpr std::array<std::size_t, 6> kColumnWidths = {6, 20, 8, 11, 12, 15};
constexpr std::size_t kNameWidth = 19;
constexpr std::size_t kRulesWidth = 32;

const std::string kNothing;

// The colour switches of one flavour: the element colours and the three fixed ones.
struct Switches {
  Flavour flavour;
  int codeSet;
  const std::array<std::string, 15>* element;
  std::string red, yellow, green;

  const std::string& operator[](InfoElement e) const {
    return element == nullptr ? kNothing : (*element)[e];
  }
};

Switches SwitchesFor(Flavour flavour) {
  Switches s{flavour, colour::BbsCodeSet, nullptr, {}, {}, {}};
  if (flavour == Flavour::Ansi) {
    s.element = &colour::InfoAnsi;
    s.red = "\x1b[1;31m";
    s.yellow = "\x1b[1;33m";
    s.green = "\x1b[1;32m";
  } else if (flavour == Flavour::Coded) {
    s.element = &colour::InfoCodes;
    s.red = colour::BbsColourCode(12, 0, s.codeSet);
    s.yellow = colour::BbsColourCode(14, 0, s.codeSet);
    s.green = colour::BbsColourCode(10, 0, s.codeSet);
  }
  return s;
}

void EndLine(std::string& out) {
  out += "\r\n";
}

// A rule across the six columns: `left`, the columns of `fill` joined by `join`, `right`.
void Rule(std::string& out, char left, char fill, char join, char right) {
  out += left;
  for (std::size_t i = 0; i < kColumnWidths.size(); ++i) {
    if (i > 0) out += join;
    out.append(kColumnWidths[i], fill);
  }
  out += right;
  EndLine(out);
}

void FullRule(std::string& out, char left, char right) {
  out += left;
  out.append(kInfoInner, kDouble);
  out += right;
  EndLine(out);
}

void TitleLine(std::string& out, const Switches& s) {
  out += kVertical;
  if (s.flavour == Flavour::Ascii) {
    out.append(12, ' ');
    out += "Vek Kol-Vane Active Games Info Utility ";
    out += shell::ProgramVersion;
    out += "  ";
    out += shell::MakerNotice;
    out.append(9, ' ');
  } else {
    out.append(10, ' ');
    out += s.red + "Vek K" + s.yellow + "ol-" + s.red + "V" + s.yellow + "ane " + s.green +
           "Active Games Info Utility ";
    out += shell::ProgramVersion;
    out += s.yellow + "  ";
    out += shell::MakerNotice;
    out.append(11, ' ');
    out += s[kOutline];
  }
  out += kVertical;
  EndLine(out);
}

void SysopLine(std::string& out, const Switches& s, std::string name) {
  if (name.size() % 2 == 1) name += ' ';
  // A name wider than the box is cut to it rather than pushing the border out.
  if (name.size() > kInfoInner) name.resize(kInfoInner);
  const std::size_t before = (kInfoInner - name.size()) / 2;
  const std::size_t after = kInfoInner - name.size() - before;
  out += kVertical;
  out += s[kHeader];
  out.append(before, ' ');
  out += s[kSysopName];
  out += name;
  out.append(after, ' ');
  out += s[kOutline];
  out += kVertical;
  EndLine(out);
}

void ColumnTitles(std::string& out, const Switches& s) {
  for (const char* title : {" Rank ", " Players' Names     ", " Armies ", " Countries ",
                            " Continents ", " Commendations "}) {
    out += kVertical;
    out += s[kTitles];
    out += title;
    out += s[kOutline];
  }
  out += kVertical;
  EndLine(out);
}

void GameTitle(std::string& out, const Switches& s, const ActiveGame& game) {
  out += kVertical;
  out += s[kTitles];
  out.append(31, ' ');
  out += game.teamGame ? "  Team Game" : "Normal Game";
  out += ' ';
  out += game.numberText;
  out.append(32, ' ');
  out += s[kOutline];
  out += kVertical;
  EndLine(out);
}

void PlayerRow(std::string& out, const Switches& s, const ActiveGame& game,
               const GamePlayer& player) {
  const PlayerCells cells = PlayerRowCells(game, player);
  const std::string& rank = s[player.dead ? kDeadRanking : kRanking];
  const std::string& name = s[player.dead ? kDeadPlayerName : kPlayerName];
  const std::string& numbers = s[player.dead ? kDeadNumbers : kNumbers];
  const std::string& outline = s[kOutline];
  out += kVertical;
  out += rank + cells.rank + outline;
  out += kThinVertical;
  out += name;
  out += ' ';
  ranking::AppendBulletinNameText(out, cells.name, s.flavour, s.codeSet);
  out += outline;
  for (const std::string* cell :
       {&cells.armies, &cells.countries, &cells.continents, &cells.commendations}) {
    out += kThinVertical;
    out += numbers + *cell + outline;
  }
  out += kVertical;
  EndLine(out);
}

void TeamRule(std::string& out) {
  out += kVertical;
  for (std::size_t i = 0; i < kColumnWidths.size(); ++i) {
    if (i > 0) out += kThinVertical;
    out.append(kColumnWidths[i], kSingle);
  }
  out += kThinRightJunction;
  EndLine(out);
}

void RulesLine(std::string& out, const Switches& s, const ActiveGame& game) {
  const std::string value = SetValueText(game.nextSetValue);
  const std::size_t gap = value.size() < 6 ? 6 - value.size() : 0;
  out += kVertical;
  out += s[kFortifications] + ' ' + RulesText(game, shell::GameVersion) + s[kOutline];
  out.append(gap, ' ');
  out +=
      s[kNextCommendations] + "Next set of commendations worth" + value + "armies " + s[kOutline];
  out += kVertical;
  EndLine(out);
}

void MakerLine(std::string& out, const Switches& s) {
  const std::string_view phone = shell::MakerPhoneDigits;
  out += kVertical;
  out.append(11, ' ');
  if (s.flavour == Flavour::Ascii) {
    out += "Vek Development Group   BBS: (";
    out += phone.substr(0, 3);
    out += ") ";
    out += phone.substr(3, 3);
    out += '-';
    out += phone.substr(6, 4);
    out += " HST V.32bis";
  } else {
    const std::string& r = s.red;
    const std::string& y = s.yellow;
    out += r + "Vek D" + y + "evelopment " + r + "G" + y + "roup   " + r + "BBS" + y + ": " + r +
           "(" + y;
    out += phone.substr(0, 3);
    out += r + ") " + y;
    out += phone.substr(3, 3);
    out += r + "-" + y;
    out += phone.substr(6, 4);
    out += " " + r + "HST V" + y + "." + r + "32" + y + "bis";
  }
  out.append(11, ' ');
  out += s[kOutline];
  out += kVertical;
  EndLine(out);
}

void UpdateLine(std::string& out, const Switches& s, std::string_view timeText) {
  out += kVertical;
  out.append(14, ' ');
  out += s[kFooter] + "Bulletin last updated on " + s[kTimeDate] +
         ranking::UpdateDateText(platform::Now()) + s[kFooter] + " at " + s[kTimeDate];
  out += timeText;
  out += s[kOutline];
  out.append(16, ' ');
  out += kVertical;
  EndLine(out);
}

}  // namespace

std::string RulesText(const ActiveGame& game, int gameVersion) {
  std::string text;
  if (gameVersion == 24) {
    text = game.sequentialFortification ? "Sequential " : "Non-Sequential ";
    text += game.fortificationText;
    text += game.sequentialFortification ? " Fortifications    " : " Fortifications";
    if (game.fortifications < 10) text += ' ';
  } else {
    text = game.unlimitedFortification ? "Unlimited Fortifications" : "One Fortification";
    text.resize(kRulesWidth, ' ');
  }
  return text;
}

std::string SetValueText(std::int64_t value) {
  return shell::NumberText(value) + " ";
}

PlayerCells PlayerRowCells(const ActiveGame& game, const GamePlayer& player) {
  PlayerCells cells;
  const bool hidden = game.anonymous && !player.dead;
  if (hidden) {
    cells.rank = "   ?  ";
  } else if (player.rank) {
    cells.rank = shell::RightAligned(*player.rank, 4) + "  ";
  } else {
    cells.rank = " none ";
  }
  const std::string name = hidden ? "Player" + shell::NumberText(player.slot) : player.name;
  cells.name = ranking::CapitaliseName(shell::FitText(name, kNameWidth));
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

void WriteInfoHeader(std::string& out, Flavour flavour, std::string_view sysopName) {
  const Switches s = SwitchesFor(flavour);
  out += s[kOutline];
  FullRule(out, kTopLeft, kTopRight);
  TitleLine(out, s);
  SysopLine(out, s, std::string(sysopName));
  Rule(out, kLeftJunction, kDouble, kDownJoin, kRightJunction);
  ColumnTitles(out, s);
  Rule(out, kLeftJunction, kDouble, kUpJoin, kRightJunction);
}

void WriteGameBlock(std::string& out, Flavour flavour, const ActiveGame& game) {
  const Switches s = SwitchesFor(flavour);
  GameTitle(out, s, game);
  Rule(out, kThinLeftJunction, kSingle, kThinDownJoin, kThinRightJunction);
  for (const GamePlayer& player : game.players) {
    PlayerRow(out, s, game, player);
    // Teams of two: a rule after the second and the fourth player.
    if (game.teamGame && (player.slot == 2 || player.slot == 4)) TeamRule(out);
  }
  Rule(out, kThinLeftJunction, kSingle, kThinUpJoin, kThinRightJunction);
  RulesLine(out, s, game);
  FullRule(out, kLeftJunction, kRightJunction);
}

void WriteInfoFooter(std::string& out, Flavour flavour, std::string_view timeText, int codeSet) {
  const Switches s = SwitchesFor(flavour);
  MakerLine(out, s);
  UpdateLine(out, s, timeText);
  FullRule(out, kBottomLeft, kBottomRight);
  if (flavour == Flavour::Coded) {
    const std::string pause = colour::PauseLine(codeSet);
    if (!pause.empty()) {
      out += pause;
      EndLine(out);
    }
  }
}

}  // namespace kv::info
