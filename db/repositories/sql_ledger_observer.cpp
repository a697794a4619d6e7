/*
 * Turns commits of the database's writer into a stream of signals by joining a channel to one or
 * more writer observations. The subscriptions live in a shared vector owned through the stream's
 * observation, so ending that releases them together. Setup failures are delivered through the
 * channel rather than thrown to the caller.
 */
#include "db/repositories/sql_ledger_observer.h"

#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
  // Names are collected from the schema first, so a view of the same name doesn't count as a
  // table.
  std::set<std::string> found;
  Statement rows = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
  while (rows.step()) found.insert(rows.text(0));
  for (const auto& table : tables)
    if (!found.contains(table)) throw typedFailure(SQLITE_ERROR, "no such table: " + table);
}

}  // namespace

LedgerChangeStream SqlLedgerObserver::changes() { return changes(nullptr); }

// Subscribes first and checks the schema afterwards; a missing table therefore has to undo
// subscriptions already made, which the catch block does.
LedgerChangeStream SqlLedgerObserver::changes(TableSink changed) {
  auto channel = std::make_shared<LedgerChangeChannel>();
  auto observations = std::make_shared<std::vector<LedgerObserver::Subscription>>();
  LedgerObserver::Subscription observation([observations] { observations->clear(); });
  try {
    std::set<std::string> tables(observedTables.begin(), observedTables.end());
    // The writer calls a commit's observers in the order they were added:
    // the tables' before the signal's.
    if (changed) {
      // Each table gets its own subscription because the callback isn't told which table changed.
      for (std::string_view table : observedTables)
        observations->push_back(
            database.writer().observe({std::string(table)}, [changed, table] { changed(table); }));
    }
    // A single subscription over the whole set, kept apart from the sink's.
    observations->push_back(database.writer().observe(tables, [channel] { channel->send(); }));
    database.writer().read([&](Connection& db) { requireTables(db, tables); });
  } catch (...) {
    // Ends the subscriptions before failing the channel, so that none is left to send into a
    // failed stream.
    observation.end();
    channel->fail(std::current_exception());
  }
  return LedgerChangeStream(channel, std::move(observation));
}

}  // namespace coffer
