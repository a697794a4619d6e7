// The balanced transaction built from a draft, and a saved transaction read
// back into one.
#include <set>

#include "app/drafts/draft_values.h"
#include "core/ledger/ledger_error.h"
#include "core/ledger/tax_error.h"
#include "core/money/amount_text.h"
#include "core/support/blank_text.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "core/taxes/tax.h"

namespace coffer {

namespace {

// The text of a count summed in 128 bits; empty beyond the int64 range.
std::string wideAmountText(__int128 units, const CurrencyCode& currency,
                           std::string_view localeID) {
  // The range is tested before the cast, which would otherwise change the value of a wider number.
  if (!fitsInt64(units)) return {};
  return draftAmountText(Money(static_cast<std::int64_t>(units), currency), localeID);
}

}  // namespace

// Blank text means no rate, which differs from a rate of 0. Text that cannot be read and values
// outside 0 to 9999 throw the same error: 9999 passes, 10000 and -1 do not.
std::optional<std::int64_t> DraftValues::parsedVatRate(char vatSeparator) const {
  const std::string_view text = text::trimmedBlanks(vatText);
  if (text.empty()) return std::nullopt;
  const std::optional<std::int64_t> rate = parsePercentage(text, vatSeparator);
  if (!rate || *rate < 0 || *rate > 9999) throw TaxError(TaxError::RateOutOfRange{});
  return rate;
}

// Uses the draft's id for a new transaction, and the original as the starting point when an edited
// one is not a transfer. Incomplete input is reported by throwing, so a returned transaction has
// its accounts or parts.
LedgerTransaction DraftValues::makeTransaction(const std::optional<Uuid>& payeeID,
                                               char vatSeparator) const {
  const Money amount = parsingMoney(amountText, currency, std::nullopt, true);
  std::optional<std::string> trimmedMemo;
  // A memo that is empty after trimming is stored as no memo, not as an empty string.
  if (const std::string_view kept = text::trimmed(memo); !kept.empty())
    trimmedMemo = std::string(kept);

  if (shape == DraftShape::transfer) {
    // Both accounts are dereferenced below, so either one missing ends here. Transfers return
    // before the VAT text is parsed, so leftover text in that field cannot make them fail.
    if (!accountID || !destinationAccountID) throw LedgerError(LedgerError::TooFewEntries{1});
    return LedgerTransaction::transfer(id, date, *accountID, *destinationAccountID, amount,
                                       trimmedMemo, status);
  }

  const std::vector<TransactionPart> made = transactionParts(amount);
  if (made.empty()) throw LedgerError(LedgerError::TooFewEntries{1});
  // The draft may still hold a refund link after its shape was changed; only income carries it
  // into the transaction.
  const std::optional<Uuid> refund =
      shape == DraftShape::income ? refundsTransactionID : std::nullopt;
  const std::optional<std::int64_t> vat = parsedVatRate(vatSeparator);
  if (!original) {
    LedgerTransaction t =
        LedgerTransaction::fromParts(id, date, made, payeeID, trimmedMemo, status, refund);
    t.invoiceDate = invoiceDate;
    t.vatRate = vat;
    return t;
  }
  // Starting from a copy carries over whatever the draft does not set. The parts are replaced
  // last, on the copy that already has the new values.
  LedgerTransaction edited = *original;
  edited.date = date;
  edited.payeeID = payeeID;
  edited.memo = trimmedMemo;
  edited.status = status;
  edited.refundsTransactionID = refund;
  edited.invoiceDate = invoiceDate;
  edited.vatRate = vat;
  return edited.replacingParts(made);
}

// All or nothing: a single part in another currency gives no parts at all, since a draft has one
// currency for all its amounts.
std::optional<std::vector<TransactionPart>> partsInCurrency(const LedgerTransaction& transaction,
                                                            const CurrencyCode& currency) {
  std::optional<std::vector<TransactionPart>> parts = transaction.parts();
  if (!parts) return std::nullopt;
  for (const TransactionPart& part : *parts) {
    if (part.amount.currency != currency) return std::nullopt;
  }
  return parts;
}

bool isTransferInCurrency(const LedgerTransaction& transaction, const CurrencyCode& currency) {
  if (!transaction.isTransfer()) return false;
  for (const Entry& entry : transaction.entries) {
    if (entry.amount.currency != currency) return false;
  }
  return true;
}

// Fills the fields common to every shape first, then leaves by one of four ways: transfer, no
// usable parts, one part, or split.
DraftValues editingDraftValues(const LedgerTransaction& transaction,
                               const std::optional<std::string>& payeeName,
                               const CurrencyCode& currency, std::string_view localeID,
                               char vatSeparator) {
  DraftValues d(transaction.date, currency, std::nullopt);
  d.id = transaction.id;
  d.isEditing = true;
  d.original = transaction;
  d.memo = transaction.memo.value_or(std::string());
  d.payeeText = payeeName.value_or(std::string());
  d.status = transaction.status;
  d.refundsTransactionID = transaction.refundsTransactionID;
  d.invoiceDate = transaction.invoiceDate;
  if (transaction.vatRate) d.vatText = formatPercentage(*transaction.vatRate, vatSeparator);

  const std::optional<std::vector<TransactionPart>> parts = partsInCurrency(transaction, currency);
  // Set before the shape is worked out, so even a draft marked this way gets the accounts that can
  // be found below.
  d.isUnrepresentable = !parts && !isTransferInCurrency(transaction, currency);

  if (transaction.isTransfer()) {
    d.shape = DraftShape::transfer;
    for (const Entry& leg : transaction.entries) {
      // The first negative leg is the source and the first positive one the destination. The
      // amount comes from the positive leg, so legs of -5000 and 5000 give the text of 5000
      // without a sign.
      if (!d.accountID && leg.amount.minorUnits < 0) d.accountID = leg.accountID;
      if (!d.destinationAccountID && leg.amount.minorUnits > 0) {
        d.destinationAccountID = leg.accountID;
        d.amountText = plainAmountText(leg.amount, localeID);
      }
    }
    return d;
  }
  // Not a transfer and without usable parts, so the draft is already marked unrepresentable; it
  // takes just the first entry's account, if there is one.
  if (!parts) {
    if (!transaction.entries.empty()) d.accountID = transaction.entries.front().accountID;
    return d;
  }

  const TransactionPart& first = parts->front();
  // Summed in 128 bits because parts that each fit 64 bits can exceed them together.
  __int128 total = 0;
  for (const TransactionPart& part : *parts) total += part.amount.minorUnits;
  // The sign of the sum decides, not that of any single part; a sum of zero counts as an expense.
  // Parts of -3000 and 500 sum to -2500: income, with the amount shown as 2500.
  const bool income = total < 0;
  d.shape = income ? DraftShape::income : DraftShape::expense;
  d.accountID = first.accountID;
  d.singlePartID = first.id;
  // The set counts distinct accounts, so several parts on one account do not count as splitting
  // accounts.
  std::set<Uuid> accounts;
  for (const TransactionPart& part : *parts) accounts.insert(part.accountID);
  d.splitsAccounts = accounts.size() > 1;
  const __int128 magnitude = total < 0 ? -total : total;
  d.amountText = wideAmountText(magnitude, currency, localeID);

  if (parts->size() == 1) {
    d.categoryID = first.categoryID;
    return d;
  }
  d.isSplit = true;
  d.parts.clear();
  d.parts.reserve(parts->size());
  for (const TransactionPart& part : *parts) {
    // Income parts are turned round to match the positive amount: the -3000 and 500 above become
    // 3000 and -500. Widening before the negation keeps the smallest 64-bit value from
    // overflowing; its text comes out empty.
    const __int128 units = income ? -static_cast<__int128>(part.amount.minorUnits)
                                  : static_cast<__int128>(part.amount.minorUnits);
    d.parts.push_back({part.id,
                       d.splitsAccounts ? std::optional<Uuid>(part.accountID) : std::nullopt,
                       part.categoryID, wideAmountText(units, currency, localeID)});
  }
  return d;
}

}  // namespace coffer
