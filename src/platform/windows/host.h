// What the Windows back end's files share: UTF-8 and UTF-16 names, the system's error texts, what
// a path names.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kv::platform::windows {

// A host path as the program holds it (UTF-8) for the wide calls, and back.
std::wstring WideOfUtf8(std::string_view utf8);
std::string Utf8OfWide(std::wstring_view wide);

// The system's text for a Win32 error, in UTF-8, without its closing full stop and line end.
// The errors the file layer names (KnownError) have the words the POSIX host's system gives.
std::string ErrorText(DWORD error);

// Whether a path names something, and what: the link it may be is followed.
struct Probe {
  DWORD error = ERROR_SUCCESS;  // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ... when absent
  bool directory = false;
  bool disk = false;  // a file on a disk; not a device, pipe or console
  DWORD attributes = 0;
  DWORD volume = 0;
  unsigned long long index = 0;
  DWORD links = 1;
  unsigned long long size = 0;
};
Probe ProbePath(const std::wstring& path);
// The same of a file already open (`error` set when its information cannot be had).
Probe ProbeOfHandle(HANDLE file);

// Frees the console for the program's end from a console event: the screen buffer the
// program showed is put away. Safe at any moment, on any thread.
void RestoreConsoleForEnding();

}  // namespace kv::platform::windows
