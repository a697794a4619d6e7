// Helpers shared by the assistant's fact loaders.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "services/rates/currency_converter.h"

namespace coffer::detail {

template <class T>
struct OptionalValue {
  using type = T;
};
template <class T>
struct OptionalValue<std::optional<T>> {
  using type = T;
};

// The figure `compute` gives, or nothing when it leaves the int64 range
// (MoneyError AmountOutOfBounds); any other failure passes through.
template <class Compute>
auto figureWithinBounds(Compute&& compute)
    -> std::optional<typename OptionalValue<std::invoke_result_t<Compute>>::type> {
  try {
    return compute();
  } catch (const MoneyError& error) {
    if (!error.is<MoneyError::AmountOutOfBounds>()) throw;
    return std::nullopt;
  }
}

// CurrencyConverter::rollUp with the rates of a loaded table, which picks
// the rate the converter's repository would.
inline CurrencyConverter::Rollup rolledUp(const RateTable& rates, const std::vector<Money>& amounts,
                                          const CalendarDate& on) {
  std::int64_t total = 0;
  CurrencyConverter::Rollup result{Money::zero(rates.base()), {}, std::nullopt};
  auto add = [&](std::int64_t minorUnits) {
    auto sum = checkedAdd(total, minorUnits);
    if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(minorUnits)});
    total = *sum;
  };
  for (const Money& amount : amounts) {
    if (amount.currency == rates.base()) {
      add(amount.minorUnits);
      continue;
    }
    std::optional<FXRate> rate = rates.rate(amount.currency, on);
    if (!rate) {
      result.unconvertible.insert(amount.currency);
      continue;
    }
    add(rate->convert(amount).minorUnits);
    const std::int64_t age = rate->date.days(on);
    result.oldestRateAgeDays = std::max(result.oldestRateAgeDays.value_or(0), age);
  }
  result.total.minorUnits = total;
  return result;
}

// Names compare as plain text: code points after canonical composition,
// letter case and locale playing no part.
inline bool nameLess(const std::string& a, const std::string& b) {
  return text::nfc(a) < text::nfc(b);
}

// Keeps the first `limit` items; returns how many were cut.
template <class Item>
std::int64_t cutToLimit(std::vector<Item>& items, std::int64_t limit) {
  const auto size = static_cast<std::int64_t>(items.size());
  if (size <= limit) return 0;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(limit), items.end());
  return size - limit;
}

}  // namespace coffer::detail
