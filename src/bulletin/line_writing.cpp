#include "bulletin/line_writing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv::bulletin {
namespace {

// Copies of a few bytes, the most frequent in a line, without a call.
inline char* CopyBytes(char* to, const char* from, std::size_t count) {
  if (count >= 8 && count <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4 && count < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count < 4) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, count);
  }
  return to + count;
}

// A name through the encoder's table: runs of harmless bytes copied whole.
inline char* CopyName(char* to, std::string_view name, const NameText& names) {
  const char* run = name.data();
  const char* const end = run + name.size();
  for (const char* p = run;; ++p) {
    while (p < end && !names.special[static_cast<unsigned char>(*p)]) ++p;
    if (p == end) break;
    to = CopyBytes(to, run, static_cast<std::size_t>(p - run));
    const std::string_view instead = names.written[static_cast<unsigned char>(*p)];
    to = CopyBytes(to, instead.data(), instead.size());
    run = p + 1;
  }
  return CopyBytes(to, run, static_cast<std::size_t>(end - run));
}

// Room for the line at the end of `out`: its text with every byte as long as a name byte can
// become, `perRun` more for every run, CR LF.
inline char* Room(const Line& line, std::size_t perRun, const NameText& names, std::string& out) {
  const std::size_t used = out.size();
  out.resize(used + line.text.size() * names.longest + line.runs.size() * perRun + 2);
  return out.data() + used;
}

inline void End(char* to, std::string& out) {
  *to++ = '\r';
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void PutSwitched(const Line& line, const SwitchTable& switches, const NameText& names,
                 std::string& out) {
  char* to = Room(line, switches.longest, names, out);
  const char* const text = line.text.data();
  const std::size_t count = line.runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    if (run.shown == Shown::kInPlain) continue;
    const std::size_t end = i + 1 < count ? line.runs[i + 1].begin : line.text.size();
    const std::string_view code = switches.code[SwitchTable::IndexOf(run.colour)];
    to = CopyBytes(to, code.data(), code.size());
    if (run.source == Source::kName) {
      to = CopyName(to, std::string_view(text + run.begin, end - run.begin), names);
    } else {
      to = CopyBytes(to, text + run.begin, end - run.begin);
    }
  }
  End(to, out);
}

void PutPlain(const Line& line, const NameText& names, std::string& out) {
  char* to = Room(line, 0, names, out);
  const char* const text = line.text.data();
  const std::size_t count = line.runs.size();
  // The text is copied in the longest pieces that need nothing done: up to a name or a run
  // left out.
  std::size_t piece = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    if (run.source == Source::kOwn && run.shown != Shown::kInColour) continue;
    const std::size_t end = i + 1 < count ? line.runs[i + 1].begin : line.text.size();
    to = CopyBytes(to, text + piece, run.begin - piece);
    if (run.shown != Shown::kInColour) {
      to = CopyName(to, std::string_view(text + run.begin, end - run.begin), names);
    }
    piece = end;
  }
  to = CopyBytes(to, text + piece, line.text.size() - piece);
  End(to, out);
}

SwitchTable::SwitchTable(const Switches& switches) {
  for (int pair = 0; pair < kColourPairs; ++pair) code[pair] = switches.element[pair];
  for (int h = 0; h < kHighlights; ++h) code[kColourPairs + h] = switches.highlight[h];
  for (std::string_view one : code) longest = std::max(longest, one.size());
}

}  // namespace kv::bulletin
