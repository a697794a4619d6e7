/*
 * Collects the ledger's lists for an export inside a single read on the writer. Transactions are
 * loaded first because the receipt lines are fetched by their ids and put in their order. The
 * other lists come from the repositories' static readers, which take the open connection and so
 * share the same state.
 */
#include "db/repositories/sql_ledger_snapshot.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "core/search/transaction_filter.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

// An empty filter selects the live transactions; their rows are read completely before the entries
// are attached in a second step.
std::vector<LedgerTransaction> everyLiveTransaction(Connection& db, const CalendarDate& today) {
  Statement statement = detail::filteredRows(db, TransactionFilter{}, today);
  std::vector<TransactionRecord> rows;
  while (statement.step()) rows.push_back(TransactionRecord::fromRow(statement));
  if (rows.empty()) return {};
  return detail::withEntries(db, rows);
}

// The lines of the transactions, in the transactions' order.
std::vector<ReceiptLineItem> linesInTransactionOrder(
    Connection& db, const std::vector<LedgerTransaction>& transactions) {
  std::vector<std::string> ids;
  ids.reserve(transactions.size());
  for (const auto& transaction : transactions) ids.push_back(transaction.id.uuidString());
  // Groups the lines by transaction, so the final order doesn't depend on how the fetch returned
  // them. For transactions B, A and fetched lines a1, b1, a2 the result is b1, a1, a2.
  std::unordered_map<Uuid, std::vector<ReceiptLineItem>> byTransaction;
  for (ReceiptLineItem& line : SqlReceiptLineRepository::linesOfTransactions(db, ids)) {
    byTransaction[line.transactionID].push_back(std::move(line));
  }
  std::vector<ReceiptLineItem> lines;
  for (const auto& transaction : transactions) {
    auto found = byTransaction.find(transaction.id);
    // Transactions without receipt lines simply add nothing.
    if (found == byTransaction.end()) continue;
    for (ReceiptLineItem& line : found->second) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

SqlLedgerSnapshot::Lists SqlLedgerSnapshot::read(const AppDatabase& database,
                                                 bool includeReceiptItems,
                                                 const CalendarDate& today) {
  return database.writer().read([&](Connection& db) {
    Lists lists;
    lists.transactions = everyLiveTransaction(db, today);
    if (includeReceiptItems) {
      // Needs lists.transactions filled already; before that there would be no ids to fetch lines
      // for.
      lists.receiptLines = linesInTransactionOrder(db, lists.transactions);
      lists.products = SqlProductRepository::liveProducts(db);
    }
    lists.accounts = detail::listedAccounts(db, true);
    lists.categories = SqlCategoryRepository::listedCategories(db, true);
    lists.payees = SqlPayeeRepository::livePayees(db);
    lists.tags = SqlTagRepository::liveTags(db);
    return lists;
  });
}

}  // namespace coffer
