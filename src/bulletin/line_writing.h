// How the text flavours write a line: with a switch before every run that names a colour
// (ANSI, CODED), or the text alone (ASCII).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/encoder.h"
#include "bulletin/line.h"
#include "bulletin/name_text.h"

namespace kv::bulletin {

class LineWriter {
 public:
  // Without `switches` the text alone; names as `codeSet` (may be null) writes them.
  LineWriter(const Switches* switches, const colour::CodeSet* codeSet);

  // Every run shown in colour, its switch first; then CR LF.
  void PutSwitched(const Line& line, std::string& out) {
    if (!Again(line, false, out)) PutSwitchedAnew(line, out);
  }
  // Every run shown in plain, without switches; then CR LF.
  void PutPlain(const Line& line, std::string& out) {
    if (!Again(line, true, out)) PutPlainAnew(line, out);
  }

  // A switch by the colour a run names: the last one switches nothing.
  static constexpr std::size_t kKeepIndex = kColourPairs + kHighlights;
  static std::size_t IndexOf(Colour colour) {
    // By kind (keep, element, highlight): where its switches start; a keep's value counts not.
    static constexpr std::size_t kFirst[] = {kKeepIndex, 0, kColourPairs};
    const bool keep = colour.kind == Colour::Kind::kKeep;
    return kFirst[static_cast<int>(colour.kind)] + (keep ? 0 : colour.value);
  }

 private:
  // The bytes are copied sixteen at a time: every switch has a slot of whole sixteens, and the
  // line's text is copied into `text_` with sixteen bytes to spare.
  static constexpr std::size_t kStep = 16;

  // Bytes that are written through a pointer: grown when a line needs more, never cleared.
  class Bytes {
   public:
    // At least `count` bytes to write; what they held is gone once the room grows.
    char* Room(std::size_t count) {
      if (count > capacity_) {
        capacity_ = std::max(count, 2 * capacity_);
        data_ = std::make_unique_for_overwrite<char[]>(capacity_);
      }
      return data_.get();
    }
    char* data() const { return data_.get(); }

   private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
  };

  const char* Text(const Line& line);
  // Room for the line: its text with every byte as long as a name byte can become, `perRun`
  // more for every run, CR LF, and the bytes a copy writes past its end.
  char* Room(const Line& line, std::size_t perRun);
  // The line written into `work_` up to `end` goes to `out`, and is kept when it has a shape.
  void Done(const Line& line, bool plain, const char* end, std::string& out,
            const std::array<std::size_t, Line::kMaxVarying>& from,
            const std::array<std::size_t, Line::kMaxVarying>& to);

  // What was written for the last line of a shape: its bytes (CR LF included) in `kept_`, and
  // where each varying run's text lies in them.
  struct Written {
    std::uint32_t shape = 0;
    bool plain = false;
    std::size_t size = 0;
    std::array<std::size_t, Line::kMaxVarying> from{}, to{};
  };
  // Writes a line of the shape written last, from those bytes; false when it is not. Most of
  // a long bulletin's lines are written here, so the test is made before any call.
  bool Again(const Line& line, bool plain, std::string& out) {
    if (line.shape == 0 || line.shape != written_.shape || plain != written_.plain) return false;
    if (!OverKept(line, plain, out)) PutAgain(line, plain, out);
    return true;
  }
  bool OverKept(const Line& line, bool plain, std::string& out) const;
  void PutAgain(const Line& line, bool plain, std::string& out);
  void PutSwitchedAnew(const Line& line, std::string& out);
  void PutPlainAnew(const Line& line, std::string& out);

  NameText names_;
  std::size_t slot_ = kStep;  // the bytes of a switch's slot
  std::vector<char> slots_;   // switch i at i * slot_
  std::array<std::size_t, kKeepIndex + 1> length_{};
  std::size_t longest_ = 0;
  std::string text_;
  Bytes work_, kept_, pieces_;
  Written written_;
};

}  // namespace kv::bulletin
