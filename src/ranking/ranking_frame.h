// The ranking bulletin's frame: its width, its columns' rules and the colour pairs of its parts.
// The league's bulletins are drawn in the same frame.
#pragma once

#include <cstddef>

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

}  // namespace kv::ranking
