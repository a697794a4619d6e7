/*
 * Compares a reading with its transaction once, in the constructor, and keeps the differences as
 * an offer, from which change builds the new values. Entries with a category feed the category
 * count and the income test; those without one are the account legs that paidBy examines.
 */
#include "core/receipts/invoice_offer.h"

#include <limits>
#include <set>

namespace coffer {

namespace {

// The magnitude of an amount; the most negative one stops at the largest.
std::int64_t magnitude(std::int64_t minorUnits) {
  // Negating this value would overflow, because int64_t has no positive counterpart for it.
  if (minorUnits == std::numeric_limits<std::int64_t>::min())
    return std::numeric_limits<std::int64_t>::max();
  return minorUnits < 0 ? -minorUnits : minorUnits;
}

}  // namespace

std::optional<Money> InvoiceOffer::paidBy(const LedgerTransaction& transaction) {
  const Entry* largest = nullptr;
  for (const Entry& entry : transaction.entries) {
    if (entry.categoryID) continue;
    // Comparing with the largest leg is enough, as all legs accepted so far share its currency.
    if (largest && entry.amount.currency != largest->amount.currency) return std::nullopt;
    if (!largest || magnitude(entry.amount.minorUnits) > magnitude(largest->amount.minorUnits))
      largest = &entry;
  }
  if (!largest) return std::nullopt;
  return Money(magnitude(largest->amount.minorUnits), largest->amount.currency);
}

InvoiceOffer::InvoiceOffer(const InvoiceReading& reading, const LedgerTransaction& transaction)
    : reading(reading) {
  // An invoice dated like the transaction itself is not offered, even when no invoice date is set.
  if (reading.date && *reading.date != transaction.date &&
      transaction.invoiceDate != reading.date) {
    date = reading.date;
    replacesDate = transaction.invoiceDate;
  }
  if (reading.vatRate && transaction.vatRate != reading.vatRate) {
    vatRate = reading.vatRate;
    replacesVAT = transaction.vatRate;
  }

  std::set<Uuid> categories;
  // Wider than the amounts, so that adding many 64-bit values does not overflow.
  __int128 categorySum = 0;
  for (const Entry& entry : transaction.entries) {
    if (!entry.categoryID) continue;
    categories.insert(*entry.categoryID);
    categorySum += entry.amount.minorUnits;
  }
  takesDateByDefault = !transaction.invoiceDate;
  // The set counts a category once, so two entries in the same category still allow the default.
  takesVATByDefault = !transaction.vatRate && categories.size() <= 1;

  paid = paidBy(transaction);
  totalDiffers = reading.total && paid && !reading.printsOtherCurrency &&
                 reading.total->currency == paid->currency &&
                 magnitude(reading.total->minorUnits) != paid->minorUnits;
  // Category entries sum above zero for an expense and below for an income; a sum of 0, as without
  // such entries, keeps the suggestion.
  if (categorySum >= 0) suggestedTitle = reading.issuer;
}

std::optional<InvoiceOffer::Change> InvoiceOffer::change(
    bool takesDate, bool takesVAT, const LedgerTransaction& transaction) const {
  // A part that is not ticked, or was never offered, keeps the transaction's present value.
  Change next{takesDate && date ? date : transaction.invoiceDate,
              takesVAT && vatRate ? vatRate : transaction.vatRate};
  if (next.invoiceDate == transaction.invoiceDate && next.vatRate == transaction.vatRate)
    return std::nullopt;
  return next;
}

}  // namespace coffer
