// A bulk deletion of listed transactions with all their entries, entries
// first, can set aside the delete triggers on the two tables that the kept
// totals' bulk path leaves in place, each only where what it would do is
// done here at once or is nothing:
// - the payee movements': when each group the entries count in is a kept
//   row of exactly those entries, which their triggers would count down to
//   nothing and delete, those rows are deleted at once;
// - the documents': none of the transactions has a document, so all the
//   triggers would do is delete their rows, which goes at once;
// - the kept uncategorised transactions' and the kept flows': the rows of
//   those transactions are deleted at once, which is what their triggers
//   leave;
// - the kept uses of categories', and of accounts and payees: when each day
//   the transactions use one on holds at least their uses, those are taken
//   off at once;
// - the sums the balances take back (accountStatusTotal): the entries are
//   taken back at once, one at a time as their triggers would;
// - the movements by category (categoryMovement): the entries are taken
//   back at once, as their triggers would;
// - the taxable months': when each group the entries count in is a kept row
//   of integer sums that holds at least those entries, they are taken back
//   at once;
// - the sync's: while sync records nothing, when they do nothing; while it
//   records, when they are as the schema makes them, each transaction's
//   deletion is recorded at once, which is all they leave;
// - the search rows': only once those rows and their keys are gone.
// The triggers are dropped and made again from their stored text inside the
// write's transaction, so a rollback brings them back with everything else.
#pragma once

#include <cstddef>
#include <string>

#include "db/access/connection.h"
#include "db/kept/triggers_aside.h"

namespace coffer {

class BulkDeleteTriggersAside {
 public:
  // Makes the triggers again, if still aside, when it goes.
  explicit BulkDeleteTriggersAside(Connection& db) : db_(db), aside_(db) {}

  // For the transactions of `transactions` (a select of their ids), which
  // go next with all their entries: does what the triggers that may go
  // aside would do and sets them aside. Returns how many went aside.
  std::size_t setAside(const std::string& transactions);
  // Once the transactions are gone (the listed select still giving
  // them): records each one's deletion for sync where its triggers are aside,
  // as their last firing leaves it.
  void recordDeletions();
  // Makes them again; nothing when they are in place.
  void restore() { aside_.restore(); }

 private:
  Connection& db_;
  std::string syncDeletions_;
  TriggersAside aside_;
};

}  // namespace coffer
