/*
 * Exercises the page that lists the connected banks, over a real database and the local server.
 * The page loads a snapshot in the background and from it shows nothing, a set-up card or one card
 * for each connection; its buttons open sheets or ask for confirmation. When a sheet closes or a
 * confirmed action ends, the page loads again, and loads() counts this. The tests therefore note
 * the count before they act and spin until it has grown, since the cards may be out of date until
 * then.
 */
#include "app/banks/banks_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>

#include "app/banks/bank_connect_view.h"
#include "app/banks/bank_link_form.h"
#include "app/banks/bank_setup_view.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/banks/bank_screen_fixture.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace banks_view_test {
namespace {

using namespace std::chrono_literals;
using testing::makeAccount;
using testing::makeCategory;
using testing::spinUntil;
using Content = BanksView::Content;
using Action = BanksView::MainAction;

// The page is a child of the fixture's window, which owns it; the QPointer just watches it.
class BanksViewTest : public testing::BankScreenTest {
 protected:
  // Waits for the first load to end. What a test wants on the page has to be stored before this
  // call.
  BanksView* open() {
    page = new BanksView(s.store, &window);
    page->resize(800, 800);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->loads() > 0; }));
    return page;
  }
  // The page's sheet, until it is up.
  template <class View>
  View* sheetView() {
    EXPECT_TRUE(spinUntil([&] { return page->sheet() != nullptr && page->sheet()->isVisible(); }));
    if (page->sheet() == nullptr) return nullptr;
    QWidget* content = page->sheet()->content();
    if (auto* view = qobject_cast<View*>(content)) return view;
    return content->findChild<View*>();
  }
  void closeSheetAndWait() {
    // Taken before reject(), because a count read afterwards might already include the load being
    // waited for.
    const int before = page->loads();
    page->sheet()->reject();
    ASSERT_TRUE(spinUntil([&] { return page->loads() > before; }));
  }
  QPointer<BanksView> page;
  // Members, so that the accounts and categories a test seeds have the same IDs as those its
  // connections refer to.
  Account everyday = makeAccount("Everyday");
  Category shopping = makeCategory("Shopping");
};

TEST_F(BanksViewTest, WithoutASnapshotOnlyTheHeaderShows) {
  {
    // The hold keeps the first load waiting, both to see the page before any snapshot and to drop
    // the tables before the load reads them.
    testing::PoolHold hold(s.store.pool());
    page = new BanksView(s.store, &window);
    page->show();
    EXPECT_EQ(page->content(), Content::none);
    // A read that fails shows nothing more.
    s.space.write(
        [](Connection& db) { db.exec("DROP TABLE bankAccountLink; DROP TABLE bankConnection;"); });
  }
  // A failed load is counted too, or this wait would not end in success. The failure is reported
  // through the store while the page stays empty.
  ASSERT_TRUE(spinUntil([&] { return page->loads() > 0; }));
  EXPECT_EQ(page->content(), Content::none);
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(page->setUpButton(), nullptr);
  EXPECT_EQ(page->connectButton(), nullptr);
}

TEST_F(BanksViewTest, WithoutAnApplicationTheSetUpCardOpensTheSetUpSheetWithNoID) {
  open();
  EXPECT_EQ(page->content(), Content::setUp);
  ASSERT_NE(page->setUpButton(), nullptr);
  EXPECT_TRUE(page->cards().empty());
  page->setUpButton()->click();
  auto* setup = sheetView<BankSetupView>();
  ASSERT_NE(setup, nullptr);
  // The group for entering an ID by hand may still be closed, and byHand() is then null. Either a
  // closed group or an empty field is right here.
  EXPECT_FALSE(setup->byHand() != nullptr && !setup->byHand()->applicationID().isEmpty());
  setup->setByHandOpen(true);
  EXPECT_TRUE(setup->byHand()->applicationID().isEmpty());
}

TEST_F(BanksViewTest, AnApplicationWithoutConnectionsOffersConnectingAndChanging) {
  storeApplication();
  open();
  EXPECT_EQ(page->content(), Content::connections);
  EXPECT_TRUE(page->cards().empty());
  ASSERT_NE(page->connectButton(), nullptr);
  EXPECT_EQ(page->applicationText()->text(), kApplicationID);

  page->changeButton()->click();
  auto* setup = sheetView<BankSetupView>();
  ASSERT_NE(setup, nullptr);
  // The same sheet as from the set-up card, but opened with the stored ID, so the user can see
  // what is being changed.
  setup->setByHandOpen(true);
  EXPECT_EQ(setup->byHand()->applicationID(), kApplicationID);
  // Closed before the next button is pressed, so that sheetView() does not find the old sheet.
  closeSheetAndWait();

  page->connectButton()->click();
  auto* connect = sheetView<BankConnectView>();
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->stack()->title(), "Connect a bank");
}

// Three connections, one for each main button. An ended authorization comes first, then a missing
// category, and reading is offered when neither stands in the way.
TEST_F(BanksViewTest, EachCardsButtonAndColourFollowItsAuthorizationLinksAndCategory) {
  storeApplication();
  const Account card = makeAccount("Card");
  seed({everyday, card}, {shopping});
  const Timestamp now = timestampNow();
  const BankAccountLink linked{"ACC-1", "Main", CurrencyCode::eur(), "4821", everyday.id};
  const BankAccountLink unlinked{"ACC-2", std::nullopt, CurrencyCode::eur(), std::nullopt,
                                 std::nullopt};
  // This one has neither a linked account nor a category, yet its button says "Authorize again":
  // the ended authorization outranks both.
  storeConnection({unlinked}, std::nullopt, now - 1h, "Ended");
  // Its account is linked, so the missing category alone leads to "Choose the accounts". With 14
  // days and 5 hours left it also shows the caution colour.
  storeConnection({{"ACC-9", "Card", CurrencyCode::eur(), std::nullopt, card.id}}, std::nullopt,
                  now + 14 * 24h + 5h, "No category");
  // One linked account is enough to read; the unlinked one beside it is just marked "Not read".
  const BankConnection full =
      storeConnection({linked, unlinked}, shopping.id, now + 30 * 24h, "Full");
  open();
  ASSERT_EQ(page->cards().size(), 3u);
  // This reference points into the page's cards and is last used before the first sheet closes.
  // The load that follows may replace the cards, so later lines fetch them again.
  const auto& ended = page->cards()[0];
  EXPECT_EQ(ended.stateLine->text(), "The authorization has ended");
  EXPECT_EQ(ended.stateLine->token(), kit::ColorToken::caution);
  EXPECT_EQ(ended.mainButton->text(), "Authorize again");
  EXPECT_EQ(ended.accountNames.front()->text(), "Not read");
  EXPECT_EQ(page->cards()[1].mainButton->text(), "Choose the accounts");
  EXPECT_EQ(page->cards()[1].stateLine->token(), kit::ColorToken::caution);
  const auto& shown = page->cards()[2];
  EXPECT_EQ(shown.mainButton->text(), "Read now");
  EXPECT_EQ(shown.stateLine->token(), kit::ColorToken::inkSecondary);
  EXPECT_TRUE(shown.stateLine->text().startsWith("Authorized until "));
  EXPECT_FALSE(shown.stateLine->text().contains(QStringLiteral("\u00B7")));
  ASSERT_EQ(shown.accountNames.size(), 2u);
  // A linked account goes by its name in the app, "Everyday", and not by the bank's "Main".
  EXPECT_EQ(shown.accountNames[0]->text(), "Everyday");
  EXPECT_EQ(shown.accountNames[1]->text(), "Not read");
  EXPECT_EQ(shown.menu->accessibleName(), "More");

  EXPECT_EQ(BanksView::mainAction(full, now), Action::readNow);
  // Asked about the very moment of validUntil, the connection already needs a new authorization.
  EXPECT_EQ(BanksView::mainAction(full, full.validUntil), Action::authorizeAgain);

  ended.mainButton->click();
  auto* renewing = sheetView<BankConnectView>();
  ASSERT_NE(renewing, nullptr);
  EXPECT_EQ(renewing->stack()->title(), "Authorize again");
  closeSheetAndWait();

  page->cards()[1].mainButton->click();
  auto* linking = sheetView<BankLinkForm>();
  ASSERT_NE(linking, nullptr);
  EXPECT_EQ(linking->saveButton()->text(), "Save");
  EXPECT_EQ(kit::SheetStack::enclosing(linking)->title(), "Accounts and category");
  closeSheetAndWait();
}

TEST_F(BanksViewTest, ClosingTheReadSheetBeforeAnythingWasAddedReadsTheSnapshotAgain) {
  storeApplication();
  seed({everyday}, {shopping});
  // Both calls succeed with empty lists, so there is nothing to add when the sheet is closed.
  answer("GET /accounts/ACC-1/balances", {200, R"({"balances": []})"});
  answer("GET /accounts/ACC-1/transactions", {200, R"({"transactions": []})"});
  storeConnection({{"ACC-1", "Main", CurrencyCode::eur(), std::nullopt, everyday.id}}, shopping.id);
  open();
  page->cards()[0].mainButton->click();
  auto* reading = sheetView<BankReadView>();
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(kit::SheetStack::enclosing(reading)->title(), "Banco X");
  // This wait is the point of the test: the page must load again even though nothing was imported.
  closeSheetAndWait();
}

TEST_F(BanksViewTest, DisconnectingAndForgettingAskFirstThenReadAgain) {
  storeApplication();
  answer("DELETE /sessions/SESSION-1", {200, "{}"});
  const BankConnection first = storeConnection({}, std::nullopt);
  storeConnection({}, std::nullopt, timestampNow() + 48h, "Banco Y");
  open();
  ASSERT_EQ(page->cards().size(), 2u);

  page->askToDisconnect(first);
  ASSERT_NE(page->confirmation(), nullptr);
  EXPECT_EQ(page->confirmation()->title(), "Disconnect this bank?");
  page->confirmation()->cancelButton()->click();
  // Gives an action queued by mistake the chance to run before the connections are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(banks().connections().size(), 2u);

  page->askToDisconnect(first);
  int before = page->loads();
  page->confirmation()->deleteButton()->click();
  // Waits for the count and the cards together: a load may have grown the count while the page
  // still showed both banks.
  ASSERT_TRUE(spinUntil([&] { return page->loads() > before && page->cards().size() == 1u; }));

  // One connection is still stored here, and forgetting the application must bring the page back
  // to the set-up card all the same.
  page->forgetButton()->click();
  ASSERT_NE(page->confirmation(), nullptr);
  EXPECT_EQ(page->confirmation()->title(), "Forget your bank application?");
  before = page->loads();
  page->confirmation()->deleteButton()->click();
  ASSERT_TRUE(
      spinUntil([&] { return page->loads() > before && page->content() == Content::setUp; }));
  EXPECT_FALSE(banks().applicationID());
}

}  // namespace
}  // namespace banks_view_test
}  // namespace coffer
