// The three flavours every bulletin is written in.
#pragma once

namespace kv::bulletin {

// Plain text, ANSI colour sequences, or the colour codes of a BBS package ("BBS CODED").
enum class Flavour { Ascii, Ansi, Coded };

}  // namespace kv::bulletin
