// The three flavours every bulletin is written in, and its web page.
#pragma once

namespace kv::bulletin {

// Plain text, ANSI colour sequences, or the colour codes of a BBS package ("BBS CODED"); and
// the HTML page that shows the ANSI bulletin, written only when asked for (--html-ranking,
// --html-info).
enum class Flavour { Ascii, Ansi, Coded, Html };

}  // namespace kv::bulletin
