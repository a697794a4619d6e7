// AES-256-GCM in its combined form: box = nonce (12 bytes, random for every
// sealing) ‖ ciphertext ‖ tag (16 bytes), authenticating associated data
// beside the plaintext. The one sealing of the sync key's values and of
// attachment files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/secret_bytes.h"

namespace coffer::aes_gcm {

inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
// How much longer a box is than its plaintext.
inline constexpr std::size_t kOverhead = kNonceBytes + kTagBytes;

// A new random 256-bit key; throws std::runtime_error when the system's
// random source fails.
SecretBytes newKey();

// Throws std::invalid_argument for a key that is not 32 bytes and
// std::runtime_error when the cipher or the random source fails.
std::vector<std::uint8_t> seal(std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> plain, std::string_view associated);

// The plaintext; none for a box shorter than kOverhead, damaged, forged,
// sealed under another key or with other associated data. Throws
// std::invalid_argument for a key that is not 32 bytes.
std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> box,
                                              std::string_view associated);

}  // namespace coffer::aes_gcm
