/*
 * Splits account balances by currency and gathers their account ids, each in one pass.
 */
#include "app/model/balance_groups.h"

namespace coffer {

BalancesByCurrency groupBalancesByCurrency(const std::vector<AccountBalance>& balances) {
  BalancesByCurrency groups;
  // The first balance of a currency creates its group, so no group is empty.
  for (const AccountBalance& balance : balances)
    groups[balance.current.currency].push_back(balance);
  return groups;
}

std::set<Uuid> accountIDs(const std::vector<AccountBalance>& balances) {
  std::set<Uuid> ids;
  for (const AccountBalance& balance : balances) ids.insert(balance.account.id);
  return ids;
}

}  // namespace coffer
