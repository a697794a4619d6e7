#include "app/model/coffer_store_internal.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_tax_repository.h"
#include "services/reports/tax_summary_loader.h"

namespace coffer {

using store_internal::readOrFailure;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

QFuture<ReadResult<std::vector<TaxProfile>>> CofferStore::storedTaxProfiles() {
  if (!environment_) return ready(ReadResult<std::vector<TaxProfile>>(std::vector<TaxProfile>()));
  return readOrFailure(
      *this, [taxes = environment_->taxes]() mutable { return taxes.storedTaxProfiles(); });
}

QFuture<ReadResult<std::vector<TaxProfile>>> CofferStore::taxProfiles() {
  if (!environment_) return ready(ReadResult<std::vector<TaxProfile>>(std::vector<TaxProfile>()));
  return readOrFailure(*this,
                       [taxes = environment_->taxes]() mutable { return taxes.taxProfiles(); });
}

QFuture<bool> CofferStore::saveTaxProfile(TaxProfile profile) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [taxes = environment_->taxes, profile]() mutable { taxes.saveProfile(profile); });
}

QFuture<void> CofferStore::deleteTaxProfile(Uuid categoryID) {
  if (!environment_) return readyVoid();
  return reported(*this, [taxes = environment_->taxes, categoryID]() mutable {
    taxes.deleteProfile(categoryID);
  });
}

QFuture<ReadResult<std::optional<TaxRules>>> CofferStore::taxRules() {
  if (!environment_) return ready(ReadResult<std::optional<TaxRules>>(std::optional<TaxRules>()));
  return readOrFailure(
      *this, [settings = environment_->settings, currency = environment_->baseCurrency]() mutable {
        return settings.taxSetup(currency);
      });
}

QFuture<bool> CofferStore::saveTaxRules(TaxRules rules) {
  if (!environment_) return ready(false);
  return reportedDone(*this,
                      [settings = environment_->settings, rules, now = timestampNow()]() mutable {
                        settings.setTaxRules(rules, now);
                      });
}

QFuture<bool> CofferStore::setTaxPayment(std::int64_t year, std::int64_t period,
                                         std::optional<Money> amount) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [settings = environment_->settings, year, period, amount,
              now = timestampNow()]() mutable { settings.setTaxPaid(year, period, amount, now); });
}

QFuture<std::optional<TaxSummary>> CofferStore::taxSummary(std::int64_t year) {
  if (!environment_) return ready(std::optional<TaxSummary>());
  return reportedOrNone(
      *this, [loader = environment_->taxSummaries, currency = environment_->baseCurrency, year] {
        return loader.load(year, currency);
      });
}

QFuture<ReadResult<std::optional<TaxOutlook>>> CofferStore::taxOutlook() {
  if (!environment_)
    return ready(ReadResult<std::optional<TaxOutlook>>(std::optional<TaxOutlook>()));
  return readOrFailure(*this,
                       [loader = environment_->taxSummaries, currency = environment_->baseCurrency,
                        day = today_] { return loader.outlook(day, currency); });
}

QFuture<ReadResult<std::vector<TaxReviewIssue>>> CofferStore::taxReview(std::int64_t year,
                                                                        std::int64_t firstMonth,
                                                                        std::int64_t lastMonth) {
  if (!environment_)
    return ready(ReadResult<std::vector<TaxReviewIssue>>(std::vector<TaxReviewIssue>()));
  return readOrFailure(*this, [loader = environment_->taxSummaries,
                               currency = environment_->baseCurrency, year, firstMonth, lastMonth] {
    return loader.periodReview(year, firstMonth, lastMonth, currency).second;
  });
}

}  // namespace coffer
