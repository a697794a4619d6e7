#include "db/repositories/kept_totals_bulk_insert.h"

#include "db/schema/schema.h"

namespace coffer {

namespace {

constexpr const char* kStoredTriggers =
    "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
    "('entry', 'ledgerTransaction') ORDER BY rowid";
constexpr const char* kLastTransaction = "SELECT coalesce(max(rowid), 0) FROM ledgerTransaction";
constexpr const char* kLastEntry = "SELECT coalesce(max(rowid), 0) FROM entry";
constexpr const char* kTransactionsSince =
    "SELECT count(*) FROM ledgerTransaction WHERE rowid > ?1";
constexpr const char* kEntriesSince = "SELECT count(*) FROM entry WHERE rowid > ?1";
// Entries and outflow rows of the new transactions, whenever written.
constexpr const char* kEntriesOfNew =
    "SELECT count(*) FROM entry WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";
constexpr const char* kOutflowsOfNew =
    "SELECT count(*) FROM payeeOutflow WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";

std::int64_t countAbove(Connection& db, const char* sql, std::int64_t rowid) {
  Statement count = db.prepare(sql);
  count.bind(1, rowid);
  return count.step() ? count.int64(0) : 0;
}

// The stored texts of the triggers `names`, in the schema's order, when all
// are stored; nothing otherwise.
std::vector<std::string> storedTriggers(Connection& db, const std::vector<std::string_view>& names,
                                        std::vector<std::string>& found) {
  std::vector<std::string> texts;
  Statement rows = db.prepare(kStoredTriggers);
  while (rows.step()) {
    const std::string name = rows.text(0);
    for (std::string_view wanted : names) {
      if (name != wanted) continue;
      found.push_back(name);
      texts.push_back(rows.text(1));
    }
  }
  if (found.size() != names.size()) return {};
  return texts;
}

void dropTriggers(Connection& db, const std::vector<std::string>& names) {
  for (const std::string& name : names) db.exec("DROP TRIGGER \"" + name + "\"");
}

void makeTriggers(Connection& db, std::vector<std::string>& stored) {
  for (const std::string& text : stored) db.exec(text);
  stored.clear();
}

}  // namespace

KeptTotalsBulkInsert::~KeptTotalsBulkInsert() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings the triggers back.
  }
}

bool KeptTotalsBulkInsert::setAside() {
  if (isAside()) return true;
  std::vector<std::string> found;
  std::vector<std::string> texts = storedTriggers(db_, schema::keptTotalsInsertTriggers(), found);
  if (texts.empty()) return false;
  dropTriggers(db_, found);
  stored_ = std::move(texts);
  return true;
}

void KeptTotalsBulkInsert::restore() { makeTriggers(db_, stored_); }

KeptTotalsBulkDelete::~KeptTotalsBulkDelete() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings the triggers back.
  }
}

bool KeptTotalsBulkDelete::takeBack(const std::string& transactions) {
  if (!stored_.empty()) return false;
  std::vector<std::string> found;
  std::vector<std::string> texts = storedTriggers(db_, schema::keptTotalsDeleteTriggers(), found);
  if (texts.empty()) return false;
  for (const std::string& sql : schema::keptTotalsOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  if (db_.prepare(schema::keptTotalsOfGoneTransactionsInDoubt()).step()) {
    db_.exec(schema::keptTotalsOfGoneTransactionsCleared());
    return false;
  }
  for (const std::string& sql : schema::keptTotalsOfGoneTransactions(transactions)) db_.exec(sql);
  dropTriggers(db_, found);
  stored_ = std::move(texts);
  return true;
}

void KeptTotalsBulkDelete::restore() { makeTriggers(db_, stored_); }

KeptTotalsBulkInsert::Mark KeptTotalsBulkInsert::mark() {
  return {.transactionRowid = db_.queryInt64(kLastTransaction).value_or(0),
          .entryRowid = db_.queryInt64(kLastEntry).value_or(0)};
}

bool KeptTotalsBulkInsert::catchUp(const Mark& mark, std::size_t transactions,
                                   std::size_t entries) {
  const auto want = [](std::size_t n) { return static_cast<std::int64_t>(n); };
  if (countAbove(db_, kTransactionsSince, mark.transactionRowid) != want(transactions) ||
      countAbove(db_, kEntriesSince, mark.entryRowid) != want(entries) ||
      countAbove(db_, kEntriesOfNew, mark.transactionRowid) != want(entries) ||
      countAbove(db_, kOutflowsOfNew, mark.transactionRowid) != 0)
    return false;
  for (const std::string& sql : schema::keptTotalsOfNewEntries()) {
    Statement statement = db_.prepare(sql);
    statement.bind(1, mark.entryRowid);
    statement.run();
  }
  return true;
}

}  // namespace coffer
