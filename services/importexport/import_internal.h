// Helpers shared by the statement planners.
#pragma once

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/support/uuid.h"

namespace coffer::detail {

// Fresh version-4 identifiers like Uuid::random, read from the secure
// random source a batch at a time: one system call per 1,024 identifiers
// instead of one each, which a plan of many rows otherwise spends most of
// its time on.
class FreshIdentifiers {
 public:
  Uuid next() {
    if (used_ == kBatch) refill();
    Uuid id;
    for (std::size_t i = 0; i < 16; ++i) id.bytes[i] = buffer_[used_ * 16 + i];
    ++used_;
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return id;
  }

 private:
  static constexpr std::size_t kBatch = 1024;

  void refill() {
    std::size_t filled = 0;
    while (filled < buffer_.size()) {
      ssize_t n = getrandom(buffer_.data() + filled, buffer_.size() - filled, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("secure random source unavailable");
      }
      filled += static_cast<std::size_t>(n);
    }
    used_ = 0;
  }

  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kBatch * 16);
  std::size_t used_ = kBatch;
};

}  // namespace coffer::detail
