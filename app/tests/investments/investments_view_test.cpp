/*
 * Drives the investments page against a store over a real ledger and checks the state it takes,
 * its groups, its summary card and the sheets that its buttons and rows open. Trades go from the
 * fixture through the store into the database; a reload then gives the page a new revision, which
 * it reads in the background, so the helpers wait for that read before a test looks at the
 * widgets. Failed reads are provoked by changing the database directly. The last tests need no
 * ledger and hand made-up values to the sheet identities, the holding row, the grouping and the
 * summary card.
 */
#include "app/investments/investments_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "app/investments/gain_text.h"
#include "app/investments/holding_row.h"
#include "app/investments/portfolio_summary_card.h"
#include "app/investments/security_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace investments_view_test {
namespace {

using State = InvestmentsView::State;
using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;

std::vector<QString> texts(const std::vector<kit::KitLabel*>& labels) {
  std::vector<QString> shown;
  for (const kit::KitLabel* label : labels) shown.push_back(label->text());
  return shown;
}

// The ids come in row order, so comparing the whole vector checks the order of a list as well as
// its content.
std::vector<std::string> holdingIDs(const HoldingList* list) {
  std::vector<std::string> ids;
  for (const Holding& holding : list->rows().holdings()) ids.push_back(holding.id());
  return ids;
}

class InvestmentsViewTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    // The page is destroyed while the store it refers to still lives, and before the language is
    // published again.
    view.reset();
    publishLanguage(AppLanguage::english);
  }

  // Events run on both sides of the wait: the first pass lets posted work start a read, the second
  // lets queued results reach the widgets. Without a page it just runs events.
  void settle() {
    QCoreApplication::processEvents();
    if (view) waitFor(view->load());
    QCoreApplication::processEvents();
  }
  InvestmentsView* show() {
    // Assigning over a live page would build the new one before the old one is destroyed. A test
    // that needs a page without earlier figures resets view first.
    view = std::make_unique<InvestmentsView>(s.store);
    view->resize(1000, 900);
    view->show();
    settle();
    return view.get();
  }
  // Saves through the app model and lets the page load the new revision.
  void save(const Trade& trade) {
    // Taken before the save, because the commit may already start the page's next read; a count
    // taken later could include it, and the wait below would then never see a rise.
    const int before = view->reads();
    s.save(trade);
    // The reload after a commit gives the app model its next revision.
    waitFor(s.store.reload());
    // Both conditions are needed: without the count, the finished load of the previous revision
    // would end the wait at once.
    EXPECT_TRUE(spinUntil([&] { return view->reads() > before && view->load().isFinished(); }));
    QCoreApplication::processEvents();
  }
  void closeSheet() {
    // The QPointer turns null when the host is deleted, so the wait below ends with the sheet
    // really gone and not merely hidden.
    QPointer<kit::SheetHost> host = view->sheetHost();
    ASSERT_TRUE(host);
    host->reject();
    EXPECT_TRUE(spinUntil([&] { return host.isNull(); }));
  }

  // Declared before view, so that the store outlives the page even without the reset in TearDown.
  InvestmentStore s;
  std::unique_ptr<InvestmentsView> view;
};

TEST_F(InvestmentsViewTest, WithoutTradesThePageOffersTheFirstPurchase) {
  show();
  EXPECT_EQ(view->state(), State::empty);
  EXPECT_EQ(view->title()->text(), "Investments");
  EXPECT_FALSE(view->countLine()->isVisibleTo(view.get()));
  // Securities exist, so their prices can be updated.
  EXPECT_TRUE(view->updatePricesButton()->isVisibleTo(view.get()));
  ASSERT_NE(view->recordPurchaseButton(), nullptr);

  QTest::mouseClick(view->recordPurchaseButton(), Qt::LeftButton);
  ASSERT_TRUE(view->sheet());
  // The id ends in a dash because no security is chosen yet; the security's id would follow it.
  EXPECT_EQ(view->sheet()->id(), "trade-buy-");
  auto* editor = qobject_cast<TradeEditorView*>(view->sheetHost()->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->draft().kind, TradeKind::buy);
  closeSheet();
  EXPECT_FALSE(view->sheet());
}

TEST_F(InvestmentsViewTest, ALedgerWithoutSecuritiesHasNoPricesToUpdate) {
  testing::StoreSpace bare;
  waitFor(bare.store.reload());
  // A local page over its own store, so settle(), which knows only view, cannot serve and its
  // steps are repeated here. Declared after bare, the page is destroyed first.
  InvestmentsView page(bare.store);
  page.show();
  QCoreApplication::processEvents();
  waitFor(page.load());
  QCoreApplication::processEvents();
  EXPECT_EQ(page.state(), State::empty);
  EXPECT_FALSE(page.updatePricesButton()->isVisibleTo(&page));
}

TEST_F(InvestmentsViewTest, ShowsLoadingWhileTheFirstReadRuns) {
  {
    // While hold lives, the store's pool cannot finish the read, so the loading state stands still
    // to be checked. The block's end lets the read go on.
    testing::PoolHold hold(s.store.pool());
    view = std::make_unique<InvestmentsView>(s.store);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state(), State::loading);
    ASSERT_NE(view->stateText(), nullptr);
    EXPECT_EQ(view->stateText()->text(), "Loading…");
    EXPECT_EQ(view->recordPurchaseButton(), nullptr);
  }
  settle();
  EXPECT_EQ(view->state(), State::empty);
  // One read in total: the load() that settle() waits for joined the read already under way
  // instead of starting a second.
  EXPECT_EQ(view->reads(), 1);
}

TEST_F(InvestmentsViewTest, HoldingsStandUnderTheirAccountsAndSoldOnesLast) {
  const Account& broker = s.space.broker;
  // The fund is held in two accounts, 10 units for 1000 euros and 4 for 400, which makes two
  // holdings of one security. The shares are bought for 500 and sold for 650, which leaves a
  // realised gain of 150.
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, broker, s.space.fund));
  s.save(s.trade(TradeKind::buy, 2, 4, 400, s.pension, s.space.fund));
  // The pension's shares are all sold: it has no group of its own.
  s.save(s.trade(TradeKind::buy, 3, 5, 500, s.pension, s.shares));
  s.save(s.trade(TradeKind::sell, 4, 5, 650, s.pension, s.shares));
  ASSERT_TRUE(waitFor(s.store.investments().savePrice(s.space.price(5, 110))));
  show();

  EXPECT_EQ(view->state(), State::full);
  // Three holdings are listed, but the sold one is not counted.
  EXPECT_EQ(view->countLine()->text(), "2 holdings");
  EXPECT_EQ(texts(view->groupTitles()), (std::vector<QString>{"Broker", "Pension", "Sold"}));
  const std::string brokerFund = broker.id.uuidString() + "-" + s.space.fund.id.uuidString();
  const std::string pensionShares = s.pension.id.uuidString() + "-" + s.shares.id.uuidString();
  ASSERT_EQ(view->groupLists().size(), 3u);
  EXPECT_EQ(holdingIDs(view->groupLists()[0]), std::vector<std::string>{brokerFund});
  EXPECT_EQ(holdingIDs(view->groupLists()[2]), std::vector<std::string>{pensionShares});

  // One card for the euros: the open holdings' value, the gain the sale made.
  ASSERT_EQ(view->summaryCards().size(), 1u);
  const PortfolioSummary& summary = view->summaryCards()[0]->summary();
  // Amounts are in cents: 14 units at 110 euros are 1540 euros, or 154000. The cost is 1000 + 400
  // euros; the 500 paid for the sold shares is no longer in it.
  EXPECT_EQ(summary.value.minorUnits, (10 * 110 + 4 * 110) * 100);
  EXPECT_EQ(summary.cost.minorUnits, 1400 * 100);
  EXPECT_EQ(summary.realized.minorUnits, 150 * 100);

  // The sold row says so and shows only its realised gain.
  const HoldingRow sold = view->groupLists()[2]->rows().row(0);
  EXPECT_EQ(sold.position, "All sold");
  EXPECT_FALSE(sold.amount);
  ASSERT_TRUE(sold.gain);
  EXPECT_EQ(sold.gain->text, "+€150.00");

  // Tapping a row opens the holding by its id.
  HoldingList* list = view->groupLists()[0];
  // Item views take mouse events on their viewport, and visualRect gives the row's place in the
  // viewport's coordinates, so the click goes there and not to the list itself.
  const QRect at = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
  ASSERT_TRUE(view->sheet());
  EXPECT_EQ(view->sheet()->id(), "holding-" + brokerFund);
}

TEST_F(InvestmentsViewTest, ARevisionReadsAgainAndTheListFollows) {
  show();
  ASSERT_EQ(view->state(), State::empty);
  save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  EXPECT_EQ(view->state(), State::full);
  // The pointer is kept to compare after the next save. That trade adds a second security to the
  // same account, so the group titles stay the same and the list must gain a row in place; a reset
  // would lose things like the selection and the scroll position.
  HoldingList* list = view->groupLists().at(0);
  testing::ModelWatch watch(*list->model());
  save(s.trade(TradeKind::buy, 2, 1, 100, s.space.broker, s.shares));
  ASSERT_EQ(view->groupLists().at(0), list) << "same groups: the list is kept";
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(list->model()->rowCount(), 2);
}

TEST_F(InvestmentsViewTest, AFailedReadSaysSoAndLaterKeepsWhatWasShown) {
  // With its table renamed, the query for prices fails while the rest of the ledger stays
  // readable. Renaming it back mends the read without losing a row.
  s.space.write(
      [](Connection& db) { db.exec("ALTER TABLE securityPrice RENAME TO securityPriceAside"); });
  show();
  EXPECT_EQ(view->state(), State::failed);
  EXPECT_EQ(view->stateText()->text(), "Your investments could not be read.");
  EXPECT_TRUE(s.store.writeFailure());

  s.space.write(
      [](Connection& db) { db.exec("ALTER TABLE securityPriceAside RENAME TO securityPrice"); });
  // Goes through the fixture's save, which waits for a fresh read, so the page leaves the failed
  // state before the table is taken away again.
  save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  ASSERT_EQ(view->state(), State::full);
  s.space.write(
      [](Connection& db) { db.exec("ALTER TABLE securityPrice RENAME TO securityPriceAside"); });
  // Shown again, the page reads again.
  const int before = view->reads();
  view->hide();
  view->show();
  settle();
  EXPECT_EQ(view->reads(), before + 1);
  // This read failed like the first one, but now there are figures to fall back on: the state
  // stays full and the one holding remains.
  EXPECT_EQ(view->state(), State::full);
  EXPECT_EQ(view->holdings().size(), 1u);
}

TEST_F(InvestmentsViewTest, HoldingsThatCannotBeValuedAreAFailureNotAnEmptyPortfolio) {
  // A price that values ten million units beyond the int64 range, stored
  // as it is.
  SecurityPrice huge = s.space.price(2, 1);
  // The helper builds a valid price, and its micros are then raised to the largest int64.
  // Multiplied by the 10'000'000 units bought below, no int64 can hold the result.
  huge.price.micros = std::numeric_limits<std::int64_t>::max();
  s.save(s.trade(TradeKind::buy, 1, 10'000'000, 1000, s.space.broker, s.space.fund));
  show();
  ASSERT_EQ(view->state(), State::full);
  // Inserted as a record straight into the database, past the store's savePrice. Hiding and
  // showing the page then makes it read the row.
  s.space.write([&](Connection& db) {
    SecurityPriceRecord::fromPrice(huge, testing::seedTime()).insert(db);
  });
  view->hide();
  view->show();
  settle();
  EXPECT_TRUE(view->valuationFailed());
  EXPECT_EQ(view->state(), State::full) << "the previous figures stay";
  ASSERT_NE(view->valuationNote(), nullptr);
  EXPECT_EQ(view->holdings().size(), 1u);

  // Dropping the page drops its previous figures too. A new page meets the same price with nothing
  // to fall back on, so the failure becomes its state instead of a note beside old values.
  view.reset();
  show();
  EXPECT_EQ(view->state(), State::failed);
  EXPECT_EQ(view->stateText()->text(), "Your investments could not be valued.");
  EXPECT_EQ(view->recordPurchaseButton(), nullptr);
}

TEST_F(InvestmentsViewTest, TheActionsOpenTheirSheets) {
  show();
  struct Case {
    QAbstractButton* button;
    std::string id;
  };
  // The buttons are looked up once, before the first click, so they have to survive the opening
  // and closing of the sheets. Each sheet is closed before the next click, as its id is compared
  // with that of the sheet now open.
  const Case cases[] = {
      {view->sellButton(), "trade-sell-"},
      {view->dividendButton(), "trade-dividend-"},
      {view->buyButton(), "trade-buy-"},
      {view->newInvestmentButton(), "security-new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_TRUE(view->sheet());
    EXPECT_EQ(view->sheet()->id(), c.id);
    ASSERT_TRUE(view->sheetHost());
    closeSheet();
  }
  // The loop compared ids; this checks that the sheet behind the id holds the security editor.
  QTest::mouseClick(view->newInvestmentButton(), Qt::LeftButton);
  EXPECT_NE(qobject_cast<SecurityEditorView*>(view->sheetHost()->content()), nullptr);
  closeSheet();
}

TEST(InvestmentSheetTest, IdentitiesNameTheCaseAndItsPayload) {
  const Uuid account = Uuid::random();
  const Uuid security = Uuid::random();
  Trade trade{.id = Uuid::random(),
              .accountID = account,
              .securityID = security,
              .amount = Money(1, CurrencyCode::eur())};
  const Security fund{.id = security, .name = "Fund", .currency = CurrencyCode::eur()};
  const SecurityPrice price{Uuid::random(), security, {2024, 1, 1}, {1, CurrencyCode::eur()}};
  const std::string holding = account.uuidString() + "-" + security.uuidString();
  // A new trade is named by its kind, and the account passed along does not show in the id. An
  // existing trade is named by its own id and its security, without the kind.
  EXPECT_EQ(InvestmentSheet::trade(std::nullopt, TradeKind::buy, std::nullopt, account).id(),
            "trade-buy-");
  EXPECT_EQ(InvestmentSheet::trade(trade, TradeKind::buy, security, account).id(),
            "trade-" + trade.id.uuidString() + "-" + security.uuidString());
  // A new price is named by its security, an existing one by its own id, so the two sheets for one
  // fund differ.
  EXPECT_EQ(InvestmentSheet::price(std::nullopt, fund).id(), "price-" + security.uuidString());
  EXPECT_EQ(InvestmentSheet::price(price, fund).id(), "price-" + price.id.uuidString());
  EXPECT_EQ(InvestmentSheet::security(fund).id(), "security-" + security.uuidString());
  EXPECT_EQ(InvestmentSheet::holding(holding).id(), "holding-" + holding);
  EXPECT_EQ(InvestmentSheet::prices().id(), "prices");
  // A new trade of a holding reads its account and security back from the id.
  EXPECT_EQ(InvestmentSheet::newTradeFor(holding, TradeKind::sell),
            InvestmentSheet::trade(std::nullopt, TradeKind::sell, security, account));
}

TEST(HoldingRowTest, RowsHideAmountsButNotQuantities) {
  publishLanguage(AppLanguage::english);
  const CurrencyCode eur = CurrencyCode::eur();
  Holding held{.security = Security{.id = Uuid::random(), .name = "Fund", .currency = eur},
               .accountID = Uuid::random(),
               .quantity = Quantity::fromWhole(3),
               .cost = Money(30'000, eur),
               .price = UnitPrice{120'000'000, eur},
               .value = Money(36'000, eur),
               .unrealized = Money(6'000, eur),
               .realized = Money(0, eur),
               .dividends = Money(0, eur)};
  // The row shows the figures it is handed and does not work them out again: 3 units at 1.20 would
  // make 3.60, yet the amount is the value field's 360.00. The percentage is the gain over the
  // cost, 6000 / 30000 = 20%.
  const HoldingRow shown = HoldingRow::of(held, false, "en_US");
  EXPECT_EQ(shown.position, "3 \u00D7 €1.20");
  EXPECT_EQ(shown.amount->text, "€360.00");
  EXPECT_EQ(shown.gain->text, "+€60.00");
  ASSERT_TRUE(shown.percent);
  EXPECT_EQ(shown.percent->text, "+20%");

  const HoldingRow hidden = HoldingRow::of(held, true, "en_US");
  EXPECT_EQ(hidden.position, "3");
  // Both the value, 360.00, and the cost, 300.00, contain a 3, so a leak of either would be found.
  // The amount itself must still be there, with a text that stands in for the figure.
  EXPECT_EQ(hidden.amount->text.find('3'), std::string::npos);
  EXPECT_FALSE(hidden.percent);

  // Without a value the cost shows, and no gain.
  held.value.reset();
  held.unrealized.reset();
  const HoldingRow unvalued = HoldingRow::of(held, false, "en_US");
  EXPECT_EQ(unvalued.amount->text, "€300.00");
  EXPECT_FALSE(unvalued.gain);
}

TEST(InvestmentGroupsTest, HoldingsOfUnknownAccountsCountButStandInNoGroup) {
  const CurrencyCode eur = CurrencyCode::eur();
  const Account known = testing::makeAccount("Known", "EUR", AccountType::investment);
  auto holding = [&](const Uuid& account, std::int64_t units) {
    return Holding{.security = Security{.id = Uuid::random(), .name = "S", .currency = eur},
                   .accountID = account,
                   .quantity = Quantity::fromWhole(units),
                   .cost = Money(0, eur),
                   .realized = Money(0, eur),
                   .dividends = Money(0, eur)};
  };
  // One open holding in a known account, one open in an unknown account, and one with no units in
  // another unknown account.
  const std::vector<Holding> holdings = {holding(known.id, 1), holding(Uuid::random(), 2),
                                         holding(Uuid::random(), 0)};
  const auto groups = InvestmentsView::groups(holdings, {known});
  // The empty holding goes under Sold though its account is unknown, as that group does not depend
  // on an account. The open one with the unknown account gets no group, but heldCount below still
  // includes it: 1 + 1 = 2.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].title, "Known");
  EXPECT_EQ(groups[1].title, "Sold");
  EXPECT_EQ(InvestmentsView::heldCount(holdings), 2);
}

TEST(PortfolioSummaryCardTest, TheFiguresTakeTwoRowsWhenOneDoesNotFit) {
  publishLanguage(AppLanguage::english);
  const CurrencyCode eur = CurrencyCode::eur();
  PortfolioSummary summary(eur, {});
  // The digit marks set off the cents: this is minus 14,450.00 euros, wide enough to make the
  // figures wrap on a narrow card.
  summary.realized = Money(-14'450'00, eur);
  PortfolioSummaryCard card(summary);
  card.resize(1000, 300);
  card.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(card.figures()->isOneRow());
  // The height of a single row, kept to show that the hint grows once the figures wrap; with an
  // unchanged hint the layout would leave no room for the second row.
  const int wide = card.figures()->sizeHint().height();
  card.resize(260, 300);
  QCoreApplication::processEvents();
  EXPECT_FALSE(card.figures()->isOneRow());
  EXPECT_GT(card.figures()->sizeHint().height(), wide);
  // The total return of a currency all sold is its gains and dividends.
  EXPECT_EQ(card.figureAmounts()[3]->money(), Money(-14'450'00, eur));
  EXPECT_FALSE(card.unrealizedGain()->percent()->isVisibleTo(&card)) << "no basis, no percentage";
}

}  // namespace
}  // namespace investments_view_test
}  // namespace coffer
