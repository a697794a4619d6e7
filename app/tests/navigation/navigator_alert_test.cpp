/*
 * Checks what opening an alert does to the navigator: a duplicate or unusual charge opens the
 * editor on its transaction, a limit moves to the budget and a price rise goes to the commitments.
 * The fixture seeds two transactions and sets a detail and a list sheet beforehand, so the tests
 * can tell which alerts close them. openAlert is awaited each time, because finding the charge
 * means reading the ledger.
 */
#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/store_fixture.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace navigator_alert_test {
namespace {

using testing::waitFor;

// Takes cents, so euros(1250) is 12.50 euros.
Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

class NavigatorAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Account account = testing::makeAccount("Everyday");
    const Category food = testing::makeCategory("Food");
    // Two equal charges of 12.50 euros on 2 and 3 March make the pair that the duplicate alert
    // speaks of.
    first = testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 2});
    second = testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 3});
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedTransaction(db, first);
      testing::seedTransaction(db, second);
    });
    // What must stay or go as the alert opens.
    navigator.setTransactionDetail(TransactionRowItem{});
    navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::payees));
  }

  // The earlier charge is fixed as first and the later id is open, so a test can pass a random one
  // for a charge that has since been deleted.
  DuplicateCharge duplicate(const Uuid& later) const {
    return {Uuid::random(), Uuid::random(), euros(1250), first.id, first.date, later, second.date};
  }

  testing::StoreSpace s;
  Navigator navigator;
  LedgerTransaction first;
  LedgerTransaction second;
};

TEST_F(NavigatorAlertTest, ChargesOpenTheEditorOnTheirTransaction) {
  waitFor(navigator.openAlert(duplicate(second.id), s.store));
  ASSERT_TRUE(navigator.editorDraft());
  // Of the two charges the later is opened, since that is the one that may be too many.
  EXPECT_EQ(navigator.editorDraft()->id(), second.id);
  EXPECT_TRUE(navigator.editorDraft()->isEditing());

  // Cleared so that the draft found after the next alert must come from that alert.
  navigator.setEditorDraft(nullptr);
  const UnusualCharge unusual{first.id, Uuid::random(), first.date, euros(1250),
                              Measured<Money>{euros(300), 6}};
  waitFor(navigator.openAlert(unusual, s.store));
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->id(), first.id);
  // The place is left as it was.
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
}

TEST_F(NavigatorAlertTest, AChargeThatIsGoneOpensNothing) {
  waitFor(navigator.openAlert(duplicate(Uuid::random()), s.store));
  EXPECT_FALSE(navigator.editorDraft());
  // A charge that is gone is an ordinary outcome, so no failure is shown to the user.
  EXPECT_FALSE(s.store.writeFailure());
  // Without an open space neither.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  waitFor(navigator.openAlert(duplicate(second.id), closed));
  EXPECT_FALSE(navigator.editorDraft());
}

TEST_F(NavigatorAlertTest, APriceRiseShowsCommitmentsAndALimitOnlyMovesToTheBudget) {
  // 120 euros spent against a limit of 100 is the exceeded state. The projection equals what has
  // been spent.
  const LimitPace pace{.categoryID = Uuid::random(),
                       .month = {2026, 3},
                       .state = LimitPace::State::exceeded,
                       .limit = euros(10000),
                       .spent = euros(12000),
                       .projected = euros(12000)};
  waitFor(navigator.openAlert(pace, s.store));
  EXPECT_EQ(navigator.destination(), Destination::budget);
  // The limit alert changes the place alone. The detail and sheet set in SetUp survive, unlike
  // after Navigator::go, which closes the detail on a change of place.
  EXPECT_TRUE(navigator.transactionDetail());
  EXPECT_TRUE(navigator.categorySheet());

  // A rise from 9.99 to 12.99 euros. This alert clears both the sheet and the detail, so the
  // commitments are not covered by what was open before.
  waitFor(navigator.openAlert(PriceRise{Uuid::random(), euros(999), euros(1299), {2026, 3, 1}},
                              s.store));
  EXPECT_EQ(navigator.destination(), Destination::commitments);
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_FALSE(navigator.transactionDetail());
  EXPECT_FALSE(navigator.editorDraft());
}

}  // namespace
}  // namespace navigator_alert_test
}  // namespace coffer
