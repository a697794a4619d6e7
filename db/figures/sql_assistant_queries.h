// The rows the assistant needs that no grouped statistic gives: the movements
// behind a filter, the adjustment lines of receipts, the quantities of
// products bought, accounts' balances on a day and a few counts of the
// ledger. Every amount comes back in the one currency the caller asks for;
// an amount without a usable rate is left out and its currency reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/search/transaction_filter.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/figures/sql_grouping_repository.h"

namespace coffer {

// One transaction: its categorised entries outside valuation categories.
struct MovementFigure {
  Uuid id;
  CalendarDate date;
  std::optional<Uuid> payeeID;
  std::optional<std::string> payeeName;
  Money amount{0, CurrencyCode("")};

  friend bool operator==(const MovementFigure&, const MovementFigure&) = default;
};

// One adjustment line of a receipt, dated by its transaction.
struct AdjustmentFigure {
  CalendarDate date;
  std::string rawText;
  Money amount{0, CurrencyCode("")};

  friend bool operator==(const AdjustmentFigure&, const AdjustmentFigure&) = default;
};

// One product bought in one unit; no unit means a count of pieces.
struct QuantityFigure {
  Uuid productID;
  std::string name;
  std::optional<PackageUnit> unit;
  // Thousandths of the unit.
  std::int64_t quantityMilli = 0;
  // How many receipt lines were added up.
  std::int64_t lines = 0;
  Money spent{0, CurrencyCode("")};

  friend bool operator==(const QuantityFigure&, const QuantityFigure&) = default;
};

// The first few movements in one order, and how many there are in all.
struct LargestMovements {
  std::vector<MovementFigure> largest;
  std::int64_t n = 0;

  friend bool operator==(const LargestMovements&, const LargestMovements&) = default;
};

struct LedgerCounts {
  std::optional<CalendarDate> firstDate;
  std::int64_t movements = 0;
  // One-account movements none of whose entries carries a category.
  std::int64_t uncategorized = 0;

  friend bool operator==(const LedgerCounts&, const LedgerCounts&) = default;
};

class SqlAssistantQueries final {
 public:
  // How quantity figures are grouped.
  struct Key {
    // The product's id text as stored.
    std::string product;
    std::optional<PackageUnit> unit;

    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit SqlAssistantQueries(AppDatabase database) : database_(std::move(database)) {}

  // The transactions that `filter` selects, by date then id, each with the
  // sum of its categorised entries outside valuation categories (spending
  // positive, income negative) in `currency`. A transaction whose every part
  // lacks a rate gives no figure. Throws CofferDBError
  // CorruptRow("ledgerTransaction", id, "date") for an unreadable date.
  AggregateOutcome<std::vector<MovementFigure>> movements(const TransactionFilter& filter,
                                                          const CalendarDate& today,
                                                          const CurrencyCode& currency);
  // For a filter of the expense or refund flows and dates alone: the first `top` of
  // movements() by amount (largest first when `descending`, else smallest
  // first), then the later date, then the id text, with `n` counting them
  // all; the kept movements give them by their totals. Nothing for another
  // filter, or when the kept movements cannot stand in. Throws as
  // movements() does.
  std::optional<AggregateOutcome<LargestMovements>> largestExpenses(const TransactionFilter& filter,
                                                                    const CalendarDate& today,
                                                                    const CurrencyCode& currency,
                                                                    bool descending,
                                                                    std::int64_t top);
  // The adjustment lines of the transactions `filter` selects, the line
  // clauses applying to each line itself, by date; a row with an unreadable
  // date is skipped.
  AggregateOutcome<std::vector<AdjustmentFigure>> adjustments(const TransactionFilter& filter,
                                                              const CalendarDate& today,
                                                              const CurrencyCode& currency);
  // Product lines grouped by product and unit, by amount spent (largest
  // first), then name. A line stored without a known unit counts as
  // kilograms when its quantity is fractional, else as pieces.
  AggregateOutcome<std::vector<QuantityFigure>> quantities(const TransactionFilter& filter,
                                                           const CalendarDate& today,
                                                           const CurrencyCode& currency);
  // The account's balance at the end of `date` in its own currency: its live
  // account-side entries up to that day, plus the opening balance from the
  // opening date on. Nothing when no account row (live or deleted) has the id.
  std::optional<Money> accountBalance(const Uuid& accountID, const CalendarDate& date);
  // accountBalance of each of `accountIDs`, in their order, in one read
  // whose cost hardly grows with the number of accounts. Throws MoneyError
  // AmountOutOfBounds when a balance leaves the int64 range.
  std::vector<std::optional<Money>> accountBalances(const std::vector<Uuid>& accountIDs,
                                                    const CalendarDate& date);
  // The spans observationSpans gives an all-time lines query by product,
  // less that of the lines without a known product, from the kept sums of
  // each product's lines; nothing where they cannot give the same answer.
  std::optional<AggregateOutcome<std::vector<ObservationSpan>>> keptProductSpans(
      const GroupedQuery& query);
  LedgerCounts ledgerCounts();
  // The date of the earliest live movement, as ledgerCounts gives it,
  // without the counts.
  std::optional<CalendarDate> firstMovementDate();

 private:
  // quantities() read line by line in date order.
  AggregateOutcome<std::vector<QuantityFigure>> orderedQuantities(const TransactionFilter& filter,
                                                                  const CalendarDate& today,
                                                                  const CurrencyCode& currency);

  AppDatabase database_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::MovementFigure> {
  std::size_t operator()(const coffer::MovementFigure& f) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(f.id);
    mix(h, of(f.date));
    mix(h, of(f.payeeID));
    mix(h, of(f.payeeName));
    mix(h, of(f.amount));
    return h;
  }
};

template <>
struct std::hash<coffer::AdjustmentFigure> {
  std::size_t operator()(const coffer::AdjustmentFigure& f) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(f.date);
    mix(h, of(f.rawText));
    mix(h, of(f.amount));
    return h;
  }
};

template <>
struct std::hash<coffer::QuantityFigure> {
  std::size_t operator()(const coffer::QuantityFigure& f) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(f.productID);
    mix(h, of(f.name));
    mix(h, of(f.unit));
    mix(h, of(f.quantityMilli));
    mix(h, of(f.lines));
    mix(h, of(f.spent));
    return h;
  }
};

template <>
struct std::hash<coffer::LedgerCounts> {
  std::size_t operator()(const coffer::LedgerCounts& c) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(c.firstDate);
    mix(h, of(c.movements));
    mix(h, of(c.uncategorized));
    return h;
  }
};

template <>
struct std::hash<coffer::SqlAssistantQueries::Key> {
  std::size_t operator()(const coffer::SqlAssistantQueries::Key& k) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(k.product);
    mix(h, of(k.unit));
    return h;
  }
};
