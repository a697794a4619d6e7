/*
 * Holds a key as text and as bytes, and overwrites both forms before an assignment replaces them
 * and at destruction. Building from bytes derives the text; building from text keeps it unchanged
 * and derives whatever bytes it can, so there the two forms need not match.
 */
#include "db/keys/database_key.h"

#include <openssl/crypto.h>

#include <optional>

#include "core/support/hex.h"

namespace coffer {

void DatabaseKey::wipe() noexcept {
  if (!hex.empty()) OPENSSL_cleanse(hex.data(), hex.size());
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

DatabaseKey& DatabaseKey::operator=(const DatabaseKey& other) {
  if (this != &other) {
    // The old key is wiped first because assignment may free its buffers with the contents intact.
    // The self-check matters: wiping would otherwise destroy the very key being copied.
    wipe();
    hex = other.hex;
    bytes = other.bytes;
  }
  return *this;
}

DatabaseKey& DatabaseKey::operator=(DatabaseKey&& other) noexcept {
  if (this != &other) {
    wipe();
    hex = std::move(other.hex);
    bytes = std::move(other.bytes);
  }
  return *this;
}

DatabaseKey::~DatabaseKey() { wipe(); }

DatabaseKey DatabaseKey::fromBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    text.push_back(hex::lowerDigit(b >> 4));
    text.push_back(hex::lowerDigit(b));
  }
  return DatabaseKey(std::move(text), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

namespace {

// A piece of one or two characters as a signed base-16 number.
std::optional<int> pieceValue(std::string_view piece) {
  bool negative = false;
  // "+f" gives 15 and "-1" gives -1, which fromHex then skips; a sign alone gives nothing.
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  int value = 0;
  for (char c : piece) {
    auto d = hex::digitValue(c);
    if (!d) return std::nullopt;
    value = value * 16 + *d;
  }
  return negative ? -value : value;
}

}  // namespace

DatabaseKey DatabaseKey::fromHex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  // "abc" gives the bytes 0xab and 0x0c, while "zz12" gives only 0x12.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    auto value = pieceValue(text.substr(i, 2));
    if (value && *value >= 0 && *value <= 255) bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  return DatabaseKey(std::string(text), std::move(bytes));
}

}  // namespace coffer
