#include "db/repositories/currency_rollup.h"

#include <string>
#include <utility>
#include <vector>

#include "db/records/reference_records.h"

namespace coffer {

namespace {

// The base is bound once and compared exactly with both columns.
const std::string kRatesOfBase =
    ExchangeRateRecord::selectAllSQL() + " WHERE base = ?1 OR quote = ?1 ORDER BY date, id";

}  // namespace

CurrencyRollup CurrencyRollup::load(Connection& db, const CurrencyCode& base) {
  std::vector<FXRate> rates;
  Statement rows = db.prepare(kRatesOfBase);
  rows.bind(1, base.code());
  while (rows.step()) rates.push_back(ExchangeRateRecord::fromRow(rows).toModel());
  // The table keeps each currency's rates in this order and indexes them by date.
  return CurrencyRollup(base, RateTable(rates, base));
}

void CurrencyRollup::add(const Money& amount, const std::optional<CalendarDate>& on,
                         Accumulator& into) const {
  std::optional<Money> converted;
  if (amount.currency == base_) {
    converted = amount;
  } else if (on) {
    converted = rates_.converted(amount, *on, kMaxRateAgeDays);
  }
  if (!converted) {
    into.unconvertible.insert(amount.currency);
    return;
  }
  std::int64_t sum;
  if (__builtin_add_overflow(into.minorUnits, converted->minorUnits, &sum))
    throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(into.minorUnits)});
  into.minorUnits = sum;
}

}  // namespace coffer
