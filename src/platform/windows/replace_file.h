// Replacing a file on Windows so that it is never left half written.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform::windows {

// Puts `bytes` in the place of the file `target`: a temporary file beside it takes the bytes, is
// flushed to the disk (FlushFileBuffers) and is then moved over the target with write-through,
// so the target is the old file or the new one, never a part. A symbolic link or other reparse
// point stays as it is and the file it leads to is replaced, beside that file. A read-only
// target is replaced and stays read-only; its hidden, system and archive attributes stay too.
// A directory or device is left as it is (ERROR_BAD_FILE_TYPE).
// Returns ERROR_SUCCESS, or the Win32 error of the step that failed: the target is then as it
// was and no temporary file is left; except when only setting the attributes again failed, after
// the new file took the target's place.
unsigned long ReplaceFileSafely(const std::wstring& target, std::string_view bytes);

}  // namespace kv::platform::windows
