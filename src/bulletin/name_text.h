// How an encoder writes a name: the bytes a name may not carry into its output, each with what
// is written instead, looked up once per byte. Control bytes (below 32, and 127) and "@"
// become kNameReplacement (bulletin/names.h) in every output; a code set may write further
// bytes its own way (Maximus writes "[" as "[[", its literal bracket). The name is the finished
// cell, cut or padded to its field: "[[" shows as one character, and a cut must never split it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "colour/bbs_codes.h"

namespace kv::bulletin {

struct NameText {
  // The bytes every flavour replaces, and those `codeSet` (may be null) writes its own way.
  explicit NameText(const colour::CodeSet* codeSet);

  bool Special(unsigned char byte) const { return which[byte] != 0; }
  // What a special byte is written as.
  std::string_view Instead(unsigned char byte) const { return texts[which[byte] - 1]; }

  std::array<std::uint8_t, 256> which{};  // 0: written as it is; else 1 + its text's index
  std::vector<std::string_view> texts;
  std::size_t longest = 1;           // the most bytes written for one name byte
  std::vector<unsigned char> extra;  // the code set's own bytes, beyond those of all
};

}  // namespace kv::bulletin
