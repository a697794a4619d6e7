// Stored custom currencies and exchange rates.
#pragma once

#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/custom_currency.h"
#include "core/money/exchange_rate.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

class CurrencyRepository {
 public:
  virtual ~CurrencyRepository() = default;

  // Ordered by code.
  virtual std::vector<CustomCurrency> customCurrencies() = 0;
  // Validated first; CodeTaken or InUse refusals; on success the scale is
  // registered for the process.
  virtual void save(const CustomCurrency& currency) = 0;
  virtual CurrencyUsage usage(const CurrencyCode& code) = 0;
  // Refused with InUse while the currency is used; its rates go with it.
  virtual void deleteCurrency(const Uuid& id) = 0;
};

class FXRepository {
 public:
  virtual ~FXRepository() = default;

  // Newest date first, then by base and quote code.
  virtual std::vector<FXRate> allRates() = 0;
  // Replaces the other rates of its date and ordered pair from the same
  // family of sources: published alone, or typed and legacy together.
  virtual void save(const FXRate& rate) = 0;
  // Whether a rate was deleted.
  virtual bool deleteRate(const Uuid& id) = 0;
  // Deletes every rate of `ids` in one write, all or none; how many were
  // there to delete.
  virtual std::int64_t deleteRates(const std::vector<Uuid>& ids) = 0;
  // FXRate::preferred with the greatest age of 365 days among the stored
  // rates of the pair, in either direction, dated on or before `on`; nothing
  // for a currency to itself.
  virtual std::optional<FXRate> rate(const CurrencyCode& from, const CurrencyCode& to,
                                     const CalendarDate& on) = 0;
};

}  // namespace coffer
