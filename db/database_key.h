// A space's database key: 32 random bytes, handed to the engine as the
// 64-character lower-case hexadecimal text. Both forms are wiped from memory
// when the value goes away. The key store that keeps it lives elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {

struct DatabaseKey {
  std::string hex;
  std::vector<std::uint8_t> bytes;

  DatabaseKey() = default;
  DatabaseKey(std::string hex, std::vector<std::uint8_t> bytes)
      : hex(std::move(hex)), bytes(std::move(bytes)) {}
  DatabaseKey(const DatabaseKey&) = default;
  DatabaseKey& operator=(const DatabaseKey& other);
  DatabaseKey(DatabaseKey&&) noexcept = default;
  DatabaseKey& operator=(DatabaseKey&& other) noexcept;
  ~DatabaseKey();

  // The key with its "%02x" hexadecimal form.
  static DatabaseKey fromBytes(std::span<const std::uint8_t> bytes);
  // `hex` is kept as given; bytes are read two characters at a time (a
  // trailing single character alone), each piece a base-16 number with an
  // optional sign, kept when it is 0 to 255 and skipped otherwise. Never fails.
  static DatabaseKey fromHex(std::string_view text);

  friend bool operator==(const DatabaseKey&, const DatabaseKey&) = default;

private:
  void wipe() noexcept;
};

}  // namespace coffer
