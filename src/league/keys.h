// The league's keys: Ed25519 by libsodium, as text a sysop pastes from one file into another.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv::league {

using PublicKey = std::array<unsigned char, 32>;

// "ed25519:" and the key in base64, one line.
std::string PublicKeyText(const PublicKey& key);
// The key of such a text; none when it is anything else.
std::optional<PublicKey> ParsePublicKey(std::string_view text);

// --league-keys=FILE: makes a key pair, the secret key in FILE (mode 0600) and the public key's
// text in FILE.pub; both must be new (FileExistsError otherwise, nothing written). Returns the
// public key's text.
std::string MakeKeyFiles(const std::string& path);

// The secret key of a key file. FileError when the file may be read by anyone but its owner
// (as ssh refuses such a key) or cannot be read; DataError when it holds no key.
struct SecretKey {
  std::array<unsigned char, 64> bytes{};
  SecretKey() = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey();
  PublicKey Public() const;
};
void ReadSecretKey(const std::string& path, SecretKey& key);

// A signature over a stream of bytes (Ed25519ph: the bytes are hashed as they come, so a
// packet of any size is signed and checked in little memory).
class Signing {
 public:
  Signing();
  void Add(std::string_view bytes);
  // The signature line's value: "ed25519ph:" and the signature in base64.
  std::string Sign(const SecretKey& key);
  // Whether `text` (the signature line's value) is the signature of the bytes by `key`.
  bool Verify(std::string_view text, const PublicKey& key);

 private:
  alignas(64) std::array<unsigned char, 256> state_{};
};

}  // namespace kv::league
