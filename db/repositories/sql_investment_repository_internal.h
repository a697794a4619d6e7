// Internals of SqlInvestmentRepository shared by its files: the comparison
// of stored currency texts and the removal of a trade's ledger
// transaction. Each runs inside the caller's open write.
#pragma once

#include <string_view>

#include "db/access/connection.h"

namespace coffer::detail {

// Whether two stored currency texts name one currency: compared
// upper-cased, as every currency text is when read.
bool sameCurrencyText(std::string_view a, std::string_view b);

// Removes the ledger transaction stored under the id text (in its stored
// letter case, upper or lower) for good, with what the schema ties to it.
// CofferDBError TransactionLocked, before anything is removed, when the
// row is live and reconciled. No row: nothing happens.
void deleteInvestmentTransaction(Connection& db, std::string_view idText);

}  // namespace coffer::detail
