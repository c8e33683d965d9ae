// Player names as both bulletins show them.
#pragma once

#include <string>
#include <string_view>

#include "colour/bbs_codes.h"

namespace kv::bulletin {

// The capitalisation both bulletins use for player names: the name is split after its first
// blank, and each of the two parts gets an upper-case first character and lower-case others.
// An empty part (no blank, a blank at the very end, an empty name) stays empty.
std::string CapitaliseName(std::string_view name);
// The same, in place (the ranking writer reuses one buffer for every record).
void CapitaliseNameInPlace(std::string& name);

// What a name byte becomes when it could start a code: every byte below 32, 127, and "@".
inline constexpr char kNameReplacement = '?';

// A name cell made safe for an output: a name comes from a caller and must not be able to
// inject a control or colour code into a file the BBS interprets. Control bytes (below 32, and
// 127) and "@" become kNameReplacement in every flavour; a code set may write further bytes its
// own way (Maximus writes "[" as "[[", its literal bracket). Apply it to the finished cell,
// after the name has been cut or padded to its field: "[[" shows as one character, and a cut
// must never split it.
void AppendNameText(std::string& out, std::string_view name, const colour::CodeSet* codeSet);

}  // namespace kv::bulletin
