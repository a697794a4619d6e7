// The facts of answers about money in and out over a period, the balance
// expected at a date, the ledger's alerts, whether an amount is usual at a
// payee, how well receipts cover the spending, and the ledger itself. Plain
// values compared and hashed over every field in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/assistant/assistant_request.h"
#include "core/budget/charge_alerts.h"
#include "core/budget/ledger_alert.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

struct AssistantFlow {
  Money income;
  // Positive when more went out.
  Money expense;
  // income − expense.
  Money net;
  // net × 10000 ÷ income, truncated; only when income is above zero.
  std::optional<std::int64_t> savingsRateBasisPoints;
  std::int64_t days = 0;
  std::vector<MonthFlow> months;
  CurrencyCodeSet unconvertible;

  // Throws MoneyError when net or the rate leaves int64.
  static AssistantFlow of(const PeriodSummary& period, std::vector<MonthFlow> months,
                          CurrencyCodeSet unconvertible);

  friend bool operator==(const AssistantFlow&, const AssistantFlow&) = default;
};

struct AssistantProjection {
  Money now;
  Money committedOut;
  Money committedIn;
  // Reported apart; not part of `projected`.
  std::optional<Money> paceOut;
  // now − committedOut + committedIn.
  Money projected;
  CalendarDate through;
  std::int64_t items = 0;
  std::optional<Money> asked;
  bool pace = false;

  // Computes `projected`; throws MoneyError CurrencyMismatch when the three
  // amounts are not in one currency, AmountOutOfBounds when it leaves int64.
  static AssistantProjection make(Money now, Money committedOut, Money committedIn,
                                  std::optional<Money> paceOut, CalendarDate through,
                                  std::int64_t items, std::optional<Money> asked, bool pace);

  friend bool operator==(const AssistantProjection&, const AssistantProjection&) = default;
};

// One ledger alert as the assistant reports it.
struct AssistantAlert {
  using Kind = AssistantAlertKind;

  Kind kind = Kind::duplicate;
  CalendarDate date;
  // The payee's name, or the category's for a limit.
  std::optional<std::string> name;
  // The charge, the new price or the spending so far.
  Money amount;
  // The usual amount, the previous price or the limit.
  std::optional<Money> reference;
  std::optional<std::int64_t> referenceN;
  std::optional<Money> projected;
  // The later charge of a duplicate, or the unusual charge.
  std::optional<Uuid> transactionID;
  std::optional<Uuid> categoryID;
  std::optional<Uuid> payeeID;

  // The restatement of a ledger alert, with the name of its payee or
  // category when known.
  static AssistantAlert of(const LedgerAlert& alert, std::optional<std::string> name);

  // Kind, "|", the date, "|", the first present of transaction, category
  // and payee as UUID text (nothing when none is).
  std::string identity() const;

  friend bool operator==(const AssistantAlert&, const AssistantAlert&) = default;
};

struct AssistantAlerts {
  std::vector<AssistantAlert> alerts;

  friend bool operator==(const AssistantAlerts&, const AssistantAlerts&) = default;
};

struct AssistantUsual {
  using Verdict = UsualVerdict;

  Uuid payeeID;
  // Of the payments of these categories, when not empty; `name` is then the
  // first category's.
  std::set<Uuid> categoryIDs;
  std::optional<std::string> name;
  Money amount;
  std::optional<Measured<Money>> median;
  std::optional<Money> upperQuartile;
  // Of the past payments, those below the upper quartile.
  std::int64_t underUpperQuartile = 0;
  // Every past payment was the same amount.
  bool allAlike = false;
  Verdict verdict = Verdict::notEnough;
  // Past payments looked at.
  std::int64_t n = 0;

  friend bool operator==(const AssistantUsual&, const AssistantUsual&) = default;
};

struct AssistantReceipts {
  // Movements with a receipt.
  std::int64_t scanned = 0;
  std::int64_t movements = 0;
  std::optional<std::int64_t> coveredBasisPoints;
  // Positive.
  Money discounts;
  std::int64_t discountLines = 0;
  Money tax;
  std::int64_t taxLines = 0;

  // scanned × 10000 ÷ movements, truncated; nothing without movements.
  static std::optional<std::int64_t> coverage(std::int64_t scanned, std::int64_t movements);

  friend bool operator==(const AssistantReceipts&, const AssistantReceipts&) = default;
};

struct AssistantLedgerFacts {
  // Absent in an empty ledger.
  std::optional<CalendarDate> firstDate;
  std::int64_t movements = 0;
  std::int64_t products = 0;
  // Transfers not counted.
  std::int64_t uncategorized = 0;
  std::int64_t unlinkedLines = 0;
  // The currency whose rate was asked, and the rate stored for it.
  std::optional<CurrencyCode> rateFor;
  std::optional<FXRate> rate;

  friend bool operator==(const AssistantLedgerFacts&, const AssistantLedgerFacts&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantFlow> {
  std::size_t operator()(const coffer::AssistantFlow& value) const;
};
template <>
struct std::hash<coffer::AssistantProjection> {
  std::size_t operator()(const coffer::AssistantProjection& value) const;
};
template <>
struct std::hash<coffer::AssistantAlert> {
  std::size_t operator()(const coffer::AssistantAlert& value) const;
};
template <>
struct std::hash<coffer::AssistantAlerts> {
  std::size_t operator()(const coffer::AssistantAlerts& value) const;
};
template <>
struct std::hash<coffer::AssistantUsual> {
  std::size_t operator()(const coffer::AssistantUsual& value) const;
};
template <>
struct std::hash<coffer::AssistantReceipts> {
  std::size_t operator()(const coffer::AssistantReceipts& value) const;
};
template <>
struct std::hash<coffer::AssistantLedgerFacts> {
  std::size_t operator()(const coffer::AssistantLedgerFacts& value) const;
};
