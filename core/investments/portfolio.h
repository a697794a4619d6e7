// Holdings computed from securities, trades and dated prices: the open lots
// (first in, first out), cost, market value, realised result and dividends of
// each account and security, and the valuation gain of an investment account
// over time. Pure functions; nothing is stored or read.
//
// Every failure is MoneyError AmountOutOfBounds: a figure that would leave the
// int64 range ends the whole computation, never wraps.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/investments/investment.h"
#include "core/investments/quantity.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// One account's position in one security, as of a day. Computed, never stored.
struct Holding {
  struct Lot {
    // The date of the buy that opened the lot.
    CalendarDate date;
    // Units of the lot still held.
    Quantity quantity;
    // What those units cost: the buy's amount less the cost assigned to sales.
    Money cost;

    friend bool operator==(const Lot&, const Lot&) = default;
  };

  Security security;
  Uuid accountID;
  // The sum of the open lots' quantities.
  Quantity quantity;
  // The sum of the open lots' costs.
  Money cost;
  // The latest usable price and its date; both absent together.
  std::optional<UnitPrice> price;
  std::optional<CalendarDate> priceDate;
  // Market value of the open lots, and value − cost.
  std::optional<Money> value;
  std::optional<Money> unrealized;
  // Proceeds of all sales minus the cost of the lots they consumed.
  Money realized;
  Money dividends;
  // Open lots, oldest first.
  std::vector<Lot> lots;

  // "ACCOUNT-UUID-SECURITY-UUID", upper case.
  std::string id() const;
  // unrealized + realized + dividends in the currency of `cost`; absent
  // without `unrealized`. Throws MoneyError AmountOutOfBounds (the partial
  // sum) beyond the int64 range.
  std::optional<Money> totalReturn() const;
  bool isOpen() const { return quantity.units > 0; }

  friend bool operator==(const Holding&, const Holding&) = default;
};

namespace Portfolio {

// The result of replaying one security's trades in one account.
struct Replay {
  // Oldest first.
  std::vector<Holding::Lot> lots;
  // Minor units of the trades' currency.
  std::int64_t realized = 0;
  std::int64_t dividends = 0;

  friend bool operator==(const Replay&, const Replay&) = default;
};

// Earlier date first; on one date buys before sales and dividends (which
// form one class); within a class the smaller identifier text first.
bool tradeOrder(const Trade& a, const Trade& b);

// Replays the trades of one security in one account in trade order: a buy
// opens a lot, a sale consumes lots oldest first (a part of a lot costs
// lot cost × part ÷ lot quantity, half to even), a dividend adds to the
// dividends. A sale beyond the open lots sells them all and the excess is
// dropped.
Replay replay(const std::vector<Trade>& trades);

// The price of the security dated on or before `date` with the latest date;
// the first given among several on that date.
std::optional<SecurityPrice> latestPrice(const std::vector<SecurityPrice>& prices,
                                         const Uuid& security, const CalendarDate& date);

// One holding per account and security with trades dated on or before
// `asOf` (inclusive) whose security is given, including holdings sold out.
// Sorted by value descending, then by security name descending. Prices in
// another currency than the holding's are ignored. Where securities share an
// identifier, the first given counts.
std::vector<Holding> holdings(const std::vector<Security>& securities,
                              const std::vector<Trade>& trades,
                              const std::vector<SecurityPrice>& prices, const CalendarDate& asOf);

// The first sale, in trade order, after which its account holds less than
// nothing of its security.
std::optional<Trade> firstOversell(const std::vector<Trade>& trades);

// Units of the security bought minus units sold in the account up to and
// including `date`. Throws MoneyError AmountOutOfBounds (the exact sum) when
// that leaves the int64 range.
std::int64_t quantityHeld(const Uuid& security, const Uuid& account, const CalendarDate& date,
                          const std::vector<Trade>& trades);

// amount × 10,000 ÷ base, truncated toward zero; nothing when the base is 0,
// the currencies differ or the share leaves the int64 range.
std::optional<std::int64_t> basisPoints(const Money& amount, const Money& base);

// The valuation gain of one account's trades on `date`, in minor units of
// `currency`: the value of the open lots minus buys plus sales, up to and
// including the date. Dividends take no part.
std::int64_t valuationGain(const std::vector<Trade>& trades,
                           const std::vector<SecurityPrice>& prices, const CalendarDate& date,
                           const CurrencyCode& currency);

// The changes of the account's valuation gain, by date: every date of one of
// its buys or sales, and of a price of a security it trades dated on or after
// its first such trade, whose gain differs from the gain of the date before.
// Equal to evaluating valuationGain on each of those dates, computed in one
// pass.
std::map<CalendarDate, Money> valuationChanges(const Uuid& account, const CurrencyCode& currency,
                                               const std::vector<Trade>& trades,
                                               const std::vector<SecurityPrice>& prices);

}  // namespace Portfolio

}  // namespace coffer

template <>
struct std::hash<coffer::Holding::Lot> {
  std::size_t operator()(const coffer::Holding::Lot& lot) const noexcept {
    return coffer::hashing::of(lot.date, lot.quantity, lot.cost);
  }
};

template <>
struct std::hash<coffer::Holding> {
  std::size_t operator()(const coffer::Holding& holding) const noexcept {
    return coffer::hashing::of(holding.security, holding.accountID, holding.quantity, holding.cost,
                               holding.price, holding.priceDate, holding.value, holding.unrealized,
                               holding.realized, holding.dividends,
                               coffer::hashing::ofRange(holding.lots));
  }
};
