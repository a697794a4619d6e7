/*
 * Checks the menu offered for a ledger row: which entries appear for which kind of transaction,
 * and what choosing one does. Tests store transactions through the fixture, reload, build the menu
 * with ledgerRowMenu() from the fixture's actions and a shown row, and choose an entry by its
 * title. Effects are then looked for in the navigator, in the recorded join and delete requests,
 * or in the repository. Entries that finish later are waited for with spinUntil().
 */
#include "app/ledger/ledger_row_menu.h"

#include <gtest/gtest.h>

#include "app/tests/ledger/ledger_actions_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace ledger_row_menu_test {
namespace {

using testing::spinUntil;
using testing::waitFor;
using Lines = std::vector<std::string>;

class RowMenu : public testing::LedgerActionsTest {};

TEST_F(RowMenu, EveryKindOfRowGetsTheSameEntriesButItsStatusMarks) {
  const auto pending = expense(everyday, food, 100);
  const auto cleared = expense(everyday, food, 200, {2026, 3, 2}, std::nullopt, std::nullopt,
                               TransactionStatus::cleared);
  const auto reconciled = expense(everyday, food, 300, {2026, 3, 3}, std::nullopt, std::nullopt,
                                  TransactionStatus::reconciled);
  const auto moved = transfer();
  const auto parts = split();
  reload();
  const Lines head = {"View details", "Edit", "Duplicate", "Join with another transaction",
                      "Select",       "--"};
  // Appends the entries that depend on status to a copy of the shared head. A pending row gets 6 +
  // 3 = 9 lines; a reconciled one gets 6 + 1 = 7, with neither a status mark nor a second
  // separator.
  const auto with = [&head](Lines tail) {
    Lines all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  struct Case {
    const char* name;
    LedgerTransaction transaction;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"pending", pending, with({"Mark confirmed", "--", "Delete"})},
      {"confirmed", cleared, with({"Mark pending", "--", "Delete"})},
      // The reconciled lock is opened in the editor only.
      {"reconciled", reconciled, with({"Delete"})},
      {"transfer", moved, with({"Mark confirmed", "--", "Delete"})},
      {"split", parts, with({"Mark confirmed", "--", "Delete"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(titles(ledgerRowMenu(actions(), row(c.transaction))), c.lines);
  }
  EXPECT_EQ(command(ledgerRowMenu(actions(), row(pending)), "Edit").symbol, "pencil");
}

TEST_F(RowMenu, EachEntryChangesTheNavigatorOrTheScreenOrStartsItsOperation) {
  const auto a = expense(everyday, food, 100);
  const auto b = expense(everyday, food, 200, {2026, 3, 2});
  reload();
  const LedgerActions act = actions();

  choose(ledgerRowMenu(act, row(a)), "View details");
  EXPECT_EQ(navigator.transactionDetail(), row(a));

  choose(ledgerRowMenu(act, row(a)), "Edit");
  // The draft does not have to be there when choose() returns, so it is waited for.
  ASSERT_TRUE(spinUntil([&] { return navigator.editorDraft() != nullptr; }));
  EXPECT_EQ(navigator.editorDraft()->values().id, a.id);

  choose(ledgerRowMenu(act, row(a)), "Join with another transaction");
  // Choosing the entry only records which row the join starts from; no join is requested yet.
  EXPECT_EQ(anchors, std::vector<JoinAnchor>{JoinAnchor{a.id}});
  EXPECT_TRUE(joins.empty());

  // With b already selected, "Select" on a must add to the selection and "Deselect" must take out
  // a alone.
  navigator.setSelection({b.id});
  choose(ledgerRowMenu(act, row(a)), "Select");
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, b.id}));
  // The title is settled when the menu is built, so a new menu is needed to see "Deselect".
  const auto menu = ledgerRowMenu(act, row(a));
  EXPECT_EQ(titles(menu)[4], "Deselect");
  choose(menu, "Deselect");
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{b.id});

  choose(ledgerRowMenu(act, row(a)), "Delete");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].ids, std::vector<Uuid>{a.id});
  // Row b is selected at this point, yet the request names only a: the row's own entry leaves the
  // selection out of it.
  EXPECT_FALSE(deletes[0].fromSelection);
  // Only asked: the confirmation deletes.
  EXPECT_TRUE(s.environment.transactions->transaction(a.id));

  choose(ledgerRowMenu(act, row(a)), "Mark confirmed");
  ASSERT_TRUE(spinUntil([&] { return statusOf(a) == TransactionStatus::cleared; }));
  EXPECT_EQ(statusOf(b), TransactionStatus::pending);
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{b.id});
}

TEST_F(RowMenu, DuplicateAddsAPendingCopyAndOpensNoEditor) {
  // The date, status and memo are all set away from the defaults, so the checks can tell what a
  // copy keeps (the memo) from what it resets (the date to today, the status to pending).
  const auto a = expense(everyday, food, 100, {2026, 2, 10}, std::nullopt, std::string("Bread"),
                         TransactionStatus::cleared);
  reload();
  choose(ledgerRowMenu(actions(), row(a)), "Duplicate");
  TransactionFilter all;
  ASSERT_TRUE(
      spinUntil([&] { return s.environment.transactions->filteredTransactions(all).size() == 2; }));
  for (const LedgerTransaction& t : s.environment.transactions->filteredTransactions(all)) {
    if (t.id == a.id) {
      EXPECT_EQ(t.status, TransactionStatus::cleared);
      continue;
    }
    EXPECT_EQ(t.date, s.store.today());
    EXPECT_EQ(t.status, TransactionStatus::pending);
    EXPECT_EQ(t.memo, "Bread");
  }
  EXPECT_EQ(navigator.editorDraft(), nullptr);
}

TEST_F(RowMenu, EditingATransactionThatIsGoneOpensNothing) {
  const auto a = expense(everyday, food, 100);
  reload();
  // Taken before the deletion, like a row still on screen after its transaction has gone.
  const TransactionRowItem shown = row(a);
  waitFor(s.store.deleteTransactions({a.id}));
  waitFor(s.store.dismissUndoOffer());
  EXPECT_EQ(titles(ledgerRowMenu(actions(), shown))[1], "Edit");
  // Called directly so that its end can be waited for. Nothing is expected to appear, so there is
  // no change to spin on, and checking too early would pass for the wrong reason.
  waitFor(actions().edit(shown.id));
  EXPECT_EQ(navigator.editorDraft(), nullptr);
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace ledger_row_menu_test
}  // namespace coffer
