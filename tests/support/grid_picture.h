// A region of the screen's grid as a text picture, compared row by row.
//
// A row of the picture holds its cells' characters, with the attribute as "[XX]" (two hex
// digits) before its first cell and wherever the attribute changes; a "[" on the screen is
// written "[[". Rows 5-6, columns 3-9 of a blue window with a white title:
//
//   EXPECT_TRUE(GridPictureIs(grid, {5, 3, 6, 9}, {"[1F]\xC9\xCD[1E]Menu[1F]\xBB",
//                                                  "[1F]\xBA     \xBA"}));
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid.h"

namespace kv::testing {

// Rows top to bottom, columns left to right, all inclusive.
struct GridRegion {
  int top, left, bottom, right;
};

// "[XX]", the mark of an attribute in a picture.
inline std::string Attr(int attr) {
  char mark[8];
  std::snprintf(mark, sizeof mark, "[%02X]", attr & 0xFF);
  return mark;
}

// Text as a picture writes it: each "[" doubled.
inline std::string PictureText(std::string_view text) {
  std::string picture;
  for (char c : text) {
    if (c == '[') picture += '[';
    picture += c;
  }
  return picture;
}

// Cells in a row as a picture row: for a test that works out the cells it expects.
inline std::string CellsPicture(const std::vector<platform::Cell>& cells) {
  std::string picture;
  int shown = -1;
  for (const platform::Cell& cell : cells) {
    if (cell.attr != shown) picture += Attr(cell.attr);
    shown = cell.attr;
    if (cell.ch == '[') picture += '[';
    picture += static_cast<char>(cell.ch);
  }
  return picture;
}

// One row of a region as a picture.
inline std::string GridPictureRow(const platform::Grid& grid, int row, int left, int right) {
  std::vector<platform::Cell> cells;
  for (int column = left; column <= right; ++column)
    cells.push_back(platform::CellAt(grid, row, column));
  return CellsPicture(cells);
}

inline std::vector<std::string> GridPicture(const platform::Grid& grid, GridRegion region) {
  std::vector<std::string> rows;
  for (int row = region.top; row <= region.bottom; ++row)
    rows.push_back(GridPictureRow(grid, row, region.left, region.right));
  return rows;
}

// The cells a picture row stands for; nothing when it is not a well-formed picture (no
// attribute before the first character, a mark that is not two hex digits).
inline std::optional<std::vector<platform::Cell>> PictureCells(std::string_view row) {
  std::vector<platform::Cell> cells;
  int attr = -1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '[' && (i + 1 >= row.size() || row[i + 1] != '[')) {
      if (i + 3 >= row.size() || row[i + 3] != ']') return std::nullopt;
      const std::string digits(row.substr(i + 1, 2));
      std::size_t used = 0;
      try {
        attr = std::stoi(digits, &used, 16);
      } catch (const std::exception&) {
        return std::nullopt;
      }
      if (used != 2) return std::nullopt;
      i += 3;
      continue;
    }
    if (row[i] == '[') ++i;  // "[[", one "["
    if (attr < 0) return std::nullopt;
    cells.push_back({static_cast<unsigned char>(row[i]), static_cast<unsigned char>(attr)});
  }
  return cells;
}

// A picture row with the bytes outside printable ASCII as \xHH, for a failure message.
inline std::string ShownPicture(std::string_view row) {
  std::string shown;
  for (char c : row) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

// Passes when the region shows the picture, characters and attributes; otherwise says, for
// each row that differs, both pictures and the first column where they part.
inline ::testing::AssertionResult GridPictureIs(const platform::Grid& grid, GridRegion region,
                                                const std::vector<std::string>& expected) {
  const int rows = region.bottom - region.top + 1;
  const int width = region.right - region.left + 1;
  if (static_cast<int>(expected.size()) != rows) {
    return ::testing::AssertionFailure()
           << "the picture has " << expected.size() << " rows, the region " << rows;
  }
  std::string differences;
  for (int i = 0; i < rows; ++i) {
    const int row = region.top + i;
    const std::optional<std::vector<platform::Cell>> cells = PictureCells(expected[i]);
    if (!cells || static_cast<int>(cells->size()) != width) {
      differences += "\n  row " + std::to_string(row) + ": the expected picture \"" +
                     ShownPicture(expected[i]) + "\" is not " + std::to_string(width) + " cells";
      continue;
    }
    for (int c = 0; c < width; ++c) {
      const platform::Cell& is = platform::CellAt(grid, row, region.left + c);
      const platform::Cell& want = (*cells)[c];
      if (is.ch == want.ch && is.attr == want.attr) continue;
      differences += "\n  row " + std::to_string(row) + ", from column " +
                     std::to_string(region.left + c) + ":\n    expected \"" +
                     ShownPicture(expected[i]) + "\"\n    actual   \"" +
                     ShownPicture(GridPictureRow(grid, row, region.left, region.right)) + "\"";
      break;
    }
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the grid differs from the picture:" << differences;
}

}  // namespace kv::testing
