// Waiting for keys, and the single-line field editor.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen.h"

namespace kv::screen {

// Waits for a key whose key text occurs in `accepted` as a contiguous piece; other keys are
// read and dropped. An empty set accepts any key.
std::string GetKey(Screen& screen, std::string_view accepted);

// Edits `text` in place in a field of `width` cells from (row, column), in foreground on
// background. Returns the edited text (also left in `text`); `insertMode` is in and out.
std::string EditField(Screen& screen, int row, int column, int width, int foreground,
                      int background, std::string& text, bool& insertMode);

}  // namespace kv::screen
