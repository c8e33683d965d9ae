// The lines and pieces both bulletins share, with what differs between the two as parameters:
// the box, the title, the sysop line, the maker line, the update line, and the time and date
// texts.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bulletin/line.h"
#include "platform/clock.h"

namespace kv::bulletin {

// Code page 437 box characters.
namespace box {
inline constexpr char kTopLeft = '\xC9', kTopRight = '\xBB';
inline constexpr char kBottomLeft = '\xC8', kBottomRight = '\xBC';
inline constexpr char kDouble = '\xCD', kVertical = '\xBA';
inline constexpr char kLeftJunction = '\xCC', kRightJunction = '\xB9';
inline constexpr char kDoubleDown = '\xCB', kDoubleUp = '\xCA';
inline constexpr char kThinLeftJunction = '\xC7', kThinRightJunction = '\xB6';
inline constexpr char kSingle = '\xC4', kThinVertical = '\xB3';
inline constexpr char kThinDown = '\xC2', kThinUp = '\xC1';
inline constexpr char kDoubleThinDown = '\xD1', kDoubleThinCross = '\xD8', kDoubleThinUp = '\xCF';
inline constexpr char kSquare = '\xFE';
}  // namespace box

// A bulletin's box: what stands before every line, the colour of its borders, its width.
struct Box {
  std::string_view margin;  // before every boxed line
  Colour outline;           // the borders and rules
  std::size_t inner;        // characters between the left and the right border
};

// Margin and `left`, `inner` times `fill`, `right`; no colour switch.
void FullRule(Line& line, const Box& box, char left, char fill, char right);
// The glyphs of a rule across columns.
struct RuleGlyphs {
  char left, fill, join, right;
};
// Margin, `left`, the columns of `widths` of `fill` joined by `join`, `right`; no switch.
void ColumnRule(Line& line, const Box& box, std::initializer_list<std::size_t> widths,
                const RuleGlyphs& glyphs);

// The title: [red] "Vek K", [yellow] "ol-", [red] "V", [yellow] "ane ", [green] the utility's
// name and the version, [yellow] two blanks and the notice, framed by blanks. The plain flavour
// shows the same text or, with `plainBefore` set, its own blanks around it.
struct TitleLayout {
  std::string_view utility;  // "Terra Vorn Ranking Utility "
  std::size_t before, after;
  bool ownPlainLayout = false;  // the plain flavour has its own blanks:
  std::size_t plainBefore = 0, plainAfter = 0;
};
void TitleLine(Line& line, const Box& box, const TitleLayout& layout);

// The sysop's name (a blank appended when its length is odd, cut to the box) centred between
// the borders: the blanks before in `before`, the name and the blanks after in `name`.
struct SysopColours {
  Colour before, name;
};
void SysopLine(Line& line, const Box& box, std::string name, const SysopColours& colours);

// The maker's line in red and yellow; the two bulletins set its pieces apart differently.
struct MakerLayout {
  std::size_t before, after;      // blanks around the text
  std::string_view groupGap;      // after "Group"
  std::string_view bbs;           // "Vek BBS" / "BBS"
  std::string_view colon;         // ":" / ": "  (yellow)
  std::string_view open;          // " (" / "("  (red)
  std::string_view close;         // ")" / ") " (red)
  std::string_view beforeMiddle;  // " " / ""    (yellow, before the middle three digits)
};
void MakerLine(Line& line, const Box& box, const MakerLayout& layout);

// The update line: `label` and the date, " at " and the time text, in the colours given.
struct UpdateLayout {
  std::string_view label;  // "Bulletin Last Updated on "
  Colour text, stamp;      // the label and " at "; the date and the time
  std::size_t before;      // blanks before the label,
  bool beforeInText;       //   in the label's colour (or in the outline's)
  std::size_t after;       // blanks after the time,
  bool afterInStamp;       //   in the stamp's colour (or in the outline's)
};
// The date text and the time text of the update line.
struct UpdateStamp {
  std::string_view date, time;
};
void UpdateLine(Line& line, const Box& box, const UpdateLayout& layout, const UpdateStamp& stamp);

// The 8-character time of the update line: 12-hour clock without a leading zero, "AM"/"PM",
// one blank appended after a one-digit hour ("9:05 AM ", "12:30 PM").
std::string UpdateTimeText(int hour, int minute);

// The date of the update line: "MM-DD-YYYY".
std::string UpdateDateText(const platform::DateTime& now);

}  // namespace kv::bulletin
