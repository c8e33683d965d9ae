/*
 * Turns a key into its DOS key text and back again; a text of any other shape gives the None key,
 * whose own text is empty, so the two directions agree.
 */
#include "platform/key.h"

namespace kv::platform {

std::string Key::Text() const {
  switch (kind) {
    case Kind::Character:
      return std::string(1, static_cast<char>(code));
    case Kind::Extended:
      return ExtendedKey(code);
    case Kind::None:
      break;
  }
  return "";
}

Key KeyOfText(std::string_view text) {
  if (text.size() == 1) return Key::Character(static_cast<unsigned char>(text[0]));
  if (text.size() == 2 && text[0] == '\0') {
    return Key::Extended(static_cast<unsigned char>(text[1]));
  }
  return Key{};
}

std::string ExtendedKey(unsigned char scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace kv::platform
