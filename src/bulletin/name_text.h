// How an encoder writes a name: the bytes a name may not carry into its output, each with what
// is written instead, looked up once per byte. Control bytes (below 32, and 127) and "@"
// become kNameReplacement (bulletin/names.h) in every output; a code set may write further
// bytes its own way (Maximus writes "[" as "[[", its literal bracket). The name is the finished
// cell, cut or padded to its field: "[[" shows as one character, and a cut must never split it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "colour/bbs_codes.h"

namespace kv::bulletin {

struct NameText {
  // The bytes every flavour replaces, and those `codeSet` (may be null) writes its own way.
  explicit NameText(const colour::CodeSet* codeSet);

  std::array<std::string_view, 256> written{};  // a null view: the byte is written as it is
  std::array<bool, 256> special{};              // the bytes with a view in `written`
  std::size_t longest = 1;                      // the most bytes written for one name byte
  std::vector<unsigned char> extra;             // the code set's own bytes, beyond those of all
};

}  // namespace kv::bulletin
