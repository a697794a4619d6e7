// A bulk write that rewrites many stored, live transactions (their rows and
// entries updated in place, entries deleted or added) can set aside the
// triggers on the two tables and bring the derived tables up to date at
// once:
// - the kept totals, payee movements, uncategorised transactions, uses of
//   categories and taxable totals by month: before the write, the listed transactions are taken
//   back from them as their deletion would take them; after it, their entries are added as new
//   entries are;
// - the documents': only when none of the transactions has a document or a
//   kept row, when they do nothing;
// - the search rows': the rows of those whose memo changed are written
//   again at once;
// - the sync's: while sync records nothing, when they do nothing; while it
//   records, when they are as the schema makes them, each transaction's
//   change is recorded at once, which is all they leave.
// The triggers that keep the product lines stay in place: they fire only
// when a transaction's day or trash mark changes. A trigger on the two
// tables it does not know keeps the write row by row.
// The triggers are dropped and made again from their stored text inside the
// write's transaction, so a rollback brings them back with everything else.
#pragma once

#include <string>
#include <vector>

#include "db/access/connection.h"
#include "db/kept/triggers_aside.h"

namespace coffer {

class BulkUpdateTriggersAside {
 public:
  // Makes the triggers again, if still aside, when it goes.
  explicit BulkUpdateTriggersAside(Connection& db) : db_(db), aside_(db) {}

  // For the transactions whose stored ids are `ids` (each once, each stored
  // and live), which are rewritten next: takes them back from the derived
  // tables, sets the triggers aside and returns true. False with nothing
  // changed when that could leave anything but what the triggers would.
  bool setAside(const std::vector<std::string>& ids);
  // Once the transactions are rewritten: brings the derived tables up to
  // date and makes the triggers again.
  void catchUp();
  bool isAside() const { return aside_.size() != 0; }

 private:
  void forget();

  Connection& db_;
  TriggersAside aside_;
  bool recordsSync_ = false;
};

}  // namespace coffer
