#include "platform/held_files.h"

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/errors.h"

namespace kv::platform {

namespace {

// The same file whatever case or separators the name is given in.
std::string HeldKey(std::string_view dosName) {
  std::string key;
  for (char c : dosName) {
    key += IsSeparator(c) ? '\\' : static_cast<char>(UpperCase(static_cast<unsigned char>(c)));
  }
  return key;
}

HeldFile TakeHeld(const Drives& drives, std::string_view dosName, int lineCount) {
  HeldFile held;
  held.exists = FileExists(drives, dosName);
  if (!held.exists) return held;
  InputFile file = OpenForReading(drives, dosName, false);
  held.name = file.Name();
  // Line by line as every reader of it reads, so the copy ends where theirs would fail.
  std::string line;
  try {
    for (int taken = 0; taken < lineCount && file.ReadLine(line); ++taken) {
      held.bytes += line;
      held.bytes += "\r\n";
    }
  } catch (const FileError&) {
    held.failure = std::current_exception();
  } catch (const DataError&) {
    held.failure = std::current_exception();
  }
  return held;
}

}  // namespace

HeldFile HeldFiles::Get(const Drives& drives, std::string_view dosName, int lineCount) {
  const std::string key = HeldKey(dosName);
  const auto found = held_.find(key);
  if (found != held_.end()) return found->second;
  return held_.insert_or_assign(key, TakeHeld(drives, dosName, lineCount)).first->second;
}

void HeldFiles::Replace(std::string_view dosName, HeldFile held) {
  held_.insert_or_assign(HeldKey(dosName), std::move(held));
}

}  // namespace kv::platform
