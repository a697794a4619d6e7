// A bulk write that inserts new transactions and then their entries, with
// the kept totals' insert triggers aside (kept_totals_bulk_insert.h), can
// set aside the other insert triggers on the two tables too, each only where
// what it would do is done here at once or is nothing:
// - the search rows': the new transactions' search rows and their keys are
//   written afterwards in rowid order, as the trigger would have written
//   them one by one;
// - the documents': they do nothing for a transaction with no document and
//   no kept row, which is checked for every new transaction afterwards;
// - the sync's: while sync records nothing, when they do nothing; while it
//   records, when they are as the schema makes them, and then the new
//   transactions' changes are recorded afterwards in rowid order, each once,
//   as the triggers would have left the outbox (their time aside).
// With no insert trigger left, each row can go in by a single-row statement,
// which keeps no copy of the pages it changes (see insertRecordsEach).
// The triggers are dropped and made again from their stored text inside the
// write's transaction, so a rollback brings them back with everything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "db/access/connection.h"
#include "db/kept/triggers_aside.h"

namespace coffer {

class BulkInsertTriggersAside {
 public:
  // The last rowids of the transactions and of their search rows before a
  // batch.
  struct Mark {
    std::int64_t transactionRowid = 0;
    std::int64_t searchRowid = 0;
  };

  // Makes the triggers again, if still aside, when it goes.
  explicit BulkInsertTriggersAside(Connection& db) : db_(db), aside_(db) {}

  // Sets aside the search rows' and documents' insert triggers, and the
  // sync's where they can go (above); false (and nothing set aside) when
  // the first two are not both stored. Nothing when already aside.
  bool setAside();
  // Makes them again; nothing when they are in place.
  void restore() {
    aside_.restore();
    recordsSync_ = false;
  }
  bool isAside() const { return aside_.size() != 0; }
  // Whether no trigger on the two tables fires on an insert.
  bool insertsFireNothing();

  Mark mark();
  // With the triggers aside, after `transactions` new transactions (and
  // their entries) went in since `mark`: writes what the triggers would have
  // and returns true. Returns false when one of them has a document or a
  // kept document row (with nothing written), or the search rows since are
  // not exactly theirs: the write is then to be undone.
  bool catchUp(const Mark& mark, std::size_t transactions);

 private:
  Connection& db_;
  TriggersAside aside_;
  // Whether the sync's triggers are aside while sync records.
  bool recordsSync_ = false;
};

}  // namespace coffer
