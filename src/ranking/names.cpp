#include "ranking/names.h"

#include <array>

#include "colour/bbs_codes.h"
#include "colour/code_sets.h"
#include "platform/cp437.h"

namespace kv::ranking {
namespace {

// The code page's case pairs as two tables, made once: a name is capitalised on every line.
struct CaseTables {
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  CaseTables() {
    for (int code = 0; code < 256; ++code) {
      upper[code] = static_cast<char>(platform::UpperCase(static_cast<unsigned char>(code)));
      lower[code] = static_cast<char>(platform::LowerCase(static_cast<unsigned char>(code)));
    }
  }
};

void CapitalisePart(std::string& text, std::size_t begin, std::size_t end) {
  static const CaseTables tables;
  if (begin >= end) return;
  text[begin] = tables.upper[static_cast<unsigned char>(text[begin])];
  for (std::size_t i = begin + 1; i < end; ++i) {
    text[i] = tables.lower[static_cast<unsigned char>(text[i])];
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

void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour,
                            colour::CodeSet codeSet) {
  // ESC starts an ANSI sequence, Ctrl-A/F/K/X are display codes, "@" pairs into @-codes and
  // @-macros, in plain and ANSI files alike; "[" opens a Maximus token and "|" a pipe code.
  // 0 passes a byte, 1 replaces it, 2 doubles it, 3 writes the pipe set's stand-in.
  enum Table { kPlain, kMaximus, kPipe };
  static const std::array<std::array<unsigned char, 256>, 3> kAction = [] {
    std::array<std::array<unsigned char, 256>, 3> action{};
    for (auto& table : action) {
      for (int code = 0; code < 32; ++code) table[code] = 1;
      table[127] = 1;
      table['@'] = 1;
    }
    action[kMaximus]['['] = 2;
    action[kPipe]['|'] = 3;
    return action;
  }();
  Table table = kPlain;
  if (flavour == Flavour::Coded && codeSet == colour::CodeSet::Maximus) table = kMaximus;
  if (flavour == Flavour::Coded && codeSet == colour::CodeSet::Pipe) table = kPipe;
  const auto& action = kAction[table];

  // Runs of harmless bytes are copied whole: this runs once per player line.
  const char* run = name.data();
  const char* const end = name.data() + name.size();
  for (const char* p = run; p < end; ++p) {
    const unsigned char what = action[static_cast<unsigned char>(*p)];
    if (what == 0) continue;
    out.append(run, static_cast<std::size_t>(p - run));
    if (what == 1) {
      out += kNameReplacement;
    } else if (what == 2) {
      out += "[[";
    } else {
      out += colour::kPipeNameReplacement;
    }
    run = p + 1;
  }
  out.append(run, static_cast<std::size_t>(end - run));
}

void AppendBulletinNameText(std::string& out, std::string_view name, Flavour flavour, int codeSet) {
  AppendBulletinNameText(out, name, flavour, colour::CodeSetOfNumber(codeSet));
}

std::string BulletinNameText(std::string_view name, Flavour flavour, colour::CodeSet codeSet) {
  std::string out;
  out.reserve(name.size() + 4);
  AppendBulletinNameText(out, name, flavour, codeSet);
  return out;
}

std::string BulletinNameText(std::string_view name, Flavour flavour, int codeSet) {
  return BulletinNameText(name, flavour, colour::CodeSetOfNumber(codeSet));
}

}  // namespace kv::ranking
