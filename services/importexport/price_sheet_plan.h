// Security prices read from a pasted or opened price sheet.
//
// A sheet is either a table with a header line (a column of prices and one
// that names the security) or free lines such as "Global Fund 2024-05-31
// 12,345 EUR". The plan holds one row per price that can be attached to a
// ledger security and date, and one skipped line, with its first problem, for
// every line that cannot. Reading never fails and writes nothing.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/investments/investment.h"
#include "core/investments/quantity.h"
#include "core/money/currency_code.h"

namespace coffer {

struct PriceSheetPlan {
  struct Row {
    int line;  // the line number shown to the user
    Security security;
    CalendarDate date;
    UnitPrice price;  // in the security's currency
    friend bool operator==(const Row&, const Row&) = default;
  };

  struct Problem {
    // The line states a currency (`found`) other than the security's.
    struct OtherCurrency {
      CurrencyCode expected, found;
      bool operator==(const OtherCurrency&) const = default;
    };
    struct UnknownSecurity {
      bool operator==(const UnknownSecurity&) const = default;
    };
    // Missing, unreadable, zero or negative.
    struct NoPrice {
      bool operator==(const NoPrice&) const = default;
    };
    struct UnreadableDate {
      bool operator==(const UnreadableDate&) const = default;
    };
    std::variant<OtherCurrency, UnknownSecurity, NoPrice, UnreadableDate> kind;
    friend bool operator==(const Problem&, const Problem&) = default;
  };

  struct Skipped {
    int line;
    std::string text;  // the line's first name, empty when it has none
    Problem problem;
    friend bool operator==(const Skipped&, const Skipped&) = default;
  };

  std::vector<Row> rows;
  std::vector<Skipped> skipped;  // in line order

  friend bool operator==(const PriceSheetPlan&, const PriceSheetPlan&) = default;

  // The plan of `text` against `securities` (tried in the order given).
  // `today` dates lines without a date; `decimalSeparator` is the interface
  // locale's ('.' or ','). The last line for one security and day wins.
  static PriceSheetPlan make(std::string_view text, const std::vector<Security>& securities,
                             const CalendarDate& today, char decimalSeparator);

  // One new price per row, in row order.
  std::vector<SecurityPrice> prices() const;
};

}  // namespace coffer
