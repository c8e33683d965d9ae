// A test's keyboard: key texts queued in a script are the keys a Keyboard built on it reads,
// in place of the terminal's. Reading past them ends the program (ProgramEnd), so a test never
// waits for a keyboard.
//
//   kv::testing::QueueKeys(keys_, "abc" + kv::platform::ExtendedKey(kv::platform::kScanLeft));
#pragma once

#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace kv::testing {

// Each character is one key, except that NUL and the character after it are one (an
// extended key).
inline void QueueKeys(platform::KeyScript& script, std::string_view keyTexts) {
  for (std::size_t i = 0; i < keyTexts.size(); ++i) {
    if (keyTexts[i] == '\0' && i + 1 < keyTexts.size()) {
      script.keys.push_back(std::string(keyTexts.substr(i, 2)));
      ++i;
    } else {
      script.keys.push_back(std::string(1, keyTexts[i]));
    }
  }
}

}  // namespace kv::testing
