#include "app/model/coffer_store_internal.h"
#include "db/repositories/sql_debt_repository.h"

namespace coffer {

using store_internal::readOrFailure;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;

std::vector<AccountBalance> CofferStore::debts() const {
  std::vector<AccountBalance> owed;
  for (const AccountBalance& balance : balances())
    if (balance.account.type.isLiability(accountTypeCatalog())) owed.push_back(balance);
  return owed;
}

QFuture<ReadResult<std::vector<DebtTerms>>> CofferStore::debtTerms() {
  if (!environment_) return ready(ReadResult<std::vector<DebtTerms>>(std::vector<DebtTerms>()));
  return readOrFailure(*this, [debts = environment_->debts]() mutable { return debts.allTerms(); });
}

QFuture<bool> CofferStore::saveDebtTerms(DebtTerms terms) {
  if (!environment_) return ready(false);
  return reportedDone(*this,
                      [debts = environment_->debts, terms]() mutable { debts.saveTerms(terms); });
}

QFuture<void> CofferStore::removeDebtTerms(Uuid accountID) {
  if (!environment_) return readyVoid();
  return reported(
      *this, [debts = environment_->debts, accountID]() mutable { debts.deleteTerms(accountID); });
}

}  // namespace coffer
