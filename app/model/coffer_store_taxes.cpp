/*
 * Gives the tax screens their reads and writes, each as one background job on a service taken from
 * the store's environment. Every method checks the environment first, then copies the service, and
 * where needed the base currency, the day or the time, into the job, so the job itself does not
 * reach into the store. Reads return a ReadResult that can carry the failure to the caller. Writes
 * go through the reporting helpers and answer with a bool or with nothing.
 */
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

// Without an environment the answer is an empty list and not a failure, so the caller cannot tell
// it from a ledger without profiles.
QFuture<ReadResult<std::vector<TaxProfile>>> StoreTaxes::storedTaxProfiles() {
  if (!store_.environment_)
    return ready(ReadResult<std::vector<TaxProfile>>(std::vector<TaxProfile>()));
  // The lambda is mutable because a captured copy would otherwise be const inside the job.
  return readOrFailure(
      store_, [taxes = store_.environment_->taxes]() mutable { return taxes.storedTaxProfiles(); });
}

QFuture<ReadResult<std::vector<TaxProfile>>> StoreTaxes::taxProfiles() {
  if (!store_.environment_)
    return ready(ReadResult<std::vector<TaxProfile>>(std::vector<TaxProfile>()));
  return readOrFailure(
      store_, [taxes = store_.environment_->taxes]() mutable { return taxes.taxProfiles(); });
}

// Answers false when there is no environment as well as when the write fails; only a write that
// ran into an error has something to report.
QFuture<bool> StoreTaxes::saveTaxProfile(TaxProfile profile) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [taxes = store_.environment_->taxes, profile]() mutable {
    taxes.saveProfile(profile);
  });
}

// Unlike the save, this gives the caller no sign of whether the profile was deleted.
QFuture<void> StoreTaxes::deleteTaxProfile(Uuid categoryID) {
  if (!store_.environment_) return readyVoid();
  return reported(store_, [taxes = store_.environment_->taxes, categoryID]() mutable {
    taxes.deleteProfile(categoryID);
  });
}

QFuture<ReadResult<std::optional<TaxRules>>> StoreTaxes::taxRules() {
  if (!store_.environment_)
    return ready(ReadResult<std::optional<TaxRules>>(std::optional<TaxRules>()));
  // The rules are asked for by base currency, copied here with the settings so that both come from
  // the same environment.
  return readOrFailure(store_, [settings = store_.environment_->settings,
                                currency = store_.environment_->baseCurrency]() mutable {
    return settings.taxSetup(currency);
  });
}

QFuture<bool> StoreTaxes::saveTaxRules(TaxRules rules) {
  if (!store_.environment_) return ready(false);
  // The time is taken when the job is made, not when it runs, so a wait in the queue does not
  // shift the stamp.
  return reportedDone(
      store_, [settings = store_.environment_->settings, rules, now = timestampNow()]() mutable {
        settings.setTaxRules(rules, now);
      });
}

// Year, period and amount are passed on unchecked. An amount of nullopt is handed on too, not
// treated as nothing to do.
QFuture<bool> StoreTaxes::setTaxPayment(std::int64_t year, std::int64_t period,
                                        std::optional<Money> amount) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [settings = store_.environment_->settings, year, period, amount,
               now = timestampNow()]() mutable { settings.setTaxPaid(year, period, amount, now); });
}

// Setting money aside is an ordinary budget assignment to the category in that month; no separate
// tax record is written here.
QFuture<bool> StoreTaxes::setAside(Money amount, Uuid categoryID, YearMonth month) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [engine = store_.environment_->budgetEngine, amount, categoryID,
                               month] { engine.assign(amount, categoryID, month); });
}

QFuture<ReadResult<std::optional<TaxSummary>>> StoreTaxes::taxSummary(std::int64_t year) {
  if (!store_.environment_)
    return ready(ReadResult<std::optional<TaxSummary>>(std::optional<TaxSummary>()));
  // The summary is wrapped in an optional, so a read that succeeded always has a value. An empty
  // optional therefore means only that there was no environment.
  return readOrFailure(store_, [loader = store_.environment_->taxSummaries,
                                currency = store_.environment_->baseCurrency, year] {
    return std::optional<TaxSummary>(loader.load(year, currency));
  });
}

QFuture<ReadResult<std::optional<TaxOutlook>>> StoreTaxes::taxOutlook() {
  if (!store_.environment_)
    return ready(ReadResult<std::optional<TaxOutlook>>(std::optional<TaxOutlook>()));
  // The loader's answer is returned as it comes, without the wrapping that taxSummary does. The
  // day is the store's at the time of the call.
  return readOrFailure(store_, [loader = store_.environment_->taxSummaries,
                                currency = store_.environment_->baseCurrency,
                                day = store_.today_] { return loader.outlook(day, currency); });
}

QFuture<ReadResult<std::optional<TaxFigures>>> StoreTaxes::taxFigures(std::int64_t year) {
  if (!store_.environment_)
    return ready(ReadResult<std::optional<TaxFigures>>(std::optional<TaxFigures>()));
  // Takes the store's day as well as the year asked for, so the same year can be asked for again
  // on a later day with another day passed in.
  return readOrFailure(
      store_, [loader = store_.environment_->taxSummaries,
               currency = store_.environment_->baseCurrency, day = store_.today_,
               year] { return std::optional<TaxFigures>(loader.figures(year, day, currency)); });
}

QFuture<ReadResult<std::vector<TaxReviewIssue>>> StoreTaxes::taxReview(std::int64_t year,
                                                                       std::int64_t firstMonth,
                                                                       std::int64_t lastMonth) {
  // An empty list also comes back without an environment, so on its own it does not prove that the
  // months were looked at.
  if (!store_.environment_)
    return ready(ReadResult<std::vector<TaxReviewIssue>>(std::vector<TaxReviewIssue>()));
  return readOrFailure(
      store_, [loader = store_.environment_->taxSummaries,
               currency = store_.environment_->baseCurrency, year, firstMonth,
               lastMonth] { return loader.review(year, firstMonth, lastMonth, currency); });
}

}  // namespace coffer
