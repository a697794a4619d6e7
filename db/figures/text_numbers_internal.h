#pragma once

// Texts looked up many times, each by the number it was given: a table
// open to probing whose slots hold each text's hash and number, so that a
// look-up reads a text only when the hashes agree, with no allocation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace coffer::detail {

class TextNumbers {
 public:
  TextNumbers() = default;
  // Text i is number i; the texts must outlive the table. A text met again
  // keeps its first number.
  explicit TextNumbers(std::vector<std::string_view> texts) : texts_(std::move(texts)) {
    std::size_t size = 16;
    while (size < 2 * texts_.size()) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, Slot{});
    for (std::size_t number = 0; number < texts_.size(); ++number) {
      const std::uint64_t hash = hashOf(texts_[number]);
      std::size_t at = hash & mask_;
      bool known = false;
      for (; slots_[at].number != kEmpty; at = (at + 1) & mask_)
        if (slots_[at].hash == hash && texts_[slots_[at].number] == texts_[number]) {
          known = true;
          break;
        }
      if (!known) slots_[at] = {hash, static_cast<std::uint32_t>(number)};
    }
  }

  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint64_t hash = hashOf(text);
    for (std::size_t at = hash & mask_; slots_[at].number != kEmpty; at = (at + 1) & mask_)
      if (slots_[at].hash == hash && texts_[slots_[at].number] == text) return slots_[at].number;
    return std::nullopt;
  }

  // The number of `text` and whether it was new; a new text takes the next
  // number and must then outlive the table.
  std::pair<std::uint32_t, bool> insert(std::string_view text) {
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    const std::uint64_t hash = hashOf(text);
    std::size_t at = hash & mask_;
    for (; slots_[at].number != kEmpty; at = (at + 1) & mask_)
      if (slots_[at].hash == hash && texts_[slots_[at].number] == text)
        return {slots_[at].number, false};
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    slots_[at] = {hash, number};
    return {number, true};
  }

  void clear() {
    texts_.clear();
    slots_.clear();
    mask_ = 0;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xffffffff;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t number = kEmpty;
  };

  // Mixes the text's first, middle and last eight bytes and its length.
  static std::uint64_t hashOf(std::string_view text) {
    auto eight = [&](std::size_t from) {
      std::uint64_t value = 0;
      // A whole word in one load; the byte order only has to be the same
      // for every text.
      if (from + 8 <= text.size()) {
        std::memcpy(&value, text.data() + from, 8);
        return value;
      }
      for (std::size_t i = from; i < from + 8 && i < text.size(); ++i)
        value = value << 8 | static_cast<unsigned char>(text[i]);
      return value;
    };
    const std::size_t n = text.size();
    std::uint64_t h = eight(0) ^ (eight(n / 2) * 0x9e3779b97f4a7c15ull) ^
                      (eight(n > 8 ? n - 8 : 0) * 0xc2b2ae3d27d4eb4full) ^ n;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
  }

  // Twice the slots, each entry where its hash now points.
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = std::max<std::size_t>(16, 2 * old.size());
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const Slot& slot : old) {
      if (slot.number == kEmpty) continue;
      std::size_t at = slot.hash & mask_;
      while (slots_[at].number != kEmpty) at = (at + 1) & mask_;
      slots_[at] = slot;
    }
  }

  std::vector<std::string_view> texts_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace coffer::detail
