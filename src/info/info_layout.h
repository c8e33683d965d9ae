// Every line of the information bulletin. The builders make each line once and
// hand it on; the flavours' encoders write it.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/flavour.h"
#include "bulletin/line.h"
#include "colour/colour_loading.h"
#include "info/game_files.h"
#include "platform/clock.h"

namespace kv::info {

using bulletin::Flavour;

// The information bulletin's colour elements: entry i of EncodedColours' infoAnsi / infoCodes.
enum InfoElement : int {
  kOutline = 0,
  kHeader = 1,
  kSysopName = 2,
  kTitles = 3,
  kRanking = 5,
  kDeadRanking = 6,
  kPlayerName = 7,
  kDeadPlayerName = 8,
  kNumbers = 9,
  kDeadNumbers = 10,
  kFortifications = 11,
  kNextCommendations = 12,
  kFooter = 13,
  kTimeDate = 14,
};

// Characters between the outer borders of a line (colour switches not counted).
inline constexpr std::size_t kInfoInner = 77;

// The colour of an element.
constexpr bulletin::Colour InfoColour(InfoElement element) {
  return bulletin::Element(bulletin::kInfoPairs + element);
}

using bulletin::LineSink;

// Header: top border, title, sysop/BBS name, column titles and their rules.
void InfoHeaderLines(const LineSink& put, std::string_view sysopName);

// One game in progress: its title, a row per player, the rules and the next set's value.
// The rules text depends on the game version (24 or 23).
void GameBlockLines(const LineSink& put, const ActiveGame& game, int gameVersion);

// Maker line, update line (the date of `now`), bottom border.
void InfoFooterLines(const LineSink& put, const platform::DateTime& now, std::string_view timeText);

// The 32-character fortification rules of a game for game version 24 or 23 (longer only when
// the number of fortifications has more than two digits).
std::string RulesText(const ActiveGame& game, int gameVersion);

// The next set's value as the rules line shows it: one blank before (the minus sign of a
// negative value takes its place) and one after.
std::string SetValueText(std::int64_t value);

// The six cells of a player row, without colour switches or separators.
struct PlayerCells {
  std::string rank;           // 6
  std::string name;           // 19, after the row's one leading blank
  std::string armies;         // 8
  std::string countries;      // 11
  std::string continents;     // 12
  std::string commendations;  // 15
};
// `name` is cut or padded and capitalised, not yet made safe for a flavour.
PlayerCells PlayerRowCells(const ActiveGame& game, const GamePlayer& player);

}  // namespace kv::info
