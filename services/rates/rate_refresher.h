// Brings published reference rates into a space's rate store.
//
// Each operation fetches one sheet, takes from it the rates between the base
// currency and the currencies concerned, stores them one write at a time and
// returns what it stored. Nothing is kept between calls; a failing write ends
// the run, and the rates stored before it stay.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/repositories/currency_repository.h"
#include "services/rates/exchange_rate_provider.h"

namespace coffer {

class RateRefresher {
 public:
  explicit RateRefresher(std::shared_ptr<ExchangeRateProvider> provider)
      : provider_(std::move(provider)) {}

  // Every currency in use and every currency of a stored rate, against
  // `base`, in code order. A published or legacy rate already stored for the
  // same date and ordered pair is not stored again. No sheet is fetched when
  // there is nothing to refresh. Throws what reading, fetching or storing
  // throws.
  std::vector<FXRate> refreshAll(const CurrencyCode& base,
                                 const std::vector<CurrencyCode>& currencies,
                                 FXRepository& rates) const;
  // The one pair, stored whatever is there already (the store keeps one
  // published rate per day and pair).
  std::vector<FXRate> refreshPair(const CurrencyCode& base, const CurrencyCode& quote,
                                  FXRepository& rates) const;

 private:
  std::shared_ptr<ExchangeRateProvider> provider_;
};

}  // namespace coffer
