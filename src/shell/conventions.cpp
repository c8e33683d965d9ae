/*
 * Turns loosely typed text into numbers and numbers into fixed-width text. Reading skips leading
 * space, takes the longest number at the front and ignores what follows, while a separate strict
 * check accepts nothing but blanks, a sign and digits. Writing pads or cuts to a width, except
 * that a number too wide is marked and kept whole. The functions share no state and report no
 * errors.
 */
#include "shell/conventions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kv::shell {

bool HoldsNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  // A point counts only with a digit after it, so ".5" holds a number and "." or "-." does not.
  return digit(i) || (i < text.size() && text[i] == '.' && digit(i + 1));
}

bool IsWholeNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i == text.size()) return false;
  // A blank after the digits fails here, so "12 " is refused though " 12" passes.
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

double LenientNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::size_t digits = i - start;
  if (i < text.size() && text[i] == '.') {
    std::size_t point = i++;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    digits += i - point - 1;
    // Stepping back to the point makes the length equal the digit count, so "5." takes the exact
    // whole-number path below.
    if (i == point + 1) i = point;  // "5." is the number 5
  }
  if (digits == 0) return 0.0;
  if (i - start == digits && digits <= 15) {
    // Whole numbers of up to 15 digits (the points of every winner) are exact as doubles.
    std::int64_t whole = 0;
    for (std::size_t k = start; k < i; ++k) whole = whole * 10 + (text[k] - '0');
    const double value = static_cast<double>(whole);
    return negative ? -value : value;
  }
  double value = 0.0;
  // from_chars accepts no plus sign, so the range starts after the sign; out of range it leaves
  // value unchanged, hence the explicit result below.
  auto [ignored, error] = std::from_chars(text.data() + start, text.data() + i, value);
  if (error == std::errc::result_out_of_range) {
    // Too large to hold when there is a whole part other than zeros; too small otherwise.
    bool whole = false;
    for (std::size_t k = start; k < i && text[k] != '.'; ++k) whole = whole || text[k] != '0';
    value = whole ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854775807.0;  // 2^63
  // The cast at the end is undefined from 2^63 up, so the limit itself must be caught here too.
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  double whole = std::floor(value);
  double fraction = value - whole;
  // floor goes downwards for negatives as well: -2.5 gives whole -3 and fraction 0.5, and as -3 is
  // odd the result is -2; 2.5 stays at 2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int64_t>(whole);
}

std::string NumberText(std::int64_t value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

std::string FitText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

void AppendRightAligned(std::string& out, std::int64_t value, FieldWidth width) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  // With width 3, 42 becomes " 42" and 1234 becomes "%1234", so an overflowing field pushes the
  // rest of its line right.
  if (length > width.characters) {
    out += '%';
  } else {
    out.append(width.characters - length, ' ');
  }
  out.append(digits, length);
}

std::string RightAligned(std::int64_t value, std::size_t width) {
  std::string out;
  AppendRightAligned(out, value, FieldWidth{width});
  return out;
}

}  // namespace kv::shell
