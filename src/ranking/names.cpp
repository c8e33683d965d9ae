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

void CapitaliseNameInPlace(std::string& name) {
  const std::size_t blank = name.find(' ');
  // Without a blank the first part is empty and the whole name is the second part.
  const std::size_t second = blank == std::string::npos ? 0 : blank + 1;
  CapitalisePart(name, 0, second);
  CapitalisePart(name, second, name.size());
}

std::string CapitaliseName(std::string_view name) {
  std::string result(name);
  CapitaliseNameInPlace(result);
  return result;
}

void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour, int codeSet) {
  const bool maximus = flavour == Flavour::Coded && codeSet == colour::kMaximus;
  // Runs of harmless bytes are copied whole: this runs once per player line.
  const char* run = name.data();
  const char* const end = name.data() + name.size();
  for (const char* p = run; p < end; ++p) {
    const auto code = static_cast<unsigned char>(*p);
    // ESC starts an ANSI sequence, Ctrl-A/F/K/X are display codes, "@" pairs into @-codes and
    // @-macros, in plain and ANSI files alike.
    const bool replaced = code < 32 || code == 127 || code == '@';
    if (!replaced && !(maximus && code == '[')) continue;
    out.append(run, p);
    if (replaced) {
      out += kNameReplacement;
    } else {
      out += "[[";
    }
    run = p + 1;
  }
  out.append(run, end);
}

std::string BulletinNameText(std::string_view name, Flavour flavour, int codeSet) {
  std::string out;
  out.reserve(name.size() + 4);
  AppendBulletinNameText(out, name, flavour, codeSet);
  return out;
}

}  // namespace kv::ranking
