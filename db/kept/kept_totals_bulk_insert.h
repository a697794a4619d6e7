// A bulk write that inserts new transactions and then their entries can set
// the kept totals' insert triggers aside and bring the totals up to date
// with one statement a table for the rows written since a mark, leaving
// exactly the rows the triggers would have. The triggers are dropped and
// made again from their stored text inside the write's transaction: a
// rollback brings them back with everything else, and no other write runs
// without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "db/access/connection.h"
#include "db/kept/triggers_aside.h"
#include "db/records/ledger_records.h"

namespace coffer {

class KeptTotalsBulkInsert {
 public:
  // The last rowids of the tables before a batch.
  struct Mark {
    std::int64_t transactionRowid = 0;
    std::int64_t entryRowid = 0;
    std::int64_t lineRowid = 0;
  };

  // Makes the triggers again, if still aside, when it goes (the shares
  // still pending are dropped: the write is being undone).
  explicit KeptTotalsBulkInsert(Connection& db);
  ~KeptTotalsBulkInsert();

  // Drops the triggers; false (and nothing dropped) when they are not all
  // stored.
  bool setAside();
  // Adds the shares still pending and makes the triggers again; nothing
  // when they are in place.
  void restore();
  bool isAside() const { return aside_.size() != 0; }

  Mark mark();
  // With the triggers aside, after `transactions` new transactions and then
  // `entries` entries of theirs went in since `mark`: adds what the triggers
  // would have and returns true. Returns false with nothing added when the
  // rows since are not exactly those, or those transactions already had
  // entries or outflow rows.
  bool catchUp(const Mark& mark, std::size_t transactions, std::size_t entries);
  // The same where `transactions` and then `entries` are the rows written
  // since `mark`, in that order, each stored exactly as bound (no trigger
  // fired on their inserts): the totals are worked out from them in memory
  // and each kept row takes its share with one upsert, in key order. The
  // rows of one transaction or entry take theirs at once; those that sum
  // many transactions keep theirs pending over the batches until restore().
  // A kept row whose sums could leave 64 bits on the way takes its rows one
  // by one, and a batch with a row out of stored form goes by the
  // statements, as the triggers would have it.
  bool catchUp(const Mark& mark, std::span<const TransactionRecord> transactions,
               std::span<const EntryRecord> entries);

 private:
  bool rowsSinceAre(const Mark& mark, std::size_t transactions, std::size_t entries);
  void addByStatements(const Mark& mark);

  struct Pending;

  Connection& db_;
  TriggersAside aside_;
  std::unique_ptr<Pending> pending_;
};

// The same for a bulk deletion of transactions with all their entries,
// entries first: the kept totals' delete triggers are set aside and the
// totals taken back before the rows go, with one statement a table.
class KeptTotalsBulkDelete {
 public:
  // Makes the triggers again, if still aside, when it goes.
  explicit KeptTotalsBulkDelete(Connection& db) : db_(db), aside_(db) {}

  // For the transactions of `transactions` (a select of their ids), which
  // go next with all their entries: takes them back from the kept totals,
  // sets the triggers aside and returns true; false with the totals
  // unchanged when the triggers might leave anything else, or are not all
  // stored.
  bool takeBack(const std::string& transactions);
  // Makes the triggers again; nothing when they are in place.
  void restore() { aside_.restore(); }

 private:
  Connection& db_;
  TriggersAside aside_;
};

}  // namespace coffer
