/*
 * Makes, stores and reads Ed25519 keys and signs or checks byte streams through libsodium. Keys
 * and signatures travel as a fixed prefix followed by base64, and the prefix is compared before
 * anything is decoded, so one kind is not taken for another. A Signing is fed with Add and then
 * finished by either Sign or Verify. The functions that may come first in a program start the
 * library themselves.
 */
#include "league/keys.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"

namespace kv::league {
namespace {

constexpr std::string_view kPublicPrefix = "ed25519:";
constexpr std::string_view kSecretPrefix = "ed25519-secret:";
constexpr std::string_view kSignaturePrefix = "ed25519ph:";

// The header keeps the hashing state as 256 plain bytes, so it needs no libsodium include; a
// larger state would be written past the array.
static_assert(sizeof(crypto_sign_state) <= 256);

// Calling this repeatedly is fine: sodium_init returns 1 when already started, and only a negative
// result is a failure.
void Start() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string Base64(const unsigned char* bytes, std::size_t size) {
  // The encoded length counts the closing zero byte, which the resize drops: a 32-byte key takes
  // 45 bytes here and leaves 44 characters.
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Exactly `size` bytes from base64 `text`, or false.
bool FromBase64(std::string_view text, unsigned char* bytes, std::size_t size) {
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes, size, text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  // Given an end pointer, the decoder stops at the first character outside base64 and still
  // succeeds, so trailing text is caught only by comparing the end. The length check rejects a
  // shorter value.
  return length == size && end == text.data() + text.size();
}

crypto_sign_state* State(std::array<unsigned char, 256>& bytes) {
  return reinterpret_cast<crypto_sign_state*>(bytes.data());
}

}  // namespace

std::string PublicKeyText(const PublicKey& key) {
  Start();
  return std::string(kPublicPrefix) + Base64(key.data(), key.size());
}

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  Start();
  // On a text shorter than the prefix, substr(0, n) gives what there is and the comparison fails,
  // so the later substr never starts beyond the end.
  if (text.substr(0, kPublicPrefix.size()) != kPublicPrefix) return std::nullopt;
  PublicKey key{};
  if (!FromBase64(text.substr(kPublicPrefix.size()), key.data(), key.size())) return std::nullopt;
  return key;
}

std::string MakeKeyFiles(const std::string& path) {
  Start();
  const std::string publicPath = path + ".pub";
  // Both names are looked at first, so a refusal leaves neither file made.
  for (const std::string& name : {path, publicPath}) {
    if (platform::KindAt(name) != platform::EntryKind::kNothing) throw FileExistsError{name};
  }
  SecretKey secret;
  PublicKey key{};
  crypto_sign_keypair(key.data(), secret.bytes.data());
  const std::string publicText = PublicKeyText(key);
  const platform::Drives drives;
  platform::OutputFile secretFile(drives, platform::VerbatimName(path), "--league-keys", true);
  std::string line = std::string(kSecretPrefix) + Base64(secret.bytes.data(), secret.bytes.size());
  secretFile.Write(line + "\n");
  sodium_memzero(line.data(), line.size());
  platform::OutputFile publicFile(drives, platform::VerbatimName(publicPath), "--league-keys");
  publicFile.Write(publicText + "\n");
  // Neither file is committed until both have been written in full.
  secretFile.CommitNew();
  publicFile.CommitNew();
  return publicText;
}

SecretKey::~SecretKey() {
  sodium_memzero(bytes.data(), bytes.size());
}

// libsodium's 64-byte secret key is the seed followed by the public key, so this copies the second
// half out.
PublicKey SecretKey::Public() const {
  PublicKey key{};
  crypto_sign_ed25519_sk_to_pk(key.data(), bytes.data());
  return key;
}

void ReadSecretKey(const std::string& path, SecretKey& key) {
  Start();
  // The mask covers every permission bit of group and others: 0600 passes, while 0640 leaves 040
  // and is refused before the file is read.
  if ((platform::PermissionBits(path) & 077) != 0) {
    throw FileError{path,
                    "may be read by others than its owner; a secret key must not be (chmod 600 "
                    "it), so it is not used"};
  }
  std::string text = platform::ReadSmallFile(path, 256);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The outcome is held in a flag so that the text is wiped before a bad key throws.
  const bool ok = std::string_view(text).substr(0, kSecretPrefix.size()) == kSecretPrefix &&
                  FromBase64(std::string_view(text).substr(kSecretPrefix.size()), key.bytes.data(),
                             key.bytes.size());
  sodium_memzero(text.data(), text.size());
  if (!ok) throw DataError{path, "holds no secret key of --league-keys"};
}

Signing::Signing() {
  Start();
  crypto_sign_init(State(state_));
}

void Signing::Add(std::string_view bytes) {
  crypto_sign_update(State(state_), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
}

// Finishing consumes the hashing state, so each object yields one signature or one check; another
// stream needs a new Signing.
std::string Signing::Sign(const SecretKey& key) {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_final_create(State(state_), signature.data(), nullptr, key.bytes.data());
  return std::string(kSignaturePrefix) + Base64(signature.data(), signature.size());
}

bool Signing::Verify(std::string_view text, const PublicKey& key) {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  // A malformed signature text returns false here, before the state is finished.
  if (text.substr(0, kSignaturePrefix.size()) != kSignaturePrefix ||
      !FromBase64(text.substr(kSignaturePrefix.size()), signature.data(), signature.size())) {
    return false;
  }
  return crypto_sign_final_verify(State(state_), signature.data(), key.data()) == 0;
}

}  // namespace kv::league
