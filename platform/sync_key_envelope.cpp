/*
 * Wraps the sync key under a passphrase into one JSON text and unwraps it again. Both directions
 * derive the wrapping key through the same stretching step, so the salt and iteration count travel
 * beside the sealed box. Opening checks shape, iteration range and lengths before spending time on
 * stretching. It keeps two failures apart: text that is no envelope throws, while a box that does
 * not authenticate gives no key.
 */
#include "platform/sync_key_envelope.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/support/base64.h"
#include "platform/aes_gcm_box.h"

namespace coffer {

namespace {

// Sealing and opening must pass the same bytes here; changing them makes envelopes already stored
// impossible to open.
constexpr std::string_view kAssociated = "tallyfern sync key";
constexpr std::size_t kSaltBytes = 16;

using Malformed = CloudRecordCodec::Failure;

SecretBytes stretched(std::string_view passphrase, const std::vector<std::uint8_t>& salt,
                      std::uint32_t iterations) {
  std::array<std::uint8_t, aes_gcm::kKeyBytes> out{};
  if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha512(),
                        static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("key stretching failed");
  SecretBytes key(out);
  OPENSSL_cleanse(out.data(), out.size());
  return key;
}

}  // namespace

std::string SyncKeyEnvelope::seal(const SyncKey& key, std::string_view passphrase) {
  std::vector<std::uint8_t> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw std::runtime_error("no random salt");
  const SecretBytes wrapping = stretched(passphrase, salt, kIterations);
  const auto box = aes_gcm::seal(wrapping.bytes(), key.bytes(), kAssociated);
  const nlohmann::json stored = {
      {"iterations", kIterations}, {"salt", base64::encode(salt)}, {"sealed", base64::encode(box)}};
  return stored.dump();
}

std::optional<SyncKey> SyncKeyEnvelope::open(std::string_view stored, std::string_view passphrase) {
  // With exceptions turned off, broken text parses to a discarded value, which is not an object
  // and so fails the next check.
  const auto j = nlohmann::json::parse(stored, nullptr, false);
  if (!j.is_object()) throw Malformed(Malformed::Malformed{});
  const auto iterations = j.find("iterations");
  const auto salt = j.find("salt");
  const auto sealed = j.find("sealed");
  if (iterations == j.end() || !iterations->is_number_unsigned() || salt == j.end() ||
      !salt->is_string() || sealed == j.end() || !sealed->is_string())
    throw Malformed(Malformed::Malformed{});
  const auto count = iterations->get<std::uint64_t>();
  // Compared at 64 bits, before the narrowing below: 4295223296 would otherwise wrap to 256000 and
  // pass. The upper bound also keeps the count within an int, which the derivation call takes.
  if (count < kFewestIterations || count > kMostIterations) throw Malformed(Malformed::Malformed{});
  std::vector<std::uint8_t> saltBytes, box;
  try {
    saltBytes = base64::decode(salt->get<std::string>());
    box = base64::decode(sealed->get<std::string>());
  } catch (const std::exception&) {
    throw Malformed(Malformed::Malformed{});
  }
  if (saltBytes.size() != kSaltBytes || box.size() != SyncKey::kSize + aes_gcm::kOverhead)
    throw Malformed(Malformed::Malformed{});
  const SecretBytes wrapping = stretched(passphrase, saltBytes, static_cast<std::uint32_t>(count));
  auto plain = aes_gcm::open(wrapping.bytes(), box, kAssociated);
  // A wrong passphrase and an altered box look the same here.
  if (!plain) return std::nullopt;
  SyncKey key = SyncKey::fromBytes(*plain);
  OPENSSL_cleanse(plain->data(), plain->size());
  return key;
}

}  // namespace coffer
