// A test's keyboard: key texts queued here are the keys the program reads, in place of the
// terminal's, until ClearKeys. Reading past them ends the program (ProgramEnd), so a test
// never waits for a keyboard.
//
//   kv::testing::QueueKeys("abc" + kv::platform::ExtendedKey(kv::platform::kScanLeft) + "\r");
#pragma once

#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace kv::testing {

inline platform::KeyScript& TestKeyScript() {
  static platform::KeyScript script;
  return script;
}

// Each character is one key, except that NUL and the character after it are one (an
// extended key).
inline void QueueKeys(std::string_view keyTexts) {
  platform::KeyScript& script = TestKeyScript();
  for (std::size_t i = 0; i < keyTexts.size(); ++i) {
    if (keyTexts[i] == '\0' && i + 1 < keyTexts.size()) {
      script.keys.push_back(std::string(keyTexts.substr(i, 2)));
      ++i;
    } else {
      script.keys.push_back(std::string(1, keyTexts[i]));
    }
  }
  platform::UseKeyScript(&script);
}

// The keyboard back to the terminal, and nothing left queued.
inline void ClearKeys() {
  TestKeyScript().keys.clear();
  platform::UseKeyScript(nullptr);
}

}  // namespace kv::testing
