/*
 * Checks the JSON form of the information bulletin against literal text. AddGameJson appends a
 * game to the text collected in an InfoJson, and InfoJsonDocument then wraps that text in the
 * heading fields and the closing brackets. Both take the game version, the first for the wording
 * of the rules, the second for the version shown.
 */
#include "info/info_json.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::info {
namespace {

// The armies decide the rest: none makes the player dead and without countries, otherwise there
// are three. The 2.5 commendations come out as 2, since halves go to the even number.
GamePlayer Player(int slot, std::string name, std::int64_t armies,
                  std::optional<std::int64_t> rank) {
  GamePlayer player;
  player.slot = slot;
  player.name = std::move(name);
  player.armies = armies;
  player.countries = armies > 0 ? 3 : 0;
  player.commendations = 2.5;
  player.rank = rank;
  player.dead = armies == 0;
  return player;
}

TEST(InfoJson, AnAnonymousGameHidesTheLivingPlayersAsTheBulletinDoes) {
  ActiveGame game;
  game.number = 7;
  game.numberText = "07";
  game.inProgress = true;
  game.teamGame = true;
  game.anonymous = true;
  game.sequentialFortification = true;
  game.fortificationText = "3";
  game.fortifications = 3;
  game.setsTurnedIn = 5;
  game.nextSetValue = 15;
  game.players = {Player(1, "KARLA VOSS", 40, 1), Player(2, "OTTO BRANDT", 0, 14),
                  Player(3, "ZED", 12, std::nullopt)};
  InfoJson json;
  AddGameJson(json, game, 24);
  // The living players lose rank and nameInFile as well as the name, while the dead one keeps all
  // three. Teams pair the slots in order, which leaves slot 3 alone.
  EXPECT_EQ(json.games,
            "\n{\"number\":7,\"type\":\"team\",\"anonymous\":true,\"options\":{"
            "\"sequentialFortification\":true,\"unlimitedFortification\":false,"
            "\"fortifications\":3,\"rules\":\"Sequential 3 Fortifications\",\"setsTurnedIn\":5,"
            "\"nextCommendationValue\":15},\"players\":["
            "{\"slot\":1,\"rank\":null,\"hidden\":true,\"name\":\"Player 1\",\"nameInFile\":null,"
            "\"armies\":40,\"countries\":3,\"continents\":0,\"commendations\":2,\"dead\":false},"
            "{\"slot\":2,\"rank\":14,\"hidden\":false,\"name\":\"Otto Brandt\","
            "\"nameInFile\":\"OTTO BRANDT\",\"armies\":0,\"countries\":0,\"continents\":0,"
            "\"commendations\":2,\"dead\":true},"
            "{\"slot\":3,\"rank\":null,\"hidden\":true,\"name\":\"Player 3\",\"nameInFile\":null,"
            "\"armies\":12,\"countries\":3,\"continents\":0,\"commendations\":2,\"dead\":false}],"
            "\"teams\":[[1,2],[3]]}");

  const std::string document = InfoJsonDocument(json, "Board", {2026, 6, 21, 13, 45, 0}, 23);
  EXPECT_EQ(document.rfind("{\"schemaVersion\":1,\"board\":\"Board\","
                           "\"generated\":\"2026-06-21T13:45:00+00:00\",\"gameVersion\":\"2.3x\","
                           "\"games\":[\n{\"number\":7,",
                           0),
            0u);
  EXPECT_EQ(document.substr(document.size() - 5), "}\n]}\n");
  const std::string none = InfoJsonDocument({}, "", {2026, 6, 21, 13, 45, 0}, 24);
  // Twelve bytes from the key on: without games there is no line break inside the brackets.
  EXPECT_EQ(none.substr(none.size() - 12), "\"games\":[]}\n");
}

}  // namespace
}  // namespace kv::info
