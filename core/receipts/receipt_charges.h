// Charges printed between a receipt's subtotal and its total (a service
// charge with its percentage, a tax) that make the item lines reach the total,
// or the discounts printed below the subtotal that bring them down to it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_rows.h"

namespace coffer::ReceiptScanner {

// One adjustment line per chosen charge, in row order (a discount's amount
// negative); empty when the items already make the total or no charge (or set
// of all charges) closes a gap.
std::vector<ReceiptLineCandidate> chargesAfterSubtotal(const std::vector<ReceiptRows::Row>& rows,
                                                       std::optional<std::int64_t> subtotalPosition,
                                                       std::int64_t itemsSumMinor,
                                                       const std::optional<Money>& total,
                                                       const CurrencyCode& currency);

}  // namespace coffer::ReceiptScanner
