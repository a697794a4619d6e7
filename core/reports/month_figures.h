// The current month's figures of the overview: the category pace, the month
// so far, the money left until pay day and the overview details that gather
// them. Every amount is in the currency that was asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

// Spending of each expense category so far this month against the usual
// spending by the same day of the earlier months.
struct CategoryPace {
  struct Line {
    // With families, the family's top-level category.
    Uuid categoryID;
    std::string name;
    std::int64_t colorIndex = 0;
    // From the first of the month through today; at least one minor unit.
    Money spent;
    // Median over the counted earlier months; needs 3.
    Evidence<Money> usual;

    friend bool operator==(const Line&, const Line&) = default;
  };

  // Largest spending first.
  std::vector<Line> lines;
  YearMonth month;
  std::int64_t day = 1;
  CurrencyCodeSet unconvertible;

  friend bool operator==(const CategoryPace&, const CategoryPace&) = default;
};

struct MonthSoFar {
  // Net spending from the first of the month through today; may be negative.
  Money spent;
  YearMonth month;
  std::int64_t day = 1;
  std::int64_t daysInMonth = 31;
  // Medians over the counted earlier months, to the same day and whole.
  Evidence<Money> usualSoFar;
  Evidence<Money> usualMonth;
  CurrencyCodeSet unconvertible;

  friend bool operator==(const MonthSoFar&, const MonthSoFar&) = default;
};

struct UntilPayday {
  // Expected to be left the day before pay day; may be zero or negative.
  Money available;
  Money committedOut;
  // Today included; at least 1.
  std::int64_t days = 1;
  std::optional<CalendarDate> payday;
  // available ÷ days; none when available is below one minor unit.
  std::optional<Money> perDay;
  // Currencies of everyday accounts without a usable rate, left out of
  // the money held now.
  CurrencyCodeSet unconvertible;

  friend bool operator==(const UntilPayday&, const UntilPayday&) = default;
};

struct OverviewDetails {
  struct Flow {
    // Money received, positive.
    Money income;
    // Spending less refunds.
    Money expense;
    friend bool operator==(const Flow&, const Flow&) = default;
  };
  struct StaleReconciliation {
    Uuid accountID;
    // The latest statement date of the account's reconciliations.
    CalendarDate reconciledOn;
    friend bool operator==(const StaleReconciliation&, const StaleReconciliation&) = default;
  };

  CategoryPace pace;
  UntilPayday untilPayday;
  Flow flow;
  // At most three, largest positive net first.
  std::vector<MerchantSpend> topMerchants;
  std::optional<StaleReconciliation> staleReconciliation;
  CurrencyCodeSet unconvertible;

  friend bool operator==(const OverviewDetails&, const OverviewDetails&) = default;
};

}  // namespace coffer
