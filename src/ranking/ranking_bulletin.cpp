#include "ranking/ranking_bulletin.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/common_lines.h"
#include "bulletin/json.h"
#include "bulletin/line.h"
#include "bulletin/names.h"
#include "bulletin/outputs.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "ranking/military_rank.h"
#include "ranking/ranking_frame.h"
#include "ranking/ranking_json.h"
#include "ranking/winners.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::ranking {
namespace {

using bulletin::Colour;
using bulletin::Fixed;
using bulletin::Highlight;
using bulletin::Line;
namespace box = bulletin::box;

void ColumnTitleLine(Line& line) {
  line.Put(kBox.margin).Put(box::kVertical).Put("     ").Put(box::kThinVertical);
  line.In(kTitles).Put(" Player's Name         ").In(kOutline).Put("  ").Put(box::kThinVertical);
  line.In(kTitles).Put(" Points ").In(kOutline).Put(box::kThinVertical);
  line.In(kTitles).Put("  Official Military Rank        ").In(kOutline).Put(box::kVertical);
  line.Says(bulletin::Data::kHeader, {"Rank", "Player's Name", "Points", "Official Military Rank"});
}

void ResetLine(Line& line, const std::string& resetPointsText) {
  const Colour green = Fixed(Highlight::kGreen), darkGreen = Fixed(Highlight::kDarkGreen);
  line.Repeat(17, ' ').In(green).Put(box::kSquare);
  line.In(darkGreen).Put(" The Rankings Will Be Reset At");
  line.In(green).Put(resetPointsText).In(darkGreen).Put(" points ");
  line.In(green).Put(box::kSquare);
}

// Builds the player lines, one per winner. Records of equal points (frequent in a long file)
// differ only in their number and name: the line of the one before is kept, and those two
// cells are written over in place.
struct PlayerLines {
  PlayerLines(float rankStep, bool withCells) : rankStep(rankStep), withCells(withCells) {}

  const Line& Build(const WinnerRecord& record) {
    SetNumber(record.rankingNumber);
    // Cut to the cell first: the capitalisation of the bytes kept is the same either way.
    line.name.assign(record.name.substr(0, kNameWidth));
    bulletin::CapitaliseNameInPlace(line.name);
    const std::size_t nameLength = line.name.size();
    line.name.resize(kNameWidth, ' ');  // padded to the cell

    if (line.Fits(record.points)) {
      line.WriteOver();
      // The points and the title are the shape's.
      if (withCells) {
        line.shape.SetCell(0, line.number);
        line.shape.SetCell(1, std::string_view(line.name).substr(0, nameLength));
      }
    } else {
      line.Build(record.points, rankStep);
      line.shape.Says(bulletin::Data::kRow, {line.number, line.name, line.pointsCell, line.title});
    }
    return line.shape;
  }

  // The number cell's text: counted on in place from the record before's when it follows it,
  // as nearly every record's does; formatting it anew cost more than the rest of the cell.
  void SetNumber(long long value) {
    if (value != lastNumber + 1 || !CountOn(line.number)) {
      line.number.clear();
      shell::AppendRightAligned(line.number, value, shell::FieldWidth{3});
    }
    lastNumber = value;
  }

  // Adds one to the right-aligned decimal `text`; false where the text would grow or
  // holds the overflow mark, which a fresh formatting gives.
  static bool CountOn(std::string& text) {
    for (std::size_t i = text.size(); i-- > 0;) {
      char& digit = text[i];
      if (digit == ' ') {
        digit = '1';
        return true;
      }
      if (digit < '0' || digit > '9') return false;
      if (digit != '9') {
        ++digit;
        return true;
      }
      digit = '0';
    }
    return false;
  }

  float rankStep;
  bool withCells;
  PlayerLine line;
  long long lastNumber = -2;  // none yet
};

}  // namespace

void Rule(bulletin::Line& line, char join) {
  bulletin::ColumnRule(line, kBox, {5, 25, 8, 32},
                       {box::kLeftJunction, box::kDouble, join, box::kRightJunction});
}

void FrameHead(Line& line, const std::function<void()>& put, const std::string& name) {
  line.Put(kBox.margin).In(kOutline).Put(box::kTopLeft).Repeat(kInner, box::kDouble);
  line.Put(box::kTopRight);
  put();
  bulletin::TitleLine(line, kBox, {"Terra Vorn Ranking Utility ", 8, 8});
  put();
  bulletin::SysopLine(line, kBox, name, {kHeaderFooter, kSysopTimeDate});
  put();
  Rule(line, box::kDoubleThinDown);
  put();
}

void FrameFoot(Line& line, const std::function<void()>& put, const std::string& timeText) {
  Rule(line, box::kDoubleThinUp);
  put();
  const platform::DateTime now = platform::Now();
  const std::string date = bulletin::UpdateDateText(now);
  bulletin::UpdateLine(
      line, kBox, {"Bulletin Last Updated on ", kHeaderFooter, kSysopTimeDate, 13, true, 13, true},
      {date, timeText});
  line.Says(bulletin::Data::kUpdated, {bulletin::IsoDateTime(now), date + " at " + timeText});
  put();
  bulletin::MakerLine(line, kBox, {8, 7, "  ", "Vek BBS", ":", " (", ")", " "});
  put();
  bulletin::FullRule(line, kBox, box::kBottomLeft, box::kDouble, box::kBottomRight);
  put();
}

void PlayerLine::Build(float points, float rankStep) {
  pointsCell = "  ";
  shell::AppendRightAligned(pointsCell, shell::RoundHalfEven(points), shell::FieldWidth{4});
  pointsCell += "  ";
  title = MilitaryRankTitle(points, rankStep);

  shape.Clear();
  shape.Put(kBox.margin).Put(box::kVertical).In(kRanking).Put(number).Put("  ");
  shape.Varies(shape.runs.size() - 1);
  shape.In(kOutline).Put(box::kThinVertical).In(kPlayerName).Put(' ');
  nameAt = shape.text.size();
  shape.Name(name);
  shape.Varies(shape.runs.size() - 2);  // the run after the name's follows it
  shape.In(kOutline).Put(box::kThinVertical);
  shape.In(kPoints).Put(pointsCell).In(kOutline).Put(box::kThinVertical);
  shape.In(kMilitaryRank).Put("  ").Put(shell::FitText(title, kTitleWidth));
  shape.In(kOutline).Put(box::kVertical);
  shape.shape = ++shapes;
  built = true;
  shapePoints = points;
  numberWidth = number.size();
}

void BuildRankingBulletin(const bulletin::LineSink& sink, const std::string& timeText,
                          const bulletin::Job& job, const shell::Installation& installation,
                          const RankingGameValues& game, const platform::FileOpener& openWinners,
                          bool withCells) {
  Line line;
  const auto put = [&] {
    sink(line);
    line.Clear();
  };
  FrameHead(line, put, job.sysopName);
  ColumnTitleLine(line);
  put();
  Rule(line, box::kDoubleThinCross);
  line.Says(bulletin::Data::kTable, {"Players in order of the ranking"});
  put();

  PlayerLines players(game.rankStep, withCells);
  // A bulletin's own errors name their source already.
  NamedBy(shell::GameDirectorySource, [&] {
    platform::InputFile winners = openWinners();
    ReadWinners(
        winners, game.pointsThreshold,
        [&](const WinnerRecord& record) { sink(players.Build(record)); }, installation.top);
  });

  FrameFoot(line, put, timeText);
  if (installation.gameVersion == 24) {
    ResetLine(line, game.resetPointsText);
    put();
  }
}

void OpenRankingProgressDisplay(screen::Screen& screen) {
  // Headless (cron, a maintenance event) it draws into the grid only.
  screen::StartScreen(screen);
  screen::OpenWindow(screen, 1, 1, 25, 80, screen::TextAttr(15, 7), screen::Border::None,
                     screen::Shadow::None, screen::Grow::No);
  screen::OpenWindow(screen, 9, 20, 5, 41, screen::TextAttr(15, 1), screen::Border::Double,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "[Vek Kol-Vane]");
  screen::WindowPrintCentred(screen, 2, "Creating Terra Vorn Ranking Bulletins",
                             screen::TextAttr(15, 1));
  screen::PresentScreen(screen);
}

void CloseRankingProgressDisplay(screen::Screen& screen) {
  screen::RemoveWindow(screen);
  screen::RemoveWindow(screen);
}

namespace {

// From this size on the bulletin is read and built once and every line goes to every flavour's
// file, all of them made first: three readings and buildings of a large file cost more than
// holding the files open together, while a small one is read before that would tell. Measured
// on 1,000,000 winners (22 MB) on a shared 15-core machine: one pass per flavour took 1.07 s
// against 0.77 s in one pass (medians of eleven runs paired in turn), 1.38 times as long.
constexpr std::uint64_t kOnePassBytes = 64 << 10;

}  // namespace

void WriteRankingBulletins(screen::Screen& screen, const shell::Installation& installation,
                           bulletin::Job job, const RankingExtra& extra) {
  const platform::Drives& drives = installation.drives;
  const RankingGameValues game = ReadRankingGameValues(installation);
  const bulletin::WinnersLook& winners = *job.winners;
  // Said before the progress display takes the terminal: the first job, so nothing has yet.
  if (!bulletin::AnyWrites({&job.ascii, &job.ansi, &job.coded, &job.html}) && !job.json.Writes()) {
    platform::Warning(shell::NoBulletinWarning(drives, "ranking", "7, 9, 11"));
  } else if (std::string what; winners.Absent(what)) {
    // The job skips its bulletins without one; the sysop still learns that nothing was written,
    // and what stands there instead of the file.
    platform::Warning(Printable(platform::ShownPath(winners.HostPath())) + ": " +
                      (what.empty() ? std::string("not found") : what) +
                      " (in the game directory of KOL-VANE.CFG line 4): no ranking "
                      "bulletin written, the old ones are left as they are");
  }

  const platform::DateTime start = platform::Now();
  const std::string timeText = bulletin::UpdateTimeText(start.hour, start.minute);
  OpenRankingProgressDisplay(screen);
  // The colours once the display is up, before WINNERS.VRN, which the passes read as they come:
  // a short KOL-VANE.CFG is reported before a broken winners file, the order of the job's steps
  // that --check (entry/check.cpp) reports a board's first fault in too.
  const std::vector<std::string> warnings =
      bulletin::ReadJobColours(job, drives, installation.sharedOpen);

  // What the look met (a FIFO there, a link not to be followed) is told where a step would read.
  const auto present = [&] {
    return NamedBy(shell::GameDirectorySource, [&] { return winners.Present(); });
  };
  const platform::FileOpener openWinners = winners.Opener();
  // The flavours are committed in the job's order, the web page after them. On a small file one
  // pass per flavour, WINNERS.VRN read anew for each when its pass comes; on a large one a single
  // pass for them all.
  bulletin::RunOutputs(
      drives, job, winners.Size() >= kOnePassBytes, present, [&](const bulletin::LineOutlet& out) {
        BuildRankingBulletin(out.put, timeText, job, installation, game, openWinners, out.data);
      });
  // After the bulletins, and like them only when there are winners to list.
  if (job.json.Writes() && present()) {
    platform::OutputFile document(drives, job.json.fileName, job.json.source);
    NamedBy(shell::GameDirectorySource, [&] {
      BuildRankingJson([&document](std::string_view text) { document.Write(text); }, start, job,
                       installation, game, openWinners);
    });
    document.Commit();
  }
  if (extra && present()) {
    NamedBy(shell::GameDirectorySource, [&] { extra(job, installation, openWinners); });
  }

  CloseRankingProgressDisplay(screen);
  if (!warnings.empty()) {
    // Plain lines a person can read, not hidden behind the screen.
    screen::StopScreen(screen);
    for (const std::string& warning : warnings) platform::Warning(warning);
  }
}

}  // namespace kv::ranking
