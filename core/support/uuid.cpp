/*
 * Makes, parses and writes 16-byte ids. Both makers fill an id with kernel randomness and then
 * stamp the version and variant bits over it; the time-ordered one also replaces the leading bytes
 * with a millisecond and a sequence drawn from process-wide state behind a mutex. The JSON and
 * canonical-text functions go through the same parser and writer, so lower-case input comes back
 * in upper case.
 */
#include "core/support/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "core/support/hex.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Each byte's two hex digits in the 36-character text.
constexpr std::array<std::uint8_t, 16> kDigitPairs = {0,  2,  4,  6,  9,  11, 14, 16,
                                                      19, 21, 24, 26, 28, 30, 32, 34};

// The value of every hex digit in either case; 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  // A real digit leaves the upper four bits zero, so this fill lets the parser recognise a bad
  // character by those bits alone.
  values.fill(0xFF);
  for (int c = 0; c < 256; ++c)
    if (std::optional<int> value = hex::digitValue(static_cast<char>(c)))
      values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(*value);
  return values;
}();

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop resumes
// at the first unfilled byte. Any other error throws, and no half-random id gets out.
void fillRandom(std::array<std::uint8_t, 16>& bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("secure random source unavailable");
    }
    filled += static_cast<std::size_t>(n);
  }
}

// The millisecond and sequence of the last time-ordered id made here.
std::mutex lastOrderedMutex;
// Read and written as a pair, only under the mutex above; the order they keep lasts as long as the
// process.
std::uint64_t lastMillisecond = 0;
unsigned lastSequence = 0;

}  // namespace

Uuid Uuid::random() {
  Uuid id;
  fillRandom(id.bytes);
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

Uuid Uuid::timeOrdered() {
  Uuid id;
  fillRandom(id.bytes);
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  std::uint64_t millisecond = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
  unsigned sequence = 0;
  {
    std::lock_guard lock(lastOrderedMutex);
    if (millisecond > lastMillisecond) {
      // A new millisecond starts its 12-bit sequence at a random value in
      // the lower half, leaving the upper half to count in.
      sequence = (static_cast<unsigned>(id.bytes[6] & 0x07) << 8) | id.bytes[7];
    } else {
      // The same millisecond, or the clock stepped back: count on.
      millisecond = lastMillisecond;
      sequence = lastSequence + 1;
      // Twelve bits are used up, so the id borrows the next millisecond: after 1000 with sequence
      // 0xFFF comes 1001 with 0. Until the clock passes 1001, later calls keep counting from
      // there.
      if (sequence > 0x0FFF) {
        ++millisecond;
        sequence = 0;
      }
    }
    lastMillisecond = millisecond;
    lastSequence = sequence;
  }
  // Most significant byte first, so that comparing bytes compares times.
  for (std::size_t i = 0; i < 6; ++i)
    id.bytes[i] = static_cast<std::uint8_t>(millisecond >> (40 - 8 * i));
  id.bytes[6] = static_cast<std::uint8_t>(0x70 | (sequence >> 8));  // version 7
  id.bytes[7] = static_cast<std::uint8_t>(sequence);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  Uuid id;
  unsigned bad = 0;
  for (std::size_t byte = 0; byte < kDigitPairs.size(); ++byte) {
    const std::size_t at = kDigitPairs[byte];
    const unsigned hi = kHexValues[static_cast<unsigned char>(text[at])];
    const unsigned lo = kHexValues[static_cast<unsigned char>(text[at + 1])];
    // Errors are gathered here and tested once after the loop: one 0xFF sets the upper bits of
    // `bad` for good, while digits never touch them. The length check above keeps the highest
    // index, 35, in range.
    bad |= hi | lo;
    id.bytes[byte] = static_cast<std::uint8_t>((hi << 4) | (lo & 0x0F));
  }
  if (bad & 0xF0) return std::nullopt;
  return id;
}

std::string Uuid::uuidString() const {
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(hex::upperDigit(bytes[i] >> 4));
    text.push_back(hex::upperDigit(bytes[i]));
  }
  return text;
}

std::string canonicalUuidText(std::string_view text) {
  const auto id = Uuid::parse(text);
  return id ? id->uuidString() : std::string(text);
}

nlohmann::json Uuid::toJson() const { return uuidString(); }

Uuid Uuid::fromJson(const nlohmann::json& j) {
  auto parsed = parse(json::decodeString(j));
  if (!parsed) throw DecodingError("not a UUID");
  return *parsed;
}

}  // namespace coffer
