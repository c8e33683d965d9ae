#include "league/league_bulletin.h"

#include <limits>
#include <vector>

#include "bulletin/common_lines.h"
#include "bulletin/json.h"
#include "bulletin/names.h"
#include "bulletin/outputs.h"
#include "league/packet.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"
#include "ranking/military_rank.h"
#include "ranking/ranking_frame.h"
#include "shell/conventions.h"

namespace kv::league {
namespace {

using bulletin::Line;
namespace box = bulletin::box;

// The ranking's frame, its columns and colours, element for element.
using ranking::kBox;
using ranking::kMilitaryRank;
using ranking::kNameWidth;
using ranking::kOutline;
using ranking::kPlayerName;
using ranking::kPoints;
using ranking::kRanking;
using ranking::kTitles;
using ranking::kTitleWidth;
using ranking::Rule;

ByteSource SourceOfFile(const platform::RandomReader& file) {
  return {[&file](std::uint64_t at, char* into, std::size_t n) { return file.Read(at, into, n); },
          file.Size()};
}

// A table read back a line at a time: its header, its boards (few) held, its players read as
// they are wanted.
struct TableReading {
  platform::RandomReader file;
  std::unique_ptr<SignedReader> reader;
  TableHeader header;
  std::vector<BoardRow> boards;
  TableLine line;
  float lastPoints = std::numeric_limits<float>::infinity();

  TableReading(const std::string& path, std::uint64_t most) {
    if (std::string why = file.Open(path); !why.empty()) throw FileError{path, why};
    Checked([&] {
      reader = std::make_unique<SignedReader>(SourceOfFile(file), most);
      header = ReadTableHeader(*reader);
      for (NextTableLine(*reader, line, lastPoints); line.kind == TableLine::kBoard;
           NextTableLine(*reader, line, lastPoints)) {
        boards.push_back(line.board);
      }
    });
  }
  // The next player, or null after the last.
  const PlayerRow* NextPlayer() {
    if (line.kind == TableLine::kEnd) return nullptr;
    if (line.kind == TableLine::kPlayer && !taken) {
      taken = true;
      return &line.player;
    }
    Checked([&] { NextTableLine(*reader, line, lastPoints); });
    return line.kind == TableLine::kPlayer ? &line.player : nullptr;
  }
  template <typename Body>
  void Checked(Body&& body) {
    try {
      body();
    } catch (const Refusal& refusal) {
      throw DataError{file.Path(), refusal.cause};
    }
  }
  bool taken = false;
};

// "NAME [TAG]" cut to the name column: the name gives way, the tag stays. A player's name is
// capitalised as the ranking does it; a board's is shown as its sysop wrote it.
// Swappable by type only: the name, then its tag, as the line shows them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string TaggedName(std::string_view name, std::string_view tag, bool player) {
  const std::string suffix = " [" + std::string(tag) + "]";
  // One blank is left before the column's border.
  std::string text(name.substr(0, kNameWidth - 1 - suffix.size()));
  if (player) bulletin::CapitaliseNameInPlace(text);
  return text + suffix;
}

void TitlesLine(Line& line, std::string_view name, std::string_view last,
                std::initializer_list<std::string_view> cells) {
  line.Put(kBox.margin).Put(box::kVertical).Put("     ").Put(box::kThinVertical);
  line.In(kTitles).Put(shell::FitText(name, 23)).In(kOutline).Put("  ").Put(box::kThinVertical);
  line.In(kTitles).Put(" Points ").In(kOutline).Put(box::kThinVertical);
  line.In(kTitles).Put(shell::FitText(last, 32)).In(kOutline).Put(box::kVertical);
  line.Says(bulletin::Data::kHeader, cells);
}

// A row of either table: number, name, points, the last column's text.
void Row(Line& line, std::int64_t number, const std::string& name, const std::string& pointsCell,
         const std::string& last) {
  std::string numberText;
  shell::AppendRightAligned(numberText, number, shell::FieldWidth{3});
  std::string nameCell = name;
  nameCell.resize(kNameWidth, ' ');
  line.Put(kBox.margin).Put(box::kVertical).In(kRanking).Put(numberText).Put("  ");
  line.In(kOutline).Put(box::kThinVertical).In(kPlayerName).Put(' ');
  line.Name(nameCell);
  line.In(kOutline).Put(box::kThinVertical);
  line.In(kPoints).Put(pointsCell).In(kOutline).Put(box::kThinVertical);
  line.In(kMilitaryRank).Put("  ").Put(shell::FitText(last, kTitleWidth));
  line.In(kOutline).Put(box::kVertical);
  line.Says(bulletin::Data::kRow, {numberText, name, pointsCell, last});
}

// The points as the ranking shows them: four digits between two blanks each; a board's sum
// of ten in six between one.
std::string PointsCell(double points, std::size_t width) {
  const std::string blanks(width == 4 ? 2 : 1, ' ');
  std::string cell = blanks;
  shell::AppendRightAligned(cell, shell::RoundHalfEven(points), shell::FieldWidth{width});
  return cell + blanks;
}

// Builds the player rows. Players of equal points (frequent in a league of many boards)
// differ only in their number and name: the row before is kept and those two cells written
// over in place, as the ranking does, so the encoders write only what changed.
struct PlayerRows {
  explicit PlayerRows(float rankStep) : rankStep(rankStep) {}

  const Line& Build(std::int64_t rank, const PlayerRow& player) {
    line.number.clear();
    shell::AppendRightAligned(line.number, rank, shell::FieldWidth{3});
    line.name = TaggedName(player.name, player.tag, true);
    const std::size_t nameLength = line.name.size();
    line.name.resize(kNameWidth, ' ');
    if (line.Fits(player.points)) {
      line.WriteOver();
      line.shape.SetCell(0, line.number);
      line.shape.SetCell(1, std::string_view(line.name).substr(0, nameLength));
    } else {
      line.Build(player.points, rankStep);
      line.shape.Says(bulletin::Data::kRow, {line.number, line.name, line.pointsCell, line.title});
    }
    return line.shape;
  }

  float rankStep;
  ranking::PlayerLine line;
};

// "MM-DD-YYYY" of a table's UTC time.
std::string DayText(const std::string& made) {
  return made.substr(5, 2) + "-" + made.substr(8, 2) + "-" + made.substr(0, 4);
}

void BoardTable(const bulletin::LineSink& sink, Line& line, const std::vector<BoardRow>& boards) {
  Rule(line, box::kDoubleThinCross);
  line.Says(bulletin::Data::kTable, {"Boards by the points of their best ten players"});
  sink(line);
  line.Clear();
  TitlesLine(line, " Board", "  Players, last packet",
             {"Rank", "Board", "Points", "Players, last packet"});
  sink(line);
  line.Clear();
  Rule(line, box::kDoubleThinCross);
  sink(line);
  line.Clear();
  std::int64_t number = 0;
  for (const BoardRow& board : boards) {
    std::string last = std::to_string(board.players) + " players, " + DayText(board.made);
    if (board.stale) last += " stale";
    Row(line, ++number, TaggedName(board.name, board.tag, false), PointsCell(board.points, 6),
        last);
    sink(line);
    line.Clear();
  }
}

}  // namespace

void BuildLeagueBulletin(const bulletin::LineSink& sink, const std::string& timeText,
                         const ranking::RankingGameValues& game, const std::string& table,
                         std::uint64_t most) {
  TableReading reading(table, most);
  Line line;
  const auto put = [&] {
    sink(line);
    line.Clear();
  };
  ranking::FrameHead(line, put, reading.header.league);
  TitlesLine(line, " Player's Name [Board]", "  Official Military Rank",
             {"Rank", "Player's Name", "Points", "Official Military Rank"});
  put();
  Rule(line, box::kDoubleThinCross);
  line.Says(bulletin::Data::kTable, {"Players of the league in order of points"});
  put();
  std::int64_t number = 0;
  PlayerRows players(game.rankStep);
  while (const PlayerRow* player = reading.NextPlayer()) sink(players.Build(++number, *player));
  BoardTable(sink, line, reading.boards);
  ranking::FrameFoot(line, put, timeText);
}

void BuildLeagueJson(const bulletin::TextSink& sink, const std::string& table, std::uint64_t most) {
  TableReading reading(table, most);
  std::string out = "{\"schemaVersion\":" + std::to_string(bulletin::kJsonSchemaVersion);
  out += ",\"league\":";
  bulletin::AppendJsonString(out, reading.header.league);
  out += ",\"hub\":\"" + AddressText(reading.header.hub) + "\",\"made\":\"" + reading.header.made +
         "\",\"sequence\":" + std::to_string(reading.header.sequence);
  out += ",\"boards\":[";
  std::int64_t number = 0;
  for (const BoardRow& board : reading.boards) {
    out += number == 0 ? "" : ",";
    out += "{\"rank\":" + std::to_string(++number) + ",\"address\":\"" +
           AddressText(board.address) + "\",\"tag\":";
    bulletin::AppendJsonString(out, board.tag);
    out += ",\"name\":";
    bulletin::AppendJsonString(out, board.name);
    out += ",\"points\":";
    bulletin::AppendJsonNumber(out, board.points);
    out += ",\"players\":" + std::to_string(board.players) + ",\"made\":\"" + board.made +
           "\",\"stale\":" + (board.stale ? "true" : "false") + "}";
  }
  out += "],\"players\":[";
  number = 0;
  while (const PlayerRow* player = reading.NextPlayer()) {
    out += number == 0 ? "" : ",";
    out += "\n{\"rank\":" + std::to_string(++number) + ",\"name\":";
    bulletin::AppendJsonString(out, player->name);
    out += ",\"tag\":";
    bulletin::AppendJsonString(out, player->tag);
    out += ",\"points\":";
    bulletin::AppendJsonNumber(out, player->points);
    out += "}";
    if (out.size() >= (64 << 10)) {
      sink(out);
      out.clear();
    }
  }
  out += "]}\n";
  sink(out);
}

namespace {

bulletin::FlavourFile LeagueFile(bulletin::Flavour flavour, const std::string& path,
                                 const char* setting) {
  return {flavour,
          !path.empty(),
          path.empty() ? std::string() : platform::VerbatimName(path),
          std::string("LEAGUE.CFG ") + setting,
          {}};
}

}  // namespace

void WriteLeagueBulletins(const LeagueConfig& config, bulletin::Job job,
                          const shell::Installation& installation,
                          const ranking::RankingGameValues& game, const std::string& table,
                          std::uint64_t most) {
  job.ascii = LeagueFile(bulletin::Flavour::Ascii, config.ascii, "ascii");
  job.ansi = LeagueFile(bulletin::Flavour::Ansi, config.ansi, "ansi");
  job.coded = LeagueFile(bulletin::Flavour::Coded, config.coded, "coded");
  job.html = LeagueFile(bulletin::Flavour::Html, config.html, "html");
  job.html.pageTitle = platform::Cp437ToUtf8(config.name) + " - Terra Vorn League";
  bulletin::ReadJobColours(job, installation.drives, installation.sharedOpen);
  const platform::DateTime start = platform::Now();
  const std::string timeText = bulletin::UpdateTimeText(start.hour, start.minute);
  // One pass for every flavour: the table is read and each line built once, as the ranking
  // does for a large winners file.
  bulletin::RunOutputs(
      installation.drives, job, true, [] { return true; },
      [&](const bulletin::LineOutlet& out) {
        BuildLeagueBulletin(out.put, timeText, game, table, most);
      });
  if (!config.json.empty()) {
    platform::OutputFile document(platform::Drives{}, platform::VerbatimName(config.json),
                                  "LEAGUE.CFG json");
    BuildLeagueJson([&document](std::string_view text) { document.Write(text); }, table, most);
    document.Commit();
  }
}

}  // namespace kv::league
