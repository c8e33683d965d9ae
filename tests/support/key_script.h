// A test's keyboard: keys queued in a script, written as their DOS key texts, are the keys a
// Keyboard built on it reads, in place of the terminal's. Reading past them ends the program
// (ProgramEnd), so a test never waits for a keyboard.
//
//   kv::testing::QueueKeys(keys_, "abc" + kv::platform::ExtendedKey(kv::platform::kScanLeft));
#pragma once

#include <string_view>

#include "platform/key.h"
#include "platform/keyboard.h"

namespace kv::testing {

// Each character is one key, except that NUL and the character after it are one (an
// extended key).
inline void QueueKeys(platform::KeyScript& script, std::string_view keyTexts) {
  for (std::size_t i = 0; i < keyTexts.size(); ++i) {
    if (keyTexts[i] == '\0' && i + 1 < keyTexts.size()) {
      script.keys.push_back(platform::KeyOfText(keyTexts.substr(i, 2)));
      ++i;
    } else {
      script.keys.push_back(platform::KeyOfText(keyTexts.substr(i, 1)));
    }
  }
}

}  // namespace kv::testing
