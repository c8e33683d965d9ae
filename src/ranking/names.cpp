#include "ranking/names.h"

#include "colour/bbs_codes.h"
#include "platform/cp437.h"

namespace kv::ranking {
namespace {

void CapitalisePart(std::string& text, std::size_t begin, std::size_t end) {
  if (begin >= end) return;
  text[begin] = static_cast<char>(platform::UpperCase(static_cast<unsigned char>(text[begin])));
  for (std::size_t i = begin + 1; i < end; ++i) {
    text[i] = static_cast<char>(platform::LowerCase(static_cast<unsigned char>(text[i])));
  }
}

}  // namespace

std::string CapitaliseName(std::string_view name) {
  std::string result(name);
  const std::size_t blank = result.find(' ');
  // Without a blank the first part is empty and the whole name is the second part.
  const std::size_t second = blank == std::string::npos ? 0 : blank + 1;
  CapitalisePart(result, 0, second);
  CapitalisePart(result, second, result.size());
  return result;
}

void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour, int codeSet) {
  const bool maximus = flavour == Flavour::Coded && codeSet == colour::kMaximus;
  for (char ch : name) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127 || ch == '@') {
      // ESC starts an ANSI sequence, Ctrl-A/F/K/X are display codes, "@" pairs into
      // @-codes and @-macros, in plain and ANSI files alike.
      out += kNameReplacement;
    } else if (ch == '[' && maximus) {
      out += "[[";
    } else {
      out += ch;
    }
  }
}

std::string BulletinNameText(std::string_view name, Flavour flavour, int codeSet) {
  std::string out;
  out.reserve(name.size() + 4);
  AppendBulletinNameText(out, name, flavour, codeSet);
  return out;
}

}  // namespace kv::ranking
