/*
 * Matches, lists and edits payees and their aliases for the store. Lookups work on the lists the
 * store already holds, while edits and usage counts copy the payee repository handle into a
 * background job. With no environment an edit does nothing and answers false or just finishes, so
 * callers need no check of their own.
 */
#include "app/model/coffer_store_internal.h"
#include "core/support/unicode_text.h"

namespace coffer {

using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

// Built anew on each call from the store's present lists, so a matcher kept by a caller does not
// follow later edits.
PayeeMatcher CofferStore::payeeMatcher() const {
  // Receipt keys: leading bank words and trailing numbers stay.
  return PayeeMatcher(payees(), payeeAliases(), declinedSuggestions(), PayeeTextSource::receipt);
}

std::vector<PayeeAlias> CofferStore::aliasesOfPayee(const Uuid& payeeID) const {
  std::vector<PayeeAlias> found;
  for (const PayeeAlias& alias : payeeAliases()) {
    if (alias.payeeID == payeeID) found.push_back(alias);
  }
  return found;
}

QFuture<void> CofferStore::addPayeeAlias(std::string text, Uuid payeeID) {
  // The parameter is named text too, but a name before :: is looked up only among namespaces and
  // types, so this still reaches the namespace.
  const std::string trimmed(text::trimmed(text));
  // Blank text counts as nothing to do, not as an error: "  " trims to an empty string and no
  // alias is written.
  if (trimmed.empty() || !environment_) return readyVoid();
  // The alias, with its new id, is complete before the job starts.
  return reported(*this, [payees = environment_->payees,
                          alias = PayeeAlias{
                              .id = Uuid::timeOrdered(), .rawText = trimmed, .payeeID = payeeID}] {
    payees->saveAlias(alias);
  });
}

QFuture<void> CofferStore::deletePayeeAlias(Uuid aliasID) {
  if (!environment_) return readyVoid();
  return reported(*this,
                  [payees = environment_->payees, aliasID] { payees->deleteAlias(aliasID); });
}

QFuture<bool> CofferStore::savePayee(Payee payee) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [payees = environment_->payees, payee] { payees->save(payee); });
}

QFuture<std::optional<PayeeUsage>> CofferStore::payeeUsage(Uuid payeeID) {
  if (!environment_) return ready(std::optional<PayeeUsage>());
  return reportedOrNone(
      *this, [payees = environment_->payees, payeeID] { return payees->usage(payeeID); });
}

// The optional replacement is handed on as it is, so an absent one reaches the repository as
// absent.
QFuture<bool> CofferStore::deletePayee(Uuid payeeID, std::optional<Uuid> replacementID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [payees = environment_->payees, payeeID, replacementID] {
    payees->deletePayee(payeeID, replacementID);
  });
}

QFuture<bool> CofferStore::mergePayees(std::vector<Uuid> payeeIDs, Uuid targetID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [payees = environment_->payees, payeeIDs = std::move(payeeIDs),
                              targetID] { payees->mergeAll(payeeIDs, targetID); });
}

}  // namespace coffer
