/*
 * Lists the accounts that are debts and reads, saves and removes their terms. The list comes
 * straight from the store's balances, while terms and payments go through the debt repository on
 * the store's pool. Each piece of work holds its own copy of the repository object, so it does not
 * reach into the store from a pool thread. Write failures go to the store's report; a failed read
 * is shown and also handed to the caller.
 */
#include "app/model/coffer_store_internal.h"
#include "app/model/failure_messages.h"
#include "core/support/interface_texts.h"
#include "db/repositories/sql_debt_repository.h"

namespace coffer {

using store_internal::readOrFailure;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;

std::vector<AccountBalance> StoreSharing::debts() const {
  std::vector<AccountBalance> owed;
  for (const AccountBalance& balance : store_.balances())
    if (balance.account.type.isLiability(store_.accountTypeCatalog())) owed.push_back(balance);
  return owed;
}

namespace {

// A read of the debts whose failure also goes to the failure message: the
// pages that list debts show their rows all the same, without terms.
template <class Work>
auto reportedDebtRead(CofferStore& store, Work work) {
  using Value = std::invoke_result_t<Work&>;
  // readOrFailure has already logged the error when the continuation runs. That step only adds the
  // message and passes the result on unchanged, so the caller can still tell a failure from an
  // empty read.
  return readOrFailure(store, std::move(work))
      .then(uiThread(), whileAlive(&store, [&store](ReadResult<Value> read) {
              if (auto* error = std::get_if<std::exception_ptr>(&read))
                store.writesArea().setWriteFailure(
                    localizedInAppLanguage("The terms of your debts could not be read.") + " " +
                    readFailureMessage(*error));
              return read;
            }));
}

}  // namespace

QFuture<ReadResult<StoreSharing::DebtsRead>> StoreSharing::debtTerms() {
  // Without an environment the read succeeds with empty data and no message is set.
  if (!store_.environment_) return ready(ReadResult<DebtsRead>(DebtsRead{}));
  return reportedDebtRead(store_,
                          [debts = store_.environment_->debts, today = store_.today()]() mutable {
                            // Both reads share one step, so if either throws, the caller gets the
                            // error and no half-filled result.
                            return DebtsRead{debts.allTerms(), debts.paidMonths(today)};
                          });
}

QFuture<bool> StoreSharing::saveDebtTerms(DebtTerms terms) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [debts = store_.environment_->debts, terms]() mutable { debts.saveTerms(terms); });
}

QFuture<void> StoreSharing::removeDebtTerms(Uuid accountID) {
  if (!store_.environment_) return readyVoid();
  return reported(store_, [debts = store_.environment_->debts, accountID]() mutable {
    debts.deleteTerms(accountID);
  });
}

QFuture<bool> StoreSharing::recordDebtPayment(DebtPayment payment) {
  if (!store_.environment_) return ready(false);
  // Both offers are dropped before the write starts, so they are gone even if recording the
  // payment then fails.
  store_.dropUndoOffer(payment.expenseID);
  store_.dropUndoOffer(payment.transferID);
  return reportedDone(store_, [debts = store_.environment_->debts, payment]() mutable {
    // The ids come in with the payment and are not made here, which is what lets the calls above
    // name the same two transactions in advance.
    debts.recordPayment(payment.debt, payment.payer, payment.interest, payment.total, payment.date,
                        std::nullopt,
                        SqlDebtRepository::PaymentIDs{payment.expenseID, payment.transferID});
  });
}

}  // namespace coffer
