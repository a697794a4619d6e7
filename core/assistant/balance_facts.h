// The facts of answers about what the user has (accounts, balances, cards,
// net worth) and about the envelope budget of a month with its goals. Plain
// values compared and hashed over every field in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/budget/budget_month.h"
#include "core/budget/category_target.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// One account; identity: `id`.
struct AssistantAccountFact {
  Uuid id;
  std::string name;
  Money current;
  Money cleared;
  // current − cleared; absent when that leaves the int64 range.
  std::optional<Money> pending;
  bool isLiability = false;
  bool isBudgetable = false;
  // Card terms only: what is owed, never below zero.
  std::optional<Money> owed;
  // A positive credit limit only: limit + current, never below zero.
  std::optional<Money> available;
  // A positive credit limit only: owed × 10000 ÷ limit, truncated.
  std::optional<std::int64_t> utilizationBasisPoints;
  std::optional<Money> creditLimit;
  std::optional<Money> minimumPayment;
  std::optional<CalendarDate> dueDate;
  std::optional<CalendarDate> statementDate;
  // The balance on the date asked about.
  std::optional<Money> onDate;
  std::optional<CalendarDate> reconciledOn;
  std::optional<Money> reconciledBalance;

  friend bool operator==(const AssistantAccountFact&, const AssistantAccountFact&) = default;
};

struct AssistantBalances {
  std::vector<AssistantAccountFact> accounts;
  // The sums are in the plan's currency; an absent one was not computed.
  std::optional<Money> netWorth;
  std::optional<Money> cash;
  std::optional<Money> total;
  std::optional<Money> netWorthBefore;
  // What the net worth counts of the people shared with, who are not listed
  // unless named; absent when none is left off.
  std::optional<Money> withPeople;
  std::optional<YearMonth> beforeMonth;
  std::optional<CalendarDate> on;
  CurrencyCodeSet unconvertible;

  friend bool operator==(const AssistantBalances&, const AssistantBalances&) = default;
};

// One category of a budget month; identity: `categoryID`.
struct AssistantBudgetRow {
  Uuid categoryID;
  std::string name;
  // Assigned plus carried over.
  Money planned;
  Money spent;
  // planned − spent.
  Money remaining;
  bool isOver = false;
  // Nothing planned and something spent.
  bool isUnplanned = false;
  std::optional<Money> projected;

  // The row of a category's state, with `projected` as given. Throws
  // MoneyError CurrencyMismatch when the assignment and the carry differ in
  // currency, AmountOutOfBounds when a figure leaves int64.
  static AssistantBudgetRow of(const BudgetCategoryState& state, std::optional<Money> projected);

  friend bool operator==(const AssistantBudgetRow&, const AssistantBudgetRow&) = default;
};

// One category goal; identity: `categoryID`.
struct AssistantTargetRow {
  Uuid categoryID;
  std::string name;
  CategoryTargetKind kind = CategoryTargetKind::monthlyContribution;
  TargetStatus status = TargetStatus::behind;
  Money amount;
  Money achieved;
  Money remaining;
  Money neededThisMonth;
  std::int64_t progressBasisPoints = 0;
  std::optional<YearMonth> targetMonth;

  static AssistantTargetRow of(const TargetProgress& progress, std::string name);

  friend bool operator==(const AssistantTargetRow&, const AssistantTargetRow&) = default;
};

struct AssistantBudget {
  YearMonth month;
  std::vector<AssistantBudgetRow> rows;
  std::optional<Money> toBeBudgeted;
  Money planned;
  Money spent;
  Money remaining;
  std::int64_t elapsedDays = 0;
  std::int64_t daysInMonth = 0;
  // Ordered by name.
  std::vector<AssistantTargetRow> targets;
  std::optional<Money> projectedSpent;

  // Days of `month` gone by on `today`: the day of the month for the
  // current month, the whole month for a past one, 0 for a future one.
  static std::int64_t elapsedDaysOf(const YearMonth& month, const CalendarDate& today);
  // spent × days in month ÷ elapsed days, half to even: only for the current
  // month past its sixth day and before its last. Throws MoneyError
  // AmountOutOfBounds when the pace leaves int64.
  static std::optional<Money> pace(const Money& spent, const YearMonth& month,
                                   const CalendarDate& today);
  // A category gets a row when it is not archived and has something planned
  // or spent.
  static bool isListed(const BudgetCategoryState& state);

  friend bool operator==(const AssistantBudget&, const AssistantBudget&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantAccountFact> {
  std::size_t operator()(const coffer::AssistantAccountFact& value) const;
};
template <>
struct std::hash<coffer::AssistantBalances> {
  std::size_t operator()(const coffer::AssistantBalances& value) const;
};
template <>
struct std::hash<coffer::AssistantBudgetRow> {
  std::size_t operator()(const coffer::AssistantBudgetRow& value) const;
};
template <>
struct std::hash<coffer::AssistantTargetRow> {
  std::size_t operator()(const coffer::AssistantTargetRow& value) const;
};
template <>
struct std::hash<coffer::AssistantBudget> {
  std::size_t operator()(const coffer::AssistantBudget& value) const;
};
