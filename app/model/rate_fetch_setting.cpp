/*
 * Runs one download of reference rates at a time and keeps what a screen shows of it: the on or
 * off choice, the time of the last success, a sentence and a busy flag. The fetch collects its
 * inputs from the store on the calling thread, works from its own copies in the background, and
 * turns the result or the thrown error into a count or a failure. A last step on the interface
 * thread writes the fields through the setters, which signal only real changes, so one fetch may
 * signal several times.
 */
#include "app/model/rate_fetch_setting.h"

#include <vector>

#include "app/model/coffer_store.h"
#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "core/money/reference_rate_sheet.h"
#include "core/support/interface_texts.h"
#include "platform/user_defaults.h"
#include "services/rates/rate_refresher.h"
#include "services/settings/setting_store.h"

namespace coffer {

namespace {

constexpr const char* kFetchesRatesKey = "fetchesExchangeRates";
constexpr const char* kRatesLastFetchKey = "exchangeRatesLastFetch";

// How a download went: the rates added, or why none could be read.
enum class RateFetchFailure { offline, other };

std::string rateFetchStatus(const std::variant<std::size_t, RateFetchFailure>& outcome) {
  if (const auto* failure = std::get_if<RateFetchFailure>(&outcome)) {
    return *failure == RateFetchFailure::offline
               ? localizedInAppLanguage("No connection. Your saved rates are still in use.")
               : localizedInAppLanguage(
                     "The rates could not be read this time. Your saved rates are unchanged. Try "
                     "again later.");
  }
  // A count of 0 is still a success: the download worked and brought nothing new.
  const std::size_t added = std::get<std::size_t>(outcome);
  if (added == 0) return localizedInAppLanguage("Rates are up to date.");
  if (added == 1) return localizedInAppLanguage("1 new rate added.");
  return localizedInAppLanguage("Added {count,number,integer} rates.",
                                {{"count", static_cast<std::int64_t>(added)}});
}

}  // namespace

RateFetchSetting::RateFetchSetting(UserDefaults& defaults, ProviderMaker makeProvider,
                                   QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      makeProvider_(std::move(makeProvider)),
      enabled_(defaults.flag(kFetchesRatesKey)),
      lastFetch_(readUtcSecondsText(defaults.text(kRatesLastFetchKey))) {
  // Calling an empty std::function throws, so an omitted maker is replaced here and the fetch can
  // call it without a check.
  if (!makeProvider_) makeProvider_ = referenceRateProvider;
}

std::string RateFetchSetting::explanation() {
  return localizedInAppLanguage(
      "Tallyfern downloads the daily exchange rates central banks publish, including the Banco "
      "Central de Cuba’s for the Cuban peso. It only does this when you ask, and sends nothing "
      "about you or your money: it is the same public download for everyone. A rate you type "
      "always takes priority and is never overwritten.");
}

void RateFetchSetting::setEnabled(bool enabled) {
  storeThenApply([&] { defaults_.setFlag(kFetchesRatesKey, enabled); },
                 [&] { assign(enabled_, enabled); });
}

void RateFetchSetting::setLastFetch(std::optional<Timestamp> lastFetch) {
  assign(lastFetch_, std::move(lastFetch));
}

void RateFetchSetting::setStatus(std::optional<std::string> status) {
  assign(status_, std::move(status));
}

void RateFetchSetting::setFetching(bool fetching) { assign(fetching_, fetching); }

QFuture<void> RateFetchSetting::fetch(CofferStore& store, Timestamp now) {
  // The flag is tested and set with nothing in between, so a second call on the interface thread
  // cannot slip past. The future a dropped call gets does not follow the running download.
  if (fetching_) return store_internal::readyVoid();
  setFetching(true);
  using Outcome = std::variant<std::size_t, RateFetchFailure>;
  const auto& environment = store.environment();
  QFuture<Outcome> outcome;
  if (!environment) {
    // The missing environment goes through the same last step as a real download; returning early
    // would leave the busy flag set and no sentence.
    outcome = store_internal::ready<Outcome>(RateFetchFailure::other);
  } else {
    std::vector<CurrencyCode> currencies;
    // Collecting in a set asks for each currency once: accounts in EUR, EUR and USD with CUP
    // unconvertible give three codes.
    CurrencyCodeSet wanted = store.unconvertibleCurrencies();
    for (const Account& account : store.accounts()) wanted.insert(account.currency);
    currencies.assign(wanted.begin(), wanted.end());
    // The work captures no reference to the store or to this object, since either may change while
    // it runs. The provider is made inside it, so the maker must be callable from a pool thread.
    auto work = [provider = makeProvider_, base = environment->baseCurrency,
                 currencies = std::move(currencies), fx = environment->fx] {
      return RateRefresher(provider()).refreshAll(base, currencies, *fx).size();
    };
    outcome = store_internal::inBackground(store, std::move(work))
                  .then([](store_internal::Attempt<std::size_t> attempt) -> Outcome {
                    if (!attempt.error) return *attempt.value;
                    try {
                      // An exception_ptr shows its type only when rethrown. An unreachable service
                      // becomes offline; every other error, provider errors included, falls
                      // through to the return below, so nothing thrown by the download escapes
                      // into the future.
                      std::rethrow_exception(attempt.error);
                    } catch (const RateProviderError& error) {
                      if (error.is<RateProviderError::Unreachable>())
                        return RateFetchFailure::offline;
                    } catch (...) {
                    }
                    return RateFetchFailure::other;
                  });
  }
  return outcome.then(uiThread(), whileAlive(this, [this, now](Outcome result) {
                        if (std::holds_alternative<std::size_t>(result)) {
                          // Runs for 0 added rates too, but not after a failure, which keeps the
                          // earlier time. The field is set before the write, so a failed write
                          // does not lose it.
                          setLastFetch(now);
                          try {
                            defaults_.setText(kRatesLastFetchKey, utcSecondsText(now));
                          } catch (const UserDefaultsError&) {
                            // Kept in memory for this run.
                          }
                        }
                        setStatus(rateFetchStatus(result));
                        // Cleared last: a listener that reacts to the new time or sentence by
                        // fetching again is still dropped.
                        setFetching(false);
                      }));
}

}  // namespace coffer
