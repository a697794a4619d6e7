/*
 * Checks where a link in the assistant's answer leads once it is followed. Each link closes the
 * assistant; movements and the budget then open at once, while settings, commitments and product
 * sheets are queued until presentNext is called, as the closing window would do. The tests call it
 * by hand, so they can look at the navigator before and after.
 */
#include "app/navigation/assistant_links.h"

#include <gtest/gtest.h>

#include "app/navigation/navigator.h"
#include "app/tests/support/store_fixture.h"

namespace coffer {
namespace {

class AssistantLinksTest : public ::testing::Test {
 protected:
  // Every test starts with the assistant showing, so a false value afterwards means that the link
  // closed it.
  AssistantLinksTest() { navigator.setShowingAssistant(true); }

  testing::StoreSpace s;
  Navigator navigator;
};

TEST_F(AssistantLinksTest, MovementsAndPlacesOfTheLedgerOpenAtOnceBehindTheClosingWindow) {
  TransactionFilter filter;
  filter.categoryIDs = {Uuid::random()};
  followAssistantLink(navigator, s.store, AssistantLink::movements(filter));
  EXPECT_FALSE(navigator.isShowingAssistant());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  // The filter is handed over as pending for the list to take up, and an empty queue shows that
  // nothing was put off.
  EXPECT_EQ(navigator.pendingFilter(), filter);
  EXPECT_FALSE(navigator.hasQueuedRequest());

  navigator.setShowingAssistant(true);
  followAssistantLink(navigator, s.store, AssistantLink::budget());
  EXPECT_EQ(navigator.destination(), Destination::budget);
  EXPECT_FALSE(navigator.isShowingAssistant());
}

TEST_F(AssistantLinksTest, AMovementNoLongerInTheLedgerShowsTheTransactionsWithoutADetail) {
  navigator.setDestination(Destination::dashboard);
  // A random id matches nothing in the ledger. The link still goes to the list, where it differs
  // from a found movement by leaving the detail empty.
  followAssistantLink(navigator, s.store, AssistantLink::movement(Uuid::random()));
  EXPECT_FALSE(navigator.isShowingAssistant());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  EXPECT_FALSE(navigator.transactionDetail());
}

TEST_F(AssistantLinksTest, SettingsAndCommitmentsWaitForTheWindowToClose) {
  followAssistantLink(navigator, s.store, AssistantLink::place(Destination::settings));
  EXPECT_FALSE(navigator.isShowingAssistant());
  EXPECT_TRUE(navigator.hasQueuedRequest());
  // Between the link and presentNext the request only waits: the settings window must not be asked
  // for while the assistant is closing.
  EXPECT_FALSE(navigator.wantsSettingsWindow());
  navigator.presentNext(s.store);
  EXPECT_TRUE(navigator.wantsSettingsWindow());
  // Settings opens in its own window, so the place in the main window is not changed to it.
  EXPECT_NE(navigator.destination(), Destination::settings);

  // The link before closed the assistant, so it is shown again for the next one.
  navigator.setShowingAssistant(true);
  followAssistantLink(navigator, s.store, AssistantLink::commitments());
  EXPECT_TRUE(navigator.hasQueuedRequest());
  navigator.presentNext(s.store);
  EXPECT_EQ(navigator.destination(), Destination::commitments);

  const Uuid product = Uuid::random();
  followAssistantLink(navigator, s.store, AssistantLink::product(product));
  navigator.presentNext(s.store);
  EXPECT_EQ(navigator.categorySheet(), CategorySheet::product(product));
}

}  // namespace
}  // namespace coffer
