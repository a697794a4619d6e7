// What the program learnt from the user: the category corrections made by
// hand (in the order they happened) and the suggestions turned down, so
// that a declined one is never offered again.
#pragma once

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/repositories/rule_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlSuggestionRepository final : public SuggestionRepository {
 public:
  explicit SqlSuggestionRepository(AppDatabase database) : database(std::move(database)) {}

  // By sequence. A payee, category or transaction id that does not parse
  // fails the read with CofferDBError CorruptRow naming the row's payeeId
  // and the field.
  std::vector<CategoryCorrection> categoryCorrections();
  // Rows of an unknown kind are left out.
  std::unordered_set<SuggestionKey> declinedSuggestions() override;
  // Declining a declined key again changes nothing.
  void declineSuggestion(const SuggestionKey& key);
  // A payee without corrections is no error.
  void forgetCorrections(const Uuid& payeeID) override;

  // Inside the caller's write and a savepoint of its own: stores the
  // correction with the next sequence. A failure leaves the caller's write
  // as it was and is thrown.
  static void recordCorrection(Connection& db, const Uuid& payeeID, const Uuid& categoryID,
                               const Uuid& transactionID);
  // The transaction save's step: records the correction and drops a failure
  // of the rows that leaves the caller's write open. A failure that ended
  // the write (the engine rolled it back) or one of the file or the engine
  // (CofferDBError::isOutsideFailure: disk full, I/O error, out of memory) is
  // thrown, so that the save stops instead of going on without it.
  static void recordCorrectionIfPossible(Connection& db, const Uuid& payeeID,
                                         const Uuid& categoryID, const Uuid& transactionID);

  std::vector<CategoryCorrection> corrections() override { return categoryCorrections(); }
  void decline(const SuggestionKey& key) override { declineSuggestion(key); }

 private:
  AppDatabase database;
};

}  // namespace coffer
