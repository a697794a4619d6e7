/*
 * Reads a connection's linked accounts from the bank into import plans, and later commits those
 * plans to the ledger. For each account, read fetches the transactions and balances, loads the
 * ledger entries around the same dates, and has BankImport weigh the two against each other. The
 * caller passes the resulting reads to commit, which looks the connection up again. The two are
 * tied by the connection's last read time: commit moves it forward, and the next read takes its
 * start day from it.
 */
#include "services/banks/bank_reader.h"

#include <algorithm>
#include <utility>

#include "core/money/amount_text.h"
#include "core/search/transaction_filter.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/banks/bank_error.h"
#include "services/importexport/import_duplicates.h"
#include "services/importexport/statement_commit.h"

namespace coffer {
namespace {

// Gives read and commit the same Unknown error for a connection that is no longer stored.
BankConnection storedConnection(SqlBankRepository& repository, const Uuid& connectionID) {
  auto connection = repository.connection(connectionID);
  if (!connection) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
  return std::move(*connection);
}

}  // namespace

// The duplicate test looks only within a few days of a candidate's date, so
// the ledger outside the bank's dates (widened by that window) cannot
// change a plan and is not loaded.
std::vector<LedgerTransaction> BankReader::ledgerNear(
    const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID) const {
  std::optional<CalendarDate> first, last;
  for (const BankAPI::Transaction& transaction : transactions) {
    const auto date = BankImport::transactionDate(transaction);
    // A transaction without a usable date cannot widen the range.
    if (!date) continue;
    if (!first || *date < *first) first = date;
    if (!last || *last < *date) last = date;
  }
  // Both ends are set together, so testing one is enough. With no dated transaction there is no
  // range to search, and the database is not queried.
  if (!first) return {};
  TransactionFilter filter;
  filter.dates = DateWindow::between(first->addingDays(-ImportDuplicates::windowDays),
                                     last->addingDays(ImportDuplicates::windowDays));
  filter.accountIDs = {accountID};
  return SqlTransactionRepository(database_).filteredTransactions(filter);
}

BankReader::BankReader(AppDatabase database, BankProvider& provider, std::string timeZone)
    : database_(std::move(database)), provider_(&provider), timeZone_(std::move(timeZone)) {}

std::vector<BankReader::AccountRead> BankReader::read(const Uuid& connectionID,
                                                      const CalendarDate& today,
                                                      Timestamp now) const {
  SqlBankRepository banks(database_);
  const BankConnection connection = storedConnection(banks, connectionID);
  if (connection.isExpired(now)) throw BankError(BankError::Expired{});
  // The last read is kept for the connection, not for each account, so one start day serves all
  // its links.
  const CalendarDate start = BankImport::startDate(connection.lastReadAt, today, timeZone_);

  std::vector<AccountRead> reads;
  for (const BankAccountLink& link : connection.accounts) {
    // A link without an account has nowhere to import to, so the bank is not asked about it.
    if (!link.accountID) continue;
    const Uuid& accountID = *link.accountID;
    BankTransactions transactions = provider_->transactions(link.bankAccountID, start);
    const std::vector<BankAPI::Balance> balances = provider_->balances(link.bankAccountID);
    const std::unordered_set<Uuid> imported = banks.importedTransactionIDs(accountID);

    // The bank's transactions must be fetched first, since their dates bound this query. Entries
    // already imported from the bank are then removed, leaving the fingerprints to cover only what
    // references cannot recognise.
    std::vector<LedgerTransaction> ledger = ledgerNear(transactions.transactions, accountID);
    // Movements that came from the bank are recognised by their references.
    std::erase_if(ledger, [&](const LedgerTransaction& t) { return imported.count(t.id) > 0; });
    const ImportDuplicates::Index fingerprints(BankImport::fingerprints(ledger, accountID));

    BankImport::KnownReferences known;
    for (auto& [reference, movements] : banks.referencedMovements(accountID)) {
      // One reference can stand for several movements, so the date and amount of each are kept in
      // a list.
      auto& fingerprints = known[reference];
      for (const auto& movement : movements)
        fingerprints.push_back({movement.date, movement.amount});
    }
    BankPlan plan =
        BankImport::plan(transactions.transactions, accountID, link.currency, known, fingerprints);
    // The truncated flag travels with the plan because commit needs it to decide whether the
    // connection counts as read.
    reads.push_back({link, accountID, std::move(plan), preferredBalance(balances, link.currency),
                     transactions.truncated});
  }
  return reads;
}

std::optional<Money> BankReader::preferredBalance(const std::vector<BankAPI::Balance>& balances,
                                                  const CurrencyCode& currency) {
  if (balances.empty()) return std::nullopt;
  const BankAPI::Balance* chosen = nullptr;
  // The outer loop runs over the types, so their ranking beats the bank's order: given CLBD and
  // then ITAV, the ITAV balance is chosen.
  for (const char* type : preferredBalanceTypes) {
    auto found = std::find_if(balances.begin(), balances.end(), [&](const BankAPI::Balance& b) {
      return b.balanceType && text::upperCased(*b.balanceType) == type;
    });
    if (found != balances.end()) {
      chosen = &*found;
      break;
    }
  }
  // No listed type was found; the early return for an empty list guarantees that a first balance
  // exists.
  if (!chosen) chosen = &balances.front();
  // Only the chosen balance is checked. If it is in another currency the result is none, even when
  // a lower-ranked balance would fit.
  if (text::upperCased(chosen->balanceAmount.currency) != currency.code()) return std::nullopt;
  try {
    return parsingMoney(chosen->balanceAmount.amount, currency, '.', true);
  } catch (const MoneyError&) {
    // An amount that cannot be read costs only the balance; the account's transactions are still
    // planned.
    return std::nullopt;
  }
}

BankReader::Summary BankReader::commit(const std::vector<AccountRead>& reads,
                                       const Uuid& connectionID, const Uuid& incomeCategoryID,
                                       Timestamp now) const {
  SqlBankRepository banks(database_);
  const BankConnection connection = storedConnection(banks, connectionID);
  // Checked ahead of the loop, so a connection without a category fails before any account is
  // written.
  if (!connection.spendingCategoryID) throw BankConnectionError(BankConnectionError::NoCategory{});
  const Uuid spendingCategoryID = *connection.spendingCategoryID;
  // Chosen by sign: -1250 minor units goes to spending, while 1250 and 0 go to income. The
  // categories are captured by reference, so the chooser must not outlive this call.
  const ImportSorting::CategoryChooser category = [&](const ImportCandidate& candidate) {
    return candidate.amount.minorUnits < 0 ? spendingCategoryID : incomeCategoryID;
  };

  Summary summary;
  for (const AccountRead& read : reads) {
    // Each account is committed separately. An error here leaves the function before markRead, so
    // the days are asked for again next time.
    const StatementCommit::Result result =
        StatementCommit::commit(read.bankPlan.plan.candidates, read.accountID, database_, {},
                                read.bankPlan.references, category);
    summary.imported += result.imported;
    // A commit may record no import, so this list can be shorter than the list of reads.
    if (result.importID) summary.importIDs.push_back(*result.importID);
  }
  // These counts come from the plans made by read, not from what the commits wrote, and are added
  // up only once every commit has succeeded.
  for (const AccountRead& read : reads) {
    summary.alreadyIn += read.bankPlan.alreadyIn;
    summary.pending += read.bankPlan.pending;
    summary.duplicates += read.bankPlan.plan.duplicateCount();
    summary.failures += static_cast<std::int64_t>(read.bankPlan.plan.failures.size());
    if (read.truncated) ++summary.truncated;
  }
  // A read cut short left days unread: the next read must ask for them again.
  if (summary.truncated == 0) banks.markRead(connectionID, now);
  return summary;
}

}  // namespace coffer
