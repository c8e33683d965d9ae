// The terminal renderer: which cells of the grid the terminal shows and which changed, the
// blink, the cursor's place; the host (terminal_host.h) sends them.
#include "platform/terminal.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/blink.h"
#include "platform/grid.h"
#include "platform/terminal_host.h"

namespace kv::platform {
namespace {

constexpr int kCells = kScreenRows * kScreenColumns;

// What the host was last given for each cell, so only changed cells are handed over.
struct SentCell {
  unsigned char ch;
  unsigned char attr;
  bool blanked;  // shown as blanks in the blink's off phase
};

}  // namespace

struct TerminalState {
  bool headless = false;  // TerminalUse::Headless
  ShortTerminal shortTerminal = ShortTerminal::Refused;
  bool started = false;
  bool shown = false;
  std::string whyNoScreen;

  std::array<SentCell, kCells> sent{};  // by the terminal's cells, row after row
  bool sentValid = false;
  int firstRowSent = 1;  // the grid row the terminal's first row showed

  BlinkPhase blink;
};

namespace {

using State = TerminalState;

// The grid row the terminal's first row shows: 1, or 2 on a terminal short of the grid when
// the run takes one (ShortTerminal::LastRows). -C keeps nothing on row 1 but a bar of blanks
// and, on the colour screen, a mock-up's heading, which is laid over row 2 then; its key help
// line on row 25 stays in sight.
int FirstRowShown(const State& state, int terminalRows) {
  return state.shortTerminal == ShortTerminal::LastRows && terminalRows < kScreenRows ? 2 : 1;
}

bool IsBlank(const Cell& cell) {
  return cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
}

// The columns of row 1 from its first character to its last that is no blank; first > last
// when it holds none.
struct TextSpan {
  int first = kScreenColumns + 1;
  int last = 0;
};

TextSpan RowOneText(const Grid& grid) {
  TextSpan span;
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (IsBlank(CellAt(grid, 1, column))) continue;
    span.first = std::min(span.first, column);
    span.last = column;
  }
  return span;
}

// The grid cell the terminal's cell `index` (row after row) shows, the text of row 1 laid over
// row 2 when the first row shown is 2.
const Cell& ShownCell(const Grid& grid, int firstRow, const TextSpan& rowOne, int index) {
  const int row = firstRow + index / kScreenColumns;
  const int column = 1 + index % kScreenColumns;
  if (row == 2 && firstRow == 2 && column >= rowOne.first && column <= rowOne.last) {
    return CellAt(grid, 1, column);
  }
  return CellAt(grid, row, column);
}

// Where the console's cursor is on the terminal, 0-based. Off the grid it keeps the same
// offsets, which name no cell of the terminal's.
HostCursor CursorOnTerminal(const ConsoleState& console, int firstRow) {
  HostCursor cursor;
  cursor.onGrid = console.row >= 1 && console.row <= kScreenRows && console.column >= 1 &&
                  console.column <= kScreenColumns;
  cursor.visible = console.cursorVisible;
  cursor.shape = console.cursorShape;
  cursor.row = cursor.onGrid && console.row <= firstRow ? 0 : console.row - firstRow;
  cursor.column = console.column - 1;
  return cursor;
}

void PresentGrid(TerminalHost& host, State& state, const Grid& grid) {
  if (!state.shown) return;
  if (host.ResizePending()) {
    host.TakeResize();
    state.sentValid = false;
  }
  const int firstRow = FirstRowShown(state, host.Rows());
  if (firstRow != state.firstRowSent) {
    state.firstRowSent = firstRow;
    state.sentValid = false;
  }
  const int rowsShown = kScreenRows - (firstRow - 1);
  const TextSpan rowOne = RowOneText(grid);
  host.BeginFrame(!state.sentValid);
  for (int i = 0; i < rowsShown * kScreenColumns; ++i) {
    const Cell& cell = ShownCell(grid, firstRow, rowOne, i);
    const bool blanked = ShownBlanked(state.blink, cell);
    SentCell& last = state.sent[i];
    if (state.sentValid && last.ch == cell.ch && last.attr == cell.attr &&
        last.blanked == blanked) {
      continue;
    }
    host.DrawCell(i, cell, blanked);
    last = SentCell{cell.ch, cell.attr, blanked};
  }
  state.sentValid = true;
  host.EndFrame(CursorOnTerminal(grid.console, firstRow), rowsShown);
}

std::string SizeText(const char* name, HostSize size, int fewestRows) {
  return std::string("the ") + name + " is " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ", smaller than 80 x " + std::to_string(fewestRows);
}

// Why `host` shows no screen of at least 80 x `fewestRows`, having taken the terminal over
// when the answer is empty.
std::string BeginOnHost(TerminalHost& host, int fewestRows) {
  std::string why = host.Unavailable();
  if (!why.empty()) return why;
  HostSize size;
  if (!host.Size(size)) return std::string("the size of the ") + host.Name() + " cannot be found";
  if (size.rows < fewestRows || size.columns < kScreenColumns) {
    return SizeText(host.Name(), size, fewestRows);
  }
  const HostStart start = host.Begin(fewestRows);
  switch (start.outcome) {
    case HostStart::Outcome::Started:
      return "";
    case HostStart::Outcome::TooSmall:
      return SizeText(host.Name(), start.size, fewestRows);
    case HostStart::Outcome::Refused:
      break;
  }
  return start.why;
}

}  // namespace

Terminal::Terminal(TerminalUse use)
    : host_(std::make_unique<HostTerminal>()), state_(std::make_unique<TerminalState>()) {
  state_->headless = use == TerminalUse::Headless;
}

Terminal::Terminal(std::unique_ptr<TerminalHost> host)
    : host_(std::move(host)), state_(std::make_unique<TerminalState>()) {}

Terminal::~Terminal() {
  Stop();
}

bool HostTerminal::ShowsShortTerminal() const {
  return HostShowsShortTerminal();
}

int FewestRows(ShortTerminal shortTerminal) {
  return shortTerminal == ShortTerminal::LastRows && HostShowsShortTerminal() ? kScreenRows - 1
                                                                              : kScreenRows;
}

bool Terminal::Start(const Grid& grid, ShortTerminal shortTerminal) {
  State& state = *state_;
  if (state.started) return state.shown;
  state.started = true;
  state.shortTerminal = host_->ShowsShortTerminal() ? shortTerminal : ShortTerminal::Refused;
  if (state.headless) {
    state.whyNoScreen = "this run keeps its screen headless";
    return false;
  }
  const int fewestRows =
      state.shortTerminal == ShortTerminal::LastRows ? kScreenRows - 1 : kScreenRows;
  state.whyNoScreen = BeginOnHost(*host_, fewestRows);
  if (!state.whyNoScreen.empty()) return false;
  state.shown = true;
  state.sentValid = false;
  PresentGrid(*host_, state, grid);
  return true;
}

bool Terminal::Shown() const {
  return state_->shown;
}

const std::string& Terminal::WhyNoScreen() const {
  return state_->whyNoScreen;
}

void Terminal::Present(const Grid& grid) {
  PresentGrid(*host_, *state_, grid);
}

void Terminal::AnimationPause() const {
  if (state_->shown) host_->Pause();
}

void Terminal::ServiceWhileWaiting(const Grid& grid) {
  State& state = *state_;
  if (!state.shown) return;
  if (host_->ResizePending()) {
    Present(grid);
    return;
  }
  if (BlinkTurns(state.blink, grid, host_->NowMilliseconds())) Present(grid);
}

void Terminal::EndWaiting() {
  EndBlinking(state_->blink);
}

void Terminal::Stop() {
  State& state = *state_;
  if (!state.shown) return;
  state.shown = false;
  host_->End();
}

}  // namespace kv::platform
