#include "colour/bbs_codes.h"

#include <array>

namespace kv::colour {
namespace {

constexpr std::array<std::string_view, 16> kForegroundNames = {
    "BLACK on ",    "BLUE on ",          "GREEN on ",      "CYAN on ",
    "RED on ",      "MAGENTA on ",       "BROWN on ",      "GRAY on ",
    "DARKGRAY on ", "LIGHTBLUE on ",     "LIGHTGREEN on ", "LIGHTCYAN on ",
    "LIGHTRED on ", "LIGHT MAGENTA on ", "YELLOW on ",     "WHITE on ",
};
constexpr std::array<std::string_view, 8> kBackgroundNames = {
    "BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "GRAY",
};

bool InRange(int value) {
  return value >= 0 && value <= 15;
}

void AppendDigit(std::string& code, int value) {
  if (InRange(value)) code += "0123456789ABCDEF"[value];
}

}  // namespace

std::string_view CodeSetName(int codeSet) {
  switch (codeSet) {
    case kWildcat:
      return "Wildcat! 3.x";
    case kRemoteAccess:
      return "Remote Access 1.x";
    case kMaximus:
      return "Maximus BBS";
    case kPcBoard:
      return "PC-BOARD 14.x";
    default:
      return "";
  }
}

std::string BbsColourCode(int foreground, int background, int codeSet) {
  std::string code;
  switch (codeSet) {
    case kWildcat:
      code = "@";
      AppendDigit(code, background);
      AppendDigit(code, foreground);
      code += '@';
      break;
    case kRemoteAccess:
      code = "\x06[";
      AppendDigit(code, background);
      AppendDigit(code, foreground);
      break;
    case kMaximus:
      code = "[";
      if (InRange(foreground)) code += kForegroundNames[foreground];
      if (InRange(background)) code += kBackgroundNames[background & 7];
      if (background > 7) code += " BLINK";
      code += ']';
      break;
    case kPcBoard:
      code = "@X";
      AppendDigit(code, background);
      AppendDigit(code, foreground);
      break;
    default:
      break;
  }
  return code;
}

std::string PauseLine(int codeSet) {
  switch (codeSet) {
    case kWildcat:
    case kPcBoard:
      return "@PAUSE@";
    case kRemoteAccess:
      return "\x01";
    case kMaximus:
      return "[MORE]";
    default:
      return "";
  }
}

}  // namespace kv::colour
