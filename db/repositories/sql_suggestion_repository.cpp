/*
 * Reads and writes two tables through the writer connection: category corrections numbered by a
 * running sequence, and declined suggestion keys. The instance methods open a read or write of
 * their own, while the static ones run inside a write the caller has already opened.
 * recordCorrectionIfPossible wraps recordCorrection and decides which of its failures the caller
 * gets to see.
 */
#include "db/repositories/sql_suggestion_repository.h"

#include "db/access/coffer_db_error.h"
#include "db/records/suggestion_records.h"

namespace coffer {

std::vector<CategoryCorrection> SqlSuggestionRepository::categoryCorrections() {
  return database.writer().read([](Connection& db) {
    std::vector<CategoryCorrection> corrections;
    Statement rows = db.prepare(CategoryCorrectionRecord::selectAllSQL() + " ORDER BY sequence");
    while (rows.step()) corrections.push_back(CategoryCorrectionRecord::fromRow(rows).toModel());
    return corrections;
  });
}

std::unordered_set<SuggestionKey> SqlSuggestionRepository::declinedSuggestions() {
  return database.writer().read([](Connection& db) {
    std::unordered_set<SuggestionKey> keys;
    Statement rows = db.prepare(DeclinedSuggestionRecord::selectAllSQL());
    while (rows.step()) {
      if (auto key = DeclinedSuggestionRecord::fromRow(rows).toModel()) keys.insert(*key);
    }
    return keys;
  });
}

void SqlSuggestionRepository::declineSuggestion(const SuggestionKey& key) {
  const auto record = DeclinedSuggestionRecord::fromKey(key, timestampNow());
  database.writer().write([&](Connection& db) { record.insertUnlessStored(db); });
}

void SqlSuggestionRepository::forgetCorrections(const Uuid& payeeID) {
  database.writer().write([&](Connection& db) {
    Statement remove = db.prepare("DELETE FROM categoryCorrection WHERE payeeId = ?");
    remove.bind(1, payeeID.uuidString());
    remove.run();
  });
}

void SqlSuggestionRepository::recordCorrection(Connection& db, const Uuid& payeeID,
                                               const Uuid& categoryID, const Uuid& transactionID) {
  withSavepoint(db, "record_correction", [&](Connection& c) {
    // MAX is NULL on an empty table, so the first correction gets 1; with 7 as the highest stored,
    // the next gets 8. The maximum spans all payees, so one numbering orders them together.
    const std::int64_t last =
        c.queryInt64("SELECT MAX(sequence) FROM categoryCorrection").value_or(0);
    CategoryCorrection correction{.payeeID = payeeID,
                                  .categoryID = categoryID,
                                  .transactionID = transactionID,
                                  .sequence = last + 1};
    CategoryCorrectionRecord::fromCorrection(correction, timestampNow()).insert(c);
  });
}

void SqlSuggestionRepository::recordCorrectionIfPossible(Connection& db, const Uuid& payeeID,
                                                         const Uuid& categoryID,
                                                         const Uuid& transactionID) {
  try {
    recordCorrection(db, payeeID, categoryID, transactionID);
  } catch (...) {
    // Without an open transaction the caller's earlier rows are gone too, so the failure has to
    // surface. Otherwise the savepoint has undone the correction alone, and the caller's write can
    // go on.
    if (!db.inTransaction()) throw;
    rethrowOutsideFailure();
  }
}

}  // namespace coffer
