/*
 * Turns file names from code page 437 bytes into UTF-16 and back; values below 128 pass unchanged
 * both ways, and only the rest go through the cp437.h functions.
 */
#include "platform/windows/wide_names.h"

#include "platform/cp437.h"

namespace kv::platform::windows {

std::wstring WideName(std::string_view cp437Name) {
  std::wstring wide;
  wide.reserve(cp437Name.size());
  for (const char c : cp437Name) {
    // Where char is signed, a byte such as 0x90 would be negative, pass the test below 128 and
    // miss the conversion.
    const auto code = static_cast<unsigned char>(c);
    // Every CP437 glyph lies in the Basic Multilingual Plane: one UTF-16 unit each.
    wide.push_back(code < 128 ? static_cast<wchar_t>(code)
                              : static_cast<wchar_t>(Cp437ToUnicode(code)));
  }
  return wide;
}

std::string Cp437Name(std::wstring_view wideName) {
  std::string name;
  name.reserve(wideName.size());
  for (std::size_t i = 0; i < wideName.size(); ++i) {
    const auto unit = static_cast<char32_t>(wideName[i]);
    // The bound on i + 1 keeps a high surrogate at the very end from reading past the view.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wideName.size() && wideName[i + 1] >= 0xDC00 &&
        wideName[i + 1] <= 0xDFFF) {
      ++i;  // beyond the BMP: nothing in CP437
      name.push_back('?');
      continue;
    }
    if (unit < 128) {
      name.push_back(static_cast<char>(unit));
      continue;
    }
    const int code = UnicodeToCp437(unit);
    name.push_back(code < 128 ? '?' : static_cast<char>(code));
  }
  return name;
}

}  // namespace kv::platform::windows
