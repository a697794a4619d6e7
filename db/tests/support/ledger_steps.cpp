/*
 * Builds ledger changes as named closures and runs them one by one with checks after each. A
 * LedgerChanges method changes nothing when called; the work happens when runLedgerSteps calls the
 * step's function. The closures hold `this`, so the LedgerChanges object must outlive its steps.
 * Steps that take something back read what an earlier step stored in the object, so their order in
 * the list matters.
 */
#include "db/tests/support/ledger_steps.h"

#include <gtest/gtest.h>

#include <utility>

#include "db/access/connection.h"
#include "db/tests/support/record_test_support.h"

namespace coffer::testing {

std::string quoted(const Uuid& id) { return "'" + id.uuidString() + "'"; }

// The second entry is tested because makeCategorised puts the category side there, while a
// transfer has no category on it. With a transfer at 2 and a categorised transaction at 3,
// starting from 2 gives 3. A result equal to `from` does not by itself prove a match.
std::size_t firstCategorised(const std::vector<LedgerTransaction>& saved, std::size_t from) {
  for (std::size_t at = from; at < saved.size(); ++at)
    if (saved[at].entries.size() > 1 && saved[at].entries[1].categoryID) return at;
  return from;
}

void runLedgerSteps(TestSpace& space, std::span<const LedgerStep> steps,
                    const std::function<bool()>& trusted, const std::function<void()>& check) {
  for (const LedgerStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    space.expectKeptTotals();
    // ASSERT returns from this function, so the remaining steps are skipped and `check` never
    // compares reads that bypass the kept tables.
    ASSERT_TRUE(trusted());
    check();
  }
}

void LedgerChanges::sql(const std::string& text) const {
  space_.write([&](Connection& db) {
    // SQLite drops this setting at each commit or rollback, so it is set again in every write.
    // Statements may then leave entries without their transaction for a moment, as long as the
    // keys agree at commit.
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.exec(text);
  });
}

LedgerStep LedgerChanges::entryGivenCategory(const Uuid& category) {
  return {"an entry given a category", [this, category] {
            // The changed entry no longer matches the subquery, so running the step again picks
            // the next one.
            sql("UPDATE entry SET categoryId = " + quoted(category) +
                " WHERE rowid = (SELECT MIN(rowid) FROM entry WHERE categoryId IS NULL)");
          }};
}

LedgerStep LedgerChanges::categoryTakenOff() {
  return {"an entry's category taken off", [this] {
            sql("UPDATE entry SET categoryId = NULL WHERE rowid = "
                "(SELECT MIN(rowid) FROM entry WHERE categoryId IS NOT NULL)");
          }};
}

LedgerStep LedgerChanges::entryMoved(const Uuid& transaction, int belowLast, Entries entries) {
  return {"an entry moved to another transaction", [this, transaction, belowLast, entries] {
            // The offset counts row numbers, not entries of the chosen kind. If the last
            // categorised entry has rowid 40, a `belowLast` of 2 moves rowid 38, whatever its
            // kind; if no entry has that number, nothing moves.
            sql("UPDATE entry SET transactionId = " + quoted(transaction) +
                " WHERE rowid = (SELECT MAX(rowid) - " + std::to_string(belowLast) +
                " FROM entry WHERE categoryId IS " +
                (entries == Entries::categorised ? "NOT NULL)" : "NULL)"));
          }};
}

LedgerStep LedgerChanges::trashed(const Uuid& transaction) {
  return {"a transaction trashed",
          [this, transaction] { inTrash_ = transactions_.trashTransaction(transaction); }};
}

LedgerStep LedgerChanges::restored() {
  // Read when the step runs, not when it is built, so a trashed step must have run before this
  // one.
  return {"and restored", [this] { transactions_.restoreTrashed(*inTrash_); }};
}

LedgerStep LedgerChanges::everyTrashedRestored() {
  return {"every trashed one restored",
          [this] { sql("UPDATE ledgerTransaction SET deletedAt = NULL"); }};
}

LedgerStep LedgerChanges::deletedForGood(const Uuid& transaction) {
  return {"a transaction deleted for good",
          [this, transaction] { EXPECT_TRUE(transactions_.deletePermanently(transaction)); }};
}

LedgerStep LedgerChanges::deletedByCascade(const Uuid& transaction) {
  return {"a transaction deleted by the cascade", [this, transaction] {
            sql("DELETE FROM ledgerTransaction WHERE id = " + quoted(transaction));
          }};
}

LedgerStep LedgerChanges::idChanged(const Uuid& transaction) {
  return {"a transaction's id changed", [this, transaction] {
            // Made once per run and used in both updates, so the entries land on the transaction's
            // new id. Between the two they point at no row, which the deferred keys allow.
            const std::string id = quoted(Uuid::random());
            sql("UPDATE ledgerTransaction SET id = " + id + " WHERE id = " + quoted(transaction) +
                "; UPDATE entry SET transactionId = " + id +
                " WHERE transactionId = " + quoted(transaction));
          }};
}

LedgerStep LedgerChanges::dayMoved(std::string_view from, std::string_view to) {
  return {"a day's transactions moved to the last day",
          [this, from = std::string(from), to = std::string(to)] {
            sql("UPDATE ledgerTransaction SET date = '" + to + "' WHERE date = '" + from + "'");
          }};
}

LedgerStep LedgerChanges::twoMerged(std::function<std::vector<Uuid>()> saveTwo) {
  // `saveTwo` is called inside the step, so the two transactions do not exist during the checks of
  // earlier steps.
  return {"two transactions merged", [this, saveTwo = std::move(saveTwo)] {
            merged_ = transactions_.mergeWithUndo(saveTwo(), std::nullopt).undo;
          }};
}

LedgerStep LedgerChanges::mergeUndone() {
  return {"and the merge undone", [this] { transactions_.undoMerge(*merged_); }};
}

LedgerStep LedgerChanges::largeImport(int count, std::string_view at,
                                      std::function<LedgerTransaction()> make) {
  return {"a large import", [this, count, when = std::string(at), make = std::move(make)] {
            AppImportWrite w{.source = "ynab"};
            for (int i = 0; i < count; ++i) w.transactions.push_back(make());
            // Qualified because the parameter `at` hides the function of that name. The identifier
            // is kept for importUndone, which needs this step to have run first.
            imported_ = imports_.write(w, testing::at(when)).first;
          }};
}

LedgerStep LedgerChanges::importUndone() {
  return {"and its undo", [this] { imports_.undo(*imported_); }};
}

}  // namespace coffer::testing
