/*
 * Builds the JSON text of the games by plain appending, in two stages. AddGameJson puts one object
 * per call onto the string in InfoJson, and InfoJsonDocument then wraps that string in the
 * document's head and tail, so it has to come last. The ranks must be in the players before their
 * game is added, because the text is final once written. Names and rules are taken from the same
 * layout functions that fill the bulletin's rows, less their padding.
 */
#include "info/info_json.h"

#include "info/info_layout.h"
#include "shell/conventions.h"

namespace kv::info {
namespace {

// Returns a view into `text`, which must outlive its use; a temporary string passed within one
// call expression does. Text of blanks alone gives an empty view.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

void AppendBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}

void AppendPlayer(std::string& out, const ActiveGame& game, const GamePlayer& player) {
  // PlayerRowCells makes the same test for the bulletin's row. Change both together, or one output
  // will show what the other hides.
  const bool hidden = game.anonymous && !player.dead;
  const PlayerCells cells = PlayerRowCells(game, player);
  out += "{\"slot\":";
  bulletin::AppendJsonInteger(out, player.slot);
  out += ",\"rank\":";
  // Null stands both for a hidden rank and for a player not in the winners file; "hidden" below
  // tells the two apart.
  if (player.rank && !hidden) {
    bulletin::AppendJsonInteger(out, *player.rank);
  } else {
    out += "null";
  }
  out += ",\"hidden\":";
  AppendBool(out, hidden);
  out += ",\"name\":";
  bulletin::AppendJsonString(out, WithoutTrailingBlanks(cells.name));
  out += ",\"nameInFile\":";
  // The unaltered name would give away what the "name" field hides.
  if (hidden) {
    out += "null";
  } else {
    bulletin::AppendJsonString(out, player.name);
  }
  out += ",\"armies\":";
  bulletin::AppendJsonInteger(out, player.armies);
  out += ",\"countries\":";
  bulletin::AppendJsonInteger(out, player.countries);
  out += ",\"continents\":";
  bulletin::AppendJsonInteger(out, player.continentsHeld);
  out += ",\"commendations\":";
  // Rounded as in the bulletin's cell, halves to the even number: 2.5 gives 2 and 3.5 gives 4.
  bulletin::AppendJsonInteger(out, shell::RoundHalfEven(player.commendations));
  out += ",\"dead\":";
  AppendBool(out, player.dead);
  out += '}';
}

}  // namespace

void AddGameJson(InfoJson& json, const ActiveGame& game, int gameVersion) {
  std::string& out = json.games;
  // `out` is the string shared by all games, so it is empty just for the first one, which gets no
  // comma before it.
  out += out.empty() ? "\n{\"number\":" : ",\n{\"number\":";
  bulletin::AppendJsonInteger(out, game.number);
  out += game.teamGame ? ",\"type\":\"team\"" : ",\"type\":\"normal\"";
  out += ",\"anonymous\":";
  AppendBool(out, game.anonymous);
  out += ",\"options\":{\"sequentialFortification\":";
  AppendBool(out, game.sequentialFortification);
  out += ",\"unlimitedFortification\":";
  AppendBool(out, game.unlimitedFortification);
  out += ",\"fortifications\":";
  if (gameVersion == 24) {
    bulletin::AppendJsonNumber(out, game.fortifications);
  } else {
    out += "null";
  }
  out += ",\"rules\":";
  bulletin::AppendJsonString(out, WithoutTrailingBlanks(RulesText(game, gameVersion)));
  out += ",\"setsTurnedIn\":";
  bulletin::AppendJsonInteger(out, game.setsTurnedIn);
  out += ",\"nextCommendationValue\":";
  bulletin::AppendJsonInteger(out, game.nextSetValue);
  out += "},\"players\":[";
  for (std::size_t i = 0; i < game.players.size(); ++i) {
    if (i > 0) out += ',';
    AppendPlayer(out, game, game.players[i]);
  }
  // The bulletin's rules between teams come after the second and the fourth player.
  out += "],\"teams\":[";
  // Players are paired by position. Slots 1 to 4 give [[1,2],[3,4]]: an even index opens a pair,
  // closing the one before it, and an odd index adds the comma. The last pair is closed after the
  // loop. A normal game gets an empty list.
  if (game.teamGame) {
    for (std::size_t i = 0; i < game.players.size(); ++i) {
      if (i % 2 == 0) out += i == 0 ? "[" : "],[";
      if (i % 2 == 1) out += ',';
      bulletin::AppendJsonInteger(out, game.players[i].slot);
    }
    if (!game.players.empty()) out += ']';
  }
  out += "]}";
}

std::string InfoJsonDocument(const InfoJson& json, std::string_view boardName,
                             const platform::DateTime& made, int gameVersion) {
  std::string out = "{\"schemaVersion\":";
  bulletin::AppendJsonInteger(out, bulletin::kJsonSchemaVersion);
  out += ",\"board\":";
  bulletin::AppendJsonString(out, boardName);
  out += ",\"generated\":\"" + bulletin::IsoDateTime(made) + "\"";
  // Any version but 24 is written as 2.3x, just as RulesText treats it.
  out += gameVersion == 24 ? ",\"gameVersion\":\"2.4x\"" : ",\"gameVersion\":\"2.3x\"";
  out += ",\"games\":[";
  out += json.games;
  out += json.games.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace kv::info
