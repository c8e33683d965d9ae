// A terminal host that is no terminal: it records what the renderer and the keyboard hand it
// and plays back the keys a test queues, so that what both hosts share runs without either.
//
//   kv::testing::FakeTerminal fake;
//   kv::platform::Terminal terminal(fake.Host());
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/terminal_host.h"

namespace kv::testing {

// What the host shows in one of its cells.
struct FakeCell {
  unsigned char ch = 0;
  unsigned char attr = 0;
  bool blanked = false;
  friend bool operator==(const FakeCell&, const FakeCell&) = default;
};

// One frame as the host was handed it.
struct FakeFrame {
  bool whole = false;
  std::vector<int> drawn;  // the terminal's cell indexes, in the order drawn
  platform::HostCursor cursor;
  int rowsShown = 0;
};

// What the test sets and what it reads back; it outlives the host, which the Terminal owns.
struct FakeTerminal {
  // Set by the test.
  std::string unavailable;
  bool sizeKnown = true;
  platform::HostSize size{80, 25};
  bool showsShortTerminal = true;
  platform::HostStart start{platform::HostStart::Outcome::Started, "", {}};
  int rows = 25;  // the rows after a resize
  bool resizePending = false;
  long long now = 0;
  long long millisecondsPerRead = 0;  // the clock moves on by this at each NextKey
  // What NextKey gives, in turn; then Gone, so that a test never waits for ever.
  std::deque<platform::HostKeyRead> keys;
  bool keyWaiting = false;

  // Read by the test.
  int begins = 0;
  int ends = 0;
  int resizesTaken = 0;
  int pauses = 0;
  int keyWaitingAsked = 0;
  std::vector<int> waits;  // WaitForInput's milliseconds
  int nextKeyCalls = 0;
  int takeWaitingCalls = 0;
  std::vector<FakeFrame> frames;
  std::array<FakeCell, platform::kScreenRows * platform::kScreenColumns> shown{};

  // What the terminal's row `row`, column `column` (1-based) shows.
  const FakeCell& Shown(int row, int column) const {
    return shown[(row - 1) * platform::kScreenColumns + (column - 1)];
  }

  std::unique_ptr<platform::TerminalHost> Host();
};

class FakeTerminalHost final : public platform::TerminalHost {
 public:
  explicit FakeTerminalHost(FakeTerminal& fake) : fake_(fake) {}

  const char* Name() const override { return "fake screen"; }
  std::string Unavailable() override { return fake_.unavailable; }
  bool Size(platform::HostSize& size) override {
    size = fake_.size;
    return fake_.sizeKnown;
  }
  bool ShowsShortTerminal() const override { return fake_.showsShortTerminal; }
  platform::HostStart Begin(int /*fewestRows*/) override {
    ++fake_.begins;
    return fake_.start;
  }
  void End() override { ++fake_.ends; }

  int Rows() const override { return fake_.rows; }
  bool ResizePending() const override { return fake_.resizePending; }
  void TakeResize() override {
    fake_.resizePending = false;
    ++fake_.resizesTaken;
  }

  void BeginFrame(bool whole) override {
    fake_.frames.emplace_back();
    fake_.frames.back().whole = whole;
  }
  void DrawCell(int index, const platform::Cell& cell, bool blanked) override {
    fake_.frames.back().drawn.push_back(index);
    fake_.shown[index] = FakeCell{cell.ch, cell.attr, blanked};
  }
  void EndFrame(const platform::HostCursor& cursor, int rowsShown) override {
    fake_.frames.back().cursor = cursor;
    fake_.frames.back().rowsShown = rowsShown;
  }

  void Pause() override { ++fake_.pauses; }
  long long NowMilliseconds() override { return fake_.now; }

  bool KeyWaiting() override {
    ++fake_.keyWaitingAsked;
    return fake_.keyWaiting || !fake_.keys.empty();
  }
  void WaitForInput(int milliseconds) override { fake_.waits.push_back(milliseconds); }
  platform::HostKeyRead NextKey(int /*milliseconds*/) override {
    ++fake_.nextKeyCalls;
    fake_.now += fake_.millisecondsPerRead;
    if (fake_.keys.empty()) {
      platform::HostKeyRead gone;
      gone.outcome = platform::HostKeyRead::Outcome::Gone;
      return gone;
    }
    const platform::HostKeyRead read = fake_.keys.front();
    fake_.keys.pop_front();
    return read;
  }
  void TakeWaiting() override {
    ++fake_.takeWaitingCalls;
    fake_.keys.clear();
    fake_.keyWaiting = false;
  }

 private:
  FakeTerminal& fake_;
};

inline std::unique_ptr<platform::TerminalHost> FakeTerminal::Host() {
  return std::make_unique<FakeTerminalHost>(*this);
}

// A key read of the host: a typed character, a key it names, or a key with no DOS counterpart.
inline platform::HostKeyRead TypedKey(char32_t character, int repeats = 1) {
  platform::HostKeyRead read;
  read.outcome = platform::HostKeyRead::Outcome::Key;
  read.key.kind = platform::HostKey::Kind::Character;
  read.key.character = character;
  read.key.repeats = repeats;
  return read;
}
inline platform::HostKeyRead NamedHostKey(platform::NamedKey named) {
  platform::HostKeyRead read;
  read.outcome = platform::HostKeyRead::Outcome::Key;
  read.key.kind = platform::HostKey::Kind::Named;
  read.key.named = named;
  return read;
}
inline platform::HostKeyRead NoDosKey() {
  platform::HostKeyRead read;
  read.outcome = platform::HostKeyRead::Outcome::Key;
  return read;
}
inline platform::HostKeyRead HostRead(platform::HostKeyRead::Outcome outcome) {
  platform::HostKeyRead read;
  read.outcome = outcome;
  return read;
}

}  // namespace kv::testing
