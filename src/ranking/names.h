// Player names as both bulletins show them.
#pragma once

#include <string>
#include <string_view>

#include "colour/code_sets.h"

namespace kv::ranking {

enum class Flavour { Ascii, Ansi, Coded };

// The capitalisation both bulletins use for player names: the name is split after its first
// blank, and each of the two parts gets an upper-case first character and lower-case others.
// An empty part (no blank, a blank at the very end, an empty name) stays empty.
std::string CapitaliseName(std::string_view name);
// The same, in place (the ranking writer reuses one buffer for every record).
void CapitaliseNameInPlace(std::string& name);

// What a name byte becomes when it could start a code: every byte below 32, 127, and "@".
inline constexpr char kNameReplacement = '?';

// A name cell made safe for a bulletin of that flavour (and, for CODED, that code set): a name
// comes from a caller and must not be able to inject a control or colour code into a file the
// BBS interprets. Control bytes (below 32, and 127) and "@" become kNameReplacement in every
// flavour; in the CODED flavour of the Maximus set "[" is written "[[", its literal bracket,
// and in the CODED flavour of the pipe set "|" is written colour::kPipeNameReplacement. Apply
// it to the finished cell, after the name has been cut or padded to its field: "[[" shows as
// one character, and a cut must never split it.
std::string BulletinNameText(std::string_view name, Flavour flavour, colour::CodeSet codeSet);
std::string BulletinNameText(std::string_view name, Flavour flavour, int codeSet);

// The same, appended to `out` (the ranking writer's per-line buffer).
void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour,
                            colour::CodeSet codeSet);
// With a code-set number as line 6 of KOL-VANE.CFG holds it.
void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour, int codeSet);

}  // namespace kv::ranking
