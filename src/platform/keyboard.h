// The keyboard: keys as DOS programs see them (key.h), from the terminal a Terminal shows or
// from a script.
#pragma once

#include <deque>

#include "platform/grid.h"
#include "platform/key.h"
#include "platform/terminal.h"
#include "platform/terminal_host.h"

namespace kv::platform {

// The DOS key of a key as a host decoded it: the one table of the DOS keys both hosts share.
// None when the key has no DOS counterpart or code page 437 cannot hold the character.
Key KeyOfHostKey(const HostKey& key);

// Keys handed in from somewhere other than the terminal, taken in order.
struct KeyScript {
  std::deque<Key> keys;
};

// Where the keys come from: the terminal a Terminal shows, or a key script. With a script the
// terminal is not read, and reading past the script's end ends the program (ProgramEnd): a
// scripted run never waits for a keyboard that is not there. Without either (a headless
// terminal and no script) reading ends the program too.
class Keyboard {
 public:
  // The terminal's keys.
  Keyboard() = default;
  // The keys of `script`, which stays the caller's and may be added to while in use.
  explicit Keyboard(KeyScript& script) : script_(&script) {}

  // True when a key is waiting; the key is not consumed.
  bool KeyWaiting(const Terminal& terminal) const;

  // Waits up to `milliseconds` for a key to be waiting, without consuming it; returns
  // KeyWaiting(). Without a terminal it does not wait.
  bool WaitForKey(const Terminal& terminal, int milliseconds) const;

  // Waits for the next key and returns it (Enter 13, Tab 9, Esc 27, Backspace 8), with `grid`
  // presented on `terminal` while it waits. Typed UTF-8 arrives as its CP437 code; keys
  // with no DOS counterpart and characters CP437 cannot hold are skipped.
  Key ReadKey(Terminal& terminal, const Grid& grid);

  // Reads and drops the key that is waiting, if any, without waiting for one: on a terminal
  // everything typed so far (the bytes of a key's sequence with it), from a script its next
  // key. A screen the program ends after takes the key that dismissed it this way, so that
  // the key does not reach the shell the terminal goes back to.
  void TakeWaitingKey(const Terminal& terminal);

 private:
  KeyScript* script_ = nullptr;
  // The repeats of a key held down that the host counted in one event, still to be read.
  std::deque<Key> repeats_;
};

}  // namespace kv::platform
