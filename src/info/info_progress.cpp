/*
 * Draws the information job's progress window and works out beforehand which slots change it.
 * ProgressStep and ProgressChangeSlots take their numbers from the same two rounding helpers, so
 * the slots picked follow what is drawn. The display is opened once, stepped with rising slots,
 * since filled cells are not cleared again, and then closed.
 */
#include "info/info_progress.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "screen/window.h"
#include "shell/conventions.h"

namespace kv::info {
namespace {

constexpr int kBarCells = 25;
constexpr int kBarRow = 4;  // window rows and columns, borders counted
constexpr int kBarColumn = 6;

// `slots` is the divisor and must not be 0. Slot 1 of 4 gives 6.25, so 6 cells.
std::int64_t FullCells(std::int64_t slot, std::int64_t slots) {
  return shell::RoundHalfEven(static_cast<double>(kBarCells) * slot / slots);
}

std::int64_t Percent(std::int64_t slot, std::int64_t slots) {
  return shell::RoundHalfEven(100.0 * slot / slots);
}

// The first slot of 1 to `slots` at which `measure` reaches `target`, or 0 when none does.
template <typename Measure>
int FirstSlotReaching(std::int64_t target, int slots, Measure measure) {
  // The halving search needs a `measure` that does not fall as the slot rises. For 1 cell of 120
  // slots, slot 2 gives 0.42 and slot 3 gives 0.63, so the answer is 3.
  if (measure(slots) < target) return 0;
  int low = 1;
  int high = slots;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (measure(middle) >= target) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

ProgressBar OpenProgressDisplay(screen::Screen& screen) {
  screen::OpenWindow(screen, 1, 1, 25, 80, screen::TextAttr(15, 7), screen::Border::None,
                     screen::Shadow::None, screen::Grow::No);
  screen::OpenWindow(screen, 8, 20, 8, 38, screen::TextAttr(15, 1), screen::Border::Double,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre,
                      "\xCD[Vek Info Screen Utility Progress]");
  screen::WindowPrint(screen, 3, kBarColumn, "0          50          100", screen::TextAttr(0, 1));
  screen::WindowPrint(screen, kBarRow, kBarColumn, std::string(kBarCells, '\xFE'),
                      screen::TextAttr(11, 1));
  return ProgressBar{};
}

void ProgressStep(screen::Screen& screen, ProgressBar& bar, int slot, int slots) {
  // Slot 1 of 100 gives 0.25, so no cell is full, the loop is passed over and no percentage
  // appears yet.
  const std::int64_t full = FullCells(slot, slots);
  const std::string title = "\xCD[" + shell::RightAligned(Percent(slot, slots), 3) + "% Done ]";
  // The last full cell is drawn again at every step, and the percentage with it.
  for (std::int64_t i = std::max(bar.cellsDrawn, 1); i <= full; ++i) {
    // Cells count from 1: cell 1 falls on kBarColumn itself.
    screen::WindowPrint(screen, kBarRow, kBarColumn - 1 + static_cast<int>(i), "\xDB",
                        screen::TextAttr(14, 1));
    screen::WindowTitle(screen, screen::TitlePosition::BottomCentre, title);
  }
  bar.cellsDrawn = static_cast<int>(full);
}

void CloseProgressDisplay(screen::Screen& screen) {
  screen::RemoveWindow(screen);
  screen::RemoveWindow(screen);
}

std::vector<int> ProgressChangeSlots(int slots) {
  std::vector<int> changes;
  if (slots <= 0) return changes;
  auto cells = [slots](int slot) { return FullCells(slot, slots); };
  auto percent = [slots](int slot) { return Percent(slot, slots); };
  for (int k = 1; k <= kBarCells; ++k) changes.push_back(FirstSlotReaching(k, slots, cells));
  for (int p = 1; p <= 100; ++p) changes.push_back(FirstSlotReaching(p, slots, percent));
  // Added by itself because it may change nothing: of 1000 slots, slot 996 already rounds to 100
  // percent.
  changes.push_back(slots);
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  if (!changes.empty() && changes.front() == 0) changes.erase(changes.begin());
  return changes;
}

}  // namespace kv::info
