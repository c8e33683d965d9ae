// The screen's calls on a POSIX terminal (ncursesw), and the signal handlers that give the
// terminal back.
#include "platform/posix/terminal_host.h"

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

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/signals.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"

namespace kv::platform {
namespace {

// Ten frames of the help window come to about a fifth of a second.
constexpr long kFrameNanoseconds = 20'000'000;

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

void MakeGlyphs(std::array<wchar_t, 256>& glyphs) {
  for (int code = 0; code < 256; ++code) {
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(code)));
    // A glyph the locale cannot show in one cell would shift the rest of the row.
    if (code == 0 || wcwidth(glyph) != 1) glyph = code == 0 ? L' ' : L'?';
    glyphs[code] = glyph;
  }
}

constexpr short kAnsiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The modes ncurses runs the screen in, and what an ending signal sends to give the terminal
// back.
void SetUpScreen() {
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // a waiting key must not hold back the screen
  set_escdelay(25);
  leaveok(stdscr, FALSE);

  restoreLength = 0;
  AppendRestore("\030");  // CAN: ends an escape sequence cut short by the signal
  AppendRestore(TerminfoString("sgr0"));
  AppendRestore(TerminfoString("cnorm"));
  AppendRestore(TerminfoString("rmkx"));
  AppendRestore(TerminfoString("rmcup"));
  const char* resetShape = TerminfoString("Se");
  AppendRestore(resetShape != nullptr ? resetShape : "\033[0 q");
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

void OnResize(int) {
  resizePending = 1;
}

// Every cell names its colours; with the terminal's own as pair 0 the resets ncurses sends
// after each update are shorter.
void MakeColourPairs(HostTerminal::State& state) {
  state.hasColours = has_colors() && start_color() == OK;
  if (!state.hasColours) return;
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

void SendCursorShape(HostTerminal::State& state, CursorShape shape) {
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

}  // namespace

HostTerminal::HostTerminal() : state_(std::make_unique<State>()) {}

HostTerminal::~HostTerminal() = default;

const char* HostTerminal::Name() const {
  return "terminal";
}

std::string HostTerminal::Unavailable() {
  if (!OnATerminal()) return "standard input and output are not a terminal";
  state_->term = std::getenv("TERM");
  if (state_->term == nullptr || *state_->term == '\0') {
    return "TERM is not set (it names the terminal type, such as xterm)";
  }
  // Asked first on its own: a failing newterm leaves memory behind in some ncurses versions.
  int known = 0;
  if (setupterm(state_->term, STDOUT_FILENO, &known) != OK) {
    return std::string("TERM is '") + state_->term + "', a type terminfo does not know";
  }
  del_curterm(cur_term);
  return "";
}

bool HostTerminal::Size(HostSize& size) {
  winsize window{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return false;
  size = HostSize{window.ws_col, window.ws_row};
  return true;
}

HostStart HostTerminal::Begin(int fewestRows) {
  HostStart start;
  if (tcgetattr(STDIN_FILENO, &savedModes) != 0) {
    start.why = std::string("the terminal's modes cannot be read: ") + std::strerror(errno);
    return start;
  }
  ChooseLocale();
  state_->terminalScreen = newterm(nullptr, stdout, stdin);
  if (state_->terminalScreen == nullptr) {
    start.why = std::string("the terminal of type '") + state_->term + "' cannot be started";
    return start;
  }
  set_term(state_->terminalScreen);
  if (TerminfoString("cup") == nullptr || LINES < fewestRows || COLS < kScreenColumns) {
    if (TerminfoString("cup") == nullptr) {
      start.why = std::string("the terminal type '") + state_->term + "' cannot move the cursor";
    } else {
      start.outcome = HostStart::Outcome::TooSmall;
      start.size = HostSize{COLS, LINES};
    }
    endwin();
    delscreen(state_->terminalScreen);
    state_->terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    return start;
  }
  SetUpScreen();
  MakeGlyphs(state_->glyphs);
  MakeColourPairs(*state_);
  state_->hasBlink = TerminfoString("blink") != nullptr;
  state_->cursorStyle = TerminfoString("Ss");
  terminalActive = 1;
  start.outcome = HostStart::Outcome::Started;
  return start;
}

void HostTerminal::End() {
  curs_set(1);
  endwin();
  if (state_->cursorShapeSent) {
    const char* resetShape = TerminfoString("Se");
    if (resetShape == nullptr) resetShape = "\033[0 q";
    WriteAll(resetShape, std::strlen(resetShape));
  }
  terminalActive = 0;
  delscreen(state_->terminalScreen);
  state_->terminalScreen = nullptr;
}

int HostTerminal::Rows() const {
  return LINES;
}

bool HostTerminal::ResizePending() const {
  return resizePending != 0;
}

void HostTerminal::TakeResize() {
  resizePending = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  werase(stdscr);
}

void HostTerminal::DrawCell(int index, const Cell& cell, bool blanked) {
  const int foreground = cell.attr & 0x0F;
  const int background = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (state_->hasColours) {
    if (state_->sixteenColours) {
      pair = static_cast<short>(1 + background * 16 + foreground);
    } else {
      pair = static_cast<short>(1 + background * 8 + (foreground & 7));
      if (foreground & 8) attrs |= A_BOLD;  // bright as bold, the 8-colour convention
    }
  } else {
    if (foreground & 8) attrs |= A_BOLD;
    if (background != 0) attrs |= A_REVERSE;
  }
  if ((cell.attr & 0x80) && state_->hasBlink && !blanked) attrs |= A_BLINK;
  wchar_t text[2] = {blanked ? L' ' : state_->glyphs[cell.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, index / kScreenColumns, index % kScreenColumns, &cc);
}

void HostTerminal::BeginFrame(bool /*whole*/) {}

void HostTerminal::EndFrame(const HostCursor& cursor, int rowsShown) {
  const int visibility = cursor.visible && cursor.onGrid ? 1 : 0;
  if (visibility != state_->cursorVisibilityShown) {
    curs_set(visibility);
    state_->cursorVisibilityShown = visibility;
  }
  // A hidden cursor waits on the last cell, out of the way of what is drawn next.
  if (visibility) {
    wmove(stdscr, cursor.row, cursor.column);
  } else {
    wmove(stdscr, rowsShown - 1, kScreenColumns - 1);
  }
  wnoutrefresh(stdscr);
  doupdate();
  if (visibility && (!state_->cursorShapeSent || state_->cursorShapeShown != cursor.shape)) {
    SendCursorShape(*state_, cursor.shape);
  }
}

void HostTerminal::Pause() {
  timespec pause{0, kFrameNanoseconds};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

long long HostTerminal::NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool HostShowsShortTerminal() {
  return true;
}

bool OnATerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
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
