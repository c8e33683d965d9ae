/*
 * Pages forward through a row source by keeping one row read ahead, so the end is known before a
 * key is pressed. Pager holds the window of rows and that lookahead; it is filled once at the
 * start, then each key either scrolls it or ends the loop. Drawing only reads the Pager and fills
 * the grid, which reaches the terminal when the loop presents it. Rows that scroll off the top are
 * dropped, so there is no way back.
 */
#include "viewer/pager.h"

#include <algorithm>

#include "platform/grid.h"

namespace kv::viewer {
namespace {

constexpr unsigned char kBlankAttr = 0x07;
constexpr unsigned char kStatusAttr = 0x70;  // black on light grey

// Moves the screen up by `rows` rows, as far as there are rows to come.
void Scroll(Pager& pager, ViewSource& source, int rows) {
  // Stops early when the source runs out, leaving the last page full: with 30 rows, Space on rows
  // 1-24 moves only 6 and shows 7-30.
  for (int i = 0; i < rows && pager.more; ++i) {
    if (static_cast<int>(pager.shown.size()) == kPageRows) {
      pager.shown.erase(pager.shown.begin());
      ++pager.firstRow;
    }
    pager.shown.push_back(std::move(pager.next));
    pager.more = source.Next(pager.next);
  }
}

std::string StatusText(const Pager& pager) {
  const long long last = pager.firstRow + static_cast<long long>(pager.shown.size()) - 1;
  std::string rest = "  ";
  if (pager.shown.empty()) {
    rest += "(empty)";
  } else {
    rest += "rows " + std::to_string(pager.firstRow) + "-" + std::to_string(last);
  }
  rest += pager.more ? "  Space: next page  Enter: next row  q: quit"
                     : "  (end)  Space, Enter or q: quit";
  // The keys always fit the row; a long name gives way, keeping its end, where the file's own
  // name is.
  constexpr std::size_t kTitleRoom = 30;
  const std::size_t columns = platform::kScreenColumns;
  // The comparison keeps the unsigned subtraction from wrapping when the rest fills the row. With
  // "rows 1-24" and the longer key text, rest is 55 characters, so 80 - 55 - 1 leaves the title
  // 24: "..." and its last 21.
  const std::size_t room =
      std::min(kTitleRoom, columns > rest.size() + 1 ? columns - rest.size() - 1 : 0);
  std::string title = pager.title;
  if (title.size() > room) {
    title = room > 3 ? "..." + title.substr(title.size() - (room - 3)) : title.substr(0, 0);
  }
  return " " + title + rest;
}

}  // namespace

Pager StartPager(ViewSource& source, std::string_view title) {
  Pager pager;
  pager.title = std::string(title);
  // The lookahead must be read first, as Scroll moves nothing while `more` is false.
  pager.more = source.Next(pager.next);
  Scroll(pager, source, kPageRows);
  return pager;
}

bool EndsTheViewer(screen::Key key) {
  return key == screen::Key::Character('q') || key == screen::Key::Character('Q') ||
         key == screen::keys::kEsc;
}

bool PagerKey(Pager& pager, ViewSource& source, screen::Key key) {
  if (EndsTheViewer(key)) return false;
  if (key != screen::keys::kSpace && key != screen::keys::kEnter) return true;  // others: nothing
  if (!pager.more) return false;
  Scroll(pager, source, key == screen::keys::kSpace ? kPageRows : 1);
  return true;
}

void DrawPager(screen::Screen& screen, const Pager& pager) {
  platform::Grid& grid = screen.grid;
  for (int row = 1; row <= kPageRows; ++row) {
    // Rows past a short page stay null and are blanked, so nothing drawn earlier remains in the
    // grid.
    const Row* shown =
        row <= static_cast<int>(pager.shown.size()) ? &pager.shown[row - 1] : nullptr;
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      platform::Cell& cell = platform::CellAt(grid, row, column);
      if (shown != nullptr && column <= static_cast<int>(shown->size())) {
        cell = platform::Cell{(*shown)[column - 1].ch, (*shown)[column - 1].attr};
      } else {
        cell = platform::Cell{' ', kBlankAttr};
      }
    }
  }
  const std::string status = StatusText(pager);
  for (int column = 1; column <= platform::kScreenColumns; ++column) {
    const std::size_t i = static_cast<std::size_t>(column - 1);
    platform::CellAt(grid, platform::kScreenRows, column) = platform::Cell{
        static_cast<unsigned char>(i < status.size() ? status[i] : ' '), kStatusAttr};
  }
  platform::ConsoleCursor(grid, false, platform::CursorShape::LowBar);
}

void RunPager(screen::Screen& screen, ViewSource& source, std::string_view title) {
  Pager pager = StartPager(source, title);
  do {
    DrawPager(screen, pager);
    screen::PresentScreen(screen);
  } while (PagerKey(pager, source, screen::ReadKey(screen)));
}

}  // namespace kv::viewer
