// The printed lines of a receipt stored with a transaction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money.h"
#include "core/product.h"
#include "core/uuid.h"

namespace coffer {

// A bought article, or a line that corrects the sum of the articles.
enum class ReceiptLineKind { product, adjustment };

inline constexpr std::array<ReceiptLineKind, 2> receiptLineKindAllCases = {
    ReceiptLineKind::product, ReceiptLineKind::adjustment};

inline std::string_view toText(ReceiptLineKind kind) {
  return kind == ReceiptLineKind::product ? "product" : "adjustment";
}

// Exact texts only, letter case included.
inline std::optional<ReceiptLineKind> receiptLineKindFromText(std::string_view text) {
  for (ReceiptLineKind kind : receiptLineKindAllCases)
    if (toText(kind) == text) return kind;
  return std::nullopt;
}

struct ReceiptLineItem {
  Uuid id;
  Uuid transactionID;
  std::optional<Uuid> receiptID;
  std::optional<Uuid> productID;
  Uuid categoryID;
  std::string rawText;
  // Thousandths of `quantityUnit`, or of one piece without a unit.
  std::int64_t quantityMilli = 0;
  std::optional<PackageUnit> quantityUnit;
  std::optional<Money> unitPrice;
  Money lineTotal;
  ReceiptLineKind kind = ReceiptLineKind::product;

  friend bool operator==(const ReceiptLineItem&, const ReceiptLineItem&) = default;
};

}  // namespace coffer
