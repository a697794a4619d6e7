// LedgerWrites: the check of the accounts a transaction's entries name.
#include <map>

#include "core/ledger/ledger_error.h"
#include "core/money/currency_code.h"
#include "db/access/coffer_db_error.h"
#include "db/ledger/ledger_writes.h"

namespace coffer {

namespace {

constexpr const char* kTransactionAccountCheckAccountCurrency =
    "SELECT currency FROM account WHERE id = ?1";

}  // namespace

void LedgerWrites::checkAccountCurrencies(Connection& db, const LedgerTransaction& transaction) {
  std::map<Uuid, CurrencyCode> currencies;
  checkAccountCurrencies(db, transaction, currencies);
}

// Currencies already in the map are not read again, so a caller can share it between transactions
// as long as the accounts' currencies stay the same meanwhile.
void LedgerWrites::checkAccountCurrencies(Connection& db, const LedgerTransaction& transaction,
                                          std::map<Uuid, CurrencyCode>& currencies) {
  // Every account is looked up before any currency is compared, so an unknown account in the last
  // entry is reported ahead of a mismatch in the first.
  for (const Entry& entry : transaction.entries) {
    if (currencies.contains(entry.accountID)) continue;
    Statement row = db.prepare(kTransactionAccountCheckAccountCurrency);
    row.bind(1, entry.accountID.uuidString());
    if (!row.step()) throw CofferDBError(CofferDBError::UnknownAccount{entry.accountID});
    currencies.emplace(entry.accountID, CurrencyCode(row.text(0)));
  }
  for (const Entry& entry : transaction.entries) {
    // The first loop has put each entry's account in the map or thrown, so at() finds it.
    const CurrencyCode& expected = currencies.at(entry.accountID);
    const CurrencyCode found(entry.amount.currency.code());
    if (found != expected)
      throw LedgerError(LedgerError::AccountCurrencyMismatch{entry.accountID, expected, found});
  }
}

}  // namespace coffer
