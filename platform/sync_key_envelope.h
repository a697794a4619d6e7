// The sync key as the sync server keeps it for the user's other computers,
// sealed under the sync passphrase they share, which the server never sees.
// Stored form, one JSON object:
//
//   {"iterations": n, "salt": Base64(16 bytes), "sealed": Base64(box)}
//
// where box is the 32-byte key sealed with AES-256-GCM (aes_gcm_box.h) under
// PBKDF2-HMAC-SHA512 of the passphrase over the salt with n iterations, with
// "tallyfern sync key" as associated data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud_record_codec.h"

namespace coffer {

struct SyncKeyEnvelope {
  // Its name under the server's address, beside account.json.
  static constexpr const char* kFileName = "key.json";
  static constexpr std::uint32_t kIterations = 256'000;
  // The most iterations a stored envelope is opened with: more would let a
  // server keep a computer busy for minutes.
  static constexpr std::uint32_t kMostIterations = 10'000'000;
  static constexpr std::uint32_t kFewestIterations = 100'000;

  // A new salt from the system's random source each time; throws
  // std::runtime_error when that or the cipher fails.
  static std::string seal(const SyncKey& key, std::string_view passphrase);
  // The key; none when the passphrase does not open it. Throws
  // CloudRecordCodec::Failure (Malformed) for text that is no envelope.
  static std::optional<SyncKey> open(std::string_view stored, std::string_view passphrase);
};

}  // namespace coffer
