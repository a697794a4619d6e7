// The terms of debt accounts (table debtTerms, one row per account), what a
// debt account owes, and a month's payment recorded as ledger transactions:
// the interest as an expense on the debt account and the payment as a
// transfer from the paying account; and the day-by-day spending of the
// overview that is read beside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/ledger/ledger_flow.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlDebtRepository {
 public:
  explicit SqlDebtRepository(AppDatabase database) : database(std::move(database)) {}

  // Every stored row, in the table's order (fetchTerms).
  std::vector<DebtTerms> allTerms();
  // Validated first (the first DebtError of DebtTerms::validationError). In
  // one write: the account must exist (CofferDBError UnknownAccount), be a
  // liability (DebtError NotADebt) and hold the payment's currency (DebtError
  // CurrencyMismatch). Replaces the account's terms, keeping the first
  // createdAt.
  void saveTerms(const DebtTerms& terms);
  // Removing terms that are not there is no error.
  void deleteTerms(const Uuid& accountID);
  // For each account with terms, the months from that of `since` on in
  // which a live transaction brought money into it without a category: a
  // payment, however it was recorded. A date that does not read is passed
  // over.
  DebtPaidMonths paidMonths(const CalendarDate& since);
  // The interest and principal of the next payment; none without terms or
  // when nothing is owed.
  std::optional<DebtTerms::PaymentSplit> nextPayment(const Uuid& accountID);
  // In one write, checked before anything is stored: the debt's terms
  // (NotADebt), the payer (PayerInvalid: the debt itself, missing, or in
  // another currency), something owed (PaymentNotPositive), the amounts'
  // currency and a negative interest (CurrencyMismatch), an interest below
  // the total (PaymentBelowInterest) and an interest category when interest
  // is due (NoInterestCategory). A missing interest or total takes the next
  // payment's. Stores the interest expense (when above zero) and then the
  // transfer, both pending, and returns them in that order. Given ids
  // (expense, transfer), the same payment written again replaces itself.
  struct PaymentIDs {
    Uuid expense;
    Uuid transfer;
  };
  std::vector<LedgerTransaction> recordPayment(
      const Uuid& debtAccountID, const Uuid& payingAccountID, const std::optional<Money>& interest,
      const std::optional<Money>& total, const CalendarDate& day,
      const std::optional<std::string>& memo, const std::optional<PaymentIDs>& ids = std::nullopt);

  // Inside the caller's access. Rows whose accountId is not a UUID are
  // skipped; an interest category that is not a UUID reads as none.
  static std::vector<DebtTerms> fetchTerms(Connection& db);
  // From an account's stored type text: "creditCard" and "loan" of the
  // built-in texts; any other text is a custom type whose row says
  // (no row: false).
  static bool isLiability(Connection& db, std::string_view typeText);
  // The negated balance of the account's entries without category in live
  // transactions, opening balance included; zero without an account row.
  static Money owedAmount(Connection& db, const Uuid& accountID, const CurrencyCode& currency);

  // What was spent in expense categories on each day from `first` through
  // `last`, every day present (zero when nothing was spent), in `base`.
  // Refunds in an expense category lower their day; transfers, income and
  // uncategorised entries never count; transactions in the trash neither.
  // Amounts of a currency without a usable rate on their day are left out
  // and the currency reported. Empty when `first` is after `last`. Throws
  // CofferDBError CorruptRow for an unreadable date of a foreign-currency
  // row, and MoneyError AmountOutOfBounds when a day's sum leaves the 64-bit
  // range.
  AggregateOutcome<std::vector<DaySpend>> dailySpending(const CurrencyCode& base,
                                                        const CalendarDate& first,
                                                        const CalendarDate& last);

 private:
  AppDatabase database;
};

}  // namespace coffer
