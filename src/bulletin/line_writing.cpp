#include "bulletin/line_writing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bulletin/byte_blocks.h"
#include "bulletin/names.h"

namespace kv::bulletin {
namespace {

constexpr std::size_t kStep = 16;

// memcpy of the few bytes of a number or a name: copies of fixed sizes, overlapping, which
// the compiler writes as moves in place of a call per cell.
inline void CopyFew(char* to, const char* from, std::size_t count) {
  if (count >= 16 && count <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8 && count < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count < 4) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, count);
  }
}

// Copies `count` bytes sixteen at a time: `from` has sixteen bytes to read past them and `to`
// sixteen to write past them (written over by what comes next, or cut off at the end).
inline char* CopySteps(char* to, const char* from, std::size_t count) {
  char* const end = to + count;
  do {
    std::memcpy(to, from, kStep);
    to += kStep;
    from += kStep;
  } while (to < end);
  return end;
}

// Whether the eight bytes of `block` may hold one to be replaced: a control byte, 127, "@",
// or one the code set writes its own way. Most names have none, and are passed eight at a time.
inline bool MayHoldSpecial(std::uint64_t block, const NameText& names) {
  std::uint64_t found = ReplacedIn(block);
  for (unsigned char extra : names.extra) found |= blocks::ByteIn(block, extra);
  return found != 0;
}

// A name through the encoder's table: runs of harmless bytes copied whole. `name` lies in a
// text with bytes to spare.
inline char* CopyName(char* to, std::string_view name, const NameText& names) {
  const char* run = name.data();
  const char* const end = run + name.size();
  for (const char* p = run;; ++p) {
    for (std::uint64_t block; end - p >= 8; p += 8) {
      std::memcpy(&block, p, 8);
      if (MayHoldSpecial(block, names)) break;
    }
    while (p < end && !names.Special(static_cast<unsigned char>(*p))) ++p;
    if (p == end) break;
    to = CopySteps(to, run, static_cast<std::size_t>(p - run));
    const std::string_view instead = names.Instead(static_cast<unsigned char>(*p));
    std::memcpy(to, instead.data(), instead.size());
    to += instead.size();
    run = p + 1;
  }
  return CopySteps(to, run, static_cast<std::size_t>(end - run));
}

inline char* End(char* to) {
  *to++ = '\r';
  *to++ = '\n';
  return to;
}

}  // namespace

LineWriter::LineWriter(const Switches* switches, const colour::CodeSet* codeSet) : names_(codeSet) {
  std::array<std::string_view, kKeepIndex + 1> code{};
  if (switches != nullptr) {
    for (int pair = 0; pair < kColourPairs; ++pair) code[pair] = switches->element[pair];
    for (int h = 0; h < kHighlights; ++h) code[kColourPairs + h] = switches->highlight[h];
  }
  for (std::string_view one : code) longest_ = std::max(longest_, one.size());
  slot_ = (longest_ / kStep + 1) * kStep;
  slots_.assign(code.size() * slot_, '\0');
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (!code[i].empty()) std::memcpy(slots_.data() + i * slot_, code[i].data(), code[i].size());
    length_[i] = code[i].size();
  }
}

const char* LineWriter::Text(const Line& line) {
  if (text_.size() < line.text.size() + kStep) text_.resize(line.text.size() + kStep);
  std::memcpy(text_.data(), line.text.data(), line.text.size());
  return text_.data();
}

char* LineWriter::Room(const Line& line, std::size_t perRun) {
  return work_.Room(line.text.size() * names_.longest + line.runs.size() * perRun + 2 + kStep);
}

void LineWriter::Done(const Line& line, bool plain, const char* end, std::string& out,
                      const std::array<std::size_t, Line::kMaxVarying>& from,
                      const std::array<std::size_t, Line::kMaxVarying>& to) {
  const std::size_t size = static_cast<std::size_t>(end - work_.data());
  out.append(work_.data(), size);
  if (line.shape == 0) return;
  std::swap(work_, kept_);
  written_ = {line.shape, plain, size, from, to};
}

namespace {

// Whether `text` holds one of the bytes the code set writes its own way; asked only of a code
// set that has some, and kept out of line, away from the path of a shape's every line.
[[gnu::noinline]] bool HoldsOwnByte(std::string_view text, const NameText& names) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (std::uint64_t block; end - p >= 8; p += 8) {
    std::memcpy(&block, p, 8);
    std::uint64_t found = 0;
    for (unsigned char extra : names.extra) found |= blocks::ByteIn(block, extra);
    if (found != 0) return true;
  }
  for (; p < end; ++p) {
    for (unsigned char extra : names.extra) {
      if (static_cast<unsigned char>(*p) == extra) return true;
    }
  }
  return false;
}

}  // namespace

// The usual line of a shape: every varying run written as long as before, a name without a
// byte written another way. The kept bytes go to `out`, and those runs over them there.
bool LineWriter::OverKept(const Line& line, bool plain, std::string& out) const {
  if (!line.plainNames) return false;
  const Shown left = plain ? Shown::kInColour : Shown::kInPlain;
  const std::size_t runCount = line.runs.size();
  // The runs written, each from its text to its place in the kept bytes.
  std::array<const char*, Line::kMaxVarying> part;
  std::array<std::size_t, Line::kMaxVarying> at, length;
  std::size_t parts = 0;
  for (std::size_t k = 0; k < line.varyingCount; ++k) {
    const std::size_t i = line.varying[k];
    const Run& run = line.runs[i];
    if (run.shown == left) continue;
    const std::size_t end = i + 1 < runCount ? line.runs[i + 1].begin : line.text.size();
    const std::size_t size = end - run.begin;
    if (size != written_.to[k] - written_.from[k]) return false;
    const char* const text = line.text.data() + run.begin;
    if (run.source == Source::kName && !names_.extra.empty() &&
        HoldsOwnByte({text, size}, names_)) {
      return false;
    }
    part[parts] = text;
    at[parts] = written_.from[k];
    length[parts++] = size;
  }
  const std::size_t base = out.size();
  out.append(kept_.data(), written_.size);
  char* const line_ = out.data() + base;
  for (std::size_t p = 0; p < parts; ++p) CopyFew(line_ + at[p], part[p], length[p]);
  return true;
}

// A line of the shape written last differs from it only in its varying runs; where OverKept
// cannot write them over the kept bytes (a name with a byte written another way), the kept
// bytes around them are copied with them into a new line, kept in turn.
void LineWriter::PutAgain(const Line& line, bool plain, std::string& out) {
  std::size_t room = 0;
  for (std::size_t k = 0; k < line.varyingCount; ++k) {
    room += line.TextOf(line.varying[k]).size() * (names_.longest + 1) + 2 * kStep;
  }
  char* const pieces = pieces_.Room(room);
  // Each varying run's bytes, from at[k] to at[k] + length[k] in `pieces`; a name goes through
  // `text_` first, which has the sixteen bytes to spare that CopyName reads.
  std::array<std::size_t, Line::kMaxVarying> at{}, length{};
  char* to = pieces;
  for (std::size_t k = 0; k < line.varyingCount; ++k) {
    const std::size_t i = line.varying[k];
    at[k] = static_cast<std::size_t>(to - pieces);
    if (line.runs[i].shown != (plain ? Shown::kInColour : Shown::kInPlain)) {
      const std::string_view runText = line.TextOf(i);
      if (line.runs[i].source == Source::kName) {
        if (text_.size() < runText.size() + kStep) text_.resize(runText.size() + kStep);
        std::memcpy(text_.data(), runText.data(), runText.size());
        to = CopyName(to, std::string_view(text_.data(), runText.size()), names_);
      } else {
        std::memcpy(to, runText.data(), runText.size());
        to += runText.size();
      }
    }
    length[k] = static_cast<std::size_t>(to - pieces) - at[k];
    to = pieces + at[k] + length[k] + kStep;
  }
  std::size_t grown = written_.size;
  for (std::size_t k = 0; k < line.varyingCount; ++k) grown += length[k];
  char* const start = work_.Room(grown);
  const char* const kept = kept_.data();
  std::array<std::size_t, Line::kMaxVarying> from{}, upTo{};
  std::size_t copied = 0;
  char* put = start;
  for (std::size_t k = 0; k < line.varyingCount; ++k) {
    const std::size_t before = written_.from[k] - copied;
    std::memcpy(put, kept + copied, before);
    put += before;
    from[k] = static_cast<std::size_t>(put - start);
    std::memcpy(put, pieces + at[k], length[k]);
    put += length[k];
    upTo[k] = static_cast<std::size_t>(put - start);
    copied = written_.to[k];
  }
  std::memcpy(put, kept + copied, written_.size - copied);
  put += written_.size - copied;
  Done(line, plain, put, out, from, upTo);
}

void LineWriter::PutSwitchedAnew(const Line& line, std::string& out) {
  const char* const text = Text(line);
  char* to = Room(line, longest_);
  char* const start = to;
  std::array<std::size_t, Line::kMaxVarying> from{}, upTo{};
  std::size_t varying = 0;
  const std::size_t count = line.runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    const bool varies = varying < line.varyingCount && line.varying[varying] == i;
    if (run.shown == Shown::kInPlain) {
      if (varies) {
        from[varying] = upTo[varying] = static_cast<std::size_t>(to - start);
        ++varying;
      }
      continue;
    }
    const std::size_t end = i + 1 < count ? line.runs[i + 1].begin : line.text.size();
    const std::size_t code = IndexOf(run.colour);
    to = CopySteps(to, slots_.data() + code * slot_, length_[code]);
    if (varies) from[varying] = static_cast<std::size_t>(to - start);
    if (run.source == Source::kName) {
      to = CopyName(to, std::string_view(text + run.begin, end - run.begin), names_);
    } else {
      to = CopySteps(to, text + run.begin, end - run.begin);
    }
    if (varies) upTo[varying++] = static_cast<std::size_t>(to - start);
  }
  Done(line, false, End(to), out, from, upTo);
}

void LineWriter::PutPlainAnew(const Line& line, std::string& out) {
  const char* const text = Text(line);
  char* to = Room(line, 0);
  char* const start = to;
  std::array<std::size_t, Line::kMaxVarying> from{}, upTo{};
  std::size_t varying = 0;
  const std::size_t count = line.runs.size();
  // The text is copied in the longest pieces that need nothing done: up to a name, a run left
  // out or a run that varies within the line's shape.
  std::size_t piece = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    const bool varies = varying < line.varyingCount && line.varying[varying] == i;
    if (run.source == Source::kOwn && run.shown != Shown::kInColour && !varies) continue;
    const std::size_t end = i + 1 < count ? line.runs[i + 1].begin : line.text.size();
    to = CopySteps(to, text + piece, run.begin - piece);
    if (varies) from[varying] = static_cast<std::size_t>(to - start);
    if (run.shown != Shown::kInColour) {
      const std::string_view runText(text + run.begin, end - run.begin);
      to = run.source == Source::kName ? CopyName(to, runText, names_)
                                       : CopySteps(to, runText.data(), runText.size());
    }
    if (varies) upTo[varying++] = static_cast<std::size_t>(to - start);
    piece = end;
  }
  to = CopySteps(to, text + piece, line.text.size() - piece);
  Done(line, true, End(to), out, from, upTo);
}

}  // namespace kv::bulletin
