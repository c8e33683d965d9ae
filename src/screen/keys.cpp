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

// A field being edited: the text as the keys have made it, the cursor in it, and whether a key
// has changed it.
struct FieldEdit {
  std::string edited;
  std::size_t width = 0;
  std::size_t cursor = 0;
  bool changed = false;
};

// The cursor keys, Insert, Delete and Backspace: true when `key` is one of them.
bool EditingKey(FieldEdit& field, const Key& key, bool& insertMode) {
  if (key == keys::kLeft) {
    if (field.cursor > 0) --field.cursor;
  } else if (key == keys::kRight) {
    if (field.cursor < field.edited.size()) ++field.cursor;
  } else if (key == keys::kHome) {
    field.cursor = 0;
  } else if (key == keys::kEnd) {
    field.cursor = field.edited.size();
  } else if (key == keys::kInsert) {
    insertMode = !insertMode;
  } else if (key == keys::kDelete) {
    if (field.cursor < field.edited.size()) {
      field.edited.erase(field.cursor, 1);
      field.changed = true;
    }
  } else if (key == keys::kBackspace) {
    if (field.cursor > 0) {
      field.edited.erase(field.cursor - 1, 1);
      --field.cursor;
      field.changed = true;
    }
  } else {
    return false;
  }
  return true;
}

// Enter keeps the edit (the old text when no key changed it); Esc, Tab, Up and Down give the
// old text back. True when `key` ends the edit.
bool EndsTheEdit(FieldEdit& field, const Key& key, const std::string& saved) {
  if (key == keys::kEnter) {
    if (!field.changed) field.edited = saved;
    return true;
  }
  if (key == keys::kEsc || key == keys::kTab || key == keys::kUp || key == keys::kDown) {
    field.edited = saved;
    return true;
  }
  return false;
}

// A printable character typed at the cursor; `firstKey` when it is the edit's first key.
void TypeCharacter(FieldEdit& field, char c, bool firstKey, bool insertMode) {
  std::string& edited = field.edited;
  if (firstKey) {
    // Typing at once replaces the old value.
    edited.clear();
    field.cursor = 0;
    field.changed = true;
  }
  if (field.cursor == edited.size()) {
    if (edited.size() < field.width) {
      edited.push_back(c);
      ++field.cursor;
      field.changed = true;
    }
  } else if (insertMode) {
    if (edited.size() < field.width) {
      edited.insert(field.cursor, 1, c);
      ++field.cursor;
      // Inserting inside the text never fills the last cell; only typing at the end does.
      if (edited.size() == field.width) edited.pop_back();
      field.changed = true;
    }
  } else {
    edited[field.cursor] = c;
    ++field.cursor;
    field.changed = true;
  }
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
  FieldEdit field;
  field.width = static_cast<std::size_t>(width < 0 ? 0 : width);
  field.edited = text.substr(0, field.width);
  field.cursor = field.edited.size();
  int keysRead = 0;

  platform::ConsoleSetColour(grid, foreground, background);
  ShowField(grid, row, column, field.width, field.edited);

  bool done = false;
  while (!done) {
    // A full field shows the cursor on its last cell.
    const int cursorColumn =
        field.cursor >= field.width ? column + width - 1 : column + static_cast<int>(field.cursor);
    platform::ConsoleGoto(grid, row, cursorColumn);
    platform::ConsoleCursor(
        grid, true, insertMode ? platform::CursorShape::Block : platform::CursorShape::LowBar);

    const Key key = GetKey(screen);
    ++keysRead;
    // Any other key has no effect, but it was read.
    if (!EditingKey(field, key, insertMode)) {
      done = EndsTheEdit(field, key, saved);
      if (!done && key.Printable()) {
        TypeCharacter(field, static_cast<char>(key.code), keysRead == 1, insertMode);
      }
    }

    platform::ConsoleSetColour(grid, foreground, background);
    ShowField(grid, row, column, field.width, field.edited);
  }

  platform::ConsoleCursor(
      grid, false, insertMode ? platform::CursorShape::Block : platform::CursorShape::LowBar);
  text = field.edited;
  return field.edited;
}

}  // namespace kv::screen
