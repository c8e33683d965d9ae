#include "ranking/ranking_bulletin.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "ranking/military_rank.h"
#include "ranking/names.h"
#include "ranking/winners.h"
#include "screen/windows.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::ranking {
namespace {

// Code page 437 box characters.
constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB';
constexpr char kVertical = '\xBA', kLeftJunction = '\xCC', kRightJunction = '\xB9';
constexpr char kDownJoin = '\xD1', kCrossJoin = '\xD8', kUpJoin = '\xCF';
constexpr char kThinVertical = '\xB3', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kSquare = '\xFE';

constexpr std::size_t kInner = 73;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kTitleWidth = 30;

// Ranking elements: their colour pairs.
enum Element : int {
  kOutline = 0,
  kSysopTimeDate = 1,
  kHeaderFooter = 2,
  kTitles = 5,
  kRanking = 6,
  kPlayerName = 7,
  kPoints = 8,
  kMilitaryRank = 9,
};

// The colour switches of one flavour: the element colours and the four fixed ones.
struct Switches {
  Flavour flavour;
  int codeSet;
  std::array<std::string, 10> element;
  std::string red, yellow, green, darkGreen;
};

Switches SwitchesFor(Flavour flavour) {
  Switches s{flavour, colour::BbsCodeSet, {}, {}, {}, {}, {}};
  if (flavour == Flavour::Ansi) {
    s.element = colour::RankingAnsi;
    s.red = "\x1b[1;31m";
    s.yellow = "\x1b[1;33m";
    s.green = "\x1b[1;32m";
    s.darkGreen = "\x1b[0;32m";
  } else if (flavour == Flavour::Coded) {
    s.element = colour::RankingCodes;
    s.red = colour::BbsColourCode(12, 0, s.codeSet);
    s.yellow = colour::BbsColourCode(14, 0, s.codeSet);
    s.green = colour::BbsColourCode(10, 0, s.codeSet);
    s.darkGreen = colour::BbsColourCode(2, 0, s.codeSet);
  }
  return s;
}

std::string Rule(char left, char join, char right) {
  std::string line = " ";
  line += left;
  for (std::size_t width : {5, 25, 8, 32}) {
    line.append(width, kHorizontal);
    line += join;
  }
  line.back() = right;
  return line;
}

std::string TitleLine(const Switches& s) {
  std::string line = " ";
  line += kVertical;
  line.append(8, ' ');
  line += s.red + "Vek K" + s.yellow + "ol-" + s.red + "V" + s.yellow + "ane " + s.green +
          "Terra Vorn Ranking Utility ";
  line += shell::ProgramVersion;
  line += s.yellow + "  ";
  line += shell::MakerNotice;
  line.append(8, ' ');
  line += s.element[kOutline];
  line += kVertical;
  return line;
}

std::string SysopLine(const Switches& s, std::string name) {
  if (name.size() % 2 == 1) name += ' ';
  // A name wider than the box is cut to it rather than pushing the border out.
  if (name.size() > kInner) name.resize(kInner);
  const std::size_t before = (kInner - name.size()) / 2;
  const std::size_t after = kInner - name.size() - before;
  std::string line = " ";
  line += kVertical;
  line += s.element[kHeaderFooter];
  line.append(before, ' ');
  line += s.element[kSysopTimeDate];
  line += name;
  line.append(after, ' ');
  line += s.element[kOutline];
  line += kVertical;
  return line;
}

std::string ColumnTitleLine(const Switches& s) {
  const std::string& titles = s.element[kTitles];
  const std::string& outline = s.element[kOutline];
  std::string line = " ";
  line += kVertical;
  line += "     ";
  line += kThinVertical;
  line += titles + " Player's Name         " + outline + "  ";
  line += kThinVertical;
  line += titles + " Points " + outline;
  line += kThinVertical;
  line += titles + "  Official Military Rank        " + outline;
  line += kVertical;
  return line;
}

std::string UpdateLine(const Switches& s, const std::string& timeText) {
  const std::string& header = s.element[kHeaderFooter];
  const std::string& stamp = s.element[kSysopTimeDate];
  std::string line = " ";
  line += kVertical;
  line += header;
  line.append(13, ' ');
  line += "Bulletin Last Updated on " + stamp + UpdateDateText(platform::Now()) + header + " at " +
          stamp + timeText;
  line.append(13, ' ');
  line += s.element[kOutline];
  line += kVertical;
  return line;
}

std::string MakerLine(const Switches& s) {
  const std::string_view phone = shell::MakerPhoneDigits;
  const std::string& r = s.red;
  const std::string& y = s.yellow;
  std::string line = " ";
  line += kVertical;
  line.append(8, ' ');
  line += r + "Vek D" + y + "evelopment " + r + "G" + y + "roup  " + r + "Vek BBS" + y + ":" + r +
          " (" + y;
  line += phone.substr(0, 3);
  line += r + ")" + y + " ";
  line += phone.substr(3, 3);
  line += r + "-" + y;
  line += phone.substr(6, 4);
  line += " " + r + "HST V" + y + "." + r + "32" + y + "bis";
  line.append(7, ' ');
  line += s.element[kOutline];
  line += kVertical;
  return line;
}

std::string ResetLine(const Switches& s) {
  std::string line(17, ' ');
  line += s.green;
  line += kSquare;
  line += s.darkGreen + " The Rankings Will Be Reset At" + s.green + RankingJob.resetPointsText +
          s.darkGreen + " points " + s.green;
  line += kSquare;
  return line;
}

// Builds the player lines. The fixed pieces between the cells are joined once per bulletin and
// the buffers are reused from record to record: this runs once per winner.
struct PlayerLineWriter {
  explicit PlayerLineWriter(const Switches& s)
      : flavour(s.flavour),
        codeSet(s.codeSet),
        start(std::string(" ") + kVertical + s.element[kRanking]),
        beforeName("  " + s.element[kOutline] + kThinVertical + s.element[kPlayerName] + " "),
        beforePoints(s.element[kOutline] + kThinVertical + s.element[kPoints]),
        beforeTitle(s.element[kOutline] + kThinVertical + s.element[kMilitaryRank]),
        end(s.element[kOutline] + kVertical + "\r\n") {}

  // The line with its CR LF.
  const std::string& Line(const WinnerRecord& record) {
    // Records of equal points (frequent in a long file) share everything after the name.
    if (!cached || record.points != cachedPoints) {
      tail = beforePoints;
      tail += "  ";
      shell::AppendRightAligned(tail, shell::RoundHalfEven(record.points), 4);
      tail += "  ";
      tail += beforeTitle;
      tail += "  ";
      tail += shell::FitText(MilitaryRankTitle(record.points, RankingJob.rankStep), kTitleWidth);
      tail += end;
      cachedPoints = record.points;
      cached = true;
    }
    name.assign(record.name);
    CapitaliseNameInPlace(name);
    name.resize(kNameWidth, ' ');  // cut or padded to the cell

    line = start;
    shell::AppendRightAligned(line, record.rankingNumber, 3);
    line += beforeName;
    AppendBulletinNameText(line, name, flavour, codeSet);
    line += tail;
    return line;
  }

  Flavour flavour;
  int codeSet;
  std::string start, beforeName, beforePoints, beforeTitle, end;
  std::string line, name, tail;
  bool cached = false;
  float cachedPoints = 0;
};

void WriteBulletin(const std::string& fileName, Flavour flavour, const std::string& timeText) {
  const Switches s = SwitchesFor(flavour);
  // Everything goes to a temporary file that replaces the old bulletin only when complete.
  platform::OutputFile out(fileName);
  out.WriteLine(" " + s.element[kOutline] + kTopLeft + std::string(kInner, kHorizontal) +
                kTopRight);
  out.WriteLine(TitleLine(s));
  out.WriteLine(SysopLine(s, RankingJob.sysopName));
  out.WriteLine(Rule(kLeftJunction, kDownJoin, kRightJunction));
  out.WriteLine(ColumnTitleLine(s));
  out.WriteLine(Rule(kLeftJunction, kCrossJoin, kRightJunction));

  PlayerLineWriter players(s);
  ReadWinners([&](const WinnerRecord& record) { out.Write(players.Line(record)); });

  out.WriteLine(Rule(kLeftJunction, kUpJoin, kRightJunction));
  out.WriteLine(UpdateLine(s, timeText));
  out.WriteLine(MakerLine(s));
  out.WriteLine(std::string(" ") + kBottomLeft + std::string(kInner, kHorizontal) + kBottomRight);
  if (shell::GameVersion == 24) out.WriteLine(ResetLine(s));
  if (flavour == Flavour::Coded) {
    const std::string pause = colour::PauseLine(s.codeSet);
    if (!pause.empty()) out.WriteLine(pause);
  }
  out.Commit();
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

std::string UpdateTimeText(int hour, int minute) {
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
  std::string result = text;
  if (result.size() == 7) result += ' ';
  return result;
}

std::string UpdateDateText(const platform::DateTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year);
  return text;
}

void WriteRankingBulletins() {
  ReadRankingJob();
  // Said before the progress display takes the terminal: the first job, so nothing has yet.
  if (!(RankingJob.asciiOn && shell::NamesAFile(RankingJob.asciiFile)) &&
      !(RankingJob.ansiOn && shell::NamesAFile(RankingJob.ansiFile)) &&
      !(RankingJob.codedOn && shell::NamesAFile(RankingJob.codedFile))) {
    std::fprintf(stderr, "%s\n", shell::NoBulletinWarning("ranking", "7, 9, 11").c_str());
  }

  const platform::DateTime start = platform::Now();
  const std::string timeText = UpdateTimeText(start.hour, start.minute);
  OpenRankingProgressDisplay();
  colour::LoadColours();

  const std::string winners = shell::GamePath(RankingJob.gameDirectory, WinnersFileName);
  struct Pass {
    Flavour flavour;
    bool on;
    const std::string& file;
  };
  const Pass passes[] = {
      {Flavour::Ansi, RankingJob.ansiOn, RankingJob.ansiFile},
      {Flavour::Coded, RankingJob.codedOn, RankingJob.codedFile},
      {Flavour::Ascii, RankingJob.asciiOn, RankingJob.asciiFile},
  };
  for (const Pass& pass : passes) {
    if (!platform::FileExists(winners)) continue;
    if (!pass.on || !shell::NamesAFile(pass.file)) continue;
    WriteBulletin(pass.file, pass.flavour, timeText);
  }

  CloseRankingProgressDisplay();
}

}  // namespace kv::ranking
