#include "screen/keys.h"

#include <algorithm>
#include <cstddef>

#include "platform/grid.h"
#include "platform/keyboard.h"

namespace kv::screen {
namespace {

// The field's cells: the text, then blanks up to the width, in the field's colours. Only the
// first `width` characters of a text that is too long are shown.
// Swappable by type only: row, column, width of the field, as EditField takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void ShowField(platform::Grid& grid, int row, int column, std::size_t width,
               const std::string& text) {
  std::string cells = text.substr(0, width);
  cells.resize(width, ' ');
  platform::ConsoleGoto(grid, row, column);
  platform::ConsoleWrite(grid, cells);
}

}  // namespace

Key GetKey(Screen& screen) {
  for (;;) {
    PresentScreen(screen);
    // A key with no DOS counterpart never reaches a screen.
    const Key key = ReadKey(screen);
    if (key.kind != Key::Kind::None) return key;
  }
}

Key GetKey(Screen& screen, std::span<const Key> accepted) {
  for (;;) {
    const Key key = GetKey(screen);
    if (accepted.empty() || std::ranges::find(accepted, key) != accepted.end()) return key;
  }
}

// Swappable by type only: the field editor's arguments, in their documented order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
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

    const Key key = GetKey(screen);
    ++keysRead;

    if (key == keys::kLeft) {
      if (cursor > 0) --cursor;
    } else if (key == keys::kRight) {
      if (cursor < edited.size()) ++cursor;
    } else if (key == keys::kHome) {
      cursor = 0;
    } else if (key == keys::kEnd) {
      cursor = edited.size();
    } else if (key == keys::kInsert) {
      insertMode = !insertMode;
    } else if (key == keys::kDelete) {
      if (cursor < edited.size()) {
        edited.erase(cursor, 1);
        changed = true;
      }
    } else if (key == keys::kBackspace) {
      if (cursor > 0) {
        edited.erase(cursor - 1, 1);
        --cursor;
        changed = true;
      }
    } else if (key == keys::kEnter) {
      if (!changed) edited = saved;
      done = true;
    } else if (key == keys::kEsc || key == keys::kTab || key == keys::kUp || key == keys::kDown) {
      edited = saved;
      done = true;
    } else if (key.Printable()) {
      const char c = static_cast<char>(key.code);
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
