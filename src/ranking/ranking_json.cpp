/*
 * Streams the ranking out as one JSON document: a head with the board and game values, then one
 * object per listed winner. ReadWinners drives the loop and calls back for each listed record;
 * text gathers in one buffer that goes to the sink when it reaches the chunk size and once more at
 * the end. A winners file that breaks off throws out of the reading, so the sink may by then hold
 * a document without its closing brackets.
 */
#include "ranking/ranking_json.h"

#include <string>

#include "bulletin/names.h"
#include "ranking/military_rank.h"
#include "shell/conventions.h"

namespace kv::ranking {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kShownNameLength = 24;  // the bulletin's name cell

// A player's fields after the name: equal points (frequent in a long file) give equal text, so
// the last one is kept.
struct PointsFields {
  bool built = false;
  float points = 0;
  std::string text;

  const std::string& For(float value, float rankStep) {
    // `built` keeps a first player of 0 points from matching the initial value and getting empty
    // text. `rankStep` is not compared, so one PointsFields must serve a single step.
    if (built && value == points) return text;
    text = ",\"points\":";
    // A half goes to the even neighbour: 2.5 gives 2 here, while pointsRead is written from the
    // unrounded value.
    bulletin::AppendJsonInteger(text, shell::RoundHalfEven(value));
    text += ",\"pointsRead\":";
    bulletin::AppendJsonNumber(text, value);
    text += ",\"militaryRank\":";
    bulletin::AppendJsonString(text, MilitaryRankTitle(value, rankStep));
    text += '}';
    built = true;
    points = value;
    return text;
  }
};

}  // namespace

void BuildRankingJson(const bulletin::TextSink& sink, const platform::DateTime& made,
                      const bulletin::Job& job, const shell::Installation& installation,
                      const RankingGameValues& game, const platform::FileOpener& openWinners) {
  std::string out;
  out.reserve(kChunk + 4096);
  out += "{\"schemaVersion\":";
  bulletin::AppendJsonInteger(out, bulletin::kJsonSchemaVersion);
  out += ",\"board\":";
  bulletin::AppendJsonString(out, job.sysopName);
  out += ",\"generated\":\"" + bulletin::IsoDateTime(made) + "\"";
  out += installation.gameVersion == 24 ? ",\"gameVersion\":\"2.4x\"" : ",\"gameVersion\":\"2.3x\"";
  out += ",\"resetPoints\":";
  // Null tells a game without a reset line from one whose reset value is 0.
  if (installation.gameVersion == 24) {
    bulletin::AppendJsonNumber(out, game.resetPoints);
  } else {
    out += "null";
  }
  out += ",\"players\":[";

  bool first = true;
  std::string shown;
  PointsFields fields;
  platform::InputFile winners = openWinners();
  ReadWinners(
      winners, game.pointsThreshold,
      [&](const WinnerRecord& record) {
        out += first ? "\n{\"rank\":" : ",\n{\"rank\":";
        first = false;
        bulletin::AppendJsonInteger(out, record.rankingNumber);
        // The capitalisation of the name's first 24 characters is the same without the rest.
        shown.assign(record.name.substr(0, kShownNameLength));
        bulletin::CapitaliseNameInPlace(shown);
        out += ",\"name\":";
        bulletin::AppendJsonString(out, shown);
        out += ",\"nameInFile\":";
        bulletin::AppendJsonString(out, record.name);
        out += fields.For(record.points, game.rankStep);
        // Checked only after a whole player, so a piece may run past kChunk by part of one object;
        // the extra room reserved above is for that.
        if (out.size() >= kChunk) {
          sink(out);
          out.clear();
        }
      },
      installation.top);
  // With no player listed the array closes at once, as "players":[]}.
  out += first ? "]}\n" : "\n]}\n";
  sink(out);
}

}  // namespace kv::ranking
