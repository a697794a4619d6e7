#include "services/rates/currency_converter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "core/money/exchange_rate.h"
#include "core/support/checked_int.h"

namespace coffer {

CurrencyConverter::Rollup CurrencyConverter::rollUp(const std::vector<Money>& amounts,
                                                    const CalendarDate& on) const {
  std::int64_t total = 0;
  Rollup result{Money::zero(base_), {}, std::nullopt};
  std::map<std::string, std::optional<FXRate>> rates;
  auto add = [&](std::int64_t minorUnits) {
    auto sum = checkedAdd(total, minorUnits);
    if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(minorUnits)});
    total = *sum;
  };
  for (const Money& amount : amounts) {
    if (amount.currency == base_) {
      add(amount.minorUnits);
      continue;
    }
    // One read per currency: balances of one currency share their rate.
    auto [known, unread] = rates.try_emplace(amount.currency.code());
    if (unread) {
      known->second = rates_->rate(amount.currency, base_, on);
      // The repository keeps to the age rule; a rate outside it is no rate
      // here either, whatever the implementation.
      const std::optional<FXRate>& read = known->second;
      if (read && (read->date > on || read->date.days(on) > kMaxRateAgeDays)) known->second.reset();
    }
    const std::optional<FXRate>& rate = known->second;
    if (!rate) {
      result.unconvertible.insert(amount.currency);
      continue;
    }
    add(rate->convert(amount).minorUnits);
    std::int64_t age = rate->date.days(on);
    result.oldestRateAgeDays = std::max(result.oldestRateAgeDays.value_or(0), age);
  }
  result.total.minorUnits = total;
  return result;
}

}  // namespace coffer
