// Numbers and fields the way the whole program reads and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::shell {

// Lenient numeric value: leading blanks, tabs and line feeds are skipped, the longest leading
// decimal number (optional sign, digits, optional decimal point and digits) is taken; a text
// without one is 0.
double LenientNumber(std::string_view text);
// Whether LenientNumber finds a number in the text at all: false where it takes the text for 0
// because no digit is where a number would start ("blue", "", "-").
bool HoldsNumber(std::string_view text);
// A whole decimal number, blanks before it allowed: what the configuration program writes.
bool IsWholeNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour. NaN gives 0; values beyond the range
// of 64 bits are clamped.
std::int64_t RoundHalfEven(double value);

// Decimal text of a number with one leading blank when it is not negative (" 22", "-3").
std::string NumberText(std::int64_t value);

// The text cut or padded with blanks on the right to exactly `width` characters.
std::string FitText(std::string_view text, std::size_t width);

// The number right-aligned in `width` characters; a number wider than that is written in full
// with "%" in front of it.
std::string RightAligned(std::int64_t value, std::size_t width);
// A field's width in characters, named at the call so that it cannot trade places with the
// number written into it.
struct FieldWidth {
  std::size_t characters;
};
// The same, appended to `out` (for the lines written once per record).
void AppendRightAligned(std::string& out, std::int64_t value, FieldWidth width);

}  // namespace kv::shell
