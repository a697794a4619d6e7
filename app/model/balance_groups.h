// Balances grouped by the currency they are held in, for every screen and
// figure that must not add different currencies.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "core/accounts/account.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"

namespace coffer {

using BalancesByCurrency = std::map<CurrencyCode, std::vector<AccountBalance>, CurrencyCodeOrder>;

// Keyed by the currency of each balance's current amount; inside a group the
// balances keep their order in `balances`.
BalancesByCurrency groupBalancesByCurrency(const std::vector<AccountBalance>& balances);

// The ids of the balances' accounts.
std::set<Uuid> accountIDs(const std::vector<AccountBalance>& balances);

}  // namespace coffer
