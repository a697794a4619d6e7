// The kinds of movement a transaction makes, and the small result records
// through which reports, the overview and the assistant read the ledger.
//
// The records are plain values filled by the repositories; amounts of several
// currencies are converted into the ledger's base currency before they get
// here. Derived figures that leave the int64 range throw MoneyError
// AmountOutOfBounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// Classified from the category-side entries; a transaction may have several.
enum class LedgerFlow { income, expense, refund, transfer, valuation };

inline constexpr std::array<LedgerFlow, 5> ledgerFlowAllCases = {
    LedgerFlow::income, LedgerFlow::expense, LedgerFlow::refund, LedgerFlow::transfer,
    LedgerFlow::valuation};

std::string_view toText(LedgerFlow flow);
// Exact texts only, letter case included.
std::optional<LedgerFlow> ledgerFlowFromText(std::string_view text);

// The kind of each category a classification may meet.
using CategoryKinds = std::unordered_map<Uuid, CategoryKind>;

// income: an entry in an income category; expense: an entry in an expense
// category of zero or more; refund: one below zero; valuation: an entry in a
// valuation category; transfer: no entry carries a category. An entry whose
// category is missing from `kinds` adds no flow.
std::set<LedgerFlow> ledgerFlows(const LedgerTransaction& transaction, const CategoryKinds& kinds);

// The day on which the entries of a refunding transaction count.
enum class RefundDating {
  // The refunded transaction's date while it exists undeleted, else its own.
  purchase,
  // Its own date.
  movement,
};

inline constexpr std::array<RefundDating, 2> refundDatingAllCases = {RefundDating::purchase,
                                                                     RefundDating::movement};

std::string_view toText(RefundDating dating);
// Exact texts only, letter case included.
std::optional<RefundDating> refundDatingFromText(std::string_view text);

// What came in and went out in a period.
struct PeriodSummary {
  // Received in income categories, positive.
  Money income;
  // Spent in expense categories less their refunds, positive when more was spent.
  Money expense;
  // The period's length, both ends included.
  std::int64_t days = 0;

  bool isEmpty() const { return income.minorUnits == 0 && expense.minorUnits == 0; }
  // income − expense in the currency of `income`.
  Money net() const;
  // The share of income kept in hundredths of a percent, truncated toward
  // zero; absent when income is zero or negative.
  std::optional<std::int64_t> savingsRateBasisPoints() const;
  // expense ÷ days, half to even; throws MoneyError AmountOutOfBounds for 0 days.
  Money dailyExpense() const;

  friend bool operator==(const PeriodSummary&, const PeriodSummary&) = default;
};

struct CategorySpend {
  Uuid categoryID;
  std::string name;
  std::int64_t colorIndex = 0;
  Money total;

  const Uuid& id() const { return categoryID; }

  friend bool operator==(const CategorySpend&, const CategorySpend&) = default;
};

struct MerchantSpend {
  // Absent for the group of transactions without a payee.
  std::optional<Uuid> payeeID;
  // Empty for the group without a payee.
  std::string name;
  // Category-side entries, valuation categories left out.
  Money total;
  std::int64_t transactionCount = 0;

  // The payee's UUID text, else the name.
  std::string id() const { return payeeID ? payeeID->uuidString() : name; }

  friend bool operator==(const MerchantSpend&, const MerchantSpend&) = default;
};

// One outgoing payment as recurrence detection sees it.
struct RecurrenceObservation {
  Uuid transactionID;
  Uuid payeeID;
  Uuid accountID;
  // The lowest identifier text among the category-side entries.
  std::optional<Uuid> categoryID;
  CalendarDate date;
  // The size of the outflow, positive.
  Money amount;

  friend bool operator==(const RecurrenceObservation&, const RecurrenceObservation&) = default;
};

// What is known of one product from its receipt lines in live transactions.
struct ProductSummary {
  Uuid productID;
  std::int64_t timesBought = 0;
  CalendarDate lastBought;
  Money lastLineTotal;
  std::int64_t lastQuantityMilli = 0;

  const Uuid& id() const { return productID; }

  friend bool operator==(const ProductSummary&, const ProductSummary&) = default;
};

struct DaySpend {
  CalendarDate date;
  Money total;

  // "YYYY-MM-DD".
  std::string id() const { return date.isoString(); }

  friend bool operator==(const DaySpend&, const DaySpend&) = default;
};

struct MonthFlow {
  YearMonth month;
  Money income;
  Money expense;

  // "YYYY-MM".
  std::string id() const { return month.isoString(); }
  // income − expense in the currency of `income`.
  Money net() const;

  friend bool operator==(const MonthFlow&, const MonthFlow&) = default;
};

struct NetWorthPoint {
  YearMonth month;
  Money total;
  // Currencies without a conversion into the base, left out of `total`.
  CurrencyCodeSet unconvertible;

  // "YYYY-MM".
  std::string id() const { return month.isoString(); }
  bool isComplete() const { return unconvertible.empty(); }

  friend bool operator==(const NetWorthPoint&, const NetWorthPoint&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::PeriodSummary> {
  std::size_t operator()(const coffer::PeriodSummary& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.income);
    coffer::hashing::mix(h, coffer::hashing::of(s.expense));
    coffer::hashing::mix(h, coffer::hashing::of(s.days));
    return h;
  }
};

template <>
struct std::hash<coffer::CategorySpend> {
  std::size_t operator()(const coffer::CategorySpend& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.categoryID);
    coffer::hashing::mix(h, coffer::hashing::of(s.name));
    coffer::hashing::mix(h, coffer::hashing::of(s.colorIndex));
    coffer::hashing::mix(h, coffer::hashing::of(s.total));
    return h;
  }
};

template <>
struct std::hash<coffer::MerchantSpend> {
  std::size_t operator()(const coffer::MerchantSpend& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.payeeID);
    coffer::hashing::mix(h, coffer::hashing::of(s.name));
    coffer::hashing::mix(h, coffer::hashing::of(s.total));
    coffer::hashing::mix(h, coffer::hashing::of(s.transactionCount));
    return h;
  }
};

template <>
struct std::hash<coffer::RecurrenceObservation> {
  std::size_t operator()(const coffer::RecurrenceObservation& o) const noexcept {
    std::size_t h = coffer::hashing::of(o.transactionID);
    coffer::hashing::mix(h, coffer::hashing::of(o.payeeID));
    coffer::hashing::mix(h, coffer::hashing::of(o.accountID));
    coffer::hashing::mix(h, coffer::hashing::of(o.categoryID));
    coffer::hashing::mix(h, coffer::hashing::of(o.date));
    coffer::hashing::mix(h, coffer::hashing::of(o.amount));
    return h;
  }
};

template <>
struct std::hash<coffer::ProductSummary> {
  std::size_t operator()(const coffer::ProductSummary& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.productID);
    coffer::hashing::mix(h, coffer::hashing::of(s.timesBought));
    coffer::hashing::mix(h, coffer::hashing::of(s.lastBought));
    coffer::hashing::mix(h, coffer::hashing::of(s.lastLineTotal));
    coffer::hashing::mix(h, coffer::hashing::of(s.lastQuantityMilli));
    return h;
  }
};

template <>
struct std::hash<coffer::DaySpend> {
  std::size_t operator()(const coffer::DaySpend& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.date);
    coffer::hashing::mix(h, coffer::hashing::of(s.total));
    return h;
  }
};

template <>
struct std::hash<coffer::MonthFlow> {
  std::size_t operator()(const coffer::MonthFlow& f) const noexcept {
    std::size_t h = coffer::hashing::of(f.month);
    coffer::hashing::mix(h, coffer::hashing::of(f.income));
    coffer::hashing::mix(h, coffer::hashing::of(f.expense));
    return h;
  }
};

template <>
struct std::hash<coffer::NetWorthPoint> {
  std::size_t operator()(const coffer::NetWorthPoint& p) const noexcept {
    std::size_t h = coffer::hashing::of(p.month);
    coffer::hashing::mix(h, coffer::hashing::of(p.total));
    coffer::hashing::mix(h, coffer::hashing::ofRange(p.unconvertible));
    return h;
  }
};
