// Flavour encoders: a bulletin line (bulletin/line.h) turned into the bytes of one output. Each
// output is one encoder; a new output is one more.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "bulletin/flavour.h"
#include "bulletin/line.h"
#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"

namespace kv::bulletin {

// An output's switch for every colour a run can name. Empty texts switch nothing.
struct Switches {
  std::array<std::string, kColourPairs> element;   // by colour pair
  std::array<std::string, kHighlights> highlight;  // by Highlight
};

// ANSI: the pairs' sequences as `colours` holds them, the highlights' as FixedAnsi writes them
// in the job's bulletin.
Switches AnsiSwitches(const colour::EncodedColours& colours);
// A code set's codes: the pairs as `colours` holds them encoded when `codeSet` is the code set
// they are encoded in, otherwise each pair of their colour table through the code set's colour
// code; each highlight as its foreground on black. No code set: no codes.
Switches CodedSwitches(const colour::CodeSet* codeSet, const colour::EncodedColours& colours);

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
  // Whether it reads what lines say as data (Line::data and Line::cells).
  virtual bool ReadsData() const { return false; }
  // What the output holds after its last line: the pause line of a code set.
  virtual void End(std::string& out) { (void)out; }
  // The same for an end that may be long (a web page's tables): `flush` hands what `out` holds
  // to the file, so the end need not be held whole.
  virtual void EndInPieces(std::string& out, const std::function<void()>& flush) {
    (void)flush;
    End(out);
  }
};

// The text only: runs shown in colour only are left out, names made safe.
std::unique_ptr<Encoder> AsciiEncoder();
// Each switch written before its run's text; runs shown in plain only are left out.
std::unique_ptr<Encoder> AnsiEncoder(Switches switches);
// The same with the code set's codes, its escapes in names and its pause line; without a
// code set the text alone and no pause line.
std::unique_ptr<Encoder> CodedEncoder(const colour::CodeSet* codeSet, Switches switches);

// The web page of the ANSI bulletin (bulletin/html_page.h): each line encoded as ANSI in
// `colours`, read back as a terminal shows it, and written as cells of the page titled `title`
// (UTF-8).
std::unique_ptr<Encoder> HtmlEncoder(std::string title, const colour::EncodedColours& colours);

// The encoder of a flavour in `colours`, the CODED flavour in code set `codeSet` (null: no
// codes) and the page titled `pageTitle`. The encoder keeps its own copy of the switches.
std::unique_ptr<Encoder> EncoderFor(Flavour flavour, const colour::CodeSet* codeSet,
                                    const colour::EncodedColours& colours,
                                    std::string_view pageTitle = {});
// The same with the code set of a KOL-VANE.CFG line 6 number (outside 1 to 4 no codes).
std::unique_ptr<Encoder> EncoderFor(Flavour flavour, int codeSet,
                                    const colour::EncodedColours& colours);

}  // namespace kv::bulletin
