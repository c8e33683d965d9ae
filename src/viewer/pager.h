// The viewer on a terminal: 24 rows of the bulletin on the 80 x 25 screen and a status row;
// Space scrolls a page on, Enter a row, q (or Esc) ends. Once the last row is on the screen,
// Space and Enter end too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/key.h"
#include "screen/screen.h"
#include "viewer/view_rows.h"

namespace kv::viewer {

inline constexpr int kPageRows = 24;

struct Pager {
  std::string title;       // the file's name as given (CP437)
  std::vector<Row> shown;  // the rows on the screen, at most kPageRows
  long long firstRow = 1;  // the number of the top row, from 1
  bool more = false;       // `next` holds the row after the shown ones
  Row next;
};

// The first page of `source`.
Pager StartPager(ViewSource& source, std::string_view title);

// True for the keys that end the viewer: q, Q and Esc.
bool EndsTheViewer(screen::Key key);

// One key; false when the viewer ends.
bool PagerKey(Pager& pager, ViewSource& source, screen::Key key);

// Draws the shown rows and the status row into the screen's grid.
void DrawPager(screen::Screen& screen, const Pager& pager);

// Pages through `source` on the terminal until the viewer ends. The screen must be shown.
void RunPager(screen::Screen& screen, ViewSource& source, std::string_view title);

}  // namespace kv::viewer
