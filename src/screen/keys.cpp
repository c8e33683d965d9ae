#include "screen/keys.h"

#include <cstddef>

#include "platform/grid.h"
#include "platform/keyboard.h"

namespace kv::screen {
namespace {

constexpr char kEnter = 13, kEsc = 27, kTab = 9, kBackspace = 8;

bool IsExtended(const std::string& key, char scanCode) {
  return key.size() == 2 && key[0] == '\0' && key[1] == scanCode;
}

bool IsPlain(const std::string& key, char ch) {
  return key.size() == 1 && key[0] == ch;
}

// The field's cells: the text, then blanks up to the width, in the field's colours. Only the
// first `width` characters of a text that is too long are shown.
void ShowField(platform::Grid& grid, int row, int column, std::size_t width,
               const std::string& text) {
  std::string cells = text.substr(0, width);
  cells.resize(width, ' ');
  platform::ConsoleGoto(grid, row, column);
  platform::ConsoleWrite(grid, cells);
}

}  // namespace

std::string GetKey(Screen& screen, std::string_view accepted) {
  for (;;) {
    PresentScreen(screen);
    const std::string key = ReadKey(screen);
    if (key.empty()) continue;
    if (accepted.empty() || accepted.find(key) != std::string_view::npos) return key;
  }
}

std::string EditField(Screen& screen, int row, int column, int width, int foreground,
                      int background, std::string& text, bool& insertMode) {
  platform::Grid& grid = screen.grid;
  const std::string saved = text;
  // A hand-edited value longer than the field is edited as far as the field shows it; it
  // comes back whole unless a key actually changed it.
  const std::size_t fieldWidth = static_cast<std::size_t>(width < 0 ? 0 : width);
  std::string edited = text.substr(0, fieldWidth);
  bool changed = false;
  std::size_t cursor = edited.size();
  int keysRead = 0;

  platform::ConsoleSetColour(grid, foreground, background);
  ShowField(grid, row, column, fieldWidth, edited);

  bool done = false;
  while (!done) {
    // A full field shows the cursor on its last cell.
    const int cursorColumn =
        cursor >= fieldWidth ? column + width - 1 : column + static_cast<int>(cursor);
    platform::ConsoleGoto(grid, row, cursorColumn);
    platform::ConsoleCursor(
        grid, true, insertMode ? platform::CursorShape::Block : platform::CursorShape::LowBar);

    const std::string key = GetKey(screen, "");
    ++keysRead;

    if (IsExtended(key, platform::kScanLeft)) {
      if (cursor > 0) --cursor;
    } else if (IsExtended(key, platform::kScanRight)) {
      if (cursor < edited.size()) ++cursor;
    } else if (IsExtended(key, platform::kScanHome)) {
      cursor = 0;
    } else if (IsExtended(key, platform::kScanEnd)) {
      cursor = edited.size();
    } else if (IsExtended(key, platform::kScanInsert)) {
      insertMode = !insertMode;
    } else if (IsExtended(key, platform::kScanDelete)) {
      if (cursor < edited.size()) {
        edited.erase(cursor, 1);
        changed = true;
      }
    } else if (IsPlain(key, kBackspace)) {
      if (cursor > 0) {
        edited.erase(cursor - 1, 1);
        --cursor;
        changed = true;
      }
    } else if (IsPlain(key, kEnter)) {
      if (!changed) edited = saved;
      done = true;
    } else if (IsPlain(key, kEsc) || IsPlain(key, kTab) || IsExtended(key, platform::kScanUp) ||
               IsExtended(key, platform::kScanDown)) {
      edited = saved;
      done = true;
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
      const char c = key[0];
      if (keysRead == 1) {
        // Typing at once replaces the old value.
        edited.clear();
        cursor = 0;
        changed = true;
      }
      if (cursor == edited.size()) {
        if (edited.size() < fieldWidth) {
          edited.push_back(c);
          ++cursor;
          changed = true;
        }
      } else if (insertMode) {
        if (edited.size() < fieldWidth) {
          edited.insert(cursor, 1, c);
          ++cursor;
          // Inserting inside the text never fills the last cell; only typing at the end does.
          if (edited.size() == fieldWidth) edited.pop_back();
          changed = true;
        }
      } else {
        edited[cursor] = c;
        ++cursor;
        changed = true;
      }
    }
    // Any other key has no effect, but it was read.

    platform::ConsoleSetColour(grid, foreground, background);
    ShowField(grid, row, column, fieldWidth, edited);
  }

  platform::ConsoleCursor(
      grid, false, insertMode ? platform::CursorShape::Block : platform::CursorShape::LowBar);
  text = edited;
  return edited;
}

}  // namespace kv::screen
