// What the transaction detail works out from one saved transaction, without
// a window: the money each account and each category moved, the amount the
// page is headed with, the currency and totals of its receipt items and the
// quantity text of a line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"

namespace coffer {

// The category side of one entry: its amount with the sign the account sees
// (spending negative, income positive).
struct CategoryMovement {
  Uuid entryID;
  Uuid id;
  Uuid accountID;
  Money amount;
  friend bool operator==(const CategoryMovement&, const CategoryMovement&) = default;
};

struct TransactionDetailValues {
  TransactionDetailValues() = delete;

  // One per entry with a category, in entry order; none without a
  // transaction.
  static std::vector<CategoryMovement> categoryMovements(
      const std::optional<LedgerTransaction>& transaction);
  // Per account of the entries without a category, in order of first
  // appearance, what the transaction moves on it; an account whose entries
  // mix currencies is left out.
  static std::vector<std::pair<Uuid, Money>> accountMovements(
      const std::optional<LedgerTransaction>& transaction);
  // The sum of the category movements; the row's amount without any or when
  // they mix currencies.
  static Money headerAmount(const std::vector<CategoryMovement>& movements, const Money& rowAmount);
  // The currency of the first entry's amount, else of the seed's amount.
  static CurrencyCode itemsCurrency(const std::optional<LedgerTransaction>& transaction,
                                    const Money& seedAmount);
  // The lines' totals, one sum per currency: `currency` first (even at zero
  // when lines exist), then the others in order of first appearance. Empty
  // without lines.
  static std::vector<Money> itemsTotals(const std::vector<ReceiptLineItem>& lines,
                                        const CurrencyCode& currency);
  // The quantity ("x2", "1.5 kg"), followed for a measured line by " · " and
  // its price per kilogram or litre ("3.20 €/kg"); the quantity alone when
  // the price cannot be worked out. `hidesAmounts` hides the price.
  static std::string lineQuantityText(const ReceiptLineItem& line, bool hidesAmounts);
};

}  // namespace coffer
