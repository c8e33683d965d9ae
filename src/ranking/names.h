// Player names as both bulletins show them.
#pragma once

#include <string>
#include <string_view>

namespace kv::ranking {

enum class Flavour { Ascii, Ansi, Coded };

// The capitalisation both bulletins use for player names.
std::string CapitaliseName(std::string_view name);

// A name made safe for a bulletin of that flavour (and, for CODED, that code set): a name
// comes from a caller and must not be able to inject a control or colour code into a file the
// BBS interprets. Applied to the capitalised name, before it is cut or padded to its field.
std::string BulletinNameText(std::string_view name, Flavour flavour, int codeSet);

}  // namespace kv::ranking
