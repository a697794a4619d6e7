/*
 * Builds the context menu for a set of selected ids and runs its entries by title, without opening
 * a real menu. The ids are passed in directly, so a menu can be built for a set that differs from
 * the navigator's selection. Join, Delete and Category work on the listed rows, while the status
 * marks reach the whole set, and one unlisted expense is there to show the difference.
 */
#include "app/ledger/ledger_selection_menu.h"

#include <gtest/gtest.h>

#include "app/tests/ledger/ledger_actions_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace ledger_selection_menu_test {
namespace {

using testing::spinUntil;
using Lines = std::vector<std::string>;

class SelectionMenu : public testing::LedgerActionsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerActionsTest::SetUp());
    small = expense(everyday, food, 100, {2026, 3, 1});
    large = expense(everyday, food, 300, {2026, 3, 2});
    // The one income among expenses; selecting it with an expense is what splits the single
    // Category entry into two.
    earned = income(200);
    hidden = expense(everyday, food, 50, {2026, 3, 3});
    reload();
    unlisted = {hidden.id};
  }
  LedgerTransaction small, large, earned, hidden;
};

TEST_F(SelectionMenu, ItsEntriesFollowTheKindsOfTheListedRows) {
  const LedgerActions act = actions();
  EXPECT_EQ(titles(ledgerSelectionMenu(act, {small.id, large.id, hidden.id})),
            (Lines{"Join", "Category", "--", "Mark pending", "Mark confirmed", "--", "Delete"}));
  EXPECT_EQ(titles(ledgerSelectionMenu(act, {small.id, earned.id})),
            (Lines{"Join", "Expense category…", "Income category…", "--", "Mark pending",
                   "Mark confirmed", "--", "Delete"}));
  EXPECT_EQ(command(ledgerSelectionMenu(act, {small.id, earned.id}), "Join").symbol,
            "arrow.triangle.merge");
}

TEST_F(SelectionMenu, JoinAndDeleteTakeTheListedIdsInListOrderMarksTakeTheWholeSet) {
  sort = LedgerSort::amountDescending;
  navigator.setSelection({small.id, large.id, hidden.id});
  // A copy, so the check after marking compares against the set as it was and not against the live
  // selection.
  const std::set<Uuid> chosen = navigator.selection();
  const auto menu = ledgerSelectionMenu(actions(), chosen);

  choose(menu, "Join");
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].ids, (std::vector<Uuid>{large.id, small.id}));
  EXPECT_TRUE(anchors.empty());

  choose(menu, "Delete");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].ids, (std::vector<Uuid>{large.id, small.id}));
  EXPECT_TRUE(deletes[0].fromSelection);

  choose(menu, "Mark confirmed");
  // The marks are written later, so the statuses are polled. `hidden` is included because marking
  // is not limited to listed rows.
  EXPECT_TRUE(spinUntil([&] {
    return statusOf(hidden) == TransactionStatus::cleared &&
           statusOf(small) == TransactionStatus::cleared &&
           statusOf(large) == TransactionStatus::cleared;
  }));
  // Marking from the menu leaves the selection alone, unlike the Status button of the bar, which
  // empties it.
  EXPECT_EQ(navigator.selection(), chosen);

  // A set none of whose ids is listed still asks, with nothing in it.
  choose(ledgerSelectionMenu(actions(), {hidden.id, Uuid::random()}), "Join");
  EXPECT_TRUE(joins.back().ids.empty());
  // Each choice of Join makes a request with an id of its own, so an empty second request can
  // still be told from the first.
  EXPECT_NE(joins.back().id, joins.front().id);
}

TEST_F(SelectionMenu, TheCategoryChangeTakesTheListedRowsAndThenEmptiesTheSelection) {
  const Category travel = category("Travel");
  reload();
  navigator.setSelection({small.id, large.id, hidden.id});
  choose(ledgerSelectionMenu(actions(), navigator.selection()), "Category");
  CategoryBrowser* browser = openBrowser();
  ASSERT_NE(browser, nullptr);
  browser->pick(travel.id);
  // The selection empties once the change is through, which makes it the signal to wait for before
  // reading categories.
  ASSERT_TRUE(spinUntil([&] { return navigator.selection().empty(); }));
  EXPECT_TRUE(categoriesOf(small).contains(travel.id));
  EXPECT_TRUE(categoriesOf(large).contains(travel.id));
  // The unlisted row was selected too, yet it keeps Food: the category change covers listed rows
  // only.
  EXPECT_TRUE(categoriesOf(hidden).contains(food.id));
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace ledger_selection_menu_test
}  // namespace coffer
