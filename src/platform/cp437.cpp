/*
 * Converts text between code page 437 and Unicode, and folds case within the code page. One table
 * of 256 glyphs serves both directions: indexed by code it gives the character, and a hash map
 * made from it gives the code back. UTF-8 input is decoded one character at a time, and a
 * malformed byte is consumed alone, so the loops over UTF-8 move forward on any input. Case
 * folding works on the codes themselves, not on Unicode.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace kv::platform {
namespace {

// The position of an entry is its code, so the order must not change. Codes 0 and 32 both give a
// plain space, while 255 gives the no-break space U+00A0, which keeps the two apart on the way
// back.
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Only the printable characters 32-126 and 128-255 are found by their glyphs: the glyphs of
// the control codes are pictures, and typing one must not produce a control character.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  // Built on the first call and kept for the rest of the run.
  static const std::unordered_map<char32_t, unsigned char> table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    for (int code = 32; code < 256; ++code) {
      if (code != 127) t.emplace(kGlyphs[code], static_cast<unsigned char>(code));
    }
    // A second character for a code already taken: U+00DF and U+03B2 both become 0xE1, but 0xE1
    // still turns back into U+00DF, since that direction reads kGlyphs.
    t.emplace(U'\u03B2', 0xE1);  // Greek beta, often typed for the sharp s
    return t;
  }();
  return table;
}

// Lower case first, capital second: UpperCase and LowerCase both rely on this order. No code
// occurs twice, so a letter folded one way and back is the same letter.
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> kCasePairs = {{
    {132, 142},  // a umlaut
    {148, 153},  // o umlaut
    {129, 154},  // u umlaut
    {130, 144},  // e acute
    {164, 165},  // n tilde
    {134, 143},  // a ring
    {135, 128},  // c cedilla
}};

}  // namespace

// The lead byte tells the length and each byte after it carries six bits: U+2592 becomes E2 96 92.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

char32_t Cp437ToUnicode(unsigned char code) {
  return kGlyphs[code];
}

int UnicodeToCp437(char32_t ch) {
  // Answered before the lookup because the map holds no control codes: a line feed would otherwise
  // give -1, and Utf8ToCp437 would replace it.
  if (ch < 32 || ch == 127) return static_cast<int>(ch);
  const auto& table = ReverseTable();
  auto found = table.find(ch);
  return found == table.end() ? -1 : found->second;
}

std::string Cp437ToUtf8(std::string_view text, bool keepControls) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    // Without keepControls a line feed (10) comes out as the picture U+25D9 and no longer ends a
    // line.
    if (keepControls && (code < 32 || code == 127)) {
      out += c;
    } else {
      AppendUtf8(out, kGlyphs[code]);
    }
  }
  return out;
}

namespace {

// One character of UTF-8 text at `i`: its length in bytes and its code, or a length of 1 and
// the code -1 for a byte that starts no well-formed character.
struct Decoded {
  std::size_t length;
  long code;
};

// Needs i < text.size(). The high bits of the lead byte give the length; 0 marks a byte that
// cannot start a character, such as a stray continuation byte.
Decoded DecodeAt(std::string_view text, std::size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
  // A character cut off by the end of the text is refused here too, before the loop below could
  // read past the end.
  if (length == 0 || i + length > text.size()) return {1, -1};
  // Drops the length bits of the lead byte: for E2, of length 3, the mask 0x7F >> 3 is 0x0F and
  // leaves 2.
  char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    // Only the lead byte is given up, so a good character that follows a broken one is still
    // decoded.
    if ((next & 0xC0) != 0x80) return {1, -1};
    ch = (ch << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are malformed too.
  if ((length == 2 && ch < 0x80) || (length == 3 && ch < 0x800) ||
      (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) || (ch >= 0xD800 && ch <= 0xDFFF)) {
    // For example C0 AF would decode to 0x2F, a slash. It is refused as C0 alone, and AF is then
    // refused in its turn, so Utf8ToCp437 puts two replacements.
    return {1, -1};
  }
  return {length, static_cast<long>(ch)};
}

}  // namespace

// Gives one byte for each character or malformed byte, so the result is never longer than the
// input: C3 A9 (e acute) becomes the single byte 0x82.
std::string Utf8ToCp437(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded decoded = DecodeAt(text, i);
    const int code = decoded.code < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(decoded.code));
    out += code < 0 ? replacement : static_cast<char>(code);
    i += decoded.length;
  }
  return out;
}

// Decodes and looks up just as Utf8ToCp437 does, so an empty result means that the conversion
// would replace nothing.
LackedCharacter FirstCharacterCp437Lacks(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Decoded decoded = DecodeAt(text, i);
    if (decoded.code < 0 || UnicodeToCp437(static_cast<char32_t>(decoded.code)) < 0) {
      // The length is at least 1, so a find always has bytes. Test those and not the code, which
      // is -1 both for a malformed byte and for no find.
      return {std::string(text.substr(i, decoded.length)), decoded.code};
    }
    i += decoded.length;
  }
  return {};
}

unsigned char UpperCase(unsigned char code) {
  if (code >= 'a' && code <= 'z') return static_cast<unsigned char>(code - 32);
  for (auto [lower, upper] : kCasePairs) {
    if (code == lower) return upper;
  }
  // Reached also by letters the code page has no capital for, such as a acute (160).
  return code;
}

unsigned char LowerCase(unsigned char code) {
  if (code >= 'A' && code <= 'Z') return static_cast<unsigned char>(code + 32);
  for (auto [lower, upper] : kCasePairs) {
    if (code == upper) return lower;
  }
  return code;
}

// The text must be CP437: in UTF-8 a continuation byte 0x82 would be taken for e acute and changed
// to 0x90.
std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCase(static_cast<unsigned char>(c)));
  return out;
}

// Folding maps one byte to one byte, so texts of different lengths cannot be equal.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCase(static_cast<unsigned char>(a[i])) !=
        UpperCase(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace kv::platform
