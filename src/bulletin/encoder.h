// Flavour encoders: a bulletin line (bulletin/line.h) turned into the bytes of one output. Each
// output is one encoder; a new output is one more.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "bulletin/flavour.h"
#include "bulletin/line.h"
#include "colour/bbs_codes.h"

namespace kv::bulletin {

// An output's switch for every colour a run can name. Empty texts switch nothing.
struct Switches {
  std::array<std::string, kColourPairs> element;   // by colour pair
  std::array<std::string, kHighlights> highlight;  // by Highlight
};

// ANSI: the pairs' sequences as LoadColours encoded them (AnsiSequence), the highlights'
// fixed sequences.
Switches AnsiSwitches();
// A code set's codes: the pairs as LoadColours encoded them when `codeSet` is the code set in
// effect (BbsCodeSet), otherwise each pair of the colour table through the code set's colour
// code; each highlight as its foreground on black. No code set: no codes.
Switches CodedSwitches(const colour::CodeSet* codeSet);

class Encoder {
 public:
  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  virtual ~Encoder() = default;
  // What the output holds before its first line; nothing in ASCII, ANSI and CODED.
  virtual void Begin(std::string& out) { (void)out; }
  // Appends one line and its line end (CR LF).
  virtual void Put(const Line& line, std::string& out) = 0;
  // What the output holds after its last line: the pause line of a code set.
  virtual void End(std::string& out) { (void)out; }
};

// The text only: runs shown in colour only are left out, names made safe.
std::unique_ptr<Encoder> AsciiEncoder();
// Each switch written before its run's text; runs shown in plain only are left out.
std::unique_ptr<Encoder> AnsiEncoder(Switches switches);
// The same with the code set's codes, its escapes in names and its pause line; without a
// code set the text alone and no pause line.
std::unique_ptr<Encoder> CodedEncoder(const colour::CodeSet* codeSet, Switches switches);

// The web page of the ANSI bulletin (bulletin/html_page.h): each line encoded as ANSI, read
// back as a terminal shows it, and written as cells of the page titled `title` (UTF-8).
std::unique_ptr<Encoder> HtmlEncoder(std::string title);

// The encoder of a flavour, with the colours LoadColours loaded, the CODED flavour in code set
// `codeSet` (null: no codes) and the page titled `pageTitle`.
std::unique_ptr<Encoder> EncoderFor(Flavour flavour, const colour::CodeSet* codeSet,
                                    std::string_view pageTitle = {});
// The same with the code set of a KOL-VANE.CFG line 6 number (outside 1 to 4 no codes).
std::unique_ptr<Encoder> EncoderFor(Flavour flavour, int codeSet);

}  // namespace kv::bulletin
