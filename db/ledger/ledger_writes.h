// The ledger write path: storing transactions with their entries, the check
// of the accounts their entries name, and deleting live rows for good. Every
// repository that writes ledger transactions goes through it, each call inside
// the caller's write (the account check inside any access).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"

namespace coffer {

class LedgerWrites {
 public:
  // Stores the transaction row and replaces its entries, without validating
  // the value or checking investments. Refuses unknown accounts or currencies
  // (checkAccountCurrencies), a refunded transaction without a row
  // (CofferDBError UnknownTransaction with its id), a trashed or merged-away
  // stored row (UnknownTransaction with the id), and a change of date, payee,
  // memo or entries of a transaction that is and stays reconciled
  // (TransactionLocked). A stored row keeps its createdAt and scheduleId.
  // When the only category changes to another single one, the receipt lines
  // follow it and, for a payee's transaction that is no transfer, the
  // correction is remembered.
  static void upsert(Connection& db, const LedgerTransaction& transaction);
  // A list this long brings the derived tables up to date once for all.
  static constexpr std::size_t kRewrittenAtOnceLeast = 256;
  // Stores what upsert of each in list order would, reading the stored rows
  // and entries of the list in one pass; `beforeEach` runs just before each
  // transaction is stored. When the pass fails inside the write, each reads
  // its own as upsert does.
  static void upsertAll(Connection& db, const std::vector<LedgerTransaction>& transactions,
                        const std::function<void(const LedgerTransaction&)>& beforeEach);

  // Every distinct account the entries name, in order of first appearance,
  // must have a row (else CofferDBError UnknownAccount); then every entry, in
  // order, must be in its account's currency, compared upper-cased (else
  // LedgerError AccountCurrencyMismatch with the account's currency as
  // expected). Changes nothing.
  static void checkAccountCurrencies(Connection& db, const LedgerTransaction& transaction);
  // The same check for one of many transactions in one write: `known` holds
  // the currencies of the accounts already read in this write, and gains
  // those read now.
  static void checkAccountCurrencies(Connection& db, const LedgerTransaction& transaction,
                                     std::map<Uuid, CurrencyCode>& known);

  // Deletes for good the rows among the stored id texts that are neither
  // trashed nor merged away, with what the schema ties to them. The number of
  // rows deleted.
  static std::int64_t deleteLiveRows(Connection& db, const std::vector<std::string>& storedIDs);
};

}  // namespace coffer
