/*
 * Works out which currencies need rates, asks the provider for one sheet and saves the matching
 * rates through the repository it is handed. The full refresh skips what is stored already, while
 * the single-pair refresh saves whatever it finds.
 */
#include "services/rates/rate_refresher.h"

#include <algorithm>

namespace coffer {

namespace {

// The value is not compared, so a changed figure for a stored day still counts as a duplicate. A
// typed rate never does, and neither does the reverse pair: a stored EUR to USD leaves USD to EUR
// free.
bool isDuplicate(const FXRate& rate, const std::vector<FXRate>& stored) {
  return std::any_of(stored.begin(), stored.end(), [&](const FXRate& s) {
    return s.date == rate.date && s.base == rate.base && s.quote == rate.quote &&
           s.source != FXRate::Source::typed;
  });
}

}  // namespace

std::vector<FXRate> RateRefresher::refreshAll(const CurrencyCode& base,
                                              const std::vector<CurrencyCode>& currencies,
                                              FXRepository& rates) const {
  const std::vector<FXRate> stored = rates.allRates();
  // The set drops repeats: with base EUR, currencies USD and EUR and a stored GBP to EUR rate, GBP
  // and USD remain once the base is erased.
  CurrencyCodeSet wanted(currencies.begin(), currencies.end());
  for (const FXRate& rate : stored) {
    wanted.insert(rate.base);
    wanted.insert(rate.quote);
  }
  wanted.erase(base);
  if (wanted.empty()) return {};

  const ReferenceRateSheet sheet = provider_->latestSheet();
  std::vector<FXRate> saved;
  for (const CurrencyCode& currency : wanted) {  // ordered by code
    for (FXRate& rate : sheet.rates(base, currency)) {
      if (isDuplicate(rate, stored)) continue;
      // Save first: the next line moves the rate away.
      rates.save(rate);
      saved.push_back(std::move(rate));
    }
  }
  return saved;
}

std::vector<FXRate> RateRefresher::refreshPair(const CurrencyCode& base, const CurrencyCode& quote,
                                               FXRepository& rates) const {
  // Returns before the provider is asked, so no request is made.
  if (base == quote) return {};
  std::vector<FXRate> found = provider_->latestSheet().rates(base, quote);
  for (const FXRate& rate : found) rates.save(rate);
  return found;
}

}  // namespace coffer
