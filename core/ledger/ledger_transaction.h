// The unit of the double-entry ledger: one dated movement of money whose
// entries balance within each currency.
//
// The builders make the usual shapes (expense, income, transfer, refund,
// split expense) with the account side first; a transaction is edited as its
// category lines (TransactionPart) and put back together with fromParts or
// replacingParts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// One category line of a transaction: the category-side entry it stands for.
struct TransactionPart {
  Uuid id;
  Uuid accountID;
  Uuid categoryID;
  // Positive for spending, negative for money received.
  Money amount;

  nlohmann::json toJson() const;
  static TransactionPart fromJson(const nlohmann::json& j);

  friend bool operator==(const TransactionPart&, const TransactionPart&) = default;
};

struct LedgerTransaction {
  Uuid id;
  CalendarDate date;
  std::optional<Uuid> payeeID;
  std::optional<std::string> memo;
  TransactionStatus status = TransactionStatus::pending;
  std::vector<Entry> entries;
  std::optional<Uuid> refundsTransactionID;
  std::optional<CalendarDate> invoiceDate;
  // Hundredths of a percent, 0...9999.
  std::optional<std::int64_t> vatRate;

  // Throws the first failed check: LedgerError TooFewEntries, RefundsItself,
  // TaxError RateOutOfRange, LedgerError Unbalanced (lowest currency code
  // first). A per-currency sum beyond the int64 range is Unbalanced with the
  // residual saturated at the int64 limit of its sign.
  void validate() const;
  bool isValid() const;

  // Exactly two entries, neither with a category.
  bool isTransfer() const;
  bool isSplit() const;
  bool isRefund() const { return refundsTransactionID.has_value(); }
  CalendarDate invoiceDateOrDate() const { return invoiceDate.value_or(date); }
  // The sum of the account-side entries on the account; absent when there
  // are none, when they mix currencies, or when the sum leaves the int64 range.
  std::optional<Money> amountForAccount(const Uuid& accountID) const;
  // Distinct accounts of the account-side entries, in order of first appearance.
  std::vector<Uuid> accountIDs() const;
  bool touchesSeveralAccounts() const { return accountIDs().size() > 1; }

  // Builders: every entry gets a fresh identifier, amounts count by
  // magnitude, nothing is validated. An amount of INT64_MIN has no magnitude
  // and throws MoneyError AmountOutOfBounds.
  static LedgerTransaction expense(Uuid id, CalendarDate date, Uuid accountID, Uuid categoryID,
                                   const Money& amount, std::optional<Uuid> payeeID,
                                   std::optional<std::string> memo, TransactionStatus status);
  static LedgerTransaction income(Uuid id, CalendarDate date, Uuid accountID, Uuid categoryID,
                                  const Money& amount, std::optional<Uuid> payeeID,
                                  std::optional<std::string> memo, TransactionStatus status);
  // Throws LedgerError TransferToSameAccount when source and destination agree.
  static LedgerTransaction transfer(Uuid id, CalendarDate date, Uuid sourceAccountID,
                                    Uuid destinationAccountID, const Money& amount,
                                    std::optional<std::string> memo, TransactionStatus status);
  static LedgerTransaction refund(Uuid id, CalendarDate date, Uuid accountID, Uuid categoryID,
                                  const Money& amount, std::optional<Uuid> refundsTransactionID,
                                  std::optional<Uuid> payeeID, std::optional<std::string> memo,
                                  TransactionStatus status);
  // Parts are (category, amount); each keeps its own currency. Throws
  // LedgerError SplitDoesNotSumToTotal when the magnitudes of the parts do not
  // add up to the total's, and MoneyError AmountOutOfBounds when that sum
  // leaves the int64 range.
  static LedgerTransaction splitExpense(Uuid id, CalendarDate date, Uuid accountID,
                                        const Money& total,
                                        const std::vector<std::pair<Uuid, Money>>& parts,
                                        std::optional<Uuid> payeeID,
                                        std::optional<std::string> memo, TransactionStatus status);

  // The category lines, when every account side exactly balances the
  // category lines of its account and currency; absent otherwise.
  std::optional<std::vector<TransactionPart>> parts() const;
  // One account-side entry per (account, currency), followed by its lines.
  // Throws LedgerError AccountCurrencyMismatch, MoneyError AmountOutOfBounds
  // for a group beyond the int64 range, or whatever validation throws.
  static LedgerTransaction fromParts(Uuid id, CalendarDate date,
                                     const std::vector<TransactionPart>& parts,
                                     std::optional<Uuid> payeeID, std::optional<std::string> memo,
                                     TransactionStatus status,
                                     std::optional<Uuid> refundsTransactionID);
  // Rebuilt from new parts, keeping the header, the invoice date, the VAT
  // rate and the identifiers of account sides whose account and currency stay.
  [[nodiscard]] LedgerTransaction replacingParts(const std::vector<TransactionPart>& parts) const;

  nlohmann::json toJson() const;
  // Does not validate.
  static LedgerTransaction fromJson(const nlohmann::json& j);

  friend bool operator==(const LedgerTransaction&, const LedgerTransaction&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TransactionPart> {
  std::size_t operator()(const coffer::TransactionPart& p) const noexcept {
    return coffer::hashing::of(p.id, p.accountID, p.categoryID, p.amount);
  }
};

template <>
struct std::hash<coffer::LedgerTransaction> {
  std::size_t operator()(const coffer::LedgerTransaction& t) const noexcept {
    return coffer::hashing::of(t.id, t.date, t.payeeID, t.memo, t.status,
                               coffer::hashing::ofRange(t.entries), t.refundsTransactionID,
                               t.invoiceDate, t.vatRate);
  }
};
