#include "platform/keyboard.h"

#include <cstddef>
#include <deque>
#include <iterator>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/terminal.h"
#include "platform/terminal_host.h"

namespace kv::platform {
namespace {

// The status of a run whose terminal went away, as the hang-up signal (1) would give it.
constexpr int kHungUp = 128 + 1;

// The DOS keys of the keys the hosts name, in NamedKey's order from Enter to PageDown; F1 to
// F10 are scan codes 59 to 68.
constexpr Key kNamedKeys[] = {Key::Character(13),           Key::Character(8),
                              Key::Character(27),           Key::Character(9),
                              Key::Extended(kScanShiftTab), Key::Extended(kScanUp),
                              Key::Extended(kScanDown),     Key::Extended(kScanLeft),
                              Key::Extended(kScanRight),    Key::Extended(kScanHome),
                              Key::Extended(kScanEnd),      Key::Extended(kScanInsert),
                              Key::Extended(kScanDelete),   Key::Extended(kScanPageUp),
                              Key::Extended(kScanPageDown)};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::F1));

Key KeyOfNamedKey(NamedKey named) {
  const auto index = static_cast<std::size_t>(named);
  if (index < std::size(kNamedKeys)) return kNamedKeys[index];
  return Key::Extended(static_cast<unsigned char>(kScanF1 + (index - std::size(kNamedKeys))));
}

Key KeyOfCharacter(const HostKey& key) {
  // Shift-Tab is an extended key on DOS; Alt with a key too (AltGr, Ctrl and Alt together,
  // types a character).
  if (key.character == U'\t' && key.shift) return Key::Extended(kScanShiftTab);
  if (key.alt && !key.ctrl && key.scan != 0) return Key::Extended(key.scan);
  const int code = UnicodeToCp437(key.character);
  if (code < 0) return Key{};  // nothing in code page 437 stands for it
  return Key::Character(static_cast<unsigned char>(code));
}

}  // namespace

Key KeyOfHostKey(const HostKey& key) {
  switch (key.kind) {
    case HostKey::Kind::Character:
      return KeyOfCharacter(key);
    case HostKey::Kind::Named:
      if (key.named == NamedKey::Tab && key.shift) return Key::Extended(kScanShiftTab);
      return KeyOfNamedKey(key.named);
    case HostKey::Kind::Scan:
      return key.scan == 0 ? Key{} : Key::Extended(key.scan);
    case HostKey::Kind::None:
      break;
  }
  return Key{};
}

bool Keyboard::KeyWaiting(const Terminal& terminal) const {
  if (script_ != nullptr) return !script_->keys.empty();
  if (!terminal.Shown()) return false;
  if (!repeats_.empty()) return true;
  return terminal.Host().KeyWaiting();
}

bool Keyboard::WaitForKey(const Terminal& terminal, int milliseconds) const {
  if (KeyWaiting(terminal)) return true;
  if (script_ != nullptr || !terminal.Shown()) return false;
  terminal.Host().WaitForInput(milliseconds < 0 ? 0 : milliseconds);
  return KeyWaiting(terminal);
}

Key Keyboard::ReadKey(Terminal& terminal, const Grid& grid) {
  if (script_ != nullptr && !script_->keys.empty()) {
    const Key key = script_->keys.front();
    script_->keys.pop_front();
    return key;
  }
  // Past the end of a script, or with no terminal to read from: end, never wait.
  if (script_ != nullptr || !terminal.Shown()) throw ProgramEnd{kExitUsage};
  if (!repeats_.empty()) {
    const Key key = repeats_.front();
    repeats_.pop_front();
    return key;
  }

  terminal.Present(grid);
  TerminalHost& host = terminal.Host();
  for (;;) {
    const HostKeyRead read = host.NextKey(kKeyPollMilliseconds);
    if (read.outcome == HostKeyRead::Outcome::Gone) throw ProgramEnd{kHungUp};
    if (read.outcome == HostKeyRead::Outcome::Nothing) {
      // No key yet: time to blink, or to repaint after a resize.
      terminal.ServiceWhileWaiting(grid);
      continue;
    }
    const Key key = KeyOfHostKey(read.key);
    if (key.kind == Key::Kind::None) continue;
    for (int repeat = 1; repeat < read.key.repeats; ++repeat) repeats_.push_back(key);
    terminal.EndWaiting();
    return key;
  }
}

void Keyboard::TakeWaitingKey(const Terminal& terminal) {
  if (script_ != nullptr) {
    if (!script_->keys.empty()) script_->keys.pop_front();
    return;
  }
  repeats_.clear();
  if (!terminal.Shown()) return;
  terminal.Host().TakeWaiting();
}

}  // namespace kv::platform
