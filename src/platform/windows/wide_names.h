// File names for the Win32 calls: the program holds names in code page 437, Windows in UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform::windows {

// Every byte of a CP437 name as one UTF-16 character: ASCII as it is (so "\", ":" and the
// control codes, which Windows refuses in a name, stay themselves), 128-255 as the characters a
// PC shows for them ("\x90" is U+00C9).
std::wstring WideName(std::string_view cp437Name);

// A name from Windows back in CP437. A character CP437 cannot hold, or a lone surrogate, becomes
// '?', which no file name holds, so the name is found by nothing; a surrogate pair is one
// character.
std::string Cp437Name(std::wstring_view wideName);

}  // namespace kv::platform::windows
