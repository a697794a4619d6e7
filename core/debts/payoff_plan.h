// Paying several debts together, month by month.
//
// Every debt gets its own monthly payment; an extra amount each month goes to
// one debt at a time in the order of the chosen strategy, and a cleared debt's
// payment joins the extra (the payments roll over). The same simulation
// without extra and without roll-over gives the outcome as things are. At most
// 600 months are simulated, and a month in which the total owed does not
// shrink ends the simulation, so a payment below the interest never loops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct PayoffPlan {
  static constexpr std::int64_t kMaxMonths = 600;

  // Stored texts: "avalanche", "snowball".
  enum class Strategy {
    avalanche,  // the highest rate first
    snowball,   // the smallest balance first
  };

  struct Debt {
    // The debt account's id.
    Uuid id;
    // Positive for a debt.
    Money owed;
    DebtTerms terms;
    // Months whose payment is already made: the first payment falls after them.
    std::set<YearMonth> paidMonths = {};
    friend bool operator==(const Debt&, const Debt&) = default;
  };

  struct Payoff {
    Uuid id;
    // The date of the payment that clears the debt.
    CalendarDate date;
    friend bool operator==(const Payoff&, const Payoff&) = default;
  };

  struct Outcome {
    // In the order the debts are cleared.
    std::vector<Payoff> payoffs;
    // Months until every debt is paid; 600 when not everything is.
    std::int64_t months = 0;
    Money totalInterest;
    bool paysOff = true;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  struct Group;

  // With the extra money and roll-over.
  Outcome plan;
  // Each debt only at its own payment.
  Outcome asThingsAre;

  // The plan in the extra amount's currency, of the debts that owe more than
  // 0. Throws DebtError CurrencyMismatch when any debt's owed amount or
  // payment is in another currency (debts that owe nothing included), and
  // MoneyError AmountOutOfBounds when a sum does not fit.
  static PayoffPlan make(const std::vector<Debt>& debts, const Money& extra, Strategy strategy,
                         const CalendarDate& today);

  // The rate between a currency and the base currency, if any.
  using RateLookup = std::function<std::optional<FXRate>(const CurrencyCode&)>;

  // One plan in the base currency, joined by the debts of every other currency
  // whose debts all convert (each converted payment at least 1 minor unit),
  // then one plan per remaining currency in code order. The base currency's
  // extra alone applies to the joined plan; a currency without an extra plans
  // with zero. Throws what make throws, and then returns no group.
  static std::vector<Group> groups(const std::vector<Debt>& debts, const CurrencyCode& base,
                                   const std::unordered_map<CurrencyCode, Money>& extras,
                                   Strategy strategy, const CalendarDate& today,
                                   const RateLookup& rate);

  // asThingsAre's interest minus the plan's, in the plan's currency.
  [[nodiscard]] Money interestSaved() const;
  [[nodiscard]] std::int64_t monthsSaved() const;

  // The simulation, in `currency`. Debts sharing an id share one balance and
  // take part once, with the terms of the first of them.
  static Outcome outcome(const std::vector<Debt>& debts, std::int64_t extra, bool rollsOver,
                         Strategy strategy, const CalendarDate& today,
                         const CurrencyCode& currency);
  // The order in which extra money is handed out, stable: avalanche by higher
  // rate then smaller balance, snowball by smaller balance then higher rate.
  // A debt without a balance counts as owing 0.
  static std::vector<Debt> order(const std::vector<Debt>& debts, Strategy strategy,
                                 const std::unordered_map<Uuid, std::int64_t>& balances);

  friend bool operator==(const PayoffPlan&, const PayoffPlan&) = default;
};

struct PayoffPlan::Group {
  // The currency the group's plan is in.
  CurrencyCode currency;
  PayoffPlan plan;
  // Currencies converted into this group, in code order; empty but for the
  // base currency's group.
  std::vector<CurrencyCode> converted;
  friend bool operator==(const Group&, const Group&) = default;
};

inline constexpr std::array<PayoffPlan::Strategy, 2> payoffStrategyAllCases = {
    PayoffPlan::Strategy::avalanche, PayoffPlan::Strategy::snowball};

std::string_view toText(PayoffPlan::Strategy strategy);
std::optional<PayoffPlan::Strategy> payoffStrategyFromText(std::string_view text);

}  // namespace coffer

template <>
struct std::hash<coffer::PayoffPlan::Debt> {
  std::size_t operator()(const coffer::PayoffPlan::Debt& d) const noexcept {
    return coffer::hashing::of(d.id, d.owed, d.terms, coffer::hashing::ofRange(d.paidMonths));
  }
};
template <>
struct std::hash<coffer::PayoffPlan::Outcome> {
  std::size_t operator()(const coffer::PayoffPlan::Outcome& o) const noexcept {
    std::size_t h = coffer::hashing::of(o.months, o.totalInterest, o.paysOff);
    for (const auto& p : o.payoffs) coffer::hashing::mix(h, coffer::hashing::of(p.id, p.date));
    return h;
  }
};
template <>
struct std::hash<coffer::PayoffPlan> {
  std::size_t operator()(const coffer::PayoffPlan& p) const noexcept {
    return coffer::hashing::of(p.plan, p.asThingsAre);
  }
};
