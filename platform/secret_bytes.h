// Secret bytes held in memory only, wiped when their holder lets go of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace coffer {

// Bytes that are wiped with OPENSSL_cleanse when released. Move-only; the
// buffer is allocated once at its final size, so no stray copy is left.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::span<const std::uint8_t> bytes);
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  const std::uint8_t* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  std::span<const std::uint8_t> bytes() const noexcept { return {data_.get(), size_}; }
  // Constant-time comparison of contents (lengths are not secret).
  bool equals(const SecretBytes& other) const noexcept;

 private:
  void wipe() noexcept;
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace coffer
