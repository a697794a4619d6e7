/*
 * Keeps a secret in one heap buffer with a single owner: moves hand over the pointer, and wipe
 * overwrites the bytes before they are freed.
 */
#include "platform/secret_bytes.h"

#include <openssl/crypto.h>

#include <cstring>

namespace coffer {

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes)
    : data_(bytes.empty() ? nullptr : std::make_unique<std::uint8_t[]>(bytes.size())),
      size_(bytes.size()) {
  if (size_ > 0) std::memcpy(data_.get(), bytes.data(), size_);
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_) {
  other.size_ = 0;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // Clears the secret held so far before its buffer is replaced.
    wipe();
    data_ = std::move(other.data_);
    size_ = other.size_;
    other.size_ = 0;
  }
  return *this;
}

SecretBytes::~SecretBytes() { wipe(); }

void SecretBytes::wipe() noexcept {
  // Must come before the reset, while size_ still holds the length.
  if (data_) OPENSSL_cleanse(data_.get(), size_);
  data_.reset();
  size_ = 0;
}

bool SecretBytes::equals(const SecretBytes& other) const noexcept {
  if (size_ != other.size_) return false;
  return size_ == 0 || CRYPTO_memcmp(data_.get(), other.data_.get(), size_) == 0;
}

}  // namespace coffer
