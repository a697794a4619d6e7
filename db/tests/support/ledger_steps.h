// Named changes a test puts a seeded ledger through one after another,
// checking it after each: the kept-table tests run the same kinds of change,
// through the repositories and as statements another writer would run, and
// each checks its own reads after every one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/ledger/trash.h"
#include "core/support/uuid.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/test_space.h"

namespace coffer::testing {

// An id as an SQL text literal.
std::string quoted(const Uuid& id);

// The first of `saved` from `from` on whose second entry has a category;
// `from` when none has.
std::size_t firstCategorised(const std::vector<LedgerTransaction>& saved, std::size_t from);

struct LedgerStep {
  const char* name;
  std::function<void()> change;
};

// Runs each step under its name; after each the kept tables must equal the
// ledger, `trusted` must hold (the reads use the kept tables, else the test
// stops there) and `check` compares the reads with the ledger.
void runLedgerSteps(TestSpace& space, std::span<const LedgerStep> steps,
                    const std::function<bool()>& trusted, const std::function<void()>& check);

// The changes the kept-table tests share, each a step under its name, on
// the ledger of `space` through the repositories given. A step that takes
// back an earlier one (a trashed transaction restored, a merge or an import
// undone) takes back the last of its kind.
class LedgerChanges {
 public:
  LedgerChanges(TestSpace& space, SqlTransactionRepository& transactions,
                SqlAppImportRepository& imports)
      : space_(space), transactions_(transactions), imports_(imports) {}
  LedgerChanges(const LedgerChanges&) = delete;
  LedgerChanges& operator=(const LedgerChanges&) = delete;

  // `text` in one write with the foreign keys deferred, as another writer
  // may run it.
  void sql(const std::string& text) const;

  // Which entries a statement picks: those without a category (an
  // account's side) or those with one.
  enum class Entries { uncategorised, categorised };

  // The first entry without a category given `category`, in place.
  LedgerStep entryGivenCategory(const Uuid& category);
  // The first entry with a category left without, in place.
  LedgerStep categoryTakenOff();
  // The entry `belowLast` rows before the last of `entries` moved to
  // `transaction`, in place.
  LedgerStep entryMoved(const Uuid& transaction, int belowLast, Entries entries);
  LedgerStep trashed(const Uuid& transaction);
  LedgerStep restored();
  LedgerStep everyTrashedRestored();
  LedgerStep deletedForGood(const Uuid& transaction);
  // Its row deleted, its entries going by the cascade.
  LedgerStep deletedByCascade(const Uuid& transaction);
  // Its id changed in place, its entries following.
  LedgerStep idChanged(const Uuid& transaction);
  // Every transaction of day `from` moved to `to` (the ledger's last), in
  // place.
  LedgerStep dayMoved(std::string_view from, std::string_view to);
  // `saveTwo` saves two transactions and gives their ids; they are merged.
  LedgerStep twoMerged(std::function<std::vector<Uuid>()> saveTwo);
  LedgerStep mergeUndone();
  // `count` transactions of `make` brought in as one import at `at`.
  LedgerStep largeImport(int count, std::string_view at, std::function<LedgerTransaction()> make);
  LedgerStep importUndone();

 private:
  TestSpace& space_;
  SqlTransactionRepository& transactions_;
  SqlAppImportRepository& imports_;
  std::optional<TrashedTransaction> inTrash_;
  std::optional<TransactionMergeUndo> merged_;
  std::optional<Uuid> imported_;
};

}  // namespace coffer::testing
