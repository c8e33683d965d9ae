// Waiting for keys, and the single-line field editor.
#pragma once

#include <span>
#include <string>

#include "screen/key.h"
#include "screen/screen.h"

namespace kv::screen {

// Waits for the next key, whatever it is.
Key GetKey(Screen& screen);
// Waits for a key that is one of `accepted`; other keys are read and dropped.
Key GetKey(Screen& screen, std::span<const Key> accepted);

// Edits `text` in place in a field of `width` cells from (row, column), in foreground on
// background. Returns the edited text (also left in `text`); `insertMode` is in and out.
std::string EditField(Screen& screen, int row, int column, int width, int foreground,
                      int background, std::string& text, bool& insertMode);

}  // namespace kv::screen
