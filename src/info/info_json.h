// The information job's JSON document of the games in progress (--json-info);
// share/kol-vane/info.schema.json is its schema. A game's part is made as the game is read, so
// the games need not be kept.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/json.h"
#include "info/game_files.h"
#include "platform/clock.h"

namespace kv::info {

struct InfoJson {
  std::string games;  // the games' objects so far, joined by commas
};

// Adds a game in progress, as the bulletin shows it for game version `gameVersion`. In an
// anonymous game a living player's name and rank stay hidden, as they do on the bulletin.
void AddGameJson(InfoJson& json, const ActiveGame& game, int gameVersion);

// The whole document: the board's name (CP437), the moment it was made, the games added.
std::string InfoJsonDocument(const InfoJson& json, std::string_view boardName,
                             const platform::DateTime& made, int gameVersion);

}  // namespace kv::info
