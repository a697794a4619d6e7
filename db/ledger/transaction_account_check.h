// The check every write of a ledger transaction makes of the accounts its
// entries name, inside the caller's write.
#pragma once

#include <map>

#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"

namespace coffer {

// Every distinct account the entries name, in order of first appearance,
// must have a row (else CofferDBError UnknownAccount); then every entry, in
// order, must be in its account's currency, compared upper-cased (else
// LedgerError AccountCurrencyMismatch with the account's currency as
// expected). Changes nothing.
void checkTransactionAccounts(Connection& db, const LedgerTransaction& transaction);
// The same check for one of many transactions in one write: `known` holds
// the currencies of the accounts already read in this write, and gains
// those read now.
void checkTransactionAccounts(Connection& db, const LedgerTransaction& transaction,
                              std::map<Uuid, CurrencyCode>& known);

}  // namespace coffer
