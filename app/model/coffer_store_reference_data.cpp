/*
 * Reads and changes accounts, reconciliations, tags and exchange rates through the repositories of
 * the open environment. The methods that need a repository first test environment_ and, when none
 * is open, answer at once with a ready fallback. Otherwise they hand a closure that holds the
 * repository and its arguments by value to a store_internal helper. Fetching published rates takes
 * its own path, on which failures become values of PublishedRates instead of reports from the
 * store.
 */
#include "app/model/coffer_store_internal.h"
#include "services/rates/rate_refresher.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// Sorts a finished fetch into what the screen can show. Only a RateProviderError in its
// Unreachable form counts as offline; other provider errors and foreign exceptions fall through to
// unreadable.
PublishedRates publishedOutcome(Attempt<std::vector<FXRate>> outcome) {
  if (outcome.error) {
    try {
      // Rethrowing is the way to learn the type behind an exception_ptr, and both handlers end
      // inside this function.
      std::rethrow_exception(outcome.error);
    } catch (const RateProviderError& e) {
      if (e.is<RateProviderError::Unreachable>()) return PublishedRateFailure::offline;
    } catch (...) {
    }
    return PublishedRateFailure::unreadable;
  }
  // Reached only without an error, and relies on the value being set then. An empty list becomes
  // notPublished, so rates passed on hold at least one entry.
  if (outcome.value->empty()) return PublishedRateFailure::notPublished;
  return std::move(*outcome.value);
}

}  // namespace

QFuture<bool> CofferStore::saveAccount(Account account) {
  if (!environment_) return ready(false);
  return reportedDone(*this,
                      [accounts = environment_->accounts, account] { accounts->save(account); });
}

QFuture<std::vector<ReconciliationSummary>> CofferStore::reconciliationHistory(Uuid accountID) {
  using History = std::vector<ReconciliationSummary>;
  if (!environment_) return ready(History());
  // A missing result turns into an empty history, so the caller cannot tell it from an account
  // without reconciliations.
  return reportedOrNone(*this, [reconciliations = environment_->reconciliations,
                                accountID] { return reconciliations->summaries(accountID); })
      .then([](std::optional<History> history) { return std::move(history).value_or(History()); });
}

QFuture<void> CofferStore::undoReconciliation(Uuid reconciliationID) {
  if (!environment_) return readyVoid();
  return reported(*this, [reconciliations = environment_->reconciliations, reconciliationID] {
    reconciliations->undo(reconciliationID);
  });
}

QFuture<bool> CofferStore::recordReconciliation(Reconciliation reconciliation,
                                                std::vector<Uuid> transactionIDs,
                                                std::optional<LedgerTransaction> adjustment) {
  if (!environment_) return ready(false);
  // The arguments move into the closure because the work may run after this call has returned. The
  // adjustment goes into the same reconcile call as the reconciliation.
  return reportedDone(
      *this,
      [reconciliations = environment_->reconciliations, reconciliation = std::move(reconciliation),
       transactionIDs = std::move(transactionIDs), adjustment = std::move(adjustment)] {
        reconciliations->reconcile(reconciliation, transactionIDs, adjustment);
      });
}

QFuture<bool> CofferStore::saveTag(Tag tag) {
  if (!environment_) return ready(false);
  // The identifier of the tag that remains is not needed here.
  return reportedDone(*this, [tags = environment_->tags, tag] { (void)tags->renameTag(tag); });
}

// Finds the other tag that a rename would run into, comparing name keys and not spellings. Leaving
// out tagID lets a tag keep its own name: with A and B, giving A the name of B returns B, while
// giving A its own name returns none.
std::optional<Tag> CofferStore::tagJoinedBy(std::string_view name, const Uuid& tagID) const {
  const std::string key = Tag::nameKey(name);
  // A name with an empty key matches nothing, not even a tag whose key is empty too.
  if (key.empty()) return std::nullopt;
  for (const Tag& tag : tags()) {
    if (tag.id != tagID && Tag::nameKey(tag.name) == key) return tag;
  }
  return std::nullopt;
}

QFuture<std::unordered_map<Uuid, std::int64_t>> CofferStore::tagUseCounts() {
  using Counts = std::unordered_map<Uuid, std::int64_t>;
  if (!environment_) return ready(Counts());
  return reportedOrNone(*this, [tags = environment_->tags] { return tags->tagUses(); })
      .then([](std::optional<Counts> counts) { return std::move(counts).value_or(Counts()); });
}

QFuture<bool> CofferStore::deleteTag(Uuid tagID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [tags = environment_->tags, tagID] { tags->deleteTag(tagID); });
}

QFuture<void> CofferStore::saveRate(FXRate rate) {
  if (!environment_) return readyVoid();
  return reported(*this, [fx = environment_->fx, rate] { fx->save(rate); });
}

QFuture<void> CofferStore::deleteRate(Uuid rateID) {
  if (!environment_) return readyVoid();
  return reported(*this, [fx = environment_->fx, rateID] { (void)fx->deleteRate(rateID); });
}

QFuture<bool> CofferStore::deleteRates(std::vector<Uuid> rateIDs) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [fx = environment_->fx, rateIDs = std::move(rateIDs)] {
    (void)fx->deleteRates(rateIDs);
  });
}

void CofferStore::setRateProviderMaker(RateProviderMaker maker) {
  rateProviderMaker_ = std::move(maker);
}

QFuture<PublishedRates> CofferStore::fetchPublishedRates(CurrencyCode base, CurrencyCode quote) {
  if (!environment_) return ready(PublishedRates(PublishedRateFailure::unreadable));
  // The maker is copied before the work starts, so a later setRateProviderMaker does not touch a
  // fetch under way. An empty maker falls back to the reference provider.
  RateProviderMaker maker = rateProviderMaker_ ? rateProviderMaker_ : referenceRateProvider;
  // Not reported: the screen words the outcome.
  return inBackground(*this,
                      [maker = std::move(maker), fx = environment_->fx, base, quote] {
                        // The provider is made inside the closure, so an exception from making it
                        // is sorted by publishedOutcome like one from the refresh.
                        return RateRefresher(maker()).refreshPair(base, quote, *fx);
                      })
      .then(&publishedOutcome);
}

}  // namespace coffer
