// The terminal renderer: the grid on an ncursesw screen, or nothing at all when headless.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <new>
#include <string>

#include "platform/blink.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/signals.h"
#include "platform/standard_output.h"

namespace kv::platform {
namespace {

constexpr int kCells = kScreenRows * kScreenColumns;
// Ten frames of the help window come to about a fifth of a second.
constexpr long kFrameNanoseconds = 20'000'000;

// What ncurses was last given for each cell, so only changed cells are handed over.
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
  SCREEN* terminalScreen = nullptr;
  std::string whyNoScreen;

  std::array<SentCell, kCells> sent{};  // by the terminal's cells, row after row
  bool sentValid = false;
  int firstRowSent = 1;  // the grid row the terminal's first row showed

  std::array<wchar_t, 256> glyphs{};
  bool hasColours = false;
  bool sixteenColours = false;
  bool hasBlink = false;
  const char* cursorStyle = nullptr;  // terminfo Ss, or DECSCUSR when it has none
  bool cursorShapeSent = false;
  CursorShape cursorShapeShown = CursorShape::LowBar;
  int cursorVisibilityShown = -1;

  BlinkPhase blink;
};

namespace {

using State = TerminalState;

// What the signal handlers reach cannot be handed to them, so it stays at namespace scope:
// SIGWINCH notes a resize here for the next present to act on;
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t resizePending = 0;
// an ending signal puts the terminal back while one is shown,
volatile sig_atomic_t terminalActive = 0;
// with these bytes, worked out at start so that the handler only writes them,
char restoreBytes[256];
size_t restoreLength = 0;
// and these modes of the terminal from before it was taken over.
termios savedModes;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void AppendRestore(const char* bytes) {
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(bytes);
  if (restoreLength + n >= sizeof(restoreBytes)) return;
  std::memcpy(restoreBytes + restoreLength, bytes, n);
  restoreLength += n;
}

const char* TerminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// Under cron or a bare SSH session there is often no locale at all; the glyphs need UTF-8.
void ChooseLocale() {
  const char* chosen = setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return;
  bool plain =
      chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0;
  if (!plain) return;  // a locale the sysop chose on purpose stays
  for (const char* candidate : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (setlocale(LC_CTYPE, candidate) != nullptr) return;
  }
}

void MakeGlyphs(State& state) {
  for (int code = 0; code < 256; ++code) {
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(code)));
    // A glyph the locale cannot show in one cell would shift the rest of the row.
    if (code == 0 || wcwidth(glyph) != 1) glyph = code == 0 ? L' ' : L'?';
    state.glyphs[code] = glyph;
  }
}

constexpr short kAnsiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void MakeColourPairs(State& state) {
  state.hasColours = has_colors() && start_color() == OK;
  if (!state.hasColours) return;
  // Every cell names its colours; with the terminal's own as pair 0 the resets ncurses sends
  // after each update are shorter.
  use_default_colors();
  state.sixteenColours = COLORS >= 16 && COLOR_PAIRS > 128;
  const int foregrounds = state.sixteenColours ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      short fg = static_cast<short>(kAnsiOfPc[foreground & 7] + (foreground & 8));
      init_pair(static_cast<short>(1 + background * foregrounds + foreground), fg,
                kAnsiOfPc[background]);
    }
  }
}

void DrawCell(const State& state, int index, const Cell& cell, bool blanked) {
  const int foreground = cell.attr & 0x0F;
  const int background = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (state.hasColours) {
    if (state.sixteenColours) {
      pair = static_cast<short>(1 + background * 16 + foreground);
    } else {
      pair = static_cast<short>(1 + background * 8 + (foreground & 7));
      if (foreground & 8) attrs |= A_BOLD;  // bright as bold, the 8-colour convention
    }
  } else {
    if (foreground & 8) attrs |= A_BOLD;
    if (background != 0) attrs |= A_REVERSE;
  }
  if ((cell.attr & 0x80) && state.hasBlink && !blanked) attrs |= A_BLINK;
  wchar_t text[2] = {blanked ? L' ' : state.glyphs[cell.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, index / kScreenColumns, index % kScreenColumns, &cc);
}

void ApplyResize(State& state) {
  resizePending = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  werase(stdscr);
  state.sentValid = false;
}

void SendCursorShape(State& state, CursorShape shape) {
  const int style = shape == CursorShape::Block ? 2 : 4;
  const char* bytes = state.cursorStyle != nullptr ? tiparm(state.cursorStyle, style) : nullptr;
  char fallback[16];
  if (bytes == nullptr) {
    std::snprintf(fallback, sizeof(fallback), "\033[%d q", style);
    bytes = fallback;
  }
  WriteAll(bytes, std::strlen(bytes));
  state.cursorShapeSent = true;
  state.cursorShapeShown = shape;
}

// The grid row the terminal's first row shows: 1, or 2 on a terminal short of the grid when
// the run takes one (ShortTerminal::LastRows). -C keeps nothing on row 1 but a bar of blanks
// and, on the colour screen, a mock-up's heading, which is laid over row 2 then; its key help
// line on row 25 stays in sight.
int FirstRowShown(const State& state) {
  return state.shortTerminal == ShortTerminal::LastRows && LINES < kScreenRows ? 2 : 1;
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

// Where the console's cursor is on the terminal, 0-based; not shown when off the grid.
struct CursorPlace {
  bool shown = false;
  int row = 0;
  int column = 0;
};

CursorPlace CursorOnTerminal(const ConsoleState& console, int firstRow) {
  if (console.row < 1 || console.row > kScreenRows || console.column < 1 ||
      console.column > kScreenColumns) {
    return {};
  }
  return {true, console.row <= firstRow ? 0 : console.row - firstRow, console.column - 1};
}

void PresentGrid(State& state, const Grid& grid) {
  if (!state.shown) return;
  if (resizePending) ApplyResize(state);
  const int firstRow = FirstRowShown(state);
  if (firstRow != state.firstRowSent) {
    state.firstRowSent = firstRow;
    state.sentValid = false;
  }
  const int rowsShown = kScreenRows - (firstRow - 1);
  const TextSpan rowOne = RowOneText(grid);
  for (int i = 0; i < rowsShown * kScreenColumns; ++i) {
    const Cell& cell = ShownCell(grid, firstRow, rowOne, i);
    const bool blanked = ShownBlanked(state.blink, cell);
    SentCell& last = state.sent[i];
    if (state.sentValid && last.ch == cell.ch && last.attr == cell.attr &&
        last.blanked == blanked) {
      continue;
    }
    DrawCell(state, i, cell, blanked);
    last = SentCell{cell.ch, cell.attr, blanked};
  }
  state.sentValid = true;

  const ConsoleState& console = grid.console;
  CursorPlace cursor = CursorOnTerminal(console, firstRow);
  const int visibility = console.cursorVisible && cursor.shown ? 1 : 0;
  if (visibility != state.cursorVisibilityShown) {
    curs_set(visibility);
    state.cursorVisibilityShown = visibility;
  }
  if (!visibility) cursor = {false, rowsShown - 1, kScreenColumns - 1};
  wmove(stdscr, cursor.row, cursor.column);
  wnoutrefresh(stdscr);
  doupdate();
  if (visibility && (!state.cursorShapeSent || state.cursorShapeShown != console.cursorShape)) {
    SendCursorShape(state, console.cursorShape);
  }
}

void OnEndingSignal(int signal) {
  if (terminalActive) {
    WriteAll(restoreBytes, restoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  }
  RemovePendingTempFiles();
  // A signal sent from outside is no crash to look into: no core file is left in the board's
  // directory (QUIT and XCPU would leave one).
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Die of the signal itself, so whoever started the program sees why it ended.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
}

// (term.h takes the names "columns" and "lines" for itself.)
std::string SizeText(int width, int height, int fewestRows) {
  return "the terminal is " + std::to_string(width) + " x " + std::to_string(height) +
         ", smaller than 80 x " + std::to_string(fewestRows);
}

void OnResize(int) {
  resizePending = 1;
}

}  // namespace

Terminal::Terminal(TerminalUse use) : state_(std::make_unique<TerminalState>()) {
  state_->headless = use == TerminalUse::Headless;
}

Terminal::~Terminal() {
  Stop();
}

int FewestRows(ShortTerminal shortTerminal) {
  return shortTerminal == ShortTerminal::LastRows ? kScreenRows - 1 : kScreenRows;
}

bool Terminal::Start(const Grid& grid, ShortTerminal shortTerminal) {
  State& state = *state_;
  if (state.started) return state.shown;
  state.started = true;
  state.shortTerminal = shortTerminal;
  const int fewestRows = FewestRows(shortTerminal);
  if (state.headless) {
    state.whyNoScreen = "this run keeps its screen headless";
    return false;
  }
  if (!OnATerminal()) {
    state.whyNoScreen = "standard input and output are not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    state.whyNoScreen = "TERM is not set (it names the terminal type, such as xterm)";
    return false;
  }
  // Asked first on its own: a failing newterm leaves memory behind in some ncurses versions.
  int known = 0;
  if (setupterm(term, STDOUT_FILENO, &known) != OK) {
    state.whyNoScreen = std::string("TERM is '") + term + "', a type terminfo does not know";
    return false;
  }
  del_curterm(cur_term);
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
    state.whyNoScreen = "the size of the terminal cannot be found";
    return false;
  }
  if (size.ws_row < fewestRows || size.ws_col < kScreenColumns) {
    state.whyNoScreen = SizeText(size.ws_col, size.ws_row, fewestRows);
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &savedModes) != 0) {
    state.whyNoScreen = std::string("the terminal's modes cannot be read: ") + std::strerror(errno);
    return false;
  }
  ChooseLocale();
  state.terminalScreen = newterm(nullptr, stdout, stdin);
  if (state.terminalScreen == nullptr) {
    state.whyNoScreen = std::string("the terminal of type '") + term + "' cannot be started";
    return false;
  }
  set_term(state.terminalScreen);
  if (TerminfoString("cup") == nullptr || LINES < fewestRows || COLS < kScreenColumns) {
    state.whyNoScreen = TerminfoString("cup") == nullptr
                            ? std::string("the terminal type '") + term + "' cannot move the cursor"
                            : SizeText(COLS, LINES, fewestRows);
    endwin();
    delscreen(state.terminalScreen);
    state.terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    return false;
  }
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // a waiting key must not hold back the screen
  set_escdelay(25);
  leaveok(stdscr, FALSE);
  MakeGlyphs(state);
  MakeColourPairs(state);
  state.hasBlink = TerminfoString("blink") != nullptr;
  state.cursorStyle = TerminfoString("Ss");

  restoreLength = 0;
  AppendRestore("\030");  // CAN: ends an escape sequence cut short by the signal
  AppendRestore(TerminfoString("sgr0"));
  AppendRestore(TerminfoString("cnorm"));
  AppendRestore(TerminfoString("rmkx"));
  AppendRestore(TerminfoString("rmcup"));
  const char* resetShape = TerminfoString("Se");
  AppendRestore(resetShape != nullptr ? resetShape : "\033[0 q");

  state.shown = true;
  terminalActive = 1;
  state.sentValid = false;
  PresentGrid(state, grid);
  return true;
}

bool OnATerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool Terminal::Shown() const {
  return state_->shown;
}

const std::string& Terminal::WhyNoScreen() const {
  return state_->whyNoScreen;
}

void Terminal::Present(const Grid& grid) {
  PresentGrid(*state_, grid);
}

void Terminal::AnimationPause() const {
  if (!state_->shown) return;
  timespec pause{0, kFrameNanoseconds};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

void Terminal::ServiceWhileWaiting(const Grid& grid) {
  State& state = *state_;
  if (!state.shown) return;
  if (resizePending) {
    Present(grid);
    return;
  }
  if (BlinkTurns(state.blink, grid, NowMilliseconds())) Present(grid);
}

void Terminal::EndWaiting() {
  EndBlinking(state_->blink);
}

void Terminal::Stop() {
  State& state = *state_;
  if (!state.shown) return;
  state.shown = false;
  curs_set(1);
  endwin();
  if (state.cursorShapeSent) {
    const char* resetShape = TerminfoString("Se");
    if (resetShape == nullptr) resetShape = "\033[0 q";
    WriteAll(resetShape, std::strlen(resetShape));
  }
  terminalActive = 0;
  delscreen(state.terminalScreen);
  state.terminalScreen = nullptr;
}

// The runtime's own ending, for every call of std::terminate but the one below.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::terminate_handler runtimeTerminate = nullptr;

// True when std::terminate was called for want of memory: with no exception active, the runtime
// had no memory left even to throw one (its reserve for exceptions is taken at start-up, and a
// start under a tight memory limit may leave it empty); a std::bad_alloc got past main, whose
// report of it needed memory too.
bool WantOfMemory() {
  if (std::current_exception() == nullptr) return true;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The run then ends as main ends a run out of memory (nothing can be allocated: the line is
// written as it is). Every other call is the runtime's.
[[noreturn]] void OnTerminate() {
  if (!WantOfMemory()) {
    if (runtimeTerminate != nullptr) runtimeTerminate();
    std::abort();
  }
  if (terminalActive) {
    WriteAll(restoreBytes, restoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  }
  RemovePendingTempFiles();
  // With the journal's priority, as WriteDiagnostic gives an error.
  static constexpr char kLine[] = "<3>kol-vane: out of memory\n";
  const bool journal = IsJournalStream(STDERR_FILENO, std::getenv("JOURNAL_STREAM"));
  const char* line = journal ? kLine : kLine + 3;
  const auto length = static_cast<size_t>(sizeof kLine - 1 - (journal ? 0 : 3));
  while (write(STDERR_FILENO, line, length) < 0 && errno == EINTR) {
  }
  _exit(kExitIo);
}

void InstallSignalHandlers() {
  runtimeTerminate = std::set_terminate(OnTerminate);
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (int signal : EndingSignals()) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // Started with the signal ignored (nohup, a background job): leave it that way.
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  // Past the file-size limit a write then fails with EFBIG, and the writer ends the run as on
  // a full disk: the old files kept, the temporary file removed. By default the signal would
  // kill the program with its temporary file left behind.
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);
  struct sigaction resize {};
  sigemptyset(&resize.sa_mask);
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

}  // namespace kv::platform
