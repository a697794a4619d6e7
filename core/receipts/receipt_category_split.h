// A receipt's lines spread over the transaction's categories: per category
// the sum of its lines, with the difference to what was paid put on one main
// category, so the category side always adds up to the transaction's amount.
#pragma once

#include <optional>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"

namespace coffer::ReceiptCategorySplit {

struct Part {
  Uuid categoryID;
  Money amount;

  friend bool operator==(const Part&, const Part&) = default;
};

// The parts summed per category (their currencies are not looked at), the
// total's remainder added to the main category (the first one seen when none
// is given), the main category first and then the others in order of first
// appearance, categories whose sum is 0 left out; amounts in the total's
// currency. Empty without parts and without a main category. A sum beyond
// the int64 range stops at its ends.
std::vector<Part> split(const std::vector<Part>& parts, const Money& total,
                        const std::optional<Uuid>& mainCategory);

// The transaction with its category entries replaced by the split of the
// lines over what the category entries add up to, the first category entry's
// category as the main one; entries without a category stay first and
// unchanged, a surviving category keeps the identifier of its first entry,
// a new one gets a fresh identifier, every other field is unchanged.
// Nothing when the transaction has no category entry, there are no lines,
// the category entries lie on several accounts or currencies, a line is in
// another currency, a sum leaves the int64 range, or the split is empty.
std::optional<LedgerTransaction> apply(const LedgerTransaction& transaction,
                                       const std::vector<ReceiptLineItem>& lines);

}  // namespace coffer::ReceiptCategorySplit
