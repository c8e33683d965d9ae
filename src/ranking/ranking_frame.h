// The ranking bulletin's frame: its width, its columns' rules and the colour pairs of its parts.
// The league's bulletins are drawn in the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "bulletin/common_lines.h"
#include "bulletin/line.h"

namespace kv::ranking {

constexpr std::size_t kInner = 73;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kTitleWidth = 30;

// The ranking's elements: their colour pairs.
constexpr bulletin::Colour kOutline = bulletin::Element(0);
constexpr bulletin::Colour kSysopTimeDate = bulletin::Element(1);
constexpr bulletin::Colour kHeaderFooter = bulletin::Element(2);
constexpr bulletin::Colour kTitles = bulletin::Element(5);
constexpr bulletin::Colour kRanking = bulletin::Element(6);
constexpr bulletin::Colour kPlayerName = bulletin::Element(7);
constexpr bulletin::Colour kPoints = bulletin::Element(8);
constexpr bulletin::Colour kMilitaryRank = bulletin::Element(9);

// Every line but the reset line starts with one blank.
constexpr bulletin::Box kBox = {" ", kOutline, kInner};

// A rule across the four columns, `join` where a column ends.
void Rule(bulletin::Line& line, char join);

// The frame's head: the top, the title line, `name` (the board's sysop, or the league) and the
// rule over the column titles, each line given to `put` as it is made.
void FrameHead(bulletin::Line& line, const std::function<void()>& put, const std::string& name);
// The frame's foot: the rule under the players, the line of the update's date and `timeText`,
// the maker's line and the bottom.
void FrameFoot(bulletin::Line& line, const std::function<void()>& put, const std::string& timeText);

// A player's line, kept from one player to the next: players of equal points differ only in
// their number and name, which are written over the kept line in place, so the encoders write
// only what changed.
struct PlayerLine {
  std::string number;  // the rank cell, right-aligned in three
  std::string name;    // padded to the name cell
  std::string pointsCell, title;
  bulletin::Line shape;
  std::size_t nameAt = 0, numberWidth = 0;
  std::uint32_t shapes = 0;
  bool built = false;
  float shapePoints = 0;

  // Whether the kept line serves a player of `points` with the number set now.
  bool Fits(float points) const {
    return built && points == shapePoints && number.size() == numberWidth;
  }
  // The number and the name written over the kept line.
  void WriteOver() {
    shape.WriteOver(kNumberAt, number);
    shape.WriteNameOver(nameAt, name);
  }
  // The line made anew for `points`, its title by the game's `rankStep`.
  void Build(float points, float rankStep);

  // The number right after " \xBA".
  static constexpr std::size_t kNumberAt = 2;
};

}  // namespace kv::ranking
