/*
 * Paints two sample bulletins from fixed tables of placed texts, each text tagged with the colour
 * element it demonstrates. DrawMockUps passes each table to DrawMockUp, which sends its texts and
 * then the side borders through Write; Write asks ElementTextColour for the colours. Nothing is
 * kept between calls, so an edited colour or a newly current element shows only once the mock-ups
 * are drawn again.
 */
#include "config/mockups.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "config/colour_config.h"
#include "platform/grid.h"
#include "shell/config_file.h"
#include "shell/conventions.h"

namespace kv::config {
namespace {

// Negative, so it can't be taken for a colour element; Write must test for it before any table
// lookup.
constexpr int kHeading = -1;  // white on black, never blinking

// CP437 box characters of the mock-up frames.
constexpr char kVertical = '\xBA';  // ║

// A frame line is a constant: nothing that could fail to allocate runs before main.
constexpr std::size_t kFrameWidth = 46;
// `ends`: the left end, the fill and the right end.
constexpr std::array<char, kFrameWidth> FrameLine(std::string_view ends) {
  std::array<char, kFrameWidth> line{};
  // Fill the whole line first: the two end characters then overwrite its first and last cells.
  line.fill(ends[1]);
  line.front() = ends[0];
  line.back() = ends[2];
  return line;
}
constexpr std::array<char, kFrameWidth> kTopBytes = FrameLine("\xC9\xCD\xBB");        // ╔═╗
constexpr std::array<char, kFrameWidth> kSeparatorBytes = FrameLine("\xCC\xCD\xB9");  // ╠═╣
constexpr std::array<char, kFrameWidth> kThinBytes = FrameLine("\xC7\xC4\xB6");       // ╟─╢
constexpr std::array<char, kFrameWidth> kBottomBytes = FrameLine("\xC8\xCD\xBC");     // ╚═╝
// The byte arrays have no terminating zero, so each view needs its explicit length.
constexpr std::string_view kTopLine{kTopBytes.data(), kFrameWidth};
constexpr std::string_view kSeparator{kSeparatorBytes.data(), kFrameWidth};
constexpr std::string_view kThinSeparator{kThinBytes.data(), kFrameWidth};
constexpr std::string_view kBottomLine{kBottomBytes.data(), kFrameWidth};

struct MockUpText {
  int row;
  int column;
  std::string_view text;
  int element;
};

// In drawing order: heading, frame lines and texts top to bottom, then the side borders, so
// every horizontal line keeps its corner and junction characters.
constexpr MockUpText kRankingMockUp[] = {
    {1, 45, "Ranking Bulletin Mock-Up", kHeading},
    {2, 34, kTopLine, 0},
    {3, 58, "Jane Q. Sysop", 1},
    {4, 34, kSeparator, 0},
    {5, 36, "Rank  Player's Name  Points  Military Rank", 5},
    {6, 34, kThinSeparator, 0},
    {7, 37, "1", 6},
    {7, 42, "Dana Adler", 7},
    {7, 59, "19", 8},
    {7, 66, "Civilian", 9},
    {8, 34, kSeparator, 0},
    {9, 39, "Bulletin Last Updated on", 2},
    {9, 64, "06-21-1992", 1},
    {10, 34, kBottomLine, 0},
};
// The rows without a frame line, which need side borders; a text row added to the table above must
// be added here too.
constexpr int kRankingSideRows[] = {3, 5, 7, 9};

// Texts must end by column 78, as the border goes over column 79: the 24 characters starting at
// column 55 on row 21 just fit.
constexpr MockUpText kInfoMockUp[] = {
    {12, 42, "Games Info Bulletin Mock-Up", kHeading},
    {13, 34, kTopLine, 10},
    {14, 58, "Jane Q. Sysop", 12},
    {15, 34, kSeparator, 10},
    {16, 36, "Rank   Player's Name    Armies   Countries", 13},
    {17, 34, kThinSeparator, 10},
    {18, 38, "3", 15},
    {18, 44, "Nora Whitley", 17},
    {18, 64, "24", 19},
    {18, 74, "13", 19},
    {19, 38, "3", 16},
    {19, 44, "Ralph Gorman", 18},
    {19, 63, "dead", 20},
    {19, 73, "dead", 20},
    {20, 34, kSeparator, 10},
    {21, 36, "One Fortification", 21},
    {21, 55, "Commends. Worth 8 Armies", 22},
    {22, 34, kSeparator, 10},
    {23, 40, "Bulletin Last Updated on", 23},
    {23, 65, "06-11-1992", 24},
    {24, 34, kBottomLine, 10},
};
constexpr int kInfoSideRows[] = {14, 16, 18, 19, 21, 23};

void Write(platform::Grid& grid, const colour::ColourTable& colours, int row, int column,
           std::string_view text, int element, int currentElement) {
  platform::ConsoleGoto(grid, row, column);
  if (element == kHeading) {
    platform::ConsoleSetColour(grid, 15, 0);
  } else {
    TextColour colour = ElementTextColour(colours, element, currentElement);
    platform::ConsoleSetColour(grid, colour.foreground, colour.background);
  }
  platform::ConsoleWrite(grid, text);
}

// Both array sizes are deduced from the tables. The borders stand at columns 34 and 79, the two
// ends of a 46-character frame line that starts at 34 (34 + 46 - 1 = 79).
template <std::size_t N, std::size_t M>
void DrawMockUp(platform::Grid& grid, const colour::ColourTable& colours,
                const MockUpText (&texts)[N], const int (&sideRows)[M], int outlineElement,
                int currentElement) {
  for (const MockUpText& t : texts) {
    Write(grid, colours, t.row, t.column, t.text, t.element, currentElement);
  }
  const std::string_view side(&kVertical, 1);
  for (int row : sideRows) {
    Write(grid, colours, row, 34, side, outlineElement, currentElement);
    Write(grid, colours, row, 79, side, outlineElement, currentElement);
  }
}

}  // namespace

TextColour ElementTextColour(const colour::ColourTable& colours, int element, int currentElement) {
  colour::ColourPair pair = colour::ColourPairOf(colours, element);
  // Rounding comes before the range checks, halves going to the even number: a background of 6.5
  // gives 6 and stays, while 7.5 gives 8 and becomes 0.
  std::int64_t foreground = shell::RoundHalfEven(pair.foreground);
  std::int64_t background = shell::RoundHalfEven(pair.background);
  if (foreground < 0 || foreground > 31) foreground = 7;
  if (background < 0 || background > 7) background = 0;
  // Adding 16 sets blinking: 14 becomes 30. The limit of 15 keeps an already blinking 20 from
  // rising to 36, out of range. A replaced foreground blinks as well: 40 becomes 7, then 23.
  if (element == currentElement && foreground <= 15) foreground += 16;
  return {static_cast<int>(foreground), static_cast<int>(background)};
}

void DrawMockUps(screen::Screen& screen, const colour::ColourTable& colours, int currentElement) {
  DrawMockUp(screen.grid, colours, kRankingMockUp, kRankingSideRows, 0, currentElement);
  DrawMockUp(screen.grid, colours, kInfoMockUp, kInfoSideRows, 10, currentElement);
}

}  // namespace kv::config
