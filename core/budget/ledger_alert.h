// The alerts raised from the ledger itself: a charge that repeats another,
// a charge far above the payee's usual, a recurring price that went up, and
// a budget envelope that is overspent or on pace to be. They are recomputed
// on every reload; only the keys of dismissed alerts are stored.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "core/categories/suggestion_key.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

struct DuplicateCharge {
  Uuid payeeID;
  Uuid accountID;
  Money amount;
  Uuid first;
  CalendarDate firstDate;
  Uuid second;
  CalendarDate secondDate;

  friend bool operator==(const DuplicateCharge&, const DuplicateCharge&) = default;
};

struct UnusualCharge {
  Uuid transactionID;
  Uuid payeeID;
  CalendarDate date;
  Money amount;
  // The median of the payee's earlier charges and how many there were.
  Measured<Money> usual;

  friend bool operator==(const UnusualCharge&, const UnusualCharge&) = default;
};

struct PriceRise {
  Uuid payeeID;
  // The charge before the last one.
  Money previous;
  Money current;
  // The date of the last charge.
  CalendarDate date;

  friend bool operator==(const PriceRise&, const PriceRise&) = default;
};

struct LimitPace {
  enum class State { willExceed, exceeded };

  Uuid categoryID;
  YearMonth month;
  State state = State::willExceed;
  // What the envelope holds this month: carried over plus assigned.
  Money limit;
  Money spent;
  // Spending projected to the month's end; `spent` once exceeded.
  Money projected;

  friend bool operator==(const LimitPace&, const LimitPace&) = default;
};

inline constexpr std::array<LimitPace::State, 2> limitPaceStateAllCases = {
    LimitPace::State::willExceed, LimitPace::State::exceeded};

std::string_view toText(LimitPace::State state);
// Exact texts only, letter case included.
std::optional<LimitPace::State> limitPaceStateFromText(std::string_view text);

// One alert; identified by its key, which is also what a dismissal stores.
// The factories fill the key and date the same way every time, so that a
// dismissal hides exactly that alert.
struct LedgerAlert {
  using Kind = std::variant<DuplicateCharge, UnusualCharge, PriceRise, LimitPace>;

  Kind kind;
  SuggestionKey key;
  CalendarDate date;

  const SuggestionKey& id() const { return key; }

  // Key: the two transactions; date: the later charge's.
  static LedgerAlert duplicate(const DuplicateCharge& charge);
  // Key: the transaction and an empty proposal; date: the charge's.
  static LedgerAlert unusual(const UnusualCharge& charge);
  // Key: the payee and "<current minor units> <currency> <date>"; date: the
  // last charge's.
  static LedgerAlert priceRise(const PriceRise& rise);
  // Key: limitPace or limitExceeded by state, the category and the month;
  // date: `today`.
  static LedgerAlert limit(const LimitPace& pace, const CalendarDate& today);

  friend bool operator==(const LedgerAlert&, const LedgerAlert&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DuplicateCharge> {
  std::size_t operator()(const coffer::DuplicateCharge& c) const noexcept {
    return coffer::hashing::of(c.payeeID, c.accountID, c.amount, c.first, c.firstDate, c.second,
                               c.secondDate);
  }
};

template <>
struct std::hash<coffer::UnusualCharge> {
  std::size_t operator()(const coffer::UnusualCharge& c) const noexcept {
    return coffer::hashing::of(c.transactionID, c.payeeID, c.date, c.amount, c.usual);
  }
};

template <>
struct std::hash<coffer::PriceRise> {
  std::size_t operator()(const coffer::PriceRise& r) const noexcept {
    return coffer::hashing::of(r.payeeID, r.previous, r.current, r.date);
  }
};

template <>
struct std::hash<coffer::LimitPace> {
  std::size_t operator()(const coffer::LimitPace& p) const noexcept {
    return coffer::hashing::of(p.categoryID, p.month, p.state, p.limit, p.spent, p.projected);
  }
};

template <>
struct std::hash<coffer::LedgerAlert> {
  std::size_t operator()(const coffer::LedgerAlert& a) const {
    return coffer::hashing::of(a.kind, a.key, a.date);
  }
};
