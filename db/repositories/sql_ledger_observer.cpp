#include "db/repositories/sql_ledger_observer.h"

#include <exception>
#include <memory>
#include <set>
#include <string>

namespace coffer {

const std::array<std::string_view, 32> SqlLedgerObserver::observedTables = {
    "account",
    "category",
    "payee",
    "ledgerTransaction",
    "entry",
    "budgetAssignment",
    "tag",
    "transactionTag",
    "rule",
    "scheduledTransaction",
    "reconciliation",
    "reconciliationItem",
    "exchangeRate",
    "categoryTarget",
    "categoryCorrection",
    "declinedSuggestion",
    "transactionAttachment",
    "receiptLineItem",
    "product",
    "productAlias",
    "payeeAlias",
    "accountType",
    "security",
    "securityPrice",
    "trade",
    "debtTerms",
    "taxProfile",
    "sharingGroup",
    "sharingGroupMember",
    "receipt",
    "receiptKindAlias",
    "customCurrency",
};

namespace {

// Throws unless every table is an ordinary table of the schema. Names only
// the table, which is the code's own text.
void requireTables(Connection& db, const std::set<std::string>& tables) {
  std::set<std::string> found;
  Statement rows = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
  while (rows.step()) found.insert(rows.text(0));
  for (const auto& table : tables)
    if (!found.contains(table)) throw typedFailure(SQLITE_ERROR, "no such table: " + table);
}

}  // namespace

LedgerChangeStream SqlLedgerObserver::changes() {
  auto channel = std::make_shared<LedgerChangeChannel>();
  LedgerObserver::Subscription observation;
  try {
    std::set<std::string> tables(observedTables.begin(), observedTables.end());
    observation = database.writer().observe(tables, [channel] { channel->send(); });
    database.writer().read([&](Connection& db) { requireTables(db, tables); });
  } catch (...) {
    observation.end();
    channel->fail(std::current_exception());
  }
  return LedgerChangeStream(channel, std::move(observation));
}

}  // namespace coffer
