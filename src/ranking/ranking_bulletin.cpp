#include "ranking/ranking_bulletin.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "bulletin/common_lines.h"
#include "bulletin/line.h"
#include "bulletin/names.h"
#include "bulletin/outputs.h"
#include "colour/colour_loading.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "ranking/military_rank.h"
#include "ranking/winners.h"
#include "screen/windows.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::ranking {
namespace {

using bulletin::Colour;
using bulletin::Element;
using bulletin::Fixed;
using bulletin::Highlight;
using bulletin::Line;
namespace box = bulletin::box;

constexpr std::size_t kInner = 73;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kTitleWidth = 30;

// Ranking elements: their colour pairs.
constexpr Colour kOutline = Element(0);
constexpr Colour kSysopTimeDate = Element(1);
constexpr Colour kHeaderFooter = Element(2);
constexpr Colour kTitles = Element(5);
constexpr Colour kRanking = Element(6);
constexpr Colour kPlayerName = Element(7);
constexpr Colour kPoints = Element(8);
constexpr Colour kMilitaryRank = Element(9);

// Every line but the reset line starts with one blank.
constexpr bulletin::Box kBox = {" ", kOutline, kInner};

void Rule(Line& line, char join) {
  bulletin::ColumnRule(line, kBox, {5, 25, 8, 32}, box::kLeftJunction, box::kDouble, join,
                       box::kRightJunction);
}

void ColumnTitleLine(Line& line) {
  line.Put(kBox.margin).Put(box::kVertical).Put("     ").Put(box::kThinVertical);
  line.In(kTitles).Put(" Player's Name         ").In(kOutline).Put("  ").Put(box::kThinVertical);
  line.In(kTitles).Put(" Points ").In(kOutline).Put(box::kThinVertical);
  line.In(kTitles).Put("  Official Military Rank        ").In(kOutline).Put(box::kVertical);
}

void ResetLine(Line& line) {
  const Colour green = Fixed(Highlight::kGreen), darkGreen = Fixed(Highlight::kDarkGreen);
  line.Repeat(17, ' ').In(green).Put(box::kSquare);
  line.In(darkGreen).Put(" The Rankings Will Be Reset At");
  line.In(green).Put(RankingJob.resetPointsText).In(darkGreen).Put(" points ");
  line.In(green).Put(box::kSquare);
}

// Builds the player lines, one per winner, in one reused line.
struct PlayerLines {
  // The points and title cells of records of equal points (frequent in a long file) are made
  // once.
  void Build(Line& line, const WinnerRecord& record) {
    if (!cached || record.points != cachedPoints) {
      pointsCell = "  ";
      shell::AppendRightAligned(pointsCell, shell::RoundHalfEven(record.points), 4);
      pointsCell += "  ";
      titleCell = "  ";
      titleCell +=
          shell::FitText(MilitaryRankTitle(record.points, RankingJob.rankStep), kTitleWidth);
      cachedPoints = record.points;
      cached = true;
    }
    name.assign(record.name);
    bulletin::CapitaliseNameInPlace(name);
    name.resize(kNameWidth, ' ');  // cut or padded to the cell

    line.Clear();
    line.Put(kBox.margin).Put(box::kVertical).In(kRanking);
    shell::AppendRightAligned(line.text, record.rankingNumber, 3);
    line.Put("  ").In(kOutline).Put(box::kThinVertical);
    line.In(kPlayerName).Put(' ').Name(name).In(kOutline).Put(box::kThinVertical);
    line.In(kPoints).Put(pointsCell).In(kOutline).Put(box::kThinVertical);
    line.In(kMilitaryRank).Put(titleCell).In(kOutline).Put(box::kVertical);
  }

  std::string name, pointsCell, titleCell;
  bool cached = false;
  float cachedPoints = 0;
};

// Every line of the bulletin, in order.
void BuildBulletin(const bulletin::LineSink& sink, const std::string& timeText) {
  Line line;
  const auto put = [&] {
    sink(line);
    line.Clear();
  };
  line.Put(kBox.margin).In(kOutline).Put(box::kTopLeft).Repeat(kInner, box::kDouble);
  line.Put(box::kTopRight);
  put();
  bulletin::TitleLine(line, kBox, {"Terra Vorn Ranking Utility ", 8, 8});
  put();
  bulletin::SysopLine(line, kBox, RankingJob.sysopName, kHeaderFooter, kSysopTimeDate);
  put();
  Rule(line, box::kDoubleThinDown);
  put();
  ColumnTitleLine(line);
  put();
  Rule(line, box::kDoubleThinCross);
  put();

  PlayerLines players;
  ReadWinners([&](const WinnerRecord& record) {
    players.Build(line, record);
    sink(line);
  });
  line.Clear();

  Rule(line, box::kDoubleThinUp);
  put();
  bulletin::UpdateLine(
      line, kBox, {"Bulletin Last Updated on ", kHeaderFooter, kSysopTimeDate, 13, true, 13, true},
      bulletin::UpdateDateText(platform::Now()), timeText);
  put();
  bulletin::MakerLine(line, kBox, {8, 7, "  ", "Vek BBS", ":", " (", ")", " "});
  put();
  bulletin::FullRule(line, kBox, box::kBottomLeft, box::kDouble, box::kBottomRight);
  put();
  if (shell::GameVersion == 24) {
    ResetLine(line);
    put();
  }
}

// From this size of the winners file on, the bulletin is built once and its flavours are
// written side by side on threads of their own: each has megabytes to write, and a small file
// is done before a thread would start.
constexpr std::uintmax_t kSideBySideBytes = 1 << 20;

bool Large(const std::string& winners) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(platform::HostPath(winners), error);
  return !error && size >= kSideBySideBytes;
}

}  // namespace

void OpenRankingProgressDisplay() {
  platform::StartScreen();  // headless (cron, a maintenance event) it draws into the grid only
  screen::OpenWindow(1, 1, 25, 80, screen::TextAttr(15, 7), 0, 0, 0);
  screen::OpenWindow(9, 20, 5, 41, screen::TextAttr(15, 1), 2, 2, 1);
  screen::WindowTitle(2, "[Vek Kol-Vane]");
  screen::WindowPrintCentred(2, "Creating Terra Vorn Ranking Bulletins", screen::TextAttr(15, 1));
  platform::PresentScreen();
}

void CloseRankingProgressDisplay() {
  screen::RemoveWindow();
  screen::RemoveWindow();
}

void WriteRankingBulletins() {
  ReadRankingJob();

  const platform::DateTime start = platform::Now();
  const std::string timeText = bulletin::UpdateTimeText(start.hour, start.minute);
  OpenRankingProgressDisplay();
  colour::LoadColours();

  const std::string winners = shell::GamePath(RankingJob.gameDirectory, WinnersFileName);
  // The flavours are committed in this order; one after another, WINNERS.VRN is read anew for
  // each.
  bulletin::RunPasses(
      {&RankingJob.ansi, &RankingJob.coded, &RankingJob.ascii}, colour::BbsCodeSet, Large(winners),
      [&] { return platform::FileExists(winners); },
      [&](const bulletin::LineSink& put) { BuildBulletin(put, timeText); });

  CloseRankingProgressDisplay();
}

}  // namespace kv::ranking
