/*
 * Edits account types and custom currencies, moves transactions and deletes accounts, keeping the
 * blocking work off the user-interface thread. Each method tests environment_ first and answers
 * with an already finished future when it is empty. Otherwise it copies the handles it needs into
 * a lambda, so the background work reads no store members. Failures reach the caller either as a
 * ScreenFailure or ScreenResult, or flattened into an empty optional or a bool.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// Runs `work` off the user-interface thread and gives its error, if any,
// back to the screen; nothing is reported.
template <class Work>
QFuture<ScreenFailure> failureForScreen(CofferStore& store, Work work) {
  // No context is given to then, so this step may run on the worker thread; it must touch only the
  // outcome, not the store.
  return inBackground(store, std::move(work)).then([](Attempt<std::monostate> outcome) {
    return outcome.error;
  });
}

// T appears only in the return type and cannot be deduced, so callers have to spell it out.
template <class T, class Work>
QFuture<ScreenResult<T>> resultForScreen(CofferStore& store, Work work) {
  return inBackground(store, std::move(work)).then([](Attempt<T> outcome) -> ScreenResult<T> {
    if (outcome.error) return outcome.error;
    return std::move(outcome.value);
  });
}

}  // namespace

QFuture<ScreenFailure> CofferStore::saveAccountType(AccountTypeDefinition definition) {
  // A null ScreenFailure means success, so a closed environment must be given as a real exception
  // or the screen would take the save as done.
  if (!environment_) return ready(ScreenFailure(std::make_exception_ptr(NoOpenSpaceError())));
  return failureForScreen(
      *this, [types = environment_->accountTypes, definition] { types->save(definition); });
}

QFuture<ScreenFailure> CofferStore::deleteAccountType(Uuid typeID) {
  if (!environment_) return ready(ScreenFailure(std::make_exception_ptr(NoOpenSpaceError())));
  return failureForScreen(
      *this, [types = environment_->accountTypes, typeID] { types->deleteType(typeID); });
}

QFuture<ScreenFailure> CofferStore::saveCustomCurrency(CustomCurrency currency) {
  if (!environment_) return ready(ScreenFailure(std::make_exception_ptr(NoOpenSpaceError())));
  return failureForScreen(
      *this, [currencies = environment_->currencies, currency] { currencies->save(currency); });
}

QFuture<std::optional<CurrencyUsage>> CofferStore::currencyUsage(std::string code) {
  // None here means that usage was not looked up, not that the currency is unused.
  if (!environment_) return ready(std::optional<CurrencyUsage>());
  return reportedOrNone(*this, [currencies = environment_->currencies, code] {
    return currencies->usage(CurrencyCode(code));
  });
}

QFuture<bool> CofferStore::deleteCustomCurrency(Uuid currencyID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [currencies = environment_->currencies, currencyID] {
    currencies->deleteCurrency(currencyID);
  });
}

QFuture<ScreenResult<AccountDeletionImpact>> CofferStore::accountDeletionImpact(Uuid accountID) {
  if (!environment_) return ready(ScreenResult<AccountDeletionImpact>());
  return resultForScreen<AccountDeletionImpact>(*this,
                                                [accounts = environment_->accounts, accountID] {
                                                  return accounts->deletionImpact(accountID);
                                                });
}

QFuture<ScreenResult<AccountMoveSummary>> CofferStore::moveTransactions(Uuid from, Uuid to) {
  if (!environment_) return ready(ScreenResult<AccountMoveSummary>());
  return resultForScreen<AccountMoveSummary>(*this, [accounts = environment_->accounts, from, to] {
    return accounts->moveTransactions(from, to);
  });
}

QFuture<ScreenFailure> CofferStore::deleteAccount(Uuid accountID) {
  if (!environment_) return ready(ScreenFailure(std::make_exception_ptr(NoOpenSpaceError())));
  return inBackground(*this,
                      [environment = *environment_, accountID, holds = attachmentHolds_,
                       grace = sweepGrace_]() mutable -> ScreenFailure {
                        // This call stays outside the try: if it throws, the sweep is skipped and
                        // the exception arrives below as outcome.error.
                        environment.accounts->deleteAccount(accountID);
                        // The deletion stands whatever the sweep does; files
                        // left behind go with the next sweep.
                        try {
                          store_internal::sweepUnreferencedAttachments(environment, grace,
                                                                       holds.get());
                        } catch (...) {
                          // Returned rather than thrown, to keep a failed sweep apart from a
                          // failed deletion.
                          return std::current_exception();
                        }
                        return nullptr;
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<ScreenFailure> outcome) -> ScreenFailure {
              if (outcome.error) return outcome.error;
              // The outcome has two layers: error belongs to the deletion, the inner value to the
              // sweep. If the deletion succeeds and the sweep throws, error is null and the value
              // holds the exception, so it is logged and the screen still gets null, meaning
              // success.
              if (outcome.value && *outcome.value)
                logStoreFailure("receipt sweep after account deletion failed");
              return nullptr;
            }));
}

}  // namespace coffer
