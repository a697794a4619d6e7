/*
 * Keeps one undo offer at a time in the writes area, beside one timer that ends it. offerUndo
 * stores the offer and starts the timer. After that the offer ends through undo, which reverses
 * the write in the background, through dismissUndoOffer, which purges what was trashed, or through
 * dropUndoOffer, which only forgets a join. undo and dismissUndoOffer clear the timer and the
 * offer before their task starts, so a second call finds nothing to do and returns a ready future.
 */
#include "app/model/boot_clock_timer.h"
#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readyVoid;

std::string UndoOffer::title() const {
  if (std::holds_alternative<Merged>(kind)) return localizedInAppLanguage("Transactions joined");
  // Merged has returned above, so Deleted is expected here: std::get throws
  // std::bad_variant_access for a further kind. One trashed item takes the fixed text, three give
  // "3 transactions deleted".
  const auto count = static_cast<std::int64_t>(std::get<Deleted>(kind).size());
  if (count == 1) return localizedInAppLanguage("Transaction deleted");
  return localizedInAppLanguage(
      "{count, plural, one {# transaction deleted} other {# transactions deleted}}",
      {{"count", count}});
}

bool CofferStore::hasUndoExpiry() const noexcept { return undoExpiry_ && undoExpiry_->isActive(); }

void CofferStore::setUndoLifetimes(std::chrono::milliseconds deleted,
                                   std::chrono::milliseconds merged) {
  // Read when offerUndo makes a timer, so new lifetimes count from the next offer on.
  deletedLifetime_ = deleted;
  mergedLifetime_ = merged;
}

// Deletes the timer at once, so it must not run inside the timer's own signal; expireUndoOffer
// releases the timer first for that reason. Without a timer it does nothing.
void CofferStore::clearUndoExpiry() {
  if (undoExpiry_) undoExpiry_->cancel();
  undoExpiry_.reset();
}

void CofferStore::offerUndo(UndoOffer::Kind kind) {
  // Read before `kind` is moved into the offer, as the lifetime below still depends on it.
  const bool merged = std::holds_alternative<UndoOffer::Merged>(kind);
  UndoOffer offer{Uuid::random(), std::move(kind), nullptr};
  // The offer keeps its own copy of the environment, so a later undo reaches the ledger the write
  // went to even if environment_ has changed since.
  if (environment_) offer.environment = std::make_shared<const AppEnvironment>(*environment_);
  // Copied before the offer is moved away; the timer's handler needs it to recognise its own
  // offer.
  const Uuid offerID = offer.id;
  writesArea_.setUndoOffer(std::move(offer));
  // An earlier timer is dropped with its offer: it would find another id.
  clearUndoExpiry();
  undoExpiry_ = std::make_unique<BootClockTimer>(merged ? mergedLifetime_ : deletedLifetime_);
  connect(undoExpiry_.get(), &BootClockTimer::fired, this,
          [this, offerID] { expireUndoOffer(offerID); });
}

void CofferStore::expireUndoOffer(const Uuid& offerID) {
  // A signal that comes after its offer was taken or replaced changes nothing.
  if (!undoOffer() || undoOffer()->id != offerID) return;
  // The timer is deleted later: this runs inside its signal.
  if (undoExpiry_) undoExpiry_.release()->deleteLater();
  // undoExpiry_ is empty by now, so the clearUndoExpiry inside this call cannot delete the timer
  // that is still emitting.
  dismissUndoOffer();
}

// Forgets the offer to undo a join when `transactionID` is the transaction that survived it. An
// offer for deleted transactions, or for another join, stays.
void CofferStore::dropUndoOffer(const Uuid& transactionID) {
  if (!undoOffer()) return;
  const auto* merged = std::get_if<UndoOffer::Merged>(&undoOffer()->kind);
  if (merged == nullptr || merged->survivor.id != transactionID) return;
  clearUndoExpiry();
  writesArea_.setUndoOffer(std::nullopt);
}

QFuture<void> CofferStore::undo() {
  if (!environment_ || !undoOffer()) return readyVoid();
  // A copy, because clearing the offer below ends the stored one.
  const UndoOffer offer = *undoOffer();
  clearUndoExpiry();
  writesArea_.setUndoOffer(std::nullopt);
  // An offer made while no environment was set has none of its own and uses the current one.
  const auto transactions =
      offer.environment ? offer.environment->transactions : environment_->transactions;
  return inBackground(*this,
                      [transactions, kind = offer.kind] {
                        std::visit(Overloaded{
                                       [&](const UndoOffer::Merged& merged) {
                                         transactions->undoMerge(merged);
                                       },
                                       [&](const UndoOffer::Deleted& deleted) {
                                         // Every one is tried; the first failure is told.
                                         std::exception_ptr first;
                                         // With three items where the second fails, the third is
                                         // still restored and the second's error is the one
                                         // rethrown after the loop.
                                         for (const auto& trashed : deleted) {
                                           try {
                                             transactions->restoreTrashed(trashed);
                                           } catch (...) {
                                             if (!first) first = std::current_exception();
                                           }
                                         }
                                         if (first) std::rethrow_exception(first);
                                       },
                                   },
                                   kind);
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) reportWriteFailure(outcome.error);
            }));
}

QFuture<void> CofferStore::dismissUndoOffer() {
  if (!environment_ || !undoOffer()) return readyVoid();
  const UndoOffer offer = *undoOffer();
  clearUndoExpiry();
  writesArea_.setUndoOffer(std::nullopt);
  const auto* deleted = std::get_if<UndoOffer::Deleted>(&offer.kind);
  // Only deleted transactions leave something to purge; a dismissed join is done here.
  if (deleted == nullptr) return readyVoid();
  const auto transactions =
      offer.environment ? offer.environment->transactions : environment_->transactions;
  return inBackground(*this,
                      [transactions, trashedList = *deleted] {
                        // Unlike in undo, the first purge that throws ends the loop.
                        for (const auto& trashed : trashedList) transactions->purgeTrashed(trashed);
                      })
      .then(uiThread(), whileAlive(this,
                                   [this](Attempt<std::monostate> outcome) {
                                     if (outcome.error) reportWriteFailure(outcome.error);
                                     // The sweep follows a failed purge too. It returns a future,
                                     // which unwrap flattens, so the caller's future finishes
                                     // after the sweep and not before it.
                                     return sweepAttachmentFiles();
                                   }))
      .unwrap();
}

}  // namespace coffer
