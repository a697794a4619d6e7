// One receipt line found by a word search.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct ReceiptLineHit {
  Uuid lineID;
  Uuid transactionID;
  // The line's text as read from the receipt.
  std::string rawText;
  std::optional<Uuid> productID;
  Money lineTotal;

  friend bool operator==(const ReceiptLineHit&, const ReceiptLineHit&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::ReceiptLineHit> {
  std::size_t operator()(const coffer::ReceiptLineHit& h) const noexcept {
    return coffer::hashing::of(h.lineID, h.transactionID, h.rawText, h.productID, h.lineTotal);
  }
};
