/*
 * Writes the categorization rules and the answers to rule suggestions, and removes attachment
 * files that nothing names any more. A write copies what it needs out of the environment, runs off
 * the user-interface thread and returns to that thread to report a failure; with no environment it
 * ends at once. Suggestions are worked out from stored corrections, then accepted, which saves a
 * rule and forgets the payee's corrections, or declined by key. A sweep that spared files arranges
 * a later one through a single timer.
 */
#include <QTimer>

#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "db/sync/sql_sync_store.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// The frame of a write: run off the user-interface thread, report a failure.
template <class Work>
QFuture<bool> runWrite(CofferStore& store, Work work) {
  // The continuation uses `store` by reference, so it runs under whileAlive and on the
  // user-interface thread. The bool is true when the work threw nothing.
  return inBackground(store, std::move(work))
      .then(uiThread(), whileAlive(&store, [&store](Attempt<std::monostate> outcome) {
              if (outcome.error) store.reportWriteFailure(outcome.error);
              return !outcome.error;
            }));
}

}  // namespace

QFuture<void> StoreRules::saveRule(Rule rule) {
  // Drops the flag for callers that need only the completion; a failure has already been reported
  // by then.
  return storeRule(std::move(rule)).then([](bool) {});
}

QFuture<bool> StoreRules::storeRule(Rule rule) {
  if (!store_.environment_) return ready(false);
  return runWrite(store_, [rules = store_.environment_->rules, rule] { rules->saveRule(rule); });
}

QFuture<void> StoreRules::deleteRule(Uuid ruleID) {
  if (!store_.environment_) return readyVoid();
  return runWrite(store_,
                  [rules = store_.environment_->rules, ruleID] { rules->deleteRule(ruleID); })
      .then([](bool) {});
}

// Numbers the rules by their position and writes the ones whose priority differs. Given A with 0,
// C with 2 and B with 1, A is skipped and the pairs (C, 1) and (B, 2) are written. The comparison
// uses the priorities in the passed rules, so these must match what is stored, or a needed change
// is skipped.
QFuture<void> StoreRules::reorderRules(std::vector<Rule> ordered) {
  if (!store_.environment_) return readyVoid();
  std::vector<std::pair<Uuid, std::int64_t>> priorities;
  for (std::size_t index = 0; index < ordered.size(); ++index) {
    const auto priority = static_cast<std::int64_t>(index);
    if (ordered[index].priority != priority) priorities.emplace_back(ordered[index].id, priority);
  }
  // An order that already holds costs no write.
  if (priorities.empty()) return readyVoid();
  return runWrite(store_,
                  [rules = store_.environment_->rules, priorities = std::move(priorities)] {
                    rules->setPriorities(priorities);
                  })
      .then([](bool) {});
}

QFuture<RuleBackfill::Outcome> StoreRules::applyRulesToExistingTransactions() {
  if (!store_.environment_) return ready(RuleBackfill::Outcome{});
  // Rules and payee names are copied here, on the calling thread, so the run works on one fixed
  // set even if the store changes meanwhile.
  return inBackground(store_,
                      [environment = *store_.environment_, rules = store_.rules(),
                       names = store_.payeeNames()]() {
                        return RuleBackfill::run(rules, *environment.transactions,
                                                 *environment.receiptLines, *environment.tags,
                                                 names);
                      })
      .then(uiThread(),
            whileAlive(&store_,
                       [this](Attempt<RuleBackfill::Outcome> outcome) {
                         const RuleBackfill::Outcome result =
                             outcome.value.value_or(RuleBackfill::Outcome{});
                         // The future ends after the reload, so whoever waits for the outcome
                         // finds the loaded state already read again. This happens after a failed
                         // run too, with a default outcome as the result. The inner future is
                         // flattened by unwrap().
                         return store_.reloadLoadedState().then([result] { return result; });
                       }))
      .unwrap();
}

QFuture<void> StoreRules::loadRuleSuggestions(AppEnvironment environment,
                                              CategoriesArea::NameMap payeeNames) {
  struct Read {
    std::vector<CategoryCorrection> corrections;
    std::unordered_set<SuggestionKey> declined;
  };
  // Corrections and declined keys are read in one background step; the suggestions are computed
  // later on the user-interface thread, because they also need the store's rules.
  return inBackground(store_,
                      [suggestions = environment.suggestions]() {
                        Read read;
                        read.corrections = suggestions->corrections();
                        read.declined = suggestions->declinedSuggestions();
                        return read;
                      })
      .then(uiThread(),
            whileAlive(&store_, [this, payeeNames = std::move(payeeNames)](Attempt<Read> outcome) {
              // After a failed load the suggestions set earlier stay as they are.
              if (!outcome.value) {
                store_.logStoreFailure("rule suggestion load failed");
                return;
              }
              // The rules are those of this moment, not of the call, so a rule loaded during the
              // read is taken into account.
              store_.commitmentsArea_.setRuleSuggestions(
                  SuggestionEngine::suggestions(outcome.value->corrections, outcome.value->declined,
                                                store_.rules(), payeeNames, 2));
            }));
}

// Looks both names up afresh, since the payee or category may have gone after the suggestion was
// made. Either one missing gives no rule.
std::optional<Rule> StoreRules::ruleForSuggestion(const RuleSuggestion& suggestion) const {
  const auto payee = store_.payeeName(suggestion.payeeID);
  if (!payee) return std::nullopt;
  const auto category = store_.categoryName(suggestion.categoryID);
  if (!category) return std::nullopt;
  return suggestion.makeRule(*payee, *category);
}

// Two writes in a fixed order: the rule is saved first, and the payee's corrections are forgotten
// after that succeeds. The other way round, a failed save would lose the corrections the
// suggestion rests on and leave no rule in their place.
QFuture<void> StoreRules::acceptRuleSuggestion(RuleSuggestion suggestion) {
  const auto rule = ruleForSuggestion(suggestion);
  if (!rule) {
    // This is set directly because no write runs that could report it.
    store_.writesArea_.setWriteFailure(
        localizedInAppLanguage("That payee or category no longer exists."));
    return readyVoid();
  }
  if (!store_.environment_) return readyVoid();
  // The copy keeps both writes on the same environment, even if the store's own is replaced
  // between them.
  const AppEnvironment environment = *store_.environment_;
  return runWrite(store_, [rules = environment.rules, rule = *rule] { rules->saveRule(rule); })
      .then(uiThread(), whileAlive(&store_,
                                   [this, environment, payeeID = suggestion.payeeID](bool saved) {
                                     if (!saved) return readyVoid();
                                     return runWrite(
                                                store_,
                                                [suggestions = environment.suggestions, payeeID] {
                                                  suggestions->forgetCorrections(payeeID);
                                                })
                                         .then([](bool) {});
                                   }))
      .unwrap();
}

// Stores the key alone and leaves the corrections in place; loadRuleSuggestions() hands the
// declined keys to the engine along with them.
QFuture<void> StoreRules::declineRuleSuggestion(RuleSuggestion suggestion) {
  if (!store_.environment_) return readyVoid();
  return runWrite(store_, [suggestions = store_.environment_->suggestions,
                           key = suggestion.key()] { suggestions->decline(key); })
      .then([](bool) {});
}

// A sweep already running keeps the holds it started with, through its own shared pointer.
void CofferStore::setAttachmentHolds(std::shared_ptr<AttachmentHolds> holds) {
  attachmentHolds_ = std::move(holds);
}

QFuture<void> CofferStore::sweepAttachmentFiles() {
  if (!environment_ || !environment_->receipts) return readyVoid();
  // The job owns copies of the environment, the grace and the holds pointer, so it reads no member
  // of the store from the background thread.
  return inBackground(*this,
                      [environment = *environment_, grace = sweepGrace_,
                       holds = attachmentHolds_]() mutable {
                        return store_internal::sweepUnreferencedAttachments(environment, grace,
                                                                            holds.get());
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<std::int64_t> outcome) {
              // A failed sweep is logged, not shown to the user, and starts no timer because it
              // has no count.
              if (outcome.error) logStoreFailure("file sweep failed");
              // A file left only for its youth, or for a transfer that held
              // it, goes with a later sweep.
              if (outcome.value && *outcome.value > 0) sweepLater();
            }));
}

void CofferStore::sweepLater() {
  // Made on first use and owned by the store as its parent. It is single-shot, so a further sweep
  // happens only if the one it starts spares files again.
  if (!sweepTimer_) {
    sweepTimer_ = new QTimer(this);
    sweepTimer_->setSingleShot(true);
    connect(sweepTimer_, &QTimer::timeout, this, [this] { sweepAttachmentFiles(); });
  }
  // Past the grace of a file written now, so that whatever the timer finds
  // unnamed by then is old enough to go.
  if (!sweepTimer_->isActive()) sweepTimer_->start(sweepGrace_ + std::chrono::seconds(1));
}

// The next sweep uses the new value; a timer already running keeps the wait it was started with.
void CofferStore::setSweepGrace(std::chrono::milliseconds grace) { sweepGrace_ = grace; }

namespace store_internal {

// Gathers the names to keep from the sync store and the attachments, then has the receipts folder
// swept of the rest. Returns how many files were spared for now, which tells the caller whether to
// come back; 0 without a receipts folder.
std::int64_t sweepUnreferencedAttachments(AppEnvironment& environment,
                                          std::chrono::milliseconds grace, AttachmentHolds* holds) {
  if (!environment.receipts) return 0;
  // Begun before the names are read: a file a transfer writes and notes
  // after this point is held in between, so it is spared.
  std::optional<AttachmentHolds::Sweep> sweep;
  if (holds != nullptr) sweep.emplace(*holds);
  std::set<std::string> keep;
  // Files that sync still waits for or holds are kept even if no attachment names them.
  if (environment.isOnDisk) {
    keep = environment.sync.waitingFileNames();
    for (const auto& file : environment.sync.heldFiles()) keep.insert(file.fileName);
  }
  keep.merge(environment.attachments->attachedFileNames());
  // A file written moments ago may belong to a row that is not committed yet.
  const auto sparedFrom = std::filesystem::file_time_type::clock::now() - grace;
  // At 12:00 with a grace of 10 minutes, the limit above is 11:50, and a file written after it is
  // spared even when no name is found for it.
  std::int64_t spared = 0;
  environment.receipts->sweep(keep, sparedFrom, &spared, sweep ? &*sweep : nullptr);
  return spared;
}

}  // namespace store_internal

}  // namespace coffer
