/*
 * Opens, draws, labels and closes pop-up windows on the screen's grid, as a stack. OpenWindow
 * fills the next record, copies the cells it is about to cover and draws over them; RemoveWindow
 * puts those cells back from the same record, so windows close in reverse order of opening. Both
 * take the covered rectangle from SavedArea, which must keep matching what the shadow code draws.
 * The title and print functions place text relative to the top window and expect one to be open.
 */
#include "screen/window.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/grid.h"
#include "platform/standard_output.h"
#include "screen/primitives.h"

namespace kv::screen {
namespace {

struct Area {
  int row, column, height, width;
};

// The cells a window saves: its own, and those its shadow covers.
Area SavedArea(const WindowRecord& w) {
  // A shadow adds two columns on its side and one row below. A window at row 5, column 10, 4 high
  // and 20 wide with a left shadow gives row 5, column 8, 5 x 22.
  switch (w.shadowMode) {
    case Shadow::Left:
      return {w.topRow, w.leftColumn - 2, w.height + 1, w.width + 2};
    case Shadow::Right:
      return {w.topRow, w.leftColumn, w.height + 1, w.width + 2};
    case Shadow::None:
      break;
  }
  return {w.topRow, w.leftColumn, w.height, w.width};
}

struct BorderStyle {
  unsigned char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
// Indexed by the numeric value of Border, so the rows must stay in the enum's order.
constexpr BorderStyle kBorderStyles[6] = {
    {},                              // no border
    {218, 196, 191, 179, 192, 217},  // single line
    {201, 205, 187, 186, 200, 188},  // double line
    {214, 196, 183, 186, 211, 189},  // double sides, single top and bottom
    {213, 205, 184, 179, 212, 190},  // single sides, double top and bottom
    {17, 205, 187, 186, 200, 188},   // double line, triangle in the top-left corner
};

const WindowRecord& TopWindow(const Screen& screen) {
  // Records count from 1, so the count is itself the index of the top window.
  return screen.windows.records[screen.windows.count];
}

void PutChar(Screen& screen, int row, int column, unsigned char ch, unsigned char attr) {
  QTEXT(screen, row, column, std::string_view(reinterpret_cast<const char*>(&ch), 1), attr);
}

// Swappable by type only: a rectangle, then its colour, as OpenWindow takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void DrawBox(Screen& screen, int topRow, int leftColumn, int height, int width, int attribute,
             Border border) {
  // A frame needs at least one cell inside it; anything smaller draws nothing, borderless boxes
  // included.
  if (height < 3 || width < 3) return;
  const unsigned char attr = static_cast<unsigned char>(attribute);
  const int style = static_cast<int>(border);
  // Border::None and any value outside 1 to 5 become a plain filled box, which also keeps the
  // table index in range.
  if (style < 1 || style > 5) {
    QFILL(screen, topRow, leftColumn, height, width, ' ', attr);
    return;
  }
  const BorderStyle& s = kBorderStyles[style];
  const int bottom = topRow + height - 1;
  const int right = leftColumn + width - 1;
  PutChar(screen, topRow, leftColumn, s.topLeft, attr);
  QFILL(screen, topRow, leftColumn + 1, 1, width - 2, s.horizontal, attr);
  PutChar(screen, topRow, right, s.topRight, attr);
  QFILL(screen, topRow + 1, leftColumn, height - 2, 1, s.vertical, attr);
  QFILL(screen, topRow + 1, right, height - 2, 1, s.vertical, attr);
  PutChar(screen, bottom, leftColumn, s.bottomLeft, attr);
  QFILL(screen, bottom, leftColumn + 1, 1, width - 2, s.horizontal, attr);
  PutChar(screen, bottom, right, s.bottomRight, attr);
  QFILL(screen, topRow + 1, leftColumn + 1, height - 2, width - 2, ' ', attr);
}

}  // namespace

int TextAttr(int foreground, int background) {
  // Foreground 14 on background 1 gives 30. Foreground 31 on 1 gives 16 + 31 + 112 = 159, which is
  // the blink bit 128 plus 15 on 1.
  int attr = 16 * background + foreground;
  if (foreground > 15) attr += 112;
  return attr;
}

// Swappable by type only: a rectangle as every primitive takes it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
GrowingAnimation GrowingFrames(int topRow, int leftColumn, int height, int width) {
  GrowingAnimation animation;
  // An empty rectangle has no frames, and the division by height below needs a height above zero.
  if (height <= 0 || width <= 0) return animation;
  // The edges start at the centre, r2 and c2 being one past the last cell. Height 4 at row 5
  // starts with both at 7; height 5 starts with 7 and 8.
  int r1 = topRow + height / 2;
  int r2 = topRow + height - height / 2;
  int c1 = leftColumn + width / 2;
  int c2 = leftColumn + width - width / 2;
  // Wide windows grow faster sideways, by at most 4 columns a side in each frame: 20 wide and 4
  // high gives 6, cut to 4.
  int step = width / height + 1;
  if (step > 4) step = 4;
  const int bottom = topRow + height;
  const int right = leftColumn + width;
  // Each edge stops at its final place. For row 5, column 10, 4 x 20, the frames are 2 x 8 at (6,
  // 16), 4 x 16 at (5, 12) and 4 x 20 at (5, 10).
  do {
    if (topRow < r1) --r1;
    if (r2 < bottom) ++r2;
    if (leftColumn < c1) {
      c1 -= step;
      if (c1 < leftColumn) c1 = leftColumn;
    }
    if (c2 < right) {
      c2 += step;
      if (c2 > right) c2 = right;
    }
    animation.frames[animation.count++] = {r1, c1, r2 - r1, c2 - c1};
  } while (!(r1 == topRow && r2 == bottom && c1 == leftColumn && c2 == right) &&
           animation.count < kMaxGrowingFrames);
  return animation;
}

void OpenWindow(Screen& screen, int topRow, int leftColumn, int height, int width, int attribute,
                Border border, Shadow shadow, Grow grow) {
  WindowStack& stack = screen.windows;
  if (stack.count >= kWindowRecords) {
    throw std::length_error("no room for window " + std::to_string(stack.count + 1));
  }
  // This record is above the top and not yet counted as open, so after a throw below the next
  // attempt simply overwrites it.
  WindowRecord& w = stack.records[stack.count + 1];
  w.topRow = topRow;
  w.leftColumn = leftColumn;
  w.height = height;
  w.width = width;
  w.attribute = attribute;
  w.borderStyle = border;
  w.shadowMode = shadow;
  const Area area = SavedArea(w);
  const int cells = area.width * area.height;
  // The DOS store's arithmetic: each window takes twice its cells and one more.
  if (w.storeIndex + cells > kSaveStoreCells) {
    throw std::length_error("no room to save the " + std::to_string(cells) +
                            " cells under window " + std::to_string(stack.count + 1));
  }
  ++stack.count;
  // The next window's start depends only on those beneath it, so it is set here. A first window
  // saving 5 x 22 = 110 cells puts the second at 221. The 30th has no record after it to set.
  if (stack.count < kWindowRecords) {
    stack.records[stack.count + 1].storeIndex = w.storeIndex + 2 * cells + 1;
  }
  w.saved.resize(static_cast<std::size_t>(cells));
  // This must come before any drawing, or RemoveWindow would put back the window itself.
  QSAVE(screen, area.row, area.column, area.height, area.width, w.saved);

  if (grow == Grow::Yes) {
    // The last frame is the full window, so no further box is drawn after the loop.
    const GrowingAnimation animation = GrowingFrames(topRow, leftColumn, height, width);
    for (int i = 0; i < animation.count; ++i) {
      const BoxFrame& f = animation.frames[i];
      if (f.height < 3 || f.width < 3) continue;  // too small to draw, nothing to show
      DrawBox(screen, f.topRow, f.leftColumn, f.height, f.width, attribute, border);
      // Each frame is shown for a moment, or the window would simply appear.
      PresentScreen(screen);
      screen.terminal.AnimationPause();
    }
  } else {
    DrawBox(screen, topRow, leftColumn, height, width, attribute, border);
  }

  // Blanks in attribute 0 make the shadow black. For row 5, column 10, 4 x 20, a right shadow
  // covers rows 6-8 at columns 30-31 and row 9 at columns 12-31. It is not presented here, so it
  // shows at the next PresentScreen or ReadKey.
  if (shadow == Shadow::Left) {
    QFILL(screen, topRow + 1, leftColumn - 2, height - 1, 2, ' ', 0);
    QFILL(screen, topRow + height, leftColumn - 2, 1, width, ' ', 0);
  } else if (shadow == Shadow::Right) {
    QFILL(screen, topRow + 1, leftColumn + width, height - 1, 2, ' ', 0);
    QFILL(screen, topRow + height, leftColumn + 2, 1, width, ' ', 0);
  }
}

void RemoveWindow(Screen& screen) {
  // Without this return the count would fall to -1 and later index outside the records.
  if (screen.windows.count == 0) {
    platform::ConsoleWrite(screen.grid, "NO WINDOW TO REMOVE");
    platform::ConsoleNewLine(screen.grid);
    // Nobody sees the grid without a terminal; the message is for whoever runs the program.
    if (!ScreenIsShown(screen)) {
      platform::WriteDiagnostic(platform::Severity::Error, "NO WINDOW TO REMOVE");
    }
    return;
  }
  const WindowRecord& w = TopWindow(screen);
  const Area area = SavedArea(w);
  QREST(screen, area.row, area.column, area.height, area.width, w.saved);
  // The count drops only after the restore, which reads the record while it is still the top one.
  --screen.windows.count;
  PresentScreen(screen);
}

void WindowTitle(Screen& screen, TitlePosition position, std::string_view text) {
  const WindowRecord& w = TopWindow(screen);
  const unsigned char attr = static_cast<unsigned char>(w.attribute);
  const int top = w.topRow;
  const int bottom = w.topRow + w.height - 1;
  const int length = static_cast<int>(text.size());
  switch (position) {
    case TitlePosition::TopLeft:
    case TitlePosition::BottomLeft:
      QTEXT(screen, position == TitlePosition::TopLeft ? top : bottom, w.leftColumn + 2, text,
            attr);
      break;
    case TitlePosition::TopCentre:
    case TitlePosition::BottomCentre:
      QCENTRE(screen, position == TitlePosition::TopCentre ? top : bottom, w.leftColumn,
              w.leftColumn + w.width - 1, text, attr);
      break;
    case TitlePosition::TopRight:
    case TitlePosition::BottomRight:
      // Leaves one border cell before the corner, as the left titles do: with left column 10,
      // width 20 and 5 characters, the title takes columns 23-27 and the corner is at 29.
      QTEXT(screen, position == TitlePosition::TopRight ? top : bottom,
            w.leftColumn + w.width - length - 2, text, attr);
      break;
  }
}

void WindowPrint(Screen& screen, int row, int column, std::string_view text, int attribute) {
  const WindowRecord& w = TopWindow(screen);
  // Row and column count from the window's top-left corner, so 0 is the border and text inside a
  // frame starts at 1.
  QTEXT(screen, w.topRow + row, w.leftColumn + column, text, static_cast<unsigned char>(attribute));
}

void WindowPrintCentred(Screen& screen, int row, std::string_view text, int attribute) {
  const WindowRecord& w = TopWindow(screen);
  QCENTRE(screen, w.topRow + row, w.leftColumn, w.leftColumn + w.width, text,
          static_cast<unsigned char>(attribute));
}

}  // namespace kv::screen
