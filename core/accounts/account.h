// Accounts, their balances with the credit-card figures derived from them,
// the daily balance history of one account, and the figure shown above a
// ledger list.
//
// All plain values: the database layer computes the balances and the daily
// movements; this only combines them. Sums and differences are exact int64
// arithmetic on minor units and throw MoneyError AmountOutOfBounds rather
// than wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ranges>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/accounts/account_type.h"
#include "core/accounts/credit_card_terms.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct Account {
  Uuid id;
  std::string name;
  AccountType type;
  CurrencyCode currency;
  // The balance before any transaction.
  Money openingBalance;
  CalendarDate openingDate;
  std::int64_t colorIndex = 0;
  // Account lists go by sortOrder, then by name.
  std::int64_t sortOrder = 0;
  bool isArchived = false;
  std::optional<std::string> notes;
  std::optional<std::string> groupName;
  // Stored whatever the type; see creditCardTerms().
  std::optional<CreditCardTerms> cardTerms;

  // The stored terms while the type is the built-in credit card; absent
  // otherwise.
  std::optional<CreditCardTerms> creditCardTerms() const;

  // Keys are the field names; "type" is the type's stored text; "notes",
  // "groupName" and "cardTerms" are left out when absent. Nothing is
  // validated on reading beyond shape and the type text.
  nlohmann::json toJson() const;
  static Account fromJson(const nlohmann::json& j);

  friend bool operator==(const Account&, const Account&) = default;
};

struct AccountBalance {
  Account account;
  // Opening balance plus the account-side entries of transactions not deleted.
  Money current;
  // The same over cleared and reconciled transactions only.
  Money cleared;

  // current − cleared, in the currency of current.
  Money pending() const;

  // The figures below use the effective card terms (Account::creditCardTerms).
  // What is owed, max(0, −current); absent without effective terms.
  std::optional<Money> owed() const;
  // Basis points of the limit owed, truncated; absent without a positive limit.
  std::optional<std::int64_t> creditUsage() const;
  // max(0, limit + current); absent without a positive limit.
  std::optional<Money> availableCredit() const;
  // creditUsage() above 10000.
  bool isOverLimit() const;

  // The positive credit limit the figures are computed against, in the
  // account's currency. Terms whose limit or minimum payment is in another
  // currency count as having no limit: their amounts cannot be compared with
  // the balance.
  std::optional<Money> effectiveCreditLimit() const;

  friend bool operator==(const AccountBalance&, const AccountBalance&) = default;
};

struct AccountBalanceHistory {
  struct Day {
    CalendarDate date;
    // The balance at the end of the day.
    Money balance;
    friend bool operator==(const Day&, const Day&) = default;
  };
  // One transaction of a ledger list and what it moved on the account.
  struct Row {
    Uuid id;
    CalendarDate date;
    Money movement;
    friend bool operator==(const Row&, const Row&) = default;
  };
  // A day's net movement in minor units of the account's currency.
  using Movement = std::pair<CalendarDate, std::int64_t>;

  Uuid accountID;
  Money opening;
  // One per movement, ascending by date.
  std::vector<Day> days;

  // Sorts the movements by date (stably) and accumulates them from opening.
  static AccountBalanceHistory fromMovements(Uuid accountID, Money opening,
                                             std::vector<Movement> movements);

  Money latestBalance() const;
  // The balance at the end of `date`: opening before the first day, the
  // latest balance after the last.
  Money balance(const CalendarDate& date) const;
  // The account's balance just after each listed transaction, by row id.
  // Rows are in list order, newest first or oldest first.
  std::unordered_map<Uuid, Money> runningBalances(const std::vector<Row>& rows,
                                                  bool newestFirst) const;

  friend bool operator==(const AccountBalanceHistory&, const AccountBalanceHistory&) = default;
};

// The figure above a ledger list.
struct LedgerBalanceHeadline {
  // The balance of the one account listed; `day` is set when it is the
  // balance at the end of a day earlier than the account's last movement.
  struct Balance {
    Money amount;
    std::optional<CalendarDate> day;
    friend bool operator==(const Balance&, const Balance&) = default;
  };
  // The sum of a filtered list's amounts and how many were summed.
  struct Filtered {
    Money amount;
    std::int64_t count = 0;
    friend bool operator==(const Filtered&, const Filtered&) = default;
  };

  std::variant<Balance, Filtered> value;

  // `runs`: the list is the plain ledger of `account`, so its balance can be
  // shown. `day`: the day of the rows under the headline. Nothing when the
  // history belongs to another account, the amounts mix currencies, or there
  // is nothing to show.
  static std::optional<LedgerBalanceHeadline> make(
      const Uuid& account, bool runs, const std::optional<AccountBalanceHistory>& history,
      const std::optional<CalendarDate>& day, const std::vector<Money>& movements,
      std::int64_t count);

  const Money& amount() const;

  // The latest date when newestFirst, else the earliest; nothing when empty.
  template <std::ranges::input_range Dates>
  static std::optional<CalendarDate> edgeDay(const Dates& dates, bool newestFirst) {
    std::optional<CalendarDate> edge;
    for (const CalendarDate& date : dates)
      if (!edge || (newestFirst ? date > *edge : date < *edge)) edge = date;
    return edge;
  }

  friend bool operator==(const LedgerBalanceHeadline&, const LedgerBalanceHeadline&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Account> {
  std::size_t operator()(const coffer::Account& a) const {
    return coffer::hashing::of(a.id, a.name, a.type, a.currency, a.openingBalance, a.openingDate,
                               a.colorIndex, a.sortOrder, a.isArchived, a.notes, a.groupName,
                               a.cardTerms);
  }
};

template <>
struct std::hash<coffer::AccountBalance> {
  std::size_t operator()(const coffer::AccountBalance& b) const {
    return coffer::hashing::of(b.account, b.current, b.cleared);
  }
};
